// The CT-e vocabulary: every code of every enumeration, both ways, as one table; the printed texts, the
// service, schema and event names; the exact duct pairs and the version routines.
#include "cte/model/conversao/pcteConversaoCTe.h"
#include "dfe/conversao/mcnConversao.h"
#include "platform/dfeutil/McException.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace cte;

namespace {

// The first test of this program, before anything registers by hand or creates a component: the shared
// readers already know the CT-e event codes from the program's start.
TEST(RegistroNoInicio, CodigosDeEventoCTeConhecidosSemComponente) {
    bool ok = false;
    EXPECT_EQ(StrToTpEventoDFe(ok, QStringLiteral("110111"), QStringLiteral("CTe")),
              TMcTipoEvento::teCancelamento);
    EXPECT_TRUE(ok);
}

// One enumeration: the code written for each value in order (nullptr: none), and the codes read back
// (by default the written ones).
struct Par {
    const char* nome;
    int total;
    std::vector<const char*> escrita;
    std::vector<std::pair<const char*, int>> leitura;
    std::function<QString(int)> para;
    std::function<int(bool&, const QString&)> de; // empty: the enumeration has no reader
};

template <typename E>
Par par(const char* nome, QString (*para)(E), E (*de)(bool&, const QString&),
        std::vector<const char*> escrita, std::vector<std::pair<const char*, int>> leitura = {}) {
    if (leitura.empty())
        for (size_t i = 0; i < escrita.size(); ++i)
            if (escrita[i])
                leitura.emplace_back(escrita[i], int(i));
    Par p{nome,
          int(escrita.size()),
          std::move(escrita),
          std::move(leitura),
          [para](int i) { return para(static_cast<E>(i)); },
          {}};
    if (de)
        p.de = [de](bool& ok, const QString& s) { return int(de(ok, s)); };
    return p;
}

std::vector<Par> pares() {
    return {
        par("TpcteModeloNF", ModeloNFToStr, StrToModeloNF, {"01", "04"}),
        par("TVersaoCTe", VersaoCTeToStr, StrToVersaoCTe, {"2.00", "3.00", "4.00"}),
        par("TModeloCTe", ModeloCTeToStr, StrToModeloCTe, {"57", "64", "67", "57"},
            {{"57", 0}, {"64", 1}, {"67", 2}}),
        par<TpcteFormaPagamento>("TpcteFormaPagamento", FormaPagamentoToStr, nullptr, {"0", "1", "2"}),
        par("TpcteTipoCTe", TpCTeToStr, StrToTpCTe, {"0", "1", "2", "3", "4", "5", "6"}),
        par("TpcteTipoServico", TpServToStr, StrToTpServ, {"0", "1", "2", "3", "4", "6", "7", "8", "9"}),
        par("TpcteRetira", RetiraToStr, StrToRetira, {"0", "1"}),
        par("TpcteTomador", TpTomadorToStr, StrToTpTomador, {"0", "1", "2", "3", "4"}),
        par("TpcteLotacao", LotacaoToStr, StrToLotacao, {"0", "1"}),
        par("TpcteDirecao", DirecaoToStr, StrToDirecao, {"N", "L", "S", "O"}),
        par("TpcteTipoTrafego", TpTrafegoToStr, StrToTpTrafego, {"0", "1", "2", "3"}),
        par("TpcteTipoDataPeriodo", TpDataPeriodoToStr, StrToTpDataPeriodo, {"0", "1", "2", "3", "4", "-1"}),
        par("TpcteTipoHorarioIntervalo", TpHorarioIntervaloToStr, StrToTpHorarioIntervalo,
            {"0", "1", "2", "3", "4", "-1"}),
        par("TpcteTipoDocumento", TpDocumentoToStr, StrToTpDocumento, {"00", "10", "59", "65", "99"}),
        par("TpcteTipoDocumentoAnterior", TpDocumentoAnteriorToStr, StrToTpDocumentoAnterior,
            {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "99"}),
        par("TpcteTipoPropriedade", TpPropriedadeToStr, StrToTpPropriedade, {"P", "T"}),
        par("TpcteTrafegoMutuo", TrafegoMutuoToStr, StrToTrafegoMutuo, {"1", "2"}),
        par("TpcnindNegociavel", IndNegociavelToStr, StrToIndNegociavel, {"0", "1"}),
        par("TpcteTipoVeiculo", TpVeiculoToStr, StrToTpVeiculo, {"0", "1"}),
        par("TpcteRspSeg", RspSegToStr, StrToRspSeg, {"0", "1", "2", "3", "4", "5"}),
        par("TEspecie", EspecieToStr, StrToEspecie, {"1", "2", "3", "4"}),
        // The writer's one-digit codes, none for the PI codes; the reader's two-digit codes.
        par("TpInfManu", TpInfManuToStr, StrToTpInfManu,
            {"1", "2", "3", "4", "5", "6", "7", "8", "9", nullptr, nullptr, nullptr, nullptr, nullptr,
             nullptr, "99"},
            {{"01", 0},
             {"02", 1},
             {"03", 2},
             {"04", 3},
             {"05", 4},
             {"06", 5},
             {"07", 6},
             {"08", 7},
             {"09", 8},
             {"10", 9},
             {"11", 10},
             {"12", 11},
             {"13", 12},
             {"14", 13},
             {"15", 14},
             {"99", 15}}),
        par("TpUniMed", UniMedToStr, StrToUniMed, {"1", "2", "3", "4", "5"}),
        par("TtpFretamento", TpFretamentoToStr, StrToTpFretamento, {"", "1", "2"}),
        par("TtpComp", TpCompToStr, StrToTpComp, {"1", "2", "3", "4", "5", "6"}),
        par("TtpNumerario", TpNumerarioToStr, StrToTpNumerario, {"1", "2"}),
        par("TCRT", CRTCTeToStr, StrToCRTCTe, {"", "1", "2", "3", "4"}),
        par("TtpMotivo", TpMotivoCTeToStr, StrToTpMotivoCTe, {"1", "2", "3", "4"}),
        par("TtpPrest", TpPrestToStr, StrToTpPrest, {"1", "2"}),
        par("TLayOutCTe", LayOutCTeToServico, ServicoToLayOutCTe,
            {"CTeRecepcao", "CTeRetRecepcao", "CTeCancelamento", "CTeInutilizacao", "CTeConsultaProtocolo",
             "CTeStatusServico", "CTeConsultaCadastro", "RecepcaoEvento", "RecepcaoEventoAN",
             "CTeDistribuicaoDFe", "CTeRecepcaoOS", "CTeRecepcaoSinc", "CTeRecepcaoGTVe", "", "",
             "CTeRecepcaoSimp"},
            {{"CTeRecepcao", 0},
             {"CTeRetRecepcao", 1},
             {"CTeCancelamento", 2},
             {"CTeInutilizacao", 3},
             {"CTeConsultaProtocolo", 4},
             {"CTeStatusServico", 5},
             {"CTeConsultaCadastro", 6},
             {"RecepcaoEvento", 7},
             {"RecepcaoEventoAN", 8},
             {"CTeDistribuicaoDFe", 9},
             {"CTeRecepcaoOS", 10},
             {"CTeRecepcaoSinc", 11},
             {"CTeRecepcaoGTVe", 12},
             {"CTeRecepcaoSimp", 15}}),
    };
}

TEST(ConversaoCTe, CadaCodigoNosDoisSentidos) {
    for (const Par& p : pares()) {
        SCOPED_TRACE(p.nome);
        for (int i = 0; i < p.total; ++i)
            EXPECT_EQ(p.para(i), QString::fromUtf8(p.escrita[i] ? p.escrita[i] : "")) << "valor " << i;
        EXPECT_EQ(p.para(p.total), QString()) << "a value outside the enumeration has no code";
        if (!p.de)
            continue;
        for (const auto& [codigo, valor] : p.leitura) {
            bool ok = false;
            EXPECT_EQ(p.de(ok, QString::fromUtf8(codigo)), valor) << codigo;
            EXPECT_TRUE(ok) << codigo;
            // Letter case does not matter.
            ok = false;
            EXPECT_EQ(p.de(ok, QString::fromUtf8(codigo).toLower()), valor) << codigo;
            EXPECT_TRUE(ok);
        }
        // A foreign code gives the first value, never an exception.
        bool ok = true;
        EXPECT_EQ(p.de(ok, QStringLiteral("zz")), 0);
        EXPECT_FALSE(ok);
    }
}

TEST(ConversaoCTe, CasosDeBorda) {
    bool ok = true;
    EXPECT_EQ(StrToTpServ(ok, QStringLiteral("5")), TpcteTipoServico::tsNormal);
    EXPECT_FALSE(ok) << "there is no service type 5";
    EXPECT_EQ(TpServToStr(TpcteTipoServico::tsTranspPessoas), QStringLiteral("6"));
    EXPECT_EQ(StrToTpFretamento(ok, QString()), TtpFretamento::tfNenhum);
    EXPECT_TRUE(ok) << "an empty text matches the empty code";
    EXPECT_EQ(StrToCRTCTe(ok, QString()), TCRT::crtNenhum);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToTpInfManu(ok, QStringLiteral("2")), TpInfManu::imCEEAV);
    EXPECT_FALSE(ok) << "the reader wants the two-digit codes";
    EXPECT_EQ(StrToModeloCTe(ok, QStringLiteral("57")), TModeloCTe::moCTe);
    EXPECT_EQ(ModeloCTeToPrefixo(TModeloCTe::moCTeSimp), QStringLiteral("CTeSimp"));
    EXPECT_EQ(StrToDirecao(ok, QStringLiteral("n")), TpcteDirecao::drNorte);
    EXPECT_EQ(StrToTpPropriedade(ok, QStringLiteral("p")), TpcteTipoPropriedade::tpProprio);
}

TEST(ConversaoCTe, ModelosEVersoes) {
    const struct {
        TModeloCTe modelo;
        const char* prefixo;
        int codigo;
    } modelos[] = {{TModeloCTe::moCTe, "CTe", 57},
                   {TModeloCTe::moGTVe, "GTVe", 64},
                   {TModeloCTe::moCTeOS, "CTeOS", 67},
                   {TModeloCTe::moCTeSimp, "CTeSimp", 57}};
    for (const auto& m : modelos) {
        EXPECT_EQ(ModeloCTeToPrefixo(m.modelo), QString::fromLatin1(m.prefixo));
        EXPECT_EQ(ModeloCTeToCodigo(m.modelo), m.codigo);
    }
    const struct {
        double numero;
        bool ok;
        TVersaoCTe versao;
    } versoes[] = {{2.0, true, TVersaoCTe::ve200},  {3.0, true, TVersaoCTe::ve300},
                   {4.0, true, TVersaoCTe::ve400},  {3.999, false, TVersaoCTe::ve200},
                   {1.0, false, TVersaoCTe::ve200}, {0, false, TVersaoCTe::ve200}};
    for (const auto& v : versoes) {
        bool ok = !v.ok;
        EXPECT_EQ(DblToVersaoCTe(ok, v.numero), v.versao) << v.numero;
        EXPECT_EQ(ok, v.ok) << v.numero;
        if (v.ok) {
            EXPECT_EQ(VersaoCTeToDbl(v.versao), v.numero);
        }
    }
    for (int m = 0; m < TModalCount; ++m)
        EXPECT_EQ(VersaoModalCTeToStr(TVersaoCTe::ve400, TModal(m)), QStringLiteral("4.00"));
    EXPECT_EQ(VersaoModalCTeToStr(TVersaoCTe::ve300, TModal::mdAereo), QStringLiteral("3.00"));
    EXPECT_EQ(VersaoModalCTeToStr(TVersaoCTe::ve400, TModal(TModalCount)), QString());
}

TEST(ConversaoCTe, SchemasDosLayouts) {
    const std::pair<TLayOutCTe, const char*> casos[] = {
        {TLayOutCTe::LayCTeRecepcao, "CTe"},         {TLayOutCTe::LayCTeRetRecepcao, "consReciCTe"},
        {TLayOutCTe::LayCTeCancelamento, "cancCTe"}, {TLayOutCTe::LayCTeInutilizacao, "InutCTe"},
        {TLayOutCTe::LayCTeConsulta, "consSitCTe"},  {TLayOutCTe::LayCTeStatusServico, "consStatServCTe"},
        {TLayOutCTe::LayCTeCadastro, "consCad"},     {TLayOutCTe::LayCTeEvento, "EventoCTe"},
        {TLayOutCTe::LayCTeEventoAN, "EventoCTe"},   {TLayOutCTe::LayCTeDistDFeInt, "distDFeInt"},
        {TLayOutCTe::LayCTeRecepcaoOS, "CTeOS"},     {TLayOutCTe::LayCTeRecepcaoSinc, "CTe"},
        {TLayOutCTe::LayCTeRecepcaoGTVe, "GTVe"},    {TLayOutCTe::LayCTeURLQRCode, "Erro"},
        {TLayOutCTe::LayURLConsultaCTe, "Erro"},     {TLayOutCTe::LayCTeRecepcaoSimp, "CTeSimp"},
    };
    for (const auto& [layout, schema] : casos)
        EXPECT_EQ(SchemaCTeToStr(LayOutCTeToSchema(layout)), QString::fromLatin1(schema)) << schema;
    const char* nomes[] = {"Erro",
                           "CTe",
                           "CTeOS",
                           "GTVe",
                           "cancCTe",
                           "InutCTe",
                           "EventoCTe",
                           "CTeSimp",
                           "consReciCTe",
                           "consSitCTe",
                           "consStatServCTe",
                           "consCad",
                           "cteModalAereo",
                           "cteModalAquaviario",
                           "cteModalDutoviario",
                           "cteModalFerroviario",
                           "cteModalRodoviario",
                           "cteMultiModal",
                           "evEPECCTe",
                           "evCancCTe",
                           "evRegMultimodal",
                           "evCCeCTe",
                           "distDFeInt",
                           "cteModalRodoviarioOS",
                           "evPrestDesacordo",
                           "evGTV",
                           "evCECTe",
                           "evCancCECTe",
                           "evCancPrestDesacordo",
                           "evIECTe",
                           "evCancIECTe"};
    ASSERT_EQ(std::size(nomes), size_t(TSchemaCTeCount));
    for (int i = 0; i < TSchemaCTeCount; ++i)
        EXPECT_EQ(SchemaCTeToStr(TSchemaCTe(i)), QString::fromLatin1(nomes[i]));
    EXPECT_EQ(SchemaCTeToStr(TSchemaCTe::schconsStatServCTe), QStringLiteral("consStatServCTe"));
}

TEST(ConversaoCTe, CodigosDeEvento) {
    const std::pair<const char*, TMcTipoEvento> casos[] = {
        {"-99999", TMcTipoEvento::teNaoMapeado},
        {"110110", TMcTipoEvento::teCCe},
        {"110111", TMcTipoEvento::teCancelamento},
        {"110113", TMcTipoEvento::teEPEC},
        {"110160", TMcTipoEvento::teMultiModal},
        {"110170", TMcTipoEvento::teGTV},
        {"110180", TMcTipoEvento::teComprEntrega},
        {"110181", TMcTipoEvento::teCancComprEntrega},
        {"610110", TMcTipoEvento::tePrestDesacordo},
        {"310610", TMcTipoEvento::teMDFeAutorizado2},
        {"310611", TMcTipoEvento::teMDFeCancelado2},
        {"610111", TMcTipoEvento::teCancPrestDesacordo},
        {"110190", TMcTipoEvento::teInsucessoEntregaCTe},
        {"110191", TMcTipoEvento::teCancInsucessoEntregaCTe},
        {"510630", TMcTipoEvento::teRegistroPassagemMDFe},
    };
    RegistrarConversaoEventoCTe();
    RegistrarConversaoEventoCTe(); // a second registration changes nothing
    for (const auto& [codigo, tipo] : casos) {
        bool ok = false;
        EXPECT_EQ(StrToTpEventoCTe(ok, QString::fromLatin1(codigo)), tipo) << codigo;
        EXPECT_TRUE(ok);
        // The shared readers reach it through the registry.
        ok = false;
        EXPECT_EQ(StrToTpEventoDFe(ok, QString::fromLatin1(codigo), QStringLiteral("cte")), tipo) << codigo;
        EXPECT_TRUE(ok);
    }
    bool ok = true;
    EXPECT_EQ(StrToTpEventoCTe(ok, QStringLiteral("210200")), TMcTipoEvento::teNaoMapeado)
        << "an NF-e code is no CT-e event";
    EXPECT_FALSE(ok);
}

TEST(ConversaoCTe, TextosDoDACTE) {
    const std::vector<std::pair<std::function<QString(int)>, std::vector<const char*>>> casos = {
        {[](int i) { return TpcteTipoCTeToTexto(TpcteTipoCTe(i)); },
         {"NORMAL", "COMPLEMENTO", "ANULAÇÃO", "SUBSTITUTO", "GTVe", "CTe Simplificado",
          "CTe Simplificado Substituto"}},
        {[](int i) { return TpcteFormaPagamentoToTexto(TpcteFormaPagamento(i)); },
         {"PAGO", "A PAGAR", "OUTROS"}},
        {[](int i) { return TpcteTipoServicoToTexto(TpcteTipoServico(i)); },
         {"NORMAL", "SUBCONTRATAÇÃO", "REDESPACHO", "REDESP. INTERMEDIÁRIO", "VINC. A MULTIMODAL",
          "TRANSP. PESSOAS", "TRANSP. VALORES", "EXCESSO BAGAGEM", "GTV"}},
        {[](int i) { return TpcteTomadorToTexto(TpcteTomador(i)); },
         {"REMETENTE", "EXPEDIDOR", "RECEBEDOR", "DESTINATARIO", "OUTROS"}},
        {[](int i) { return TpcteRspSegToTexto(TpcteRspSeg(i)); },
         {"REMETENTE", "EXPEDIDOR", "RECEBEDOR", "DESTINATARIO", "EMITENTE", "TOMADOR SERVICO"}},
        {[](int i) { return TtpMotivoToTexto(TtpMotivo(i)); },
         {"Não Encontrado", "Recusa", "Inexistente", "Outro"}},
    };
    for (const auto& [texto, esperados] : casos)
        for (size_t i = 0; i < esperados.size(); ++i)
            EXPECT_EQ(texto(int(i)), QString::fromUtf8(esperados[i]));
}

TEST(ConversaoCTe, DutoSoAceitaOCodigoExato) {
    const char* codigos[] = {"", "1", "2", "3"};
    // The kinds of contract as the pipeline layout numbers them: 0 point to point, 1 entry capacity, 2
    // exit capacity (its enumeration refuses 3).
    const char* contratacoes[] = {"", "0", "1", "2"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(classDutoToString(TclassDuto(i)), QLatin1String(codigos[i]));
        EXPECT_EQ(tpContratacaoToString(TtpContratacao(i)), QLatin1String(contratacoes[i]));
        EXPECT_EQ(StringToclassDuto(QLatin1String(codigos[i])), TclassDuto(i));
        EXPECT_EQ(StringTotpContratacao(QLatin1String(contratacoes[i])), TtpContratacao(i));
    }
    EXPECT_EQ(StringTotpContratacao(QStringLiteral("0")), TtpContratacao::tcPontaPonto);
    EXPECT_THROW(StringTotpContratacao(QStringLiteral("3")), EMcException);
    const std::pair<const char*, const char*> erros[] = {
        {"4", "Valor string inválido para TclassDuto: 4"},
        {" 1", "Valor string inválido para TclassDuto:  1"},
    };
    for (const auto& [texto, mensagem] : erros) {
        try {
            StringToclassDuto(QString::fromUtf8(texto));
            ADD_FAILURE() << "no exception for " << texto;
        } catch (const EMcException& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(mensagem));
        }
    }
    try {
        StringTotpContratacao(QStringLiteral("x"));
        ADD_FAILURE() << "no exception";
    } catch (const EMcException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Valor string inválido para TtpContratacao: x"));
    }
}

} // namespace
