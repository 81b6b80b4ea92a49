// The MDF-e vocabulary: every code of every enumeration both ways as one table, what no entry holds,
// the layouts' services and schemas, the versions and the event codes through the shared reading.
#include "dfe/conversao/mcnConversao.h"
#include "mdfe/model/conversao/pmdfeConversaoMDFe.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace mdfe;

namespace {

// The first test of this program, before anything registers by hand: the shared readers already know
// the MDF-e event codes from the program's start, with no component made.
TEST(RegistroNoInicio, CodigosDeEventoMDFeConhecidosSemComponente) {
    bool ok = false;
    EXPECT_EQ(StrToTpEventoDFe(ok, QStringLiteral("110112"), QStringLiteral("MDFe")),
              TMcTipoEvento::teEncerramento);
    EXPECT_TRUE(ok);
}

// One enumeration: its name, its codes by ordinal, and the pair seen through ordinals.
struct Enumeracao {
    const char* nome;
    std::vector<const char*> codigos;
    std::function<QString(int)> texto;
    std::function<int(bool&, const QString&)> valor;
};

template <typename E>
Enumeracao Par(const char* nome, std::vector<const char*> codigos, QString (*paraTexto)(E),
               E (*paraValor)(bool&, const QString&)) {
    return {nome, std::move(codigos), [paraTexto](int i) { return paraTexto(static_cast<E>(i)); },
            [paraValor](bool& ok, const QString& s) { return static_cast<int>(paraValor(ok, s)); }};
}

std::vector<Enumeracao> Enumeracoes() {
    return {
        Par<TTpEmitenteMDFe>("TpEmitente", {"1", "2", "3"}, TpEmitenteToStr, StrToTpEmitente),
        Par<TModalMDFe>("Modal", {"1", "2", "3", "4"}, ModalToStr, StrToModal),
        Par<TTransportadorMDFe>("TpTransp", {"0", "1", "2", "3"}, TpTranspToStr, StrToTpTransp),
        Par<TRspSegMDFe>("RspSeg", {"1", "2"}, RspSegToStr, StrToRspSeg),
        Par<TCarga>("TpCarga", {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"},
                    TpCargaToStr, StrToTpCarga),
        Par<TIndPag>("IndPag", {"0", "1"}, IndPagToStr, StrToIndPag),
        Par<TComp>("TComp", {"01", "02", "03", "04", "99"}, TCompToStr, StrToTComp),
        Par<TtpValePed>("TpValePed", {"", "01", "02", "03", "04"}, TpValePedToStr, StrToTpValePed),
        Par<TcategCombVeic>("CategCombVeic", {"", "02", "04", "06", "07", "08", "10", "11", "12", "13", "14"},
                            CategCombVeicToStr, StrToCategCombVeic),
        Par<TtpAntecip>("TpAntecip", {"", "0", "1", "2"}, TpAntecipToStr, StrToTpAntecip),
        Par<TIndicador>("IndAltoDesemp", {"1", ""}, IndAltoDesempToStr, StrToIndAltoDesemp),
    };
}

TEST(ConversaoMDFe, CadaCodigoNosDoisSentidos) {
    for (const Enumeracao& e : Enumeracoes()) {
        for (int i = 0; i < int(e.codigos.size()); ++i) {
            const QString codigo = QString::fromLatin1(e.codigos[size_t(i)]);
            EXPECT_EQ(e.texto(i), codigo) << e.nome << " ordinal " << i;
            bool ok = false;
            EXPECT_EQ(e.valor(ok, codigo), i) << e.nome << " \"" << codigo.toStdString() << '"';
            EXPECT_TRUE(ok) << e.nome << " \"" << codigo.toStdString() << '"';
        }
        // A code no entry holds: the first value, ok false.
        bool ok = true;
        EXPECT_EQ(e.valor(ok, QStringLiteral("x9")), 0) << e.nome;
        EXPECT_FALSE(ok) << e.nome;
    }
}

TEST(ConversaoMDFe, CasosDeBorda) {
    bool ok = false;
    EXPECT_EQ(StrToTpCarga(ok, QStringLiteral("07")), TCarga::tcPerigosaGranelSolido);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToTpCarga(ok, QStringLiteral("13")), TCarga::tcGranelSolido);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CategCombVeicToStr(TcategCombVeic::tcVeicCom4Eixos), QStringLiteral("06"));
    EXPECT_EQ(StrToCategCombVeic(ok, QStringLiteral("05")), TcategCombVeic::tcNenhum);
    EXPECT_FALSE(ok);
    EXPECT_EQ(StrToTpTransp(ok, QStringLiteral("0")), TTransportadorMDFe::ttNenhum);
    EXPECT_TRUE(ok);
    EXPECT_EQ(IndAltoDesempToStr(TIndicador::tiNao), QString());
    // The empty text is a code only where the table lists it.
    EXPECT_EQ(StrToTpAntecip(ok, QString()), TtpAntecip::taNenhum);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToIndPag(ok, QString()), TIndPag::ipVista);
    EXPECT_FALSE(ok);
    EXPECT_EQ(TRspSegMDFeToTexto(TRspSegMDFe::rsEmitente), QStringLiteral("EMITENTE"));
    EXPECT_EQ(TRspSegMDFeToTexto(TRspSegMDFe::rsTomadorServico), QStringLiteral("TOMADOR SERVICO"));
}

TEST(ConversaoMDFe, LeiautesServicosESchemas) {
    struct Caso {
        TLayOutMDFe leiaute;
        const char* servico;
        TSchemaMDFe schema;
    };
    const Caso casos[] = {
        {TLayOutMDFe::LayMDFeRecepcao, "MDFeRecepcao", TSchemaMDFe::schMDFe},
        {TLayOutMDFe::LayMDFeRetRecepcao, "MDFeRetRecepcao", TSchemaMDFe::schconsReciMDFe},
        {TLayOutMDFe::LayMDFeConsulta, "MDFeConsultaProtocolo", TSchemaMDFe::schconsSitMDFe},
        {TLayOutMDFe::LayMDFeStatusServico, "MDFeStatusServico", TSchemaMDFe::schconsStatServMDFe},
        {TLayOutMDFe::LayMDFeEvento, "RecepcaoEvento", TSchemaMDFe::schEventoMDFe},
        {TLayOutMDFe::LayMDFeConsNaoEnc, "MDFeConsNaoEnc", TSchemaMDFe::schconsMDFeNaoEnc},
        {TLayOutMDFe::LayMDFeDistDFeInt, "MDFeDistDFeInt", TSchemaMDFe::schdistDFeInt},
        {TLayOutMDFe::LayMDFeRecepcaoSinc, "MDFeRecepcaoSinc", TSchemaMDFe::schMDFe},
        {TLayOutMDFe::LayMDFeURLQRCode, "", TSchemaMDFe::schErro},
        {TLayOutMDFe::LayURLConsultaMDFe, "", TSchemaMDFe::schErro},
    };
    for (const Caso& c : casos) {
        const QString servico = QString::fromLatin1(c.servico);
        EXPECT_EQ(LayOutMDFeToServico(c.leiaute), servico) << c.servico;
        EXPECT_EQ(LayOutMDFeToSchema(c.leiaute), c.schema) << c.servico;
        if (!servico.isEmpty()) {
            bool ok = false;
            EXPECT_EQ(ServicoToLayOutMDFe(ok, servico.toLower()), c.leiaute) << c.servico;
            EXPECT_TRUE(ok);
        }
    }
    // Neither another family's service nor the empty text (the URL layouts have none) names a layout.
    for (const QString& servico : {QStringLiteral("CTeRecepcao"), QString()}) {
        bool ok = true;
        EXPECT_EQ(ServicoToLayOutMDFe(ok, servico), TLayOutMDFe::LayMDFeRecepcao) << servico.toStdString();
        EXPECT_FALSE(ok) << servico.toStdString();
    }

    const char* nomes[TSchemaMDFeCount] = {"Erro",
                                           "MDFe",
                                           "EventoMDFe",
                                           "consReciMDFe",
                                           "consSitMDFe",
                                           "consStatServMDFe",
                                           "mdfeModalAereo",
                                           "mdfeModalAquaviario",
                                           "mdfeModalFerroviario",
                                           "mdfeModalRodoviario",
                                           "evCancMDFe",
                                           "evEncMDFe",
                                           "evIncCondutorMDFe",
                                           "distDFeInt",
                                           "consMDFeNaoEnc",
                                           "evInclusaoDFeMDFe",
                                           "evPagtoOperMDFe",
                                           "evConfirmaServMDFe",
                                           "evAlteracaoPagtoServMDFe"};
    for (int i = 0; i < TSchemaMDFeCount; ++i)
        EXPECT_EQ(SchemaMDFeToStr(static_cast<TSchemaMDFe>(i)), QString::fromLatin1(nomes[i]));
}

TEST(ConversaoMDFe, Versoes) {
    EXPECT_EQ(VersaoMDFeToDbl(TVersaoMDFe::ve100), 1.0);
    EXPECT_EQ(VersaoMDFeToDbl(TVersaoMDFe::ve300), 3.0);
    bool ok = false;
    EXPECT_EQ(DblToVersaoMDFe(ok, 3.0), TVersaoMDFe::ve300);
    EXPECT_TRUE(ok);
    EXPECT_EQ(DblToVersaoMDFe(ok, 1.0), TVersaoMDFe::ve100);
    EXPECT_TRUE(ok);
    EXPECT_EQ(DblToVersaoMDFe(ok, 2.0), TVersaoMDFe::ve100);
    EXPECT_FALSE(ok);
    for (int m = 0; m < 4; ++m) {
        EXPECT_EQ(ModalToVersaoModal(TVersaoMDFe::ve100, static_cast<TModalMDFe>(m)), QStringLiteral("1.00"));
        EXPECT_EQ(ModalToVersaoModal(TVersaoMDFe::ve300, static_cast<TModalMDFe>(m)), QStringLiteral("3.00"));
    }
    EXPECT_EQ(ModalToVersaoModal(TVersaoMDFe::ve300, static_cast<TModalMDFe>(4)), QString());
}

TEST(ConversaoMDFe, CodigosDeEvento) {
    struct Caso {
        const char* codigo;
        TMcTipoEvento tipo;
    };
    const Caso casos[] = {
        {"-99999", TMcTipoEvento::teNaoMapeado},        {"110111", TMcTipoEvento::teCancelamento},
        {"110112", TMcTipoEvento::teEncerramento},      {"110114", TMcTipoEvento::teInclusaoCondutor},
        {"110115", TMcTipoEvento::teInclusaoDFe},       {"110116", TMcTipoEvento::tePagamentoOperacao},
        {"310112", TMcTipoEvento::teEncerramentoFisco}, {"510620", TMcTipoEvento::teRegistroPassagemBRId},
        {"110117", TMcTipoEvento::teConfirmaServMDFe},  {"110118", TMcTipoEvento::teAlteracaoPagtoServMDFe},
    };
    RegistrarConversaoEventoMDFe();
    RegistrarConversaoEventoMDFe(); // a second registration changes nothing
    for (const Caso& c : casos) {
        const QString codigo = QString::fromLatin1(c.codigo);
        bool ok = false;
        EXPECT_EQ(StrToTpEventoMDFe(ok, codigo), c.tipo) << c.codigo;
        EXPECT_TRUE(ok) << c.codigo;
        // The shared reading of distribution answers finds the same under "MDFe".
        ok = false;
        EXPECT_EQ(StrToTpEventoDFe(ok, codigo, QStringLiteral("MDFe")), c.tipo) << c.codigo;
        EXPECT_TRUE(ok) << c.codigo;
    }
    bool ok = true;
    EXPECT_EQ(StrToTpEventoMDFe(ok, QStringLiteral("110113")), TMcTipoEvento::teNaoMapeado);
    EXPECT_FALSE(ok);
}

} // namespace
