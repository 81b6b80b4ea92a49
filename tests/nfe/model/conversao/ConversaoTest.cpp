/*
 * Checks the tables that turn the fiscal enums into their text codes and back, and what the
 * lookups give for a text they do not hold. The StrTo converters report success through a bool and
 * fall back to a fixed value, while the StringTo ones throw EMcException. Round trips loop over a
 * whole enum by its Count constant, and further tests then pin the codes that are shared, empty or
 * missing. The last tests cover schema names, event converters registered per document family, and
 * the generic searches over parallel arrays that work by text, by value or by index.
 */
#include "dfe/conversao/McDFeConversao.h"
#include "dfe/conversao/mcnConversao.h"
#include "platform/dfeutil/McException.h"

#include "tests/nfe/model/conversao/ImprimirQt.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Every value-to-code converter of a table-backed type reads back to itself, unless the table
// repeats a code (then the reading gives the last entry holding it).
template <typename E, typename ParaTexto, typename DeTexto>
void idaEVolta(int n, ParaTexto para, DeTexto de, const char* nome) {
    // The index is cast straight to E, so the enum values must run from 0 to n - 1 without gaps.
    for (int i = 0; i < n; ++i) {
        const E v = static_cast<E>(i);
        bool ok = false;
        const E lido = de(ok, para(v));
        EXPECT_TRUE(ok) << nome << " " << i;
        // Codes are compared, not values, because two values may share one code. Reading that code
        // then gives the last of them, so lido may differ from v while the code written from it is
        // still the same.
        EXPECT_EQ(para(lido), para(v)) << nome << " " << i;
    }
}

TEST(NfeConversao, IdaEVoltaDeTodosOsConversores) {
    // The enum type is named explicitly, as it can't be deduced from the count or the converters.
    // The last argument merely labels a failure.
    idaEVolta<TMcTipoEmissao>(TMcTipoEmissaoCount, TpEmisToStr, StrToTpEmis, "tpEmis");
    idaEVolta<TMcTipoAmbiente>(TMcTipoAmbienteCount, TpAmbToStr, StrToTpAmb, "tpAmb");
    idaEVolta<TMcProcessoEmissao>(TMcProcessoEmissaoCount, ProcEmiToStr, StrToProcEmi, "procEmi");
    idaEVolta<TOrigemMercadoria>(TOrigemMercadoriaCount, OrigToStr, StrToOrig, "orig");
    idaEVolta<TCSOSNIcms>(TCSOSNIcmsCount, CSOSNToStr, StrToCSOSN, "CSOSN");
    idaEVolta<TTipoRodado>(TTipoRodadoCount, TpRodToStr, StrToTpRod, "tpRod");
    idaEVolta<TTipoCarroceria>(TTipoCarroceriaCount, TpCarToStr, StrToTpCar, "tpCar");
    idaEVolta<TUnidTransp>(TUnidTranspCount, TpUnidTranspToStr, StrToTpUnidTransp, "tpUnidTransp");
    idaEVolta<TUnidCarga>(TUnidCargaCount, TpUnidCargaToStr, StrToTpUnidCarga, "tpUnidCarga");
    idaEVolta<TtpProp>(TtpPropCount, TpPropToStr, StrToTpProp, "tpProp");
    idaEVolta<TUnidMed>(TUnidMedCount, CUnidToStr, StrToCUnid, "cUnid");
    idaEVolta<TModal>(TModalCount, ModalToStr, StrToModal, "modal");
    idaEVolta<TTipoNavegacao>(TTipoNavegacaoCount, TpNavToStr, StrToTpNav, "tpNav");
    idaEVolta<TIndicador>(TIndicadorCount, IndicadorToStr, StrToIndicador, "indicador");
    idaEVolta<TTipoNFe>(TTipoNFeCount, TpNFToStr, StrToTpNF, "tpNF");
    // Converters whose value-to-code side lives in the shared unit.
    idaEVolta<TMcTipoImpressao>(TMcTipoImpressaoCount, TipoImpressaoToString, StrToTpImp, "tpImp");
    idaEVolta<TCSTPis>(TCSTPisCount, CSTPisToString, StrToCSTPIS, "CST PIS");
    idaEVolta<TCSTCofins>(TCSTCofinsCount, CSTCofinsToString, StrToCSTCOFINS, "CST COFINS");
    idaEVolta<TindIEDest>(TindIEDestCount, indIEDestToString, StrToIndIEDest, "indIEDest");
    idaEVolta<TindIncentivo>(TindIncentivoCount, indIncentivoToString, StrToIndIncentivo, "indIncentivo");
    idaEVolta<TtpIntegra>(TtpIntegraCount, tpIntegraToString, StrToTpIntegra, "tpIntegra");
    idaEVolta<TIndicadorEx>(TIndicadorExCount, IndicadorExToString, StrToIndicadorEx, "indicadorEx");
    idaEVolta<TRegTribISSQN>(TRegTribISSQNCount, RegTribISSQNToString, StrToCRegTrib, "cRegTrib");
}

// A text no table holds gives found false and the table's first entry (cRegTrib's is RTISSNenhum).
TEST(NfeConversao, RecuoDeCadaConversor) {
    const QString z = QStringLiteral("zz");
    // Each lambda turns its own enum into an int, so that converters of different return types fit
    // in one list. cRegTrib is tested apart, where its fallback is compared by name.
    std::vector<std::pair<const char*, std::function<int(bool&)>>> casos = {
        {"tpImp", [&](bool& ok) { return int(StrToTpImp(ok, z)); }},
        {"tpEmis", [&](bool& ok) { return int(StrToTpEmis(ok, z)); }},
        {"tpAmb", [&](bool& ok) { return int(StrToTpAmb(ok, z)); }},
        {"procEmi", [&](bool& ok) { return int(StrToProcEmi(ok, z)); }},
        {"orig", [&](bool& ok) { return int(StrToOrig(ok, z)); }},
        {"CSOSN", [&](bool& ok) { return int(StrToCSOSN(ok, z)); }},
        {"CSTICMS", [&](bool& ok) { return int(StrToCSTICMS(ok, z)); }},
        {"CSTPIS", [&](bool& ok) { return int(StrToCSTPIS(ok, z)); }},
        {"CSTCOFINS", [&](bool& ok) { return int(StrToCSTCOFINS(ok, z)); }},
        {"tpRod", [&](bool& ok) { return int(StrToTpRod(ok, z)); }},
        {"tpCar", [&](bool& ok) { return int(StrToTpCar(ok, z)); }},
        {"tpUnidTransp", [&](bool& ok) { return int(StrToTpUnidTransp(ok, z)); }},
        {"tpUnidCarga", [&](bool& ok) { return int(StrToTpUnidCarga(ok, z)); }},
        {"indIEDest", [&](bool& ok) { return int(StrToIndIEDest(ok, z)); }},
        {"indIncentivo", [&](bool& ok) { return int(StrToIndIncentivo(ok, z)); }},
        {"tpProp", [&](bool& ok) { return int(StrToTpProp(ok, z)); }},
        {"cUnid", [&](bool& ok) { return int(StrToCUnid(ok, z)); }},
        {"cSitNFe", [&](bool& ok) { return int(StrToCSitNFe(ok, z)); }},
        {"modal", [&](bool& ok) { return int(StrToModal(ok, z)); }},
        {"tpNav", [&](bool& ok) { return int(StrToTpNav(ok, z)); }},
        {"tpIntegra", [&](bool& ok) { return int(StrToTpIntegra(ok, z)); }},
        {"indicador", [&](bool& ok) { return int(StrToIndicador(ok, z)); }},
        {"indicadorEx", [&](bool& ok) { return int(StrToIndicadorEx(ok, z)); }},
        {"tpNF", [&](bool& ok) { return int(StrToTpNF(ok, z)); }},
    };
    for (auto& [nome, f] : casos) {
        // Starts as true so that the false expected below has to be set by the converter. The
        // value 0 is the first enumerator of these types.
        bool ok = true;
        EXPECT_EQ(f(ok), 0) << nome;
        EXPECT_FALSE(ok) << nome;
    }
    bool ok = true;
    EXPECT_EQ(StrToCRegTrib(ok, z), TRegTribISSQN::RTISSNenhum);
    EXPECT_FALSE(ok);
}

// These converters have no success flag: an unknown code throws, which would fail the test by
// itself. Here the value itself must come back, not merely its code, so no two values of these
// enums may share a code.
TEST(NfeConversao, StringToIdaEVolta) {
    for (int i = 0; i < TMcTipoAmbienteCount; ++i)
        EXPECT_EQ(StringToTipoAmbiente(TipoAmbienteToString(TMcTipoAmbiente(i))), TMcTipoAmbiente(i));
    for (int i = 0; i < TtpEnteGovCount; ++i)
        EXPECT_EQ(StringTotpEnteGov(tpEnteGovToString(TtpEnteGov(i))), TtpEnteGov(i));
    for (int i = 0; i < TtpOperGovCount; ++i)
        EXPECT_EQ(StringTotpOperGov(tpOperGovToString(TtpOperGov(i))), TtpOperGov(i));
    for (int i = 0; i < TCSTIBSCBSCount; ++i)
        EXPECT_EQ(StringToCSTIBSCBS(CSTIBSCBSToString(TCSTIBSCBS(i))), TCSTIBSCBS(i));
    for (int i = 0; i < TcCredPresCount; ++i)
        EXPECT_EQ(StringTocCredPres(cCredPresToString(TcCredPres(i))), TcCredPres(i));
    for (int i = 0; i < TIndAceitacaoCount; ++i)
        EXPECT_EQ(StringToIndAceitacao(IndAceitacaoToString(TIndAceitacao(i))), TIndAceitacao(i));
}

TEST(NfeConversao, TextoDesconhecidoDaOPrimeiroValor) {
    bool ok = true;
    EXPECT_EQ(StrToTpAmb(ok, QStringLiteral("2")), TMcTipoAmbiente::taHomologacao);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToTpAmb(ok, QStringLiteral("3")), TMcTipoAmbiente::taProducao);
    EXPECT_FALSE(ok);
    // Set back to true because the call before left it false; otherwise the next check could pass
    // without the converter touching it.
    ok = true;
    EXPECT_EQ(StrToTpAmb(ok, QString()), TMcTipoAmbiente::taProducao);
    EXPECT_FALSE(ok);
    // Text is not trimmed. The value returned is the same one that a correct 1 gives, so ok alone
    // tells a caller that the code was refused.
    EXPECT_EQ(StrToTpAmb(ok, QStringLiteral(" 1")), TMcTipoAmbiente::taProducao);
    EXPECT_FALSE(ok);
    // For origin, CSOSN and the ICMS CST an empty text is a table entry of its own. It gives the
    // empty value with ok true, unlike the environment above, where it is refused.
    EXPECT_EQ(StrToOrig(ok, QString()), TOrigemMercadoria::oeVazio);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToCSOSN(ok, QString()), TCSOSNIcms::csosnVazio);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToCSTICMS(ok, QString()), TCSTIcms::cstVazio);
    EXPECT_TRUE(ok);
    // The code 0 and the unknown code 7 both give RTISSNenhum. Code that must tell a stated none
    // from a bad text has to test ok.
    EXPECT_EQ(StrToCRegTrib(ok, QStringLiteral("0")), TRegTribISSQN::RTISSNenhum);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToCRegTrib(ok, QStringLiteral("7")), TRegTribISSQN::RTISSNenhum);
    EXPECT_FALSE(ok);
    EXPECT_EQ(StrToCSTPIS(ok, QStringLiteral("10")), TCSTPis::pis01);
    EXPECT_FALSE(ok);
    EXPECT_EQ(StrToTpEmis(ok, QStringLiteral("Z")), TMcTipoEmissao::teNormal);
    EXPECT_FALSE(ok);
    EXPECT_EQ(StrToTpEmis(ok, QStringLiteral("9")), TMcTipoEmissao::teOffLine);
    // The fallback for an unknown status is snAutorizado, so 5 reads as authorised with ok false.
    // Ignoring ok here would turn a bad code into an approval.
    EXPECT_EQ(StrToCSitNFe(ok, QStringLiteral("3")), TSituacaoDFe::snCancelado);
    EXPECT_EQ(StrToCSitNFe(ok, QStringLiteral("5")), TSituacaoDFe::snAutorizado);
    EXPECT_FALSE(ok);
    EXPECT_EQ(StrToIndicador(ok, QStringLiteral("1")), TIndicador::tiSim);
    EXPECT_EQ(IndicadorToStr(TIndicador::tiNao), QStringLiteral("0"));
    EXPECT_EQ(StrToIndicadorEx(ok, QStringLiteral("x")), TIndicadorEx::tieNenhum);
    EXPECT_FALSE(ok);
}

TEST(NfeConversao, TabelaDoICMS) {
    bool ok = false;
    // Letter case is ignored on reading. The texts 91, 41REP and 10PART are reading codes that
    // keep apart values which would otherwise collide: 90 already means cst90, while
    // cstICMSOutraUF is read from 91 and yet written as 90.
    EXPECT_EQ(StrToCSTICMS(ok, QStringLiteral("sn")), TCSTIcms::cstICMSSN);
    EXPECT_EQ(StrToCSTICMS(ok, QStringLiteral("91")), TCSTIcms::cstICMSOutraUF);
    EXPECT_EQ(StrToCSTICMS(ok, QStringLiteral("90")), TCSTIcms::cst90);
    EXPECT_EQ(StrToCSTICMS(ok, QStringLiteral("41REP")), TCSTIcms::cstRep41);
    EXPECT_EQ(StrToCSTICMS(ok, QStringLiteral("10PART")), TCSTIcms::cstPart10);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToCSTICMS(ok, QStringLiteral("12")), TCSTIcms::cstVazio);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CSTICMSToStr(TCSTIcms::cstICMSOutraUF), QStringLiteral("90"));
    EXPECT_EQ(CSTICMSToStr(TCSTIcms::cstPart10), QStringLiteral("10"));
    // Writing and reading back loses the variant: cstPart10 is written as 10, and 10 reads as
    // cst10. A value that must survive the trip has to be read from 10PART.
    EXPECT_EQ(StrToCSTICMS(ok, CSTICMSToStr(TCSTIcms::cstPart10)), TCSTIcms::cst10);
    // cst72 is an enum value without a row in this table, so its code and its description are
    // empty. That differs from cstVazio, which has a row and the description VAZIO.
    EXPECT_EQ(CSTICMSToStr(TCSTIcms::cst72), QString());
    EXPECT_EQ(CSTICMSToDescricao(TCSTIcms::cst72), QString());
    EXPECT_EQ(CSTICMSToDescricao(TCSTIcms::cstVazio), QStringLiteral("VAZIO"));
    EXPECT_EQ(
        CSTICMSToDescricao(TCSTIcms::cst80),
        QStringLiteral("80 - RESPONSABILIDADE DO RECOLHIMENTO DO ICMS ATRIBUÍDO AO TOMADOR OU 3° POR ST"));
    EXPECT_EQ(CSTICMSToDescricao(TCSTIcms::cst61),
              QStringLiteral("61 - Tributação monofásica sobre combustíveis cobrada anteriormente"));
    // The shared unit's own table gives the same codes where the generic table has a row.
    EXPECT_EQ(CSTIcmsToString(TCSTIcms::cstICMSOutraUF), QStringLiteral("90"));
    EXPECT_EQ(CSTIcmsToString(TCSTIcms::cst90), QStringLiteral("90"));
    EXPECT_EQ(CSTIcmsToString(TCSTIcms::cstPart10), QStringLiteral("10"));
    EXPECT_EQ(CSTIcmsToString(TCSTIcms::cstICMSSN), QStringLiteral("SN"));
    EXPECT_EQ(CSTIcmsToString(TCSTIcms::cst74), QStringLiteral("74"));
    // Pins the size of the enum, so adding a value fails here until the number is changed. That is
    // the moment to give the new value its table rows.
    EXPECT_EQ(TCSTIcmsCount, 33);
}

TEST(NfeConversao, TabelasCompartilhadas) {
    EXPECT_EQ(OrigemMercadoriaToString(TOrigemMercadoria::oeVazio), QString());
    EXPECT_EQ(OrigemMercadoriaToString(TOrigemMercadoria::oeNacionalConteudoImportacaoSuperior70),
              QStringLiteral("8"));
    // Two events share the code 110112, so the code alone can't be turned back into one event.
    // Reading needs the document family too, as StrToTpEventoDFe takes it.
    EXPECT_EQ(TipoEventoToString(TMcTipoEvento::teCancSubst), QStringLiteral("110112"));
    EXPECT_EQ(TipoEventoToString(TMcTipoEvento::teEncerramento), QStringLiteral("110112"));
    EXPECT_EQ(TipoEventoToString(TMcTipoEvento::teCTeAutorizado), QStringLiteral("000000"));
    EXPECT_EQ(TipoEventoToString(TMcTipoEvento::teNaoMapeado), QStringLiteral("-99999"));
    EXPECT_EQ(TipoEventoToString(TMcTipoEvento::teAtualizacaoDataPrevisaoEntrega), QStringLiteral("112150"));
    EXPECT_EQ(TMcTipoEventoCount, 94);
    // Several CSOSN codes share one XML group: 400 is written in group 102 and 203 in group 202,
    // while 900 has its own. The empty value has no group.
    EXPECT_EQ(CSOSNIcmsToGrupoSN(TCSOSNIcms::csosn400), QStringLiteral("102"));
    EXPECT_EQ(CSOSNIcmsToGrupoSN(TCSOSNIcms::csosn203), QStringLiteral("202"));
    EXPECT_EQ(CSOSNIcmsToGrupoSN(TCSOSNIcms::csosnVazio), QString());
    EXPECT_EQ(CSOSNIcmsToGrupoSN(TCSOSNIcms::csosn900), QStringLiteral("900"));
    EXPECT_EQ(RegTribISSQNToString(TRegTribISSQN::RTISSNenhum), QStringLiteral("0"));
    EXPECT_EQ(cCredPresToString(TcCredPres::cp13), QStringLiteral("13"));
    EXPECT_EQ(CSTIBSCBSToString(TCSTIBSCBS::cst830), QStringLiteral("830"));
    EXPECT_EQ(TCSTIBSCBSCount, 19);
    EXPECT_EQ(CSTPisToString(TCSTPis::pis75), QStringLiteral("75"));
    EXPECT_EQ(CSTCofinsToString(TCSTCofins::cof99), QStringLiteral("99"));
}

TEST(NfeConversao, StringToExatoELevanta) {
    // In these four types the empty text is the code of the none value and does not throw.
    // TMcTipoAmbiente has no such value, so empty is the first failure listed below.
    EXPECT_EQ(StringToCSTIBSCBS(QString()), TCSTIBSCBS::cstNenhum);
    EXPECT_EQ(StringTocCredPres(QString()), TcCredPres::cpNenhum);
    EXPECT_EQ(StringTotpEnteGov(QString()), TtpEnteGov::tcgNenhum);
    EXPECT_EQ(StringTotpOperGov(QString()), TtpOperGov::togNenhum);
    EXPECT_EQ(StringToTipoAmbiente(QStringLiteral("1")), TMcTipoAmbiente::taProducao);
    EXPECT_EQ(StringToIndAceitacao(QStringLiteral("1")), TIndAceitacao::iaAceite);
    // The message ends with the text exactly as received. For the last row that leaves two spaces
    // after the colon: one from the message and one from the text.
    const std::vector<std::pair<QString, QString>> falhas = {
        {QString(), QStringLiteral("Valor string inválido para TMcTipoAmbiente: ")},
        {QStringLiteral("01"), QStringLiteral("Valor string inválido para TMcTipoAmbiente: 01")},
        {QStringLiteral(" 1"), QStringLiteral("Valor string inválido para TMcTipoAmbiente:  1")},
    };
    for (const auto& [texto, msg] : falhas) {
        try {
            StringToTipoAmbiente(texto);
            ADD_FAILURE() << texto.toStdString();
        } catch (const EMcException& e) {
            EXPECT_EQ(e.Message(), msg);
        }
    }
    // Starts at a value other than the one expected, so the first check proves the write. The
    // failed call with 14 must then leave cp13 in place, which lets a caller preset a default.
    TcCredPres cp = TcCredPres::cp01;
    EXPECT_TRUE(TryStringTocCredPres(QStringLiteral("13"), cp));
    EXPECT_EQ(cp, TcCredPres::cp13);
    EXPECT_FALSE(TryStringTocCredPres(QStringLiteral("14"), cp));
    EXPECT_EQ(cp, TcCredPres::cp13); // untouched
    EXPECT_THROW(StringToCSTIBSCBS(QStringLiteral("000 ")), EMcException);
    EXPECT_THROW(StringTotpEnteGov(QStringLiteral("5")), EMcException);
    EXPECT_THROW(StringTotpOperGov(QStringLiteral("3")), EMcException);
    EXPECT_THROW(StringToIndAceitacao(QStringLiteral("2")), EMcException);
    try {
        StringTocCredPres(QStringLiteral("xx"));
    } catch (const EMcException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Valor string inválido para TcCredPres: xx"));
    }
}

TEST(NfeConversao, DescricoesNomesEEstados) {
    EXPECT_EQ(ModalToDescricao(TModal::mdAquaviario), QStringLiteral("AQUAVIÁRIO"));
    EXPECT_EQ(CUnidToSigla(TUnidMed::uUNIDADE), QStringLiteral("UND"));
    // A number outside the enum is answered with a fixed text instead of reading past the table.
    EXPECT_EQ(CUnidToSigla(static_cast<TUnidMed>(9)), QStringLiteral("NÃO DEFINIDO"));
    EXPECT_EQ(TpEventoToStr(TMcTipoEvento::teCancSubst), QStringLiteral("110112"));
    EXPECT_EQ(TpEventoToNome(TMcTipoEvento::teCancSubst), QStringLiteral("CancelamentoPorSubstituicao"));
    EXPECT_EQ(TpEventoToNome(TMcTipoEvento::teInsucessoEntregaNFe), QString());
    EXPECT_EQ(TpEventoToNome(TMcTipoEvento::teCCe), QStringLiteral("CCe"));
    EXPECT_EQ(TpEventoToNome(TMcTipoEvento::teManifDestCiencia), QStringLiteral("ManifDestCiencia"));
    EXPECT_EQ(TpEventoToNome(TMcTipoEvento::teNaoMapeado), QStringLiteral("NaoMapeado"));
    EXPECT_EQ(TpEventoToNome(TMcTipoEvento::teautorizadoRedespIntermed),
              QStringLiteral("AutorizadoRedespIntermed"));
    // Some events have a code but an empty name, such as teInsucessoEntregaNFe above. The exact
    // total makes a newly added event without a name show up here.
    int semNome = 0;
    for (int i = 0; i < TMcTipoEventoCount; ++i)
        if (TpEventoToNome(static_cast<TMcTipoEvento>(i)).isEmpty())
            ++semNome;
    EXPECT_EQ(semNome, 11);
    EXPECT_EQ(CodigoUFToSigla(41), QStringLiteral("PR"));
    // A number that is no state in the table, 0 included, gives empty text rather than an error,
    // so the caller has to check for it.
    EXPECT_EQ(CodigoUFToSigla(0), QString());
    EXPECT_EQ(CodigoUFToSigla(99), QString());
    EXPECT_EQ(CodigoUFToSigla(91), QString());
    EXPECT_EQ(CodigoUFToSigla(53), QStringLiteral("DF"));
}

TEST(NfeConversao, SchemaDFe) {
    // The version suffix is cut off and sch is put in front unless it is there already:
    // procNFe_v4.00.xsd becomes schprocNFe. Letter case is ignored, so resnfe finds schresNFe. The
    // failure message below shows the name after these steps, schxyz, not the file name given.
    EXPECT_EQ(StrToSchemaDFe(QStringLiteral("procNFe_v4.00.xsd")), TSchemaDFe::schprocNFe);
    EXPECT_EQ(StrToSchemaDFe(QStringLiteral("schresEvento")), TSchemaDFe::schresEvento);
    EXPECT_EQ(StrToSchemaDFe(QStringLiteral("resnfe_v1.01.xsd")), TSchemaDFe::schresNFe);
    EXPECT_EQ(StrToSchemaDFe(QStringLiteral("procEventoNFe_v1.00.xsd")), TSchemaDFe::schprocEventoNFe);
    try {
        StrToSchemaDFe(QStringLiteral("xyz_v1.00.xsd"));
        FAIL();
    } catch (const EMcException&) {
        FAIL() << "deveria ser a exceção base";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("\"schxyz\" não é um valor TSchemaDFe válido."));
    }
}

TMcTipoEvento conversorNFe(bool& ok, const QString& codigo) {
    ok = codigo == u"110111";
    return ok ? TMcTipoEvento::teCancelamento : TMcTipoEvento::teNaoMapeado;
}
// Accepts every code and answers teCCe, a value that conversorNFe does not return. If the second
// registration replaced the first, looking up 110111 would give teCCe instead of teCancelamento.
TMcTipoEvento conversorOutro(bool& ok, const QString&) {
    ok = true;
    return TMcTipoEvento::teCCe;
}

TEST(NfeConversao, RegistroDeConversoresDeEvento) {
    RegistrarStrToTpEventoDFe(conversorNFe, QStringLiteral("NFe"));
    RegistrarStrToTpEventoDFe(conversorOutro, QStringLiteral("nfe")); // first one stays
    bool ok = false;
    // The family is found whatever its letter case: it was registered as NFe and is asked for as
    // nfe.
    EXPECT_EQ(StrToTpEventoDFe(ok, QStringLiteral("110111"), QStringLiteral("nfe")),
              TMcTipoEvento::teCancelamento);
    EXPECT_TRUE(ok);
    // No converter answers for BPe, so the result is teNaoMapeado and ok keeps the value it had. A
    // caller should set ok to false beforehand, or a missing converter looks like a success.
    ok = true;
    EXPECT_EQ(StrToTpEventoDFe(ok, QStringLiteral("110111"), QStringLiteral("BPe")),
              TMcTipoEvento::teNaoMapeado);
    EXPECT_TRUE(ok); // left as the caller set it
}

TEST(NfeConversao, BuscasGenericas) {
    // The two arrays are parallel: position i of one belongs to position i of the other. B and b
    // are there to match the same search, since letter case is ignored.
    const std::array<const char*, 4> codigos = {"a", "B", "b", "c"};
    const std::array<int, 4> valores = {10, 20, 30, 40};
    bool ok = false;
    EXPECT_EQ(BuscarEnumPorTexto<int>(ok, QStringLiteral("b"), codigos, valores), 30); // last match wins
    EXPECT_TRUE(ok);
    // A miss returns the first value of the array, 10, which is also the proper result for a; ok
    // tells the two apart.
    EXPECT_EQ(BuscarEnumPorTexto<int>(ok, QStringLiteral("z"), codigos, valores), 10);
    EXPECT_FALSE(ok);
    // The value 2 stands at positions 1 and 2, whose codes are B and b. The answer b shows that
    // the search by value also keeps the last match, and a value not in the array gives empty
    // text.
    const std::array<int, 4> repetidos = {1, 2, 2, 3};
    EXPECT_EQ(BuscarTextoPorEnum<int>(2, codigos, repetidos), QStringLiteral("b"));
    EXPECT_EQ(BuscarTextoPorEnum<int>(9, codigos, repetidos), QString());
    EXPECT_EQ(BuscarTextoPorIndice(3, std::span<const char* const>(codigos)), QStringLiteral("c"));
}

} // namespace
