// The NF-e event model, the envEvento writer and the event return reader: every event kind written,
// signed, checked by the official schemas (envelope and the event's own detail), xmllint and xmlsec1,
// kept under test-artifacts/events/, then read back and written again to the same infEvento.
#include "tests/nfe/services/eventos/ComumEventos.h"

#include "nfe/model/conversao/mcnConversao.h"
#include "nfe/services/eventos/McNFeRetEnvEvento.h"

#include <functional>

using namespace eventos;
using namespace nfe;
using E = TMcTipoEvento;

namespace {

// ---- model ----

TEST(EventoModelo, OrgaoDescricaoECodigo) {
    TInfEvento ev;
    ev.chNFe = Chave(41);
    EXPECT_EQ(ev.ObterCOrgao(), 41);
    ev.cOrgao = 91;
    EXPECT_EQ(ev.ObterCOrgao(), 91);
    TInfEvento vazio;
    EXPECT_EQ(vazio.ObterCOrgao(), 0);
    vazio.chNFe = QStringLiteral("X1");
    EXPECT_EQ(vazio.ObterCOrgao(), 0);

    const struct {
        E tipo;
        const char* desc;
        const char* codigo;
    } casos[] = {
        {E::teMDFeCancelado2, "MDF-e Cancelado", "310611"},
        {E::teGTV, "", "110170"},
        {E::teCancSubst, "Cancelamento por substituicao", "110112"},
        {E::teEncerramento, "Encerramento", "110112"},
        {E::teNaoMapeado, "", "-99999"},
        {E::teCancConcFinanceira, "Cancelamento Conciliação Financeira", "110751"},
    };
    for (const auto& c : casos) {
        ev.tpEvento = c.tipo;
        EXPECT_EQ(ev.ObterDescEvento(), QString::fromUtf8(c.desc));
        EXPECT_EQ(ev.ObterTipoEventoTexto(), QString::fromLatin1(c.codigo));
    }
}

TEST(EventoModelo, CondicaoDeUsoDaCartaDeCorrecao) {
    TDetEvento d;
    EXPECT_TRUE(d.xCondUso().isEmpty());
    d.SetxCondUso({});
    EXPECT_EQ(d.xCondUso().size(), 525);
    EXPECT_TRUE(d.xCondUso().startsWith(QStringLiteral("A Carta de Correcao e disciplinada")));
    EXPECT_TRUE(d.xCondUso().endsWith(QStringLiteral("III - a data de emissao ou de saida.")));
    d.SetxCondUso(QStringLiteral("outro texto"));
    EXPECT_EQ(d.xCondUso(), QStringLiteral("outro texto"));
}

// ---- writer rules ----

TInfEvento& Cancelamento(TEventoNFe& lote, const QString& chave, int seq = 1) {
    TInfEvento& ev = lote.Evento.New()->infEvento;
    ev.chNFe = chave;
    ev.CNPJ = QStringLiteral("11222333000181");
    ev.tpAmb = TMcTipoAmbiente::taHomologacao;
    ev.dhEvento = dh(2026, 3, 10, 10, 0, 0);
    ev.tpEvento = E::teCancelamento;
    ev.nSeqEvento = seq;
    ev.detEvento.nProt = QStringLiteral("135260000000001");
    ev.detEvento.xJust = QStringLiteral("Nota emitida com valores errados");
    return ev;
}

TEST(EventoEscrita, IdDoEventoEAlertas) {
    FusoFixo fuso;
    const QString k = Chave();
    const struct {
        QString chave;
        int seq;
        QString id;
        bool alertaId;
    } casos[] = {
        {k, 1, "ID110111" + k + "01", false},
        {k, 7, "ID110111" + k + "07", false},
        {k, 100, "ID110111" + k + "100", false},
        {QString(), 1, "ID11011101", true},
    };
    for (const auto& c : casos) {
        TEventoNFe lote;
        lote.Versao = QStringLiteral("1.00");
        Cancelamento(lote, c.chave, c.seq);
        ASSERT_TRUE(lote.GerarXml());
        EXPECT_EQ(lote.Evento.Items(0)->infEvento.Id, c.id);
        EXPECT_EQ(lote.ListaDeAlertas.join(u'|').contains(QStringLiteral("ID de Evento inválido")),
                  c.alertaId)
            << lote.ListaDeAlertas.join(u'|').toStdString();
        EXPECT_TRUE(lote.Xml.contains(QStringLiteral("Id=\"") + c.id + u'"'));
        EXPECT_FALSE(lote.Xml.contains(u'\n'));
    }
}

TEST(EventoEscrita, LimiteDeVinteEventos) {
    FusoFixo fuso;
    for (int n : {20, 21}) {
        TEventoNFe lote;
        lote.Versao = QStringLiteral("1.00");
        for (int i = 0; i < n; ++i)
            Cancelamento(lote, Chave(35, 55, 1, QStringLiteral("11222333000181"), 100 + i));
        ASSERT_TRUE(lote.GerarXml());
        EXPECT_EQ(lote.Xml.count(QStringLiteral("<evento ")), n);
        const bool alerta = lote.ListaDeAlertas.join(u'|').contains(
            QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo 20"));
        EXPECT_EQ(alerta, n > 20);
    }
}

TEST(EventoEscrita, AutorPessoaFisicaPelaSerie) {
    FusoFixo fuso;
    const QString cpf = QStringLiteral("12345678909");
    const QString chaveCPF = Chave(35, 55, 920, "000" + cpf);
    const struct {
        E tipo;
        QString cnpj;
        QString esperado;
    } casos[] = {
        {E::teCancelamento, "000" + cpf, "<CPF>" + cpf + "</CPF>"},
        {E::teManifDestCiencia, "000" + cpf, "<CNPJ>000" + cpf + "</CNPJ>"},
        {E::teCancelamento, QString(), "<CPF>" + cpf + "</CPF>"},
    };
    for (const auto& c : casos) {
        TEventoNFe lote;
        lote.Versao = QStringLiteral("1.00");
        TInfEvento& ev = Cancelamento(lote, chaveCPF);
        ev.tpEvento = c.tipo;
        ev.CNPJ = c.cnpj;
        lote.GerarXml();
        EXPECT_TRUE(lote.Xml.contains(c.esperado)) << lote.Xml.toStdString();
    }
}

TEST(EventoEscrita, OrgaoNacionalComFusoDoDF) {
    FusoFixo fuso(TTimeZoneModoDeduzir::tzPCN);
    TEventoNFe lote;
    lote.Versao = QStringLiteral("1.00");
    TInfEvento& ev = Cancelamento(lote, Chave(41));
    ev.tpEvento = E::teManifDestCiencia;
    ev.cOrgao = 91;
    lote.GerarXml();
    EXPECT_TRUE(lote.Xml.contains(QStringLiteral("<cOrgao>91</cOrgao>")));
    EXPECT_TRUE(lote.Xml.contains(QStringLiteral("<dhEvento>") +
                                  DateTimeWithTimeZone(ev.dhEvento, QStringLiteral("DF")) +
                                  QStringLiteral("</dhEvento>")));
}

TEST(EventoEscrita, EPECDaNFCeSemDestinatario) {
    FusoFixo fuso;
    TEventoNFe lote;
    lote.Versao = QStringLiteral("1.00");
    TInfEvento& ev = Cancelamento(lote, Chave(35, 65));
    ev.tpEvento = E::teEPECNFe;
    ev.detEvento.vNF = Currency::fromDouble(10);
    lote.GerarXml();
    EXPECT_FALSE(lote.Xml.contains(QStringLiteral("<dest>")));
    EXPECT_TRUE(lote.Xml.contains(QStringLiteral("<vNF>10.00</vNF><vICMS>0.00</vICMS></detEvento>")));
}

TEST(EventoEscrita, TipoSemDetalheTerminaEmVerEvento) {
    FusoFixo fuso;
    TEventoNFe lote;
    lote.Versao = QStringLiteral("1.00");
    Cancelamento(lote, Chave()).tpEvento = E::teRegistroPassagem;
    lote.GerarXml();
    EXPECT_TRUE(lote.Xml.contains(QStringLiteral("<verEvento>1.00</verEvento></infEvento></evento>")));
}

// ---- every event kind: signed, valid, verified, read back ----

struct CasoEvento {
    const char* nome;
    E tipo;
    const char* envelope; // schema of the whole request
    std::function<void(TInfEvento&)> preencher;
    int modelo = 55;
    std::vector<const char*> presentes = {};
    std::vector<const char*> ausentes = {};
};

void PrintTo(const CasoEvento& c, std::ostream* os) {
    *os << c.nome;
}

const QString kProt = QStringLiteral("135260000000001");
const QString kJust = QStringLiteral("Justificativa de teste do evento");

void autor(TDetEvento& d) {
    d.cOrgaoAutor = 35;
    d.tpAutor = TpcnTpAutor::tpAutor1;
    d.verAplic = QStringLiteral("Mercanta 1.0");
}

template <typename L> auto& item(L& lista) {
    return *lista.New();
}

std::vector<CasoEvento> Casos() {
    using D = TInfEvento;
    return {
        {"cce",
         E::teCCe,
         "envCCe_v1.00.xsd",
         [](D& e) {
             e.detEvento.xCorrecao = QStringLiteral("Correcao do endereco de entrega");
             e.detEvento.SetxCondUso({});
         },
         55,
         {"<xCondUso>A Carta de Correcao e disciplinada"}},
        {"cancelamento",
         E::teCancelamento,
         "envEventoCancNFe_v1.00.xsd",
         [](D& e) {
             e.detEvento.nProt = kProt;
             e.detEvento.xJust = QStringLiteral("Justificativa com <sinais> & acentuação");
         },
         55,
         {"<xJust>Justificativa com &lt;sinais&gt; &amp; acentuacao</xJust>"}},
        {"confirmacao", E::teManifDestConfirmacao, "envConfRecebto_v1.00.xsd", [](D& e) { e.cOrgao = 91; }},
        {"ciencia", E::teManifDestCiencia, "envConfRecebto_v1.00.xsd", [](D& e) { e.cOrgao = 91; }},
        {"desconhecimento",
         E::teManifDestDesconhecimento,
         "envConfRecebto_v1.00.xsd",
         [](D& e) { e.cOrgao = 91; },
         55,
         {},
         {"<xJust>"}},
        {"nao_realizada", E::teManifDestOperNaoRealizada, "envConfRecebto_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             e.detEvento.xJust = kJust;
         }},
        {"epec_nfe",
         E::teEPECNFe,
         "envEPEC_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             auto& d = e.detEvento;
             autor(d);
             d.dhEmi = dh(2026, 3, 10, 9, 0, 0);
             d.tpNF = TTipoNFe::tnSaida;
             d.IE = QStringLiteral("111222333444");
             d.dest.UF = QStringLiteral("PR");
             d.dest.CNPJCPF = QStringLiteral("12345678909");
             d.vNF = Currency::fromDouble(150.5);
             d.vICMS = Currency::fromDouble(18.06);
             d.vST = Currency::fromDouble(0);
         },
         55,
         {"<vST>0.00</vST></dest>"}},
        {"epec_nfce",
         E::teEPECNFe,
         "envEvento_v1.00.xsd",
         [](D& e) {
             auto& d = e.detEvento;
             autor(d);
             d.dhEmi = dh(2026, 3, 10, 9, 0, 0);
             d.tpNF = TTipoNFe::tnSaida;
             d.IE = QStringLiteral("111222333444");
             d.dest.UF = QStringLiteral("SP");
             d.dest.CNPJCPF = QStringLiteral("12345678909");
             d.vNF = Currency::fromDouble(25);
             d.vICMS = Currency::fromDouble(4.5);
         },
         65,
         {"<CPF>12345678909</CPF></dest><vNF>25.00</vNF><vICMS>4.50</vICMS></detEvento>"},
         {"<vST>"}},
        {"prorrogacao",
         E::tePedProrrog1,
         "envEvento_v1.00.xsd",
         [](D& e) {
             e.detEvento.nProt = kProt;
             auto& i = item(e.detEvento.itemPedido);
             i.numItem = 1;
             i.qtdeItem = Currency::fromDouble(2);
         },
         55,
         {"<itemPedido numItem=\"1\"><qtdeItem>2.00</qtdeItem></itemPedido>"}},
        {"canc_prorrogacao", E::teCanPedProrrog1, "envEvento_v1.00.xsd",
         [](D& e) {
             e.detEvento.idPedidoCancelado = "ID111500" + e.chNFe + "01";
             e.detEvento.nProt = kProt;
         }},
        {"canc_substituicao",
         E::teCancSubst,
         "envEventoCancSubst_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 35;
             autor(e.detEvento);
             e.detEvento.nProt = kProt;
             e.detEvento.xJust = kJust;
             e.detEvento.chNFeRef = Chave(35, 65, 1, QStringLiteral("11222333000181"), 124);
         },
         65,
         {"<chNFeRef>"}},
        {"entrega",
         E::teComprEntregaNFe,
         "envEventoEntregaNFe_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             auto& d = e.detEvento;
             autor(d);
             d.dhEntrega = dh(2026, 3, 11, 15, 30, 0);
             d.nDoc = QStringLiteral("123456789");
             d.xNome = QStringLiteral("Recebedor de Teste");
             d.latGPS = -23.5505;
             d.longGPS = -46.6333;
             d.hashComprovante = QStringLiteral("MDEyMzQ1Njc4OTAxMjM0NTY3ODk=");
             d.dhHashComprovante = dh(2026, 3, 11, 15, 31, 0);
         },
         55,
         {"<latGPS>-23.550500</latGPS>"}},
        {"canc_entrega", E::teCancComprEntregaNFe, "envEventoCancEntregaNFe_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             e.detEvento.nProtEvento = kProt;
         }},
        {"ator_interessado",
         E::teAtorInteressadoNFe,
         "envEventoAtorInteressado_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             item(e.detEvento.autXML).CNPJCPF = QStringLiteral("11444777000161");
             e.detEvento.tpAutorizacao = TAutorizacao::taPermite;
         },
         55,
         {"<xCondUso>O emitente ou destinatário da NF-e"}},
        {"insucesso",
         E::teInsucessoEntregaNFe,
         "envEventoInsucessoNFe_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             auto& d = e.detEvento;
             autor(d);
             d.UF = QStringLiteral("SP");
             d.dhTentativaEntrega = dh(2026, 3, 11, 10, 0, 0);
             d.nTentativa = 2;
             d.tpMotivo = TtpMotivo::tmOutro;
             d.xJustMotivo = QStringLiteral("Portaria fechada no horario comercial");
             d.hashTentativaEntrega = QStringLiteral("MDEyMzQ1Njc4OTAxMjM0NTY3ODk=");
             d.dhHashTentativaEntrega = dh(2026, 3, 11, 10, 1, 0);
         },
         55,
         {"<nTentativa>002</nTentativa>", "<xJustMotivo>"}},
        {"canc_insucesso", E::teCancInsucessoEntregaNFe, "envEventoCancInsucessoNFe_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             e.detEvento.nProtEvento = kProt;
         }},
        {"conciliacao",
         E::teConcFinanceira,
         "envEventoEConf_v1.00.xsd",
         [](D& e) {
             e.detEvento.verAplic = QStringLiteral("Mercanta 1.0");
             auto& p = item(e.detEvento.detPag);
             p.indPag = TpcnIndicadorPagamento::ipVista;
             p.tPag = TpcnTPag::tPag03;
             p.vPag = Currency::fromDouble(150.5);
             p.dPag = dh(2026, 3, 10);
             p.CNPJPag = QStringLiteral("11222333000181");
             p.UFPag = QStringLiteral("SP");
             p.tBand = TpcnTBand::tBand01;
             p.cAut = QStringLiteral("AUT123");
         },
         55,
         {"<dPag>2026-03-10</dPag>"}},
        {"canc_conciliacao",
         E::teCancConcFinanceira,
         "envEventoCancEConf_v1.00.xsd",
         [](D& e) {
             e.detEvento.verAplic = QStringLiteral("Mercanta 1.0");
             e.detEvento.nProtEvento = kProt;
         },
         55,
         {"<descEvento>Cancelamento Conciliação Financeira</descEvento>"}},
        {"canc_generico", E::teCancGenerico, "envEvento_v1.00.xsd",
         [](D& e) {
             autor(e.detEvento);
             e.detEvento.tpEventoAut = QStringLiteral("112110");
             e.detEvento.nProtEvento = kProt;
         }},
        {"pag_integral",
         E::tePagIntegLibCredPresAdq,
         "envEvento_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
         },
         55,
         {"<indQuitacao>1</indQuitacao>"}},
        {"importacao_zfm",
         E::teImporALCZFM,
         "envEvento_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             auto& g = item(e.detEvento.gConsumoZFM);
             g.nItem = 1;
             g.vIBS = 1.5;
             g.vCBS = 2.5;
             g.gControleEstoque.qtde = 3;
             g.gControleEstoque.unidade = QStringLiteral("UN");
         },
         55,
         {"<gConsumo nItem=\"1\"><vIBS>1.50</vIBS>"}},
        {"perecimento_fornecedor", E::tePerecPerdaRouboFurtoTranspContratFornec, "envEvento_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             auto& g = item(e.detEvento.gPerecimentoForn);
             g.nItem = 1;
             g.vIBS = 1;
             g.vCBS = 2;
             g.gControleEstoque.qPerecimento = 1.25;
             g.gControleEstoque.uPerecimento = QStringLiteral("KG");
             g.gControleEstoque.vIBS = 0.5;
             g.gControleEstoque.vCBS = 0.75;
         }},
        {"nao_fornecido", E::teFornecNaoRealizPagAntec, "envEvento_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             auto& g = item(e.detEvento.gItemNaoFornecido);
             g.nItem = 1;
             g.vIBS = 1;
             g.vCBS = 2;
             g.gControleEstoque.qNaoFornecida = 4;
             g.gControleEstoque.uNaoFornecida = QStringLiteral("CX");
         }},
        {"credito_presumido", E::teSolicApropCredPres, "envEvento_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             e.detEvento.tpAutor = TpcnTpAutor::tpAutor2;
             auto& g = item(e.detEvento.gCredPres);
             g.nItem = 1;
             g.vBC = 100;
             g.gIBS.cCredPres = TcCredPres::cp01;
             g.gIBS.pCredPres = 1;
             g.gIBS.vCredPres = 1;
             g.gCBS.cCredPres = TcCredPres::cp02;
             g.gCBS.pCredPres = 2;
             g.gCBS.vCredPres = 2;
         }},
        {"consumo_pessoal", E::teDestItemConsPessoal, "envEvento_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             e.detEvento.tpAutor = TpcnTpAutor::tpAutor2;
             auto& g = item(e.detEvento.gConsumo);
             g.nItem = 1;
             g.vIBS = 1;
             g.vCBS = 2;
             g.gControleEstoque.qConsumo = 1;
             g.gControleEstoque.uConsumo = QStringLiteral("UN");
             g.DFeReferenciado.chaveAcesso = Chave(35, 55, 1, QStringLiteral("11222333000181"), 200);
             g.DFeReferenciado.nItem = 1;
         }},
        {"perecimento_adquirente", E::tePerecPerdaRouboFurtoTranspContratAqu, "envEvento_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             e.detEvento.tpAutor = TpcnTpAutor::tpAutor2;
             auto& g = item(e.detEvento.gPerecimento);
             g.nItem = 1;
             g.vIBS = 1;
             g.vCBS = 2;
             g.gControleEstoque.qPerecimento = 1;
             g.gControleEstoque.uPerecimento = QStringLiteral("UN");
         }},
        {"aceite_debito",
         E::teAceiteDebitoApuracaoNotaCredito,
         "envEvento_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             e.detEvento.tpAutor = TpcnTpAutor::tpAutor2;
             e.detEvento.SetindAceitacao(TIndAceitacao::iaAceite);
         },
         55,
         {"<indAceitacao>1</indAceitacao>"}},
        {"imobilizacao", E::teImobilizacaoItem, "envEvento_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             e.detEvento.tpAutor = TpcnTpAutor::tpAutor2;
             auto& g = item(e.detEvento.gImobilizacao);
             g.nItem = 1;
             g.vIBS = 1;
             g.vCBS = 2;
             g.gControleEstoque.qImobilizado = 1;
             g.gControleEstoque.uImobilizado = QStringLiteral("UN");
         }},
        {"combustivel", E::teSolicApropCredCombustivel, "envEvento_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             e.detEvento.tpAutor = TpcnTpAutor::tpAutor2;
             auto& g = item(e.detEvento.gConsumoComb);
             g.nItem = 1;
             g.vIBS = 1;
             g.vCBS = 2;
             g.gControleEstoque.qComb = 10;
             g.gControleEstoque.uComb = QStringLiteral("L");
         }},
        {"bens_servicos", E::teSolicApropCredBensServicos, "envEvento_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             e.detEvento.tpAutor = TpcnTpAutor::tpAutor2;
             auto& g = item(e.detEvento.gCredito);
             g.nItem = 1;
             g.vCredIBS = 1;
             g.vCredCBS = 2;
         }},
        {"transf_ibs", E::teManifPedTransfCredIBSSucessao, "envEvento_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             e.detEvento.tpAutor = TpcnTpAutor::tpAutor8;
             e.detEvento.SetindAceitacao(TIndAceitacao::iaAceite);
         }},
        {"transf_cbs", E::teManifPedTransfCredCBSSucessao, "envEvento_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             e.detEvento.tpAutor = TpcnTpAutor::tpAutor8;
         }},
        {"previsao_entrega",
         E::teAtualizacaoDataPrevisaoEntrega,
         "envEvento_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             e.detEvento.dPrevEntrega = dh(2026, 4, 1);
         },
         55,
         {"<dPrevEntrega>2026-04-01</dPrevEntrega>"}},
    };
}

QString SchemaDetalhe(const TInfEvento& ev, int modelo) {
    QString nome = QStringLiteral("e") + ev.ObterTipoEventoTexto();
    if (ev.tpEvento == E::teEPECNFe)
        nome += modelo == 65 ? QStringLiteral("NFCe") : QStringLiteral("NFe");
    return Schema(nome + QStringLiteral("_v1.00.xsd"));
}

class EventoCatalogo : public ::testing::TestWithParam<CasoEvento> {
  protected:
    FusoFixo fuso;
};

TEST_P(EventoCatalogo, AssinadoValidoERelidoIgual) {
    const CasoEvento& c = GetParam();
    TEventoNFe lote;
    lote.Versao = QStringLiteral("1.00");
    lote.idLote = 1;
    TInfEvento& ev = lote.Evento.New()->infEvento;
    ev.chNFe = Chave(35, c.modelo);
    ev.CNPJ = QStringLiteral("11222333000181");
    ev.tpAmb = TMcTipoAmbiente::taHomologacao;
    ev.dhEvento = dh(2026, 3, 10, 10, 0, 0);
    ev.tpEvento = c.tipo;
    ev.nSeqEvento = 1;
    c.preencher(ev);
    ASSERT_TRUE(lote.GerarXml());
    // Descriptions longer than the layout's 60 characters are written whole, with their size alert.
    QStringList alertas = lote.ListaDeAlertas;
    alertas.removeIf([](const QString& a) { return a.contains(QStringLiteral("ID:P19/descEvento()")); });
    EXPECT_TRUE(alertas.isEmpty()) << alertas.join(u'\n').toStdString();
    for (const char* f : c.presentes)
        EXPECT_TRUE(lote.Xml.contains(QString::fromUtf8(f))) << f << "\n" << lote.Xml.toStdString();
    for (const char* f : c.ausentes)
        EXPECT_FALSE(lote.Xml.contains(QString::fromUtf8(f))) << f;

    auto ssl = comum::Facade();
    const QByteArray assinado = AssinarLote(*ssl, lote.Xml);
    QString erro;
    const QString envelope = Schema(QString::fromLatin1(c.envelope));
    EXPECT_TRUE(ssl->Validar(assinado, envelope, erro)) << erro.toStdString() << "\n"
                                                        << assinado.toStdString();
    const QString detalhe = SchemaDetalhe(ev, c.modelo);
    const QByteArray det = DetalheIsolado(lote.Xml);
    EXPECT_TRUE(ssl->Validar(det, detalhe, erro)) << erro.toStdString() << "\n" << det.toStdString();

    const QString pasta = testsupport::artifactsDir(QStringLiteral("events"));
    const QString base = pasta + u'/' + ev.Id + u'-' + QString::fromLatin1(c.nome);
    testsupport::writeFile(base + QStringLiteral("-envEvento.xml"), assinado);
    ConferirArquivo(base + QStringLiteral("-envEvento.xml"), envelope, true);
    const QString evento = Grupo(QString::fromUtf8(assinado), QStringLiteral("evento"));
    testsupport::writeFile(base + QStringLiteral("-detEvento.xml"), det);
    ConferirArquivo(base + QStringLiteral("-detEvento.xml"), detalhe, false);

    // The stored event read back and written again is the same event.
    TEventoNFe relido;
    relido.Versao = QStringLiteral("1.00");
    ASSERT_TRUE(relido.LerXMLDeString(evento));
    EXPECT_EQ(relido.Evento.Items(0)->signature.URI, QStringLiteral("#") + ev.Id);
    relido.Evento.Items(0)->signature = TSignature();
    ASSERT_TRUE(relido.GerarXml());
    EXPECT_EQ(Grupo(relido.Xml, QStringLiteral("infEvento")), Grupo(lote.Xml, QStringLiteral("infEvento")));
}

INSTANTIATE_TEST_SUITE_P(Tipos, EventoCatalogo, ::testing::ValuesIn(Casos()),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---- the return reader ----

const QString kRet =
    QStringLiteral("<retEnvEvento versao=\"1.00\" "
                   "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><idLote>7</idLote><tpAmb>2</tpAmb>"
                   "<verAplic>SP_EVENTOS</verAplic><cOrgao>35</cOrgao><cStat>128</cStat><xMotivo>Lote de "
                   "evento processado</xMotivo>"
                   "%1</retEnvEvento>");

QString RetEvento(const QString& chave, int cStat, const QString& extra = {}) {
    return QStringLiteral("<retEvento versao=\"1.00\"><infEvento Id=\"ID135260000000001\"><tpAmb>2</tpAmb>"
                          "<verAplic>SP</verAplic><cOrgao>35</cOrgao><cStat>%1</cStat><xMotivo>ok</xMotivo>"
                          "<chNFe>%2</chNFe><tpEvento>110111</tpEvento><xEvento>Cancelamento</xEvento>"
                          "<nSeqEvento>1</nSeqEvento>%3<dhRegEvento>2026-03-10T10:00:05-03:00</dhRegEvento>"
                          "<nProt>135260000000001</nProt></infEvento></retEvento>")
        .arg(cStat)
        .arg(chave, extra);
}

TEST(EventoRetorno, LoteComDuasRespostasEPendencias) {
    const QString k1 = Chave(), k2 = Chave(35, 55, 1, QStringLiteral("11222333000181"), 9);
    TRetEventoNFe r;
    r.XmlRetorno =
        kRet.arg(RetEvento(k1, 135, QStringLiteral("<CNPJDest></CNPJDest><CPFDest>12345678909</CPFDest>")) +
                 RetEvento(k2, 573,
                           QStringLiteral(
                               "<chNFePend>%1</chNFePend><chNFePend>%2</chNFePend><chNFePend>%1</chNFePend>")
                               .arg(k1, k2)));
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 128);
    EXPECT_EQ(r.idLote, 7);
    ASSERT_EQ(r.retEvento.Count(), 2);
    const TRetInfEvento& a = r.retEvento.Items(0)->RetInfEvento;
    const TRetInfEvento& b = r.retEvento.Items(1)->RetInfEvento;
    EXPECT_EQ(a.chNFe, k1);
    EXPECT_EQ(a.CNPJDest, QStringLiteral("12345678909"));
    EXPECT_EQ(a.tpEvento, E::teCancelamento);
    EXPECT_EQ(a.tpAmb, TMcTipoAmbiente::taHomologacao);
    EXPECT_EQ(a.dhRegEvento, dh(2026, 3, 10, 10, 0, 5));
    EXPECT_TRUE(a.XML.startsWith(QStringLiteral("<infEvento")));
    EXPECT_EQ(b.cStat, 573);
    ASSERT_EQ(b.chNFePend.Count(), 3);
    EXPECT_EQ(b.chNFePend.Items(1)->chNFePend, k2);
    EXPECT_TRUE(r.infEvento.chNFe.isEmpty());
}

TEST(EventoRetorno, ProcEventoEventoNuEEnvelopeNFeDFe) {
    FusoFixo fuso;
    TEventoNFe lote;
    lote.Versao = QStringLiteral("1.00");
    Cancelamento(lote, Chave());
    lote.GerarXml();
    auto ssl = comum::Facade();
    const QString evento = Grupo(QString::fromUtf8(AssinarLote(*ssl, lote.Xml)), QStringLiteral("evento"));
    const QString proc = QStringLiteral("<procEventoNFe versao=\"1.00\" xmlns=\"%1\">%2%3</procEventoNFe>")
                             .arg(kNs, evento, RetEvento(Chave(), 135));

    TRetEventoNFe p;
    p.XmlRetorno = proc;
    ASSERT_TRUE(p.LerXml());
    EXPECT_EQ(p.infEvento.tpEvento, E::teCancelamento);
    EXPECT_EQ(p.infEvento.detEvento.nProt, kProt);
    EXPECT_EQ(p.retEvento.Count(), 1);
    EXPECT_TRUE(p.signature.URI.isEmpty()); // the Signature lies inside evento

    TRetEventoNFe nu;
    nu.XmlRetorno = evento;
    ASSERT_TRUE(nu.LerXml());
    EXPECT_EQ(nu.signature.URI, QStringLiteral("#") + lote.Evento.Items(0)->infEvento.Id);
    EXPECT_FALSE(nu.signature.SignatureValue.isEmpty());

    // A distributed event: the inner procEventoNFe holds the event and its answer.
    TRetEventoNFe dfe;
    dfe.XmlRetorno = QStringLiteral("<NFeDFe><procEventoNFe>%1</procEventoNFe></NFeDFe>").arg(proc);
    ASSERT_TRUE(dfe.LerXml());
    EXPECT_EQ(dfe.infEvento.chNFe, Chave());
    ASSERT_EQ(dfe.retEvento.Count(), 1);
    EXPECT_EQ(dfe.retEvento.Items(0)->RetInfEvento.cStat, 135);
    EXPECT_EQ(dfe.versao, QStringLiteral("1.00"));
}

TEST(EventoRetorno, FalhasDeLeitura) {
    TRetEventoNFe vazio;
    EXPECT_FALSE(vazio.LerXml());
    EXPECT_EQ(vazio.retEvento.Count(), 0);

    TRetEventoNFe semAceite;
    semAceite.XmlRetorno =
        QStringLiteral(
            "<evento xmlns=\"%1\" versao=\"1.00\"><infEvento Id=\"X\"><cOrgao>91</cOrgao><tpAmb>2</tpAmb>"
            "<chNFe>%2</chNFe><tpEvento>212110</tpEvento><nSeqEvento>1</nSeqEvento><detEvento "
            "versao=\"1.00\">"
            "<descEvento>x</descEvento><gCredPres nItem=\"5\"/></detEvento></infEvento></evento>")
            .arg(kNs, Chave());
    EXPECT_FALSE(semAceite.LerXml());
    EXPECT_EQ(semAceite.infEvento.tpEvento, E::teManifPedTransfCredIBSSucessao);
    EXPECT_EQ(semAceite.infEvento.cOrgao, 91);

    TRetEventoNFe credito;
    credito.XmlRetorno =
        QStringLiteral(
            "<evento xmlns=\"%1\" versao=\"1.00\"><infEvento "
            "Id=\"X\"><tpAmb>2</tpAmb><tpEvento>211110</tpEvento>"
            "<detEvento versao=\"1.00\"><gCredPres nItem=\"5\"><vBC>1.00</vBC><gIBS><cCredPres>01</cCredPres>"
            "</gIBS></gCredPres><gCredPres "
            "nItem=\"9\"><vBC>2.00</vBC></gCredPres></detEvento></infEvento></evento>")
            .arg(kNs);
    ASSERT_TRUE(credito.LerXml());
    const auto& g = credito.infEvento.detEvento.gCredPres;
    ASSERT_EQ(g.Count(), 2);
    EXPECT_EQ(g.Items(0)->nItem, 1);
    EXPECT_EQ(g.Items(1)->nItem, 2);
    EXPECT_EQ(g.Items(0)->gIBS.cCredPres, TcCredPres::cp01);
    EXPECT_EQ(credito.infEvento.detEvento.xCondUso().size(), 525);

    TEventoNFe lote;
    EXPECT_FALSE(lote.LerXMLDeString(QStringLiteral("isto não é XML")));
    ASSERT_EQ(lote.Evento.Count(), 1);
    EXPECT_EQ(lote.Evento.Items(0)->XML, QStringLiteral("isto não é XML"));
}

} // namespace
