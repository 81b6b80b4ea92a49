/*
 * Checks the conversions between the NF-e enums and the texts of the layout, in both directions.
 * Single readings run as parameterised cases built from Leitura records, and com brings converters
 * of different enum types to one signature. The other tests walk tables of expected texts, read
 * the tables that raise on unknown codes, send whole ranges of values out and back, and check
 * schemas, versions and the event registry. The two families fail differently: a generic-search
 * converter returns a fallback value and clears a flag, an indexed table throws EMcException.
 */
#include "nfe/model/conversao/mcnConversaoNFe.h"
#include "platform/dfeutil/McException.h"

#include "tests/nfe/model/conversao/ImprimirQt.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace nfe;

namespace {

// One reading through a generic-search converter: the ordinal it gives and its found flag.
struct Leitura {
    // Also becomes the test's name through the generator at the end of the instantiation, so it
    // must be unique and hold only letters, digits and underscores.
    const char* nome;
    std::function<int(bool&)> ler;
    // Kept as int because the converters return different enum types. For a failed reading it is
    // the fallback value, which is checked as well.
    int ordinal;
    bool encontrado;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Leitura.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const Leitura& l, std::ostream* os) {
    *os << l.nome;
}

class NfeConversaoNFeLeitura : public ::testing::TestWithParam<Leitura> {};

TEST_P(NfeConversaoNFeLeitura, OrdinalEEncontrado) {
    const Leitura& c = GetParam();
    // Starts as the opposite of what is expected, so a converter that never writes the flag fails
    // the test.
    bool ok = !c.encontrado;
    EXPECT_EQ(c.ler(ok), c.ordinal);
    EXPECT_EQ(ok, c.encontrado);
}

// Wraps a converter that takes the flag and a QString. The lambda stores the pointer, not the
// characters, so texto must outlive the test, as string literals do. The cast to int is needed
// because a scoped enum does not convert by itself.
template <typename F> std::function<int(bool&)> com(F f, const char* texto) {
    return [f, texto](bool& ok) { return int(f(ok, QString::fromUtf8(texto))); };
}

// Expected ordinals are positions in the enum, not codes: "16" reads as 12 and "99" as 27. Empty
// text can be a valid reading, with ordinal 255 or a default such as crt3. Letter case is ignored
// for "2b", "n", "s" and the service names, but "NfeAutorizacao4" is not accepted for its shorter
// namesake. "110113" and "-99999" both give teNaoMapeado, and only the flag tells the unknown code
// from the real one. "RecepcaoEvento", a name that several layouts share, reads as LayNFeEventoAN.
INSTANTIATE_TEST_SUITE_P(
    NfeConversaoNFe, NfeConversaoNFeLeitura,
    ::testing::Values(
        Leitura{"modBCSTVazio", com(StrToModBCST, ""), 255, true},
        Leitura{"modBCSTDesconhecido", com(StrToModBCST, "9"), 0, false},
        Leitura{"motDesICMSVazio", com(StrToMotDesICMS, ""), 255, true},
        Leitura{"motDesICMS16", com(StrToMotDesICMS, "16"), 12, true},
        Leitura{"tBandVazio", com(StrToTBand, ""), 255, true},
        Leitura{"tBand99", com(StrToTBand, "99"), 27, true},
        Leitura{"crtVazio", com(StrToCRT, ""), int(TpcnCRT::crt3), true},
        Leitura{"crt5", com(StrToCRT, "5"), int(TpcnCRT::crt3), false},
        Leitura{"indTot1", com(StrToIndTot, "1"), int(TpcnIndTot::indTot1), true},
        Leitura{"indTot2", com(StrToIndTot, "2"), int(TpcnIndTot::indTot0), false},
        Leitura{"modECF2b", com(StrToModECF, "2b"), int(TpcnModECF::modECF2B), true},
        Leitura{"cSitTribn", com(StrToCSitTrib, "n"), int(TpcnCSitTrib::cSitTribN), true},
        Leitura{"tpAutor8", com(StrToTpAutor, "8"), int(TpcnTpAutor::tpAutor8), true},
        Leitura{"tPag91", com(StrToTPag, "91"), int(TpcnTPag::tPag91), true},
        Leitura{"tPag06", com(StrToTPag, "06"), int(TpcnTPag::tPag01), false},
        Leitura{"indSomaPISST", com(StrToIndSomaPISST, "1"), int(TpcnIndSomaST::indSomaST1), true},
        Leitura{"indSomaCOFINSST", com(StrToIndSomaCOFINSST, "x"), 0, false},
        Leitura{"indIntermedVazio", com(StrToIndIntermed, ""), 0, true},
        Leitura{"tpAto15", com(StrToTpAto, "15"), int(TtpAto::taConvenioICMS), true},
        Leitura{"modFrete9", com(StrToModFrete, "9"), int(TpcnModalidadeFrete::mfSemFrete), true},
        Leitura{"tpOp0", com(StrToTpOp, "0"), int(TpcnTipoOperacao::toOutros), true},
        Leitura{"indEscalaS", com(StrToIndEscala, "s"), int(TpcnIndEscala::ieRelevante), true},
        Leitura{"cstIPI55", com(StrToCSTIPI, "55"), int(TpcnCSTIPI::cstIPI55), true},
        Leitura{"servicoMinusculas", com(ServicoToLayOut, "nfeautorizacao"), int(TLayOut::LayNfeAutorizacao),
                true},
        Leitura{"servicoEventoUltimo", com(ServicoToLayOut, "RecepcaoEvento"), int(TLayOut::LayNFeEventoAN),
                true},
        Leitura{"servicoDesconhecido", com(ServicoToLayOut, "NfeAutorizacao4"), int(TLayOut::LayNfeRecepcao),
                false},
        Leitura{"eventoCancSubst", com(StrToTpEventoNFe, "110112"), int(TMcTipoEvento::teCancSubst), true},
        Leitura{"eventoDesconhecido", com(StrToTpEventoNFe, "110113"), int(TMcTipoEvento::teNaoMapeado),
                false},
        Leitura{"eventoNaoMapeado", com(StrToTpEventoNFe, "-99999"), int(TMcTipoEvento::teNaoMapeado), true},
        Leitura{"eventoCiencia", com(StrToTpEventoNFe, "210210"), int(TMcTipoEvento::teManifDestCiencia),
                true},
        Leitura{"eventoPrevisaoEntrega", com(StrToTpEventoNFe, "112150"),
                int(TMcTipoEvento::teAtualizacaoDataPrevisaoEntrega), true},
        Leitura{"modelo65", com(StrToModeloDF, "65"), int(TpcnModeloDF::moNFCe), true},
        Leitura{"modelo57", com(StrToModeloDF, "57"), int(TpcnModeloDF::moNFe), false}),
    [](const auto& info) { return std::string(info.param.nome); });

// Value to code, descriptions and names: every text of the tables that the writers and the DANFE use.
TEST(NfeConversaoNFe, TextosPorValor) {
    // Texts are compared exactly, down to "JcB". Unknown codes show how the tables differ: colour
    // "17" is put straight before its text, giving "17NÃO DEFINIDA", while VIN "r" gives the text
    // alone. Colour "5" is padded and so equals "05". The freight text depends on the version as
    // well as the value, so ve310 and ve400 differ for the same mfContaDestinatario.
    const std::pair<QString, const char*> casos[] = {
        {ModBCSTToStr(TpcnModBCST::modBCSTVazio), ""},
        {MotDesICMSToStr(TpcnMotDesICMS::motDesICMS90), "90"},
        {TBandToStr(TpcnTBand::tBandVazio), ""},
        {CRTToStr(TpcnCRT::crt3), "3"},
        {IndTotToStr(TpcnIndTot::indTot1), "1"},
        {TpAutorToStr(TpcnTpAutor::tpAutor9), "9"},
        {IndPagToStr(TpcnIndicadorPagamento::ipPrazo), "1"},
        {IndPagToStr(TpcnIndicadorPagamento::ipNenhum), ""},
        {IndicadorPagamentoToString(TpcnIndicadorPagamento::ipOutras), "2"},
        {tpNFDebitoToString(TtpNFDebito::tdDesenquadramentodoSN), "08"},
        {tpNFCreditoToString(TtpNFCredito::tcNenhum), ""},
        {tpGuiaToString(TtpGuia::tpgGuiaFlorestal), "7"},
        {TpCredPresIBSZFMToString(TTpCredPresIBSZFM::tcpSemCredito), "0"},
        {CSTISCodigo(TCSTIS::cstis600), "600"},
        {IndIntermedToStr(TindIntermed::iiSemOperacao), ""},
        {TPagToDescricao(TpcnTPag::tPag17), "PIX - Dinâmico"},
        {TPagToDescricao(TpcnTPag::tPag91), "Pagamento Posterior"},
        {TBandToDescricao(TpcnTBand::tBand18), "JcB"},
        {TBandToDescricao(TpcnTBand::tBand99), "Outros"},
        {TBandToDescricao(TpcnTBand::tBandVazio), ""},
        {IndProcToDescricao(TpcnIndProc::indProc3), "SECEX / RFB"},
        {ModFreteToDescricao(TpcnModalidadeFrete::mfContaDestinatario, TpcnVersaoDF::ve310), "1 - DEST/REM"},
        {ModFreteToDescricao(TpcnModalidadeFrete::mfContaDestinatario, TpcnVersaoDF::ve400),
         "1 - DESTINATARIO"},
        {ModFreteToDescricao(TpcnModalidadeFrete::mfContaEmitente, TpcnVersaoDF::ve400), "0 - REMETENTE"},
        {ModFreteToDescricao(TpcnModalidadeFrete::mfSemFrete, TpcnVersaoDF::ve400), "9 - SEM FRETE"},
        {CCorDENATRANToDescricao(QStringLiteral("5")), "05-CINZA"},
        {CCorDENATRANToDescricao(QStringLiteral("05")), "05-CINZA"},
        {CCorDENATRANToDescricao(QStringLiteral("17")), "17NÃO DEFINIDA"},
        {CCorDENATRANToDescricao(QString()), "NÃO DEFINIDA"},
        {TpRestToDescricao(7), "7NÃO DEFINIDO"},
        {TpRestToDescricao(9), "9-OUTRAS"},
        {TpVeicToDescricao(0), "0NÃO DEFINIDO"},
        {TpVeicToDescricao(26), "26-MOTOR-CASA"},
        {EspVeicToDescricao(8), "8NÃO DEFINIDA"},
        {TpCombToDescricao(QStringLiteral("27")), "27-ETANOL/ELÉTRICO"},
        {TpCombToDescricao(QStringLiteral("x")), "xNÃO DEFINIDO"},
        {VINToDescricao(QStringLiteral("R")), "R-REMARCADO"},
        {VINToDescricao(QStringLiteral("r")), "NÃO DEFINIDA"},
        {CondVeicToDescricao(TpcnCondicaoVeiculo::cvSemiAcabado), "3-SEMI-ACABADO"},
        {TpOpToDescricao(TpcnTipoOperacao::toOutros), "0-OUTROS"},
        {TpArmaToDescricao(TpcnTipoArma::taUsoRestrito), "1-USO RESTRITO"},
        {LayOutToServico(TLayOut::LayNfeConsulta), "NfeConsultaProtocolo"},
        {LayOutToServico(TLayOut::LayURLConsultaNFCe), ""},
        {SchemaNFeToStr(TSchemaNFe::schretEnviNFe), "retEnviNFe"},
        {SchemaNFeToStr(TSchemaNFe::schNfe), "Nfe"},
        {SchemaNFeToStr(TSchemaNFe::schAtualizacaoDataPrevisaoEntrega), "AtualizacaoDataPrevisaoEntrega"},
        {SchemaEventoToStr(TSchemaNFe::schcancNFe), "e110111"},
        {SchemaEventoToStr(TSchemaNFe::schEnvEventoCancNFe), ""},
        {SchemaEventoToStr(TSchemaNFe::schAtualizacaoDataPrevisaoEntrega), "e112150"},
        {VersaoDFToStr(TpcnVersaoDF::ve310), "3.10"},
        {ModeloDFToStr(TpcnModeloDF::moNFCe), "65"},
        {ModeloDFToPrefixo(TpcnModeloDF::moNFCe), "NFCe"},
        {ModeloDFToPrefixo(TpcnModeloDF::moNFe), "NFe"},
    };
    for (const auto& [obtido, esperado] : casos)
        EXPECT_EQ(obtido, QString::fromUtf8(esperado));
}

// The indexed tables read exactly (case and blanks count) and raise for a code they do not hold.
TEST(NfeConversaoNFe, TabelasIndexadasLeemExatoOuLevantam) {
    // A null QString counts as the empty code here and gives the "none" value instead of raising.
    EXPECT_EQ(StringTotpGuia(QString()), TtpGuia::tpgNenhum);
    EXPECT_EQ(StringToIndicadorPagamento(QStringLiteral("1")), TpcnIndicadorPagamento::ipPrazo);
    EXPECT_EQ(StringToIndicadorPagamento(QString()), TpcnIndicadorPagamento::ipNenhum);
    EXPECT_EQ(StringTotpNFDebito(QStringLiteral("06")), TtpNFDebito::tdPagamentoAntecipado);
    EXPECT_EQ(StringTotpNFCredito(QStringLiteral("05")), TtpNFCredito::tcTransferenciaCreditoSucessao);
    EXPECT_EQ(StringToTpCredPresIBSZFM(QStringLiteral("4")), TTpCredPresIBSZFM::tcpBensInformaticaOutros);
    // Near misses of codes that are accepted: "6" fails where "06" is read above, and " 1" fails
    // where "1" is read. The message quotes the text untouched, hence the two blanks before that
    // 1.
    const std::pair<std::function<void()>, const char*> falhas[] = {
        {[] { StringTotpGuia(QStringLiteral("8")); }, "Valor string inválido para TtpGuia: 8"},
        {[] { StringToIndicadorPagamento(QStringLiteral(" 1")); },
         "Valor string inválido para TpcnIndicadorPagamento:  1"},
        {[] { StringTotpNFDebito(QStringLiteral("6")); }, "Valor string inválido para TtpNFDebito: 6"},
        {[] { StringTotpNFCredito(QStringLiteral("06")); }, "Valor string inválido para TtpNFCredito: 06"},
        {[] { StringToTpCredPresIBSZFM(QStringLiteral("5")); },
         "Valor string inválido para TTpCredPresIBSZFM: 5"},
    };
    for (const auto& [chamar, mensagem] : falhas) {
        // Caught by hand rather than with EXPECT_THROW, because the message is checked too.
        // ADD_FAILURE is reached only when nothing was thrown; it records the failure and the loop
        // goes on to the next entry.
        try {
            chamar();
            ADD_FAILURE() << mensagem;
        } catch (const EMcException& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(mensagem));
        }
    }
}

// Every value written through a generic-search converter reads back to itself.
TEST(NfeConversaoNFe, IdaEVolta) {
    // Walks the ordinals 0 to n - 1, so the values must be contiguous from zero and n has to be
    // raised when an enum gains a member. The enum type is taken from what de returns, so para and
    // de must be a matching pair. An empty value at ordinal 255 lies outside the range and is
    // covered by the single readings above.
    auto idaEVolta = [](int n, auto para, auto de) {
        for (int i = 0; i < n; ++i) {
            using E = decltype(de(std::declval<bool&>(), QString()));
            const E v = static_cast<E>(i);
            // Reset on each turn, so a success left over from the previous value cannot hide a
            // failure.
            bool ok = false;
            EXPECT_EQ(de(ok, para(v)), v) << i;
            EXPECT_TRUE(ok);
        }
    };
    idaEVolta(14, CSTIPIToStr, StrToCSTIPI);
    idaEVolta(22, TPagToStr, StrToTPag);
    idaEVolta(28, TBandToStr, StrToTBand);
    idaEVolta(13, TpViaTranspToStr, StrToTpViaTransp);
    idaEVolta(7, TpAutorToStr, StrToTpAutor);
    idaEVolta(7, IndPresToStr, StrToIndPres);
    idaEVolta(6, FinNFeToStr, StrToFinNFe);
    idaEVolta(6, TpAtoToStr, StrToTpAto);
    idaEVolta(4, TpMotivoToStr, StrToTpMotivo);
    // The last three ordinals are left out, whichever they are, so a layout added at the end of
    // TLayOut shifts what is skipped.
    for (int i = 0; i < TLayOutCount - 3; ++i) {
        // The three event layouts share one name: the reading gives the same name back.
        bool ok = false;
        const QString servico = LayOutToServico(TLayOut(i));
        // Names are compared, not layouts: all three event layouts are written as
        // "RecepcaoEvento", which reads back as LayNFeEventoAN, so comparing layouts would fail
        // for the other two.
        EXPECT_EQ(LayOutToServico(ServicoToLayOut(ok, servico)), servico);
        EXPECT_TRUE(ok);
    }
}

TEST(NfeConversaoNFe, LayoutsEsquemasEVersoes) {
    EXPECT_EQ(LayOutToSchema(TLayOut::LayNfeRetAutorizacao), TSchemaNFe::schretEnviNFe);
    EXPECT_EQ(LayOutToSchema(TLayOut::LayNfeRetRecepcao), TSchemaNFe::schconsReciNFe);
    // schErro is the answer for a layout that has no schema, such as this URL entry; nothing is
    // raised.
    EXPECT_EQ(LayOutToSchema(TLayOut::LayNFeURLQRCode), TSchemaNFe::schErro);
    EXPECT_EQ(LayOutToSchema(TLayOut::LayNFCeEPEC), TSchemaNFe::scheventoEPEC);
    // A number in between takes the nearest version below it: 3.09 gives ve300, not ve310, and 4.5
    // gives ve400. Anything under 2, even zero or a negative number, gives ve200 and still counts
    // as found.
    const std::pair<double, TpcnVersaoDF> versoes[] = {
        {3.1, TpcnVersaoDF::ve310}, {3.09, TpcnVersaoDF::ve300}, {2.5, TpcnVersaoDF::ve200},
        {4.5, TpcnVersaoDF::ve400}, {0, TpcnVersaoDF::ve200},    {-1, TpcnVersaoDF::ve200},
        {3.0, TpcnVersaoDF::ve300}, {4.0, TpcnVersaoDF::ve400}};
    for (const auto& [v, esperado] : versoes) {
        bool ok = false;
        EXPECT_EQ(DoubleToVersaoDF(ok, v), esperado) << v;
        EXPECT_TRUE(ok);
    }
    // Starts true so that the converter has to clear it. NaN compares false with every bound, so
    // no range takes it and the fallback ve310 comes back.
    bool ok = true;
    EXPECT_EQ(DoubleToVersaoDF(ok, std::nan("")), TpcnVersaoDF::ve310);
    EXPECT_FALSE(ok);
    EXPECT_DOUBLE_EQ(VersaoDFToDouble(TpcnVersaoDF::ve310), 3.1);
    EXPECT_DOUBLE_EQ(VersaoDFToDouble(TpcnVersaoDF::ve200), 2.0);
    EXPECT_DOUBLE_EQ(VersaoQrCodeToDouble(TpcnVersaoQrCode::veqr200), 2);
    EXPECT_DOUBLE_EQ(VersaoQrCodeToDouble(TpcnVersaoQrCode::veqr000), 0);
}

// The program registers the NF-e event codes under "NFe" at start-up; the name ignores case.
TEST(NfeConversaoNFe, EventosNoRegistro) {
    // The reading below goes through the registry, so the test registers the codes itself and does
    // not depend on the program's start-up.
    RegistrarConversaoEventoNFe();
    bool ok = false;
    // The second argument is the event code, the third the name it was registered under, given in
    // lower case on purpose.
    EXPECT_EQ(StrToTpEventoDFe(ok, QStringLiteral("110111"), QStringLiteral("nfe")),
              TMcTipoEvento::teCancelamento);
    EXPECT_TRUE(ok);
}

} // namespace
