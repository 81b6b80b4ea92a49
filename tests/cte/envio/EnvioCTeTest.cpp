// The CT-e main road against the fake authority: status, the synchronous 4.00 reception of a CT-e and a
// CT-e OS down to the saved processed document (checked by xmllint against the official schema and by
// xmlsec1), the digest and environment checks, events to the state's and to the national service with
// their stored procEventoCTe verified, and the consultation: protocol of a cancelled CT-e, events
// extracted by name, a prefixed signature rewritten so it still verifies, and a Mato Grosso cancellation
// that keeps the stored XML. Requests are kept by the authority under test-artifacts/soap/<service>/.
#include "tests/cte/envio/EnvioCTe.h"

#include "dfe/webservices/McDFeServicos.h"
#include "dfe/xml/McXmlRecorte.h"
#include "platform/dfeutil/McStrUtil.h"
#include "tests/support/RelogioFalso.h"
#include "tests/support/sefaz/EnvioDoValidado.h"
#if MERCANTA_COM_TOKEN
#include "tests/support/sefaz/AssinaturaComToken.h"
#endif
#include "tests/support/sefaz/EventosConsultados.h"
#include "tests/support/sefaz/TrocaQueFalha.h"

#include <QDirIterator>
#include <QRegularExpression>

using namespace cte;
using namespace ctetestes;
using namespace testsupport;
using namespace testsupport::sefaz;

namespace {

class EnvioCTe : public EnvioNaAutoridade {
  protected:
    // The event batch with one event of `tipo` for `chave`.
    TInfEvento& evento(TMcTipoEvento tipo, const QString& chave) {
        m_cte.EventoCTe().Evento.Clear();
        TInfEvento& ev = m_cte.EventoCTe().Evento.New()->InfEvento;
        ev.tpEvento = tipo;
        ev.chCTe = chave;
        ev.CNPJ = documentoscte::kCNPJEmitente;
        ev.dhEvento = documentoscte::dh(2026, 12, 11, 9, 0, 0);
        ev.nSeqEvento = 1;
        return ev;
    }

    void cancelar(const QString& chave,
                  const QString& xJust = QStringLiteral("Frete cancelado pelo tomador")) {
        TInfEvento& ev = evento(TMcTipoEvento::teCancelamento, chave);
        ev.detEvento.xJust = xJust;
        ASSERT_TRUE(m_cte.EnviarEvento(1));
    }

    bool m_semProtocolo = false;

    // The table the program carries, every address on the fake: the national event service (EPEC, and
    // the types outside the state's table) comes from it as the state's does.
    void comTabelaCarregada() {
        Config().WebServices().Params() =
            TabelaCarregadaNaFalsa(m_sefaz, McDFeServicos::TextoRecurso(QStringLiteral("McCTeServicos")));
    }

    // Every file under the folder whose name ends so.
    QStringList arquivos(const QString& pasta, const QString& fim) const {
        QStringList r;
        QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (f.endsWith(fim))
                r << f;
        }
        return r;
    }
};

TEST_F(EnvioCTe, StatusDoServicoEmOperacao) {
    EXPECT_TRUE(m_cte.WebServices().StatusServico.Executar());
    EXPECT_EQ(m_cte.WebServices().StatusServico.cStat, 107);
    EXPECT_TRUE(m_sefaz.erros().isEmpty()) << m_sefaz.erros().join(u'\n').toStdString();
}

struct CasoEnvio {
    const char* nome;
    void (*preencher)(TCTe&);
    TModeloCTe modelo;
    const char* servico; // where the authority received it
    const char* proc;    // root of the processed document
    const char* schema;  // its official schema
};

class EnvioSincrono : public EnvioCTe, public ::testing::WithParamInterface<CasoEnvio> {};

TEST_P(EnvioSincrono, AutorizadoSalvoValidoEVerificado) {
    const CasoEnvio& caso = GetParam();
    Config().Geral().SetModeloDF(caso.modelo);
    Conhecimento& d = novo(caso.preencher);
    // The answer's own status differs from its protocol's: the log of a CT-e shows the protocol's, that
    // of the other models the answer's.
    m_sefaz.roteiro(QString::fromLatin1(caso.servico), [this](const Pedido& p) {
        Resposta r = m_sefaz.padrao(p);
        const qsizetype prot = r.retorno.indexOf("<prot");
        const qsizetype i = r.retorno.indexOf("<cStat>100</cStat>");
        if (i >= 0 && i < prot)
            r.retorno.replace(i, 18, "<cStat>104</cStat>");
        return r;
    });
    QStringList log;
    m_cte.OnGerarLog = [&log](const QString& linha, bool&) { log << linha; };
    // Asked as a batch: layout 4.00 sends it alone all the same.
    ASSERT_TRUE(m_cte.Enviar(QStringLiteral("77"), false, false));
    const QStringList recepcao = log.filter(QStringLiteral("chCTe: "));
    ASSERT_EQ(recepcao.size(), 1) << log.join(u'\n').toStdString();
    EXPECT_TRUE(recepcao[0].contains(caso.modelo == TModeloCTe::moCTe
                                         ? QStringLiteral("Status Código: 100 ")
                                         : QStringLiteral("Status Código: 104 ")))
        << recepcao[0].toStdString();
    ASSERT_TRUE(m_sefaz.erros().isEmpty()) << m_sefaz.erros().join(u'\n').toStdString();
    ASSERT_EQ(m_sefaz.pedidos().size(), 1);
    EXPECT_EQ(m_sefaz.pedidos().at(0).servico, QString::fromLatin1(caso.servico));

    EXPECT_TRUE(d.Confirmado());
    EXPECT_EQ(d.cStat(), 100);
    EXPECT_FALSE(d.CTe().procCTe.nProt.isEmpty());
    EXPECT_EQ(d.CTe().procCTe.digVal, d.CTe().signature.DigestValue);
    EXPECT_EQ(m_cte.WebServices().Enviar->cStat, 100);
    EXPECT_EQ(m_cte.Status(), TStatusCTe::stcOcioso);
    EXPECT_EQ(dfe::xml::NomeLocalDaRaiz(d.XMLOriginal()), QString::fromLatin1(caso.proc));

    // Saved where the settings say, as the processed document.
    ASSERT_FALSE(d.NomeArq.isEmpty());
    EXPECT_TRUE(d.NomeArq.endsWith(d.NumID() + QStringLiteral("-cte.xml"))) << d.NomeArq.toStdString();
    const QString salvo = lerArquivo(d.NomeArq);
    EXPECT_EQ(dfe::xml::NomeLocalDaRaiz(salvo), QString::fromLatin1(caso.proc));

    const QString arquivo = artefato(
        QStringLiteral("cte"),
        d.NumID() + QStringLiteral("-") + QString::fromLatin1(caso.proc) + QStringLiteral(".xml"), salvo);
    EXPECT_TRUE(SchemaConfere(arquivo, schemaCTe(caso.schema)));
    EXPECT_TRUE(AssinaturaConfere(arquivo, {QStringLiteral("infCte")}, kNsCTe));
}

INSTANTIATE_TEST_SUITE_P(Modelos, EnvioSincrono,
                         ::testing::Values(CasoEnvio{"CTe", documentoscte::preencherCTe, TModeloCTe::moCTe,
                                                     "CTeRecepcaoSincV4", "cteProc", "procCTe_v4.00.xsd"},
                                           CasoEnvio{"CTeOS", documentoscte::preencherCTeOS,
                                                     TModeloCTe::moCTeOS, "CTeRecepcaoOSV4", "cteOSProc",
                                                     "procCTeOS_v4.00.xsd"}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Layout 3.00's batch: two CT-e in one enviCTe, the receipt polled while the authority still processes
// it, both authorised and rebuilt as their cteProc; then the receipt asked again on its own, which reads
// the answer and leaves the documents alone, and a receipt the authority never gave.
TEST_F(EnvioCTe, Lote300EnviadoConsultadoEAutorizado) {
    RelogioFalso relogio;
    Config().Geral().SetVersaoDF(TVersaoCTe::ve300);
    QList<Conhecimento*> docs;
    for (const int nCT : {301, 302}) {
        Conhecimento& d = novo(documentoscte::preencherCTe, nCT);
        d.CTe().infCTe.versao = 3.00;
        docs << &d;
    }
    m_cte.Conhecimentos().Assinar();
    m_sefaz.adiarRecibos(1);
    ASSERT_TRUE(m_cte.WebServices().Envia(QStringLiteral("42"), false))
        << m_cte.WebServices().Retorno->Msg.toStdString();
    ASSERT_TRUE(m_sefaz.erros().isEmpty()) << m_sefaz.erros().join(u'\n').toStdString();
    EXPECT_EQ(m_cte.Status(), TStatusCTe::stcOcioso);

    const QList<Pedido> pedidos = m_sefaz.pedidos();
    ASSERT_EQ(pedidos.size(), 3) << "the batch, one poll in processing and the one that finds it";
    const Pedido& lote = pedidos.at(0);
    EXPECT_EQ(lote.servico, QStringLiteral("CteRecepcao"));
    EXPECT_EQ(lote.raiz, QStringLiteral("enviCTe"));
    EXPECT_EQ(lote.acao, QByteArray("http://www.portalfiscal.inf.br/cte/wsdl/CteRecepcao/cteRecepcaoLote"));
    EXPECT_EQ(lote.cabecalho, QByteArray("<cUF>35</cUF><versaoDados>3.00</versaoDados>"));
    EXPECT_EQ(lote.Campo(QStringLiteral("idLote")), QStringLiteral("42"));
    const QList<QByteArray> enviados = xml::Elementos(lote.dados, "CTe");
    ASSERT_EQ(enviados.size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(PerfilCTe::instancia().ChaveDoDocumento(enviados.at(i)), docs.at(i)->NumID())
            << "list order";
    EXPECT_FALSE(lote.dados.contains("<?xml")) << "no declaration inside the batch";
    const QString schemas = sourceDir() + QStringLiteral("/tests/support/sefaz/");
    EXPECT_TRUE(SchemaConfere(lote.arquivo, schemas + QStringLiteral("enviCTe_v3.00.xsd")));
    const QString recibo = m_cte.WebServices().Enviar->Recibo;
    EXPECT_EQ(recibo.size(), 15);
    for (int i = 1; i < 3; ++i) {
        const Pedido& p = pedidos.at(i);
        EXPECT_EQ(p.servico, QStringLiteral("CteRetRecepcao")) << i;
        EXPECT_EQ(p.acao,
                  QByteArray("http://www.portalfiscal.inf.br/cte/wsdl/CteRetRecepcao/cteRetRecepcao"));
        EXPECT_EQ(p.Campo(QStringLiteral("nRec")), recibo) << i;
        EXPECT_TRUE(SchemaConfere(p.arquivo, schemas + QStringLiteral("consReciCTe_v3.00.xsd"))) << i;
    }
    // The first wait, then one pause of at least a second before the second poll.
    EXPECT_EQ(relogio.esperas(), (QList<int>{Config().WebServices().AguardarConsultaRet(), 1000}));

    const TCTeRetRecepcao& retorno = static_cast<const TCTeRetRecepcao&>(*m_cte.WebServices().Retorno);
    EXPECT_EQ(retorno.cStat, 100);
    EXPECT_EQ(retorno.ChaveCTe, docs.at(0)->NumID());
    EXPECT_EQ(retorno.RetConsReciCTe().ProtDFe.Count(), 2);
    for (Conhecimento* d : docs) {
        EXPECT_TRUE(d->Confirmado()) << d->NumID().toStdString();
        EXPECT_EQ(d->CTe().procCTe.digVal, d->CTe().signature.DigestValue);
        EXPECT_EQ(dfe::xml::NomeLocalDaRaiz(d->XMLOriginal()), QStringLiteral("cteProc"));
        EXPECT_TRUE(d->XMLOriginal().contains(QStringLiteral("<cteProc versao=\"3.00\"")));
        ASSERT_TRUE(QFile::exists(d->NomeArq)) << d->NomeArq.toStdString();
        const QString arquivo = artefato(
            QStringLiteral("cte"), d->NumID() + QStringLiteral("-cteProc-300.xml"), lerArquivo(d->NomeArq));
        EXPECT_TRUE(AssinaturaConfere(arquivo, {QStringLiteral("infCte")}, kNsCTe));
    }

    QList<TStatusCTe> estados;
    m_cte.OnStatusChange = [&](TMcDFe&) { estados << m_cte.Status(); };
    TCTeRecibo& consulta = *m_cte.WebServices().Recibo;
    consulta.Recibo = recibo;
    ASSERT_TRUE(consulta.Executar()) << consulta.Msg.toStdString();
    EXPECT_EQ(consulta.cStat, 104);
    EXPECT_EQ(consulta.versao, QStringLiteral("3.00"));
    EXPECT_EQ(consulta.Msg, QStringLiteral("Lote processado"));
    ASSERT_EQ(consulta.RetConsReciCTe().ProtDFe.Count(), 2);
    EXPECT_EQ(consulta.RetConsReciCTe().ProtDFe.GetItem(1)->chDFe, docs.at(1)->NumID());
    EXPECT_EQ(estados, (QList<TStatusCTe>{TStatusCTe::stcRecibo, TStatusCTe::stcOcioso}));
    EXPECT_EQ(m_sefaz.pedidos().last().Campo(QStringLiteral("tpAmb")), QStringLiteral("2"));
    EXPECT_TRUE(docs.at(0)->Confirmado()) << "the query leaves the documents alone";

    consulta.Recibo = QStringLiteral("351999999999999");
    EXPECT_FALSE(consulta.Executar());
    EXPECT_EQ(consulta.cStat, 106);
    EXPECT_EQ(consulta.RetConsReciCTe().ProtDFe.Count(), 0);
    EXPECT_TRUE(m_sefaz.erros().isEmpty()) << m_sefaz.erros().join(u'\n').toStdString();

    // The next polling forgets the protocols of this answer in every loaded document of their keys,
    // a second copy of the first document included.
    ASSERT_TRUE(m_cte.Conhecimentos().CarregarGuardado(docs.at(0)->XMLOriginal()));
    Conhecimento& copia = m_cte.Conhecimentos().Items(m_cte.Conhecimentos().Count() - 1);
    ASSERT_EQ(copia.NumID(), docs.at(0)->NumID());
    copia.CTe().procCTe.nProt = docs.at(0)->CTe().procCTe.nProt;
    copia.CTe().procCTe.cStat = 100;
    m_cte.WebServices().Retorno->Clear();
    for (Conhecimento* d : {docs.at(0), docs.at(1), &copia}) {
        EXPECT_EQ(d->CTe().procCTe.cStat, 0) << d->NumID().toStdString();
        EXPECT_TRUE(d->CTe().procCTe.nProt.isEmpty()) << d->NumID().toStdString();
    }
}

// An accepted 3.00 batch answered without a receipt number is still followed by its receipt query, so
// the send ends in that query's error and not in a batch reported as sent with its fate unknown. The
// batch number goes trimmed.
TEST_F(EnvioCTe, Lote300AceitoSemReciboAindaConsultado) {
    Config().Geral().SetVersaoDF(TVersaoCTe::ve300);
    Conhecimento& d = novo(documentoscte::preencherCTe, 311);
    d.CTe().infCTe.versao = 3.00;
    m_cte.Conhecimentos().Assinar();
    m_sefaz.roteiro(QStringLiteral("CteRecepcao"), [this](const Pedido& p) {
        Resposta r = m_sefaz.padrao(p);
        static const QRegularExpression recibo(QStringLiteral("<nRec>[^<]*</nRec>"));
        r.retorno = QString::fromUtf8(r.retorno).remove(recibo).toUtf8();
        return r;
    });
    EXPECT_ANY_THROW(m_cte.WebServices().Envia(QStringLiteral(" 43 "), false));
    EXPECT_EQ(m_cte.WebServices().Enviar->cStat, 103);
    EXPECT_TRUE(m_cte.WebServices().Enviar->Recibo.isEmpty());
    const QList<Pedido> lotes = m_sefaz.pedidos(QStringLiteral("CteRecepcao"));
    ASSERT_EQ(lotes.size(), 1);
    EXPECT_EQ(lotes[0].Campo(QStringLiteral("idLote")), QStringLiteral("43"));
    const QList<Pedido> consultas = m_sefaz.pedidos(QStringLiteral("CteRetRecepcao"));
    ASSERT_EQ(consultas.size(), 1);
    EXPECT_TRUE(consultas[0].Campo(QStringLiteral("nRec")).isEmpty());
    EXPECT_FALSE(d.Confirmado());
}

// A printer that keeps the documents the component asks it to print.
class DACTEAnotador : public TMcCTeDACTEVinculo {
  public:
    TMcTipoImpressao TipoImpressaoDACTE() const override { return tipo; }
    void ImprimirDACTE(TCTe* cte) override { impressos << cte; }
    void ImprimirDACTEPDF(TCTe* cte) override { impressos << cte; }
    void ImprimirEVENTO(TCTe*) override {}
    void ImprimirEVENTOPDF(TCTe*) override {}
    QList<TCTe*> impressos;
    TMcTipoImpressao tipo = TMcTipoImpressao::tiPaisagem;
};

// A new document prints as the linked printer does; without one it keeps the model's default.
TEST_F(EnvioCTe, NovoTomaOTipoDeImpressaoDoDACTE) {
    EXPECT_EQ(m_cte.Conhecimentos().Add().CTe().ide.tpImp, TCTe().ide.tpImp);
    DACTEAnotador dacte;
    m_cte.SetDACTE(&dacte);
    EXPECT_EQ(m_cte.Conhecimentos().Add().CTe().ide.tpImp, TMcTipoImpressao::tiPaisagem);
    dacte.tipo = TMcTipoImpressao::tiRetrato;
    EXPECT_EQ(m_cte.Conhecimentos().Add().CTe().ide.tpImp, TMcTipoImpressao::tiRetrato);
    m_cte.SetDACTE(nullptr);
}

TEST_F(EnvioCTe, AutorizadoImpressoQuandoPedido) {
    DACTEAnotador dacte;
    m_cte.SetDACTE(&dacte);
    Conhecimento& d = novo(documentoscte::preencherCTe);
    ASSERT_TRUE(m_cte.Enviar(QStringLiteral("1"), true, true));
    // The validated text has served its one use once the processed document is stored.
    EXPECT_TRUE(d.DocumentoValidado().isEmpty());
    ASSERT_EQ(dacte.impressos.size(), 1);
    EXPECT_EQ(dacte.impressos.at(0), &d.CTe());
    m_cte.SetDACTE(nullptr);
    EXPECT_THROW(d.Imprimir(), EMcCTeException);
}

TEST_F(EnvioCTe, DigestDiferenteDoProtocoloLevantaENaoAnexa) {
    m_sefaz.roteiro(QStringLiteral("CTeRecepcaoSincV4"), [this](const Pedido& p) {
        const PerfilCTe& perfil = PerfilCTe::instancia();
        const QString chave = perfil.ChaveDoDocumento(p.dados);
        const QByteArray prot = perfil.Prot(
            chave, 100, QStringLiteral("Autorizado o uso do CT-e"), QStringLiteral("135260000000001"),
            QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA="), m_sefaz.contexto());
        Resposta r;
        r.retorno = perfil.RetRecepcao(QStringLiteral("retCTe"), 100,
                                       QStringLiteral("Autorizado o uso do CT-e"), prot, m_sefaz.contexto());
        return r;
    });
    Conhecimento& d = novo(documentoscte::preencherCTe);
    try {
        m_cte.Enviar(QStringLiteral("1"), false, true);
        FAIL() << "sem exceção";
    } catch (const EMcDFeException& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("DigestValue do documento ") + d.NumID() + QStringLiteral(" não confere."));
    }
    // Nothing was stored: what was validated and sent is still there for the answer that may come.
    EXPECT_FALSE(d.DocumentoValidado().isEmpty());
    EXPECT_FALSE(d.Confirmado());
    EXPECT_EQ(dfe::xml::NomeLocalDaRaiz(d.XMLOriginal()), QStringLiteral("CTe"));
    EXPECT_EQ(m_cte.Status(), TStatusCTe::stcOcioso);
}

// An authority that escapes its answer document as text: decoded once, so "&amp;amp;" in the escaped text
// is the "&" of the reason, and the protocol is attached.
TEST_F(EnvioCTe, RespostaEscapadaDecodificadaUmaVez) {
    m_sefaz.roteiro(QStringLiteral("CTeRecepcaoSincV4"), [this](const Pedido& p) {
        const PerfilCTe& perfil = PerfilCTe::instancia();
        const QString chave = perfil.ChaveDoDocumento(p.dados);
        const QString motivo = QStringLiteral("Autorizado o uso do CT-e & conferido");
        const QByteArray prot = perfil.Prot(chave, 100, motivo, m_sefaz.livro().novoProtocolo(),
                                            PerfilCTe::DigestDoDocumento(p.dados), m_sefaz.contexto());
        QByteArray ret = perfil.RetRecepcao(QStringLiteral("retCTe"), 100, motivo, prot, m_sefaz.contexto());
        ret.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;");
        Resposta r;
        r.corpoBruto = "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                       "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><cteResultMsg "
                       "xmlns=\"http://www.portalfiscal.inf.br/cte/wsdl/CTeRecepcaoSincV4\">" +
                       ret + "</cteResultMsg></soap:Body></soap:Envelope>";
        return r;
    });
    Conhecimento& d = novo(documentoscte::preencherCTe);
    ASSERT_TRUE(m_cte.Enviar(QStringLiteral("1"), false, true));
    EXPECT_TRUE(d.Confirmado());
    EXPECT_EQ(d.Msg(), QStringLiteral("Autorizado o uso do CT-e & conferido"));
    EXPECT_EQ(dfe::xml::NomeLocalDaRaiz(d.XMLOriginal()), QStringLiteral("cteProc"));
}

TEST_F(EnvioCTe, AmbienteDoDocumentoDiferenteNadaEnvia) {
    Conhecimento& d = novo(documentoscte::preencherCTe);
    d.CTe().ide.tpAmb = TMcTipoAmbiente::taProducao;
    try {
        m_cte.Enviar(QStringLiteral("1"), false, true);
        FAIL() << "sem exceção";
    } catch (const EMcDFeException& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                                 "(Configuracoes.WebServices.Ambiente)"));
    }
    EXPECT_TRUE(m_sefaz.pedidos().isEmpty());
}

TEST_F(EnvioCTe, SemDocumentoOuComDoisSincronosRecusa) {
    EXPECT_THROW(m_cte.Enviar(QStringLiteral("1"), false, true), EMcDFeException);
    novo(documentoscte::preencherCTe, 1);
    novo(documentoscte::preencherCTe, 2);
    try {
        m_cte.Enviar(QStringLiteral("1"), false, true);
        FAIL() << "sem exceção";
    } catch (const EMcDFeException& e) {
        EXPECT_EQ(
            e.Message(),
            QStringLiteral(
                "ERRO: Conjunto de CT-e transmitidos (máximo de 1 CT-e) excedido. Quantidade atual: 2"));
    }
    EXPECT_TRUE(m_sefaz.pedidos().isEmpty());
}

// The cancellation goes to the state's event service, the EPEC to the national one; each registered
// event is stored as procEventoCTe, valid and verified.
TEST_F(EnvioCTe, CancelamentoNoEstadoEEPECNoAmbienteNacional) {
    comTabelaCarregada();
    const QString chave = autorizar();
    m_sefaz.limpar();

    struct {
        TMcTipoEvento tipo;
        const char* caminho;
        const char* detalhe;
    } const casos[] = {
        {TMcTipoEvento::teCancelamento,
         "/homologacao.nfe.fazenda.sp.gov.br/CTeWS/WS/CTeRecepcaoEventoV4.asmx", "evCancCTe_v4.00.xsd"},
        // SP's events outside the state go to the contingency authority that serves it, SVC-RS.
        {TMcTipoEvento::teEPEC,
         "/cte-homologacao.svrs.rs.gov.br/ws/CTeRecepcaoEventoV4/CTeRecepcaoEventoV4.asmx",
         "evEPECCTe_v4.00.xsd"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caminho);
        m_sefaz.limpar();
        TInfEvento& ev = evento(caso.tipo, chave);
        TDetEvento& d = ev.detEvento;
        d.xJust = QStringLiteral("Justificativa do evento de teste");
        if (caso.tipo == TMcTipoEvento::teEPEC) {
            d.vICMS = Currency::fromDouble(18);
            d.vTPrest = Currency::fromDouble(150);
            d.vCarga = Currency::fromDouble(10000);
            d.toma = TpcteTomador::tmRemetente;
            d.UF = QStringLiteral("SP");
            d.CNPJCPF = documentoscte::kCNPJRemetente;
            d.IE = QStringLiteral("ISENTO");
            d.UFIni = QStringLiteral("SP");
            d.UFFim = QStringLiteral("RJ");
            d.dhEmi = documentoscte::dh(2026, 12, 10, 10, 30, 0);
        }
        QStringList log;
        m_cte.OnGerarLog = [&log](const QString& linha, bool&) { log << linha; };
        ASSERT_TRUE(m_cte.EnviarEvento(5));
        m_cte.OnGerarLog = nullptr;
        ASSERT_TRUE(m_sefaz.erros().isEmpty()) << m_sefaz.erros().join(u'\n').toStdString();
        // The event's box gives the version its answer's reader gives: an answer alone names none (only a
        // stored procEventoCTe does), as the MDF-e's box.
        const QStringList caixa = log.filter(QStringLiteral("Recebimento: "));
        ASSERT_EQ(caixa.size(), 1) << log.join(u'|').toStdString();
        EXPECT_TRUE(caixa[0].startsWith(QStringLiteral("Versão Layout:  \r\nAmbiente: 2 \r\n")))
            << caixa[0].toStdString();
        ASSERT_EQ(m_sefaz.pedidos().size(), 1);
        // The batch keeps the number it went under; the eventoCTe layout has no place for it.
        EXPECT_EQ(m_cte.EventoCTe().idLote, 5);
        EXPECT_FALSE(m_sefaz.pedidos().at(0).dados.contains("idLote"));
        EXPECT_EQ(m_sefaz.pedidos().at(0).caminho, QString::fromLatin1(caso.caminho));

        const TInfEventoCollectionItem& item = *m_cte.EventoCTe().Evento.Items(0);
        // The request carried the key's organ; the caller's event keeps what it was given.
        EXPECT_EQ(m_sefaz.pedidos().at(0).Campo(QStringLiteral("cOrgao")), QStringLiteral("35"));
        EXPECT_EQ(item.InfEvento.cOrgao, 0);
        EXPECT_EQ(item.RetInfEvento.cStat, 135);
        EXPECT_FALSE(item.RetInfEvento.nProt.isEmpty());
        EXPECT_EQ(OnlyNumber(item.InfEvento.Id).size(), 53);
        const QString nome = item.RetInfEvento.NomeArquivo;
        ASSERT_TRUE(nome.endsWith(OnlyNumber(item.InfEvento.Id) + QStringLiteral("-procEventoCTe.xml")))
            << nome.toStdString();
        const QString arquivo =
            artefato(QStringLiteral("events"), QFileInfo(nome).fileName(), lerArquivo(nome));
        EXPECT_TRUE(SchemaConfere(arquivo, schemaCTe("procEventoCTe_v4.00.xsd")));
        EXPECT_TRUE(AssinaturaConfere(arquivo, {QStringLiteral("infEvento")}, kNsCTe));
        EXPECT_TRUE(item.RetInfEvento.XML.startsWith(QStringLiteral("<?xml")));
    }
    // The cancellation took the document's protocol number.
    EXPECT_TRUE(arquivos(m_pasta.path(), QStringLiteral("-procEventoCTe.xml")).size() >= 2);
}

// The request is held to its layouts before anything is sent: an event type the service does not write
// carries no detail, which the envelope refuses; a detail that fails its own type's schema is refused and
// named; and a detail whose schema the folder lacks is refused, never sent unchecked.
TEST_F(EnvioCTe, EventoForaDaTabelaRecusadoAntesDeEnviar) {
    comTabelaCarregada();
    const QString chave = autorizar();
    // The folder the component reads, without the cancellation's detail schema.
    TempDir semDetalhe;
    const QDir schemas(schemasDir() + QStringLiteral("/cte"));
    for (const QString& nome : schemas.entryList({QStringLiteral("*.xsd")}, QDir::Files))
        if (nome != QLatin1String("evCancCTe_v4.00.xsd")) {
            ASSERT_TRUE(QFile::copy(schemas.filePath(nome), semDetalhe.file(nome)));
        }
    const struct {
        TMcTipoEvento tipo;
        const char* xJust;
        bool pastaSemDetalhe;
        const char* mensagem;
    } casos[] = {
        {TMcTipoEvento::teRegistroPassagem, "", false, "Falha na validação dos dados do Evento: "},
        {TMcTipoEvento::teCancelamento, "Curta demais", false,
         "Falha na validação dos dados do Evento: detalhe do evento 110111: "},
        {TMcTipoEvento::teCancelamento, "Frete cancelado pelo tomador", true,
         "Falha na validação dos dados do Evento: Schema do Evento não foi definido"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        m_sefaz.limpar();
        if (caso.pastaSemDetalhe)
            Config().Arquivos().SetPathSchemas(semDetalhe.path() + u'/');
        evento(caso.tipo, chave).detEvento.xJust = QString::fromUtf8(caso.xJust);
        try {
            m_cte.EnviarEvento(3);
            ADD_FAILURE() << "sem exceção";
        } catch (const EMcDFeException& e) {
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(caso.mensagem)))
                << e.Message().toStdString();
        }
        EXPECT_TRUE(m_sefaz.pedidos().isEmpty());
    }
}

// A cancelled CT-e consulted with its document loaded: the authorisation protocol rebuilds the
// processed document, and the protocol number and moment are the cancellation's.
TEST_F(EnvioCTe, CanceladoTomaProtocoloDoEventoEExtraiEventos) {
    const QString chave = autorizar();
    Conhecimento& d = m_cte.Conhecimentos().Items(0);
    const QString nProtAutorizacao = d.CTe().procCTe.nProt;
    cancelar(chave);
    const QString nProtCancelamento = m_cte.EventoCTe().Evento.Items(0)->RetInfEvento.nProt;
    ASSERT_FALSE(nProtCancelamento.isEmpty());
    ASSERT_NE(nProtCancelamento, nProtAutorizacao);
    EXPECT_TRUE(
        m_sefaz.pedidos().last().dados.contains(("<nProt>" + nProtAutorizacao + "</nProt>").toUtf8()));

    const QString pastaEventos = m_pasta.path() + QStringLiteral("/Evento");
    QDir(pastaEventos).removeRecursively();
    // The cancellation listed with another CT-e's registration (the answer 100): it decides nothing, was
    // never checked as this CT-e's, and is not written, alone nor joined with the document.
    m_sefaz.reescrever(QStringLiteral("CTeConsultaV4"), [](const Pedido&, const QByteArray& r) {
        return xml::DentroDe(xml::TrocarTexto(r, QStringLiteral("cStat"), QStringLiteral("100"), true),
                             "retEventoCTe", [](const QByteArray& g) {
                                 return xml::TrocarTexto(
                                     g, QStringLiteral("chCTe"),
                                     QStringLiteral("35261211222333000181570020000003001000000013"));
                             });
    });
    ASSERT_TRUE(m_cte.Consultar({}, true));
    m_sefaz.reescrever(QStringLiteral("CTeConsultaV4"), nullptr);
    EXPECT_EQ(m_cte.WebServices().Consulta->Protocolo, nProtAutorizacao);
    EXPECT_TRUE(arquivos(pastaEventos, QStringLiteral("-procEventoCTe.xml")).isEmpty());
    EXPECT_TRUE(arquivos(m_pasta.path(), chave + QStringLiteral("-CTeDFe.xml")).isEmpty());
    ASSERT_TRUE(m_cte.Consultar({}, true));
    const TCTeConsulta& consulta = *m_cte.WebServices().Consulta;
    EXPECT_EQ(consulta.cStat, 101);
    EXPECT_EQ(consulta.Protocolo, nProtCancelamento);
    EXPECT_EQ(d.CTe().procCTe.nProt, nProtCancelamento);
    EXPECT_EQ(d.CTe().procCTe.cStat, 100);
    EXPECT_EQ(dfe::xml::NomeLocalDaRaiz(d.XMLOriginal()), QStringLiteral("cteProc"));
    // The document joined with its events.
    EXPECT_TRUE(consulta.XMLCTeDFe.startsWith(QStringLiteral("<CTeDFe><procCTe versao=\"4.00\">")));
    EXPECT_TRUE(consulta.XMLCTeDFe.contains(QStringLiteral("<infProt>")));
    EXPECT_EQ(arquivos(m_pasta.path(), chave + QStringLiteral("-CTeDFe.xml")).size(), 1);
    // The answer's event as the consultation keeps it: its identification, the detail fields a caller
    // reads back and its returns; nothing else of the answer's item (its organ, for one).
    ASSERT_EQ(consulta.procEventoCTe->Count(), 1);
    const TRetEventoCTe& ev = consulta.procEventoCTe->Items(0)->RetEventoCTe;
    EXPECT_EQ(ev.InfEvento.tpEvento, TMcTipoEvento::teCancelamento);
    EXPECT_EQ(OnlyNumber(ev.InfEvento.Id).size(), 53);
    EXPECT_EQ(ev.InfEvento.chCTe, chave);
    EXPECT_EQ(ev.InfEvento.detEvento.nProt, nProtAutorizacao);
    EXPECT_EQ(ev.InfEvento.cOrgao, 0);
    ASSERT_EQ(ev.retEvento.Count(), 1);
    EXPECT_EQ(ev.retEvento.Items(0)->RetInfEvento.nProt, nProtCancelamento);
    EXPECT_FALSE(ev.XMLprocEvento.isEmpty());

    // ExtrairEventos: each event under its Id's 53 digits, verified.
    const QStringList eventos = arquivos(pastaEventos, QStringLiteral("-procEventoCTe.xml"));
    ASSERT_EQ(eventos.size(), 1);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("/\\d{53}-procEventoCTe\\.xml$")).match(eventos.at(0)).hasMatch())
        << eventos.at(0).toStdString();
    const QString arquivo =
        artefato(QStringLiteral("events"), QStringLiteral("extraido-") + QFileInfo(eventos.at(0)).fileName(),
                 lerArquivo(eventos.at(0)));
    EXPECT_TRUE(SchemaConfere(arquivo, schemaCTe("procEventoCTe_v4.00.xsd")));
    EXPECT_TRUE(AssinaturaConfere(arquivo, {QStringLiteral("infEvento")}, kNsCTe));
}

// A consultation whose exchange fails, the authority down or silent past the time-out: the error
// reaches the caller, and the authorised document and every stored file stay as they were (only the
// request is kept, as for every exchange).
// Only the registered cancellation of this CT-e, in the environment asked, decides a cancelled answer's
// protocol: another CT-e's cancellation, a refused one or one of production leaves the CT-e with its
// authorisation's protocol, and so does an answer 100 whatever cancellation it carries.
TEST_F(EnvioCTe, SoOCancelamentoDoCTeDecideAConsulta) {
    const QString chave = autorizar();
    Conhecimento& d = m_cte.Conhecimentos().Items(0);
    const QString nProtAutorizacao = d.CTe().procCTe.nProt;
    cancelar(chave);
    const QString nProtCancelamento = m_cte.EventoCTe().Evento.Items(0)->RetInfEvento.nProt;
    const TCTeConsulta& consulta = *m_cte.WebServices().Consulta;
    for (const CasoEventoConsultado& caso : CasosEventoConsultado(
             QStringLiteral("chCTe"), QStringLiteral("35261211222333000181570020000003001000000013")))
        for (const int cStat : {101, 100}) {
            m_sefaz.reescrever(QStringLiteral("CTeConsultaV4"), [&](const Pedido&, const QByteArray& r) {
                return xml::DentroDe(
                    xml::TrocarTexto(r, QStringLiteral("cStat"), QString::number(cStat), true),
                    "retEventoCTe", caso.reescrever);
            });
            const std::string nome = caso.nome + (" (" + std::to_string(cStat) + ")");
            ASSERT_TRUE(m_cte.Consultar()) << nome;
            EXPECT_EQ(consulta.cStat, cStat) << nome;
            const QString esperado = caso.decide && cStat == 101 ? nProtCancelamento : nProtAutorizacao;
            EXPECT_EQ(consulta.Protocolo, esperado) << nome;
            EXPECT_EQ(d.CTe().procCTe.nProt, esperado) << nome;
        }
    m_sefaz.reescrever(QStringLiteral("CTeConsultaV4"), nullptr);
}

TEST_F(EnvioCTe, ConsultaSemRespostaNadaGuarda) {
    autorizar();
    Conhecimento& d = m_cte.Conhecimentos().Items(0);
    ASSERT_TRUE(d.Confirmado());
    const QString xml = d.XMLOriginal();
    const QString nProt = d.CTe().procCTe.nProt;
    ConferirTrocaQueFalha(
        m_sefaz, QStringLiteral("CTeConsultaV4"), m_pasta.path(),
        [this](int ms) { Config().WebServices().SetTimeOut(ms); }, [this] { m_cte.Consultar(); },
        [&] {
            EXPECT_EQ(d.XMLOriginal(), xml);
            EXPECT_EQ(d.CTe().procCTe.cStat, 100);
            EXPECT_EQ(d.CTe().procCTe.nProt, nProt);
        });
}

// The authority writes the event's signature with a "ds:" prefix: the stored event is rewritten through
// the parser and verifies, and a justification holding those letters is kept as it was.
TEST_F(EnvioCTe, AssinaturaPrefixadaReescritaVerifica) {
    const QString chave = autorizar();
    cancelar(chave, QStringLiteral("Cancelado; ids: 7 e 8 do tomador"));
    m_sefaz.roteiro(QStringLiteral("CTeConsultaV4"), [this](const Pedido& p) {
        Resposta r = m_sefaz.padrao(p);
        QByteArray& t = r.retorno;
        t.replace("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">",
                  "<ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\">");
        for (const char* nome : {"Signature", "SignedInfo", "CanonicalizationMethod", "SignatureMethod",
                                 "Reference", "Transforms", "Transform", "DigestMethod", "DigestValue",
                                 "SignatureValue", "KeyInfo", "X509Data", "X509Certificate"}) {
            t.replace("<" + QByteArray(nome) + ">", "<ds:" + QByteArray(nome) + ">");
            t.replace("<" + QByteArray(nome) + " ", "<ds:" + QByteArray(nome) + " ");
            t.replace("<" + QByteArray(nome) + "/", "<ds:" + QByteArray(nome) + "/");
            t.replace("</" + QByteArray(nome) + ">", "</ds:" + QByteArray(nome) + ">");
        }
        return r;
    });
    m_cte.Conhecimentos().Clear();
    const QString pastaEventos = m_pasta.path() + QStringLiteral("/Evento");
    QDir(pastaEventos).removeRecursively();
    ASSERT_TRUE(m_cte.Consultar(chave, true));
    EXPECT_TRUE(m_sefaz.pedidos().last().servico == QStringLiteral("CTeConsultaV4"));
    const QStringList eventos = arquivos(pastaEventos, QStringLiteral("-procEventoCTe.xml"));
    ASSERT_EQ(eventos.size(), 1);
    const QString texto = lerArquivo(eventos.at(0));
    EXPECT_FALSE(texto.contains(QStringLiteral("ds:Signature")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Cancelado; ids: 7 e 8 do tomador")));
    const QString arquivo = artefato(
        QStringLiteral("events"), QStringLiteral("prefixado-") + QFileInfo(eventos.at(0)).fileName(), texto);
    EXPECT_TRUE(AssinaturaConfere(arquivo, {QStringLiteral("infEvento")}, kNsCTe));
}

// Mato Grosso answers a cancelled CT-e (101) without the protocol element: the document is marked but its
// stored XML stays as it was, never replaced by an empty text.
TEST_F(EnvioCTe, MatoGrossoCanceladoSemProtocoloMantemXml) {
    const QString chave = autorizar();
    Conhecimento& d = m_cte.Conhecimentos().Items(0);
    const QString antes = d.XMLOriginal();
    ASSERT_FALSE(antes.isEmpty());
    m_sefaz.roteiro(QStringLiteral("CTeConsultaV4"), [this](const Pedido&) {
        Contexto c = m_sefaz.contexto();
        c.cUF = 51;
        Resposta r;
        r.retorno = PerfilCTe::instancia().RetConsSit(101, QStringLiteral("Cancelamento de CT-e homologado"),
                                                      {}, {}, c);
        return r;
    });
    // The answer names no key at all: it is not shown to be this document's, so it is reported and
    // changes nothing.
    EXPECT_TRUE(falha([&] { m_cte.Consultar({}, false); }).contains(QStringLiteral("não pertence")));
    EXPECT_EQ(d.CTe().procCTe.cStat, 100);
    EXPECT_EQ(d.XMLOriginal(), antes);
    EXPECT_EQ(lerArquivo(d.NomeArq).isEmpty(), false);
}

// A consultation rebuilds the processed document around the document as it was stored, not around one
// just validated and sent: that document is validated whole there, and one read back with a blank in a
// value is neither kept nor saved, the user told.
TEST_F(EnvioCTe, ConsultaNaoGuardaDocumentoGuardadoForaDoLeiaute) {
    autorizar();
    Conhecimento& d = m_cte.Conhecimentos().Items(0);
    const QString guardado =
        QString(d.XMLOriginal())
            .replace(QStringLiteral("<nCT>1234</nCT>"), QStringLiteral("<nCT> 1234</nCT>"));
    ASSERT_NE(guardado, d.XMLOriginal());
    d.SetXMLOriginal(guardado);
    const QString arquivo = lerArquivo(d.NomeArq);
    ASSERT_FALSE(arquivo.isEmpty());
    EXPECT_TRUE(falha([&] { m_cte.Consultar({}, false); }).contains(QStringLiteral("não foi guardado")));
    EXPECT_EQ(d.XMLOriginal(), guardado);
    EXPECT_EQ(lerArquivo(d.NomeArq), arquivo);
}

// The consultation's log gives the receipt moment in full: with its time at midnight, and nothing (never
// 30/12/1899) when the answer brought none.
TEST_F(EnvioCTe, LogDaConsultaComAHoraDoRecebimento) {
    const QString chave = autorizar();
    m_cte.Conhecimentos().Clear();
    m_sefaz.roteiro(QStringLiteral("CTeConsultaV4"), [this, chave](const Pedido&) {
        Contexto c = m_sefaz.contexto();
        c.dhRecbto = QStringLiteral("2026-12-11T00:00:00-03:00");
        const PerfilCTe& perfil = PerfilCTe::instancia();
        Resposta r;
        r.retorno =
            m_semProtocolo
                ? perfil.RetConsSit(101, QStringLiteral("Cancelamento de CT-e homologado"), {}, {}, c)
                : perfil.RetConsSit(100, QStringLiteral("Autorizado o uso do CT-e"),
                                    perfil.Prot(chave, 100, QStringLiteral("Autorizado o uso do CT-e"),
                                                QStringLiteral("135260000000099"), {}, c),
                                    {}, c);
        return r;
    });
    QStringList log;
    m_cte.OnGerarLog = [&log](const QString& linha, bool&) { log << linha; };
    for (const bool semProtocolo : {false, true}) {
        m_semProtocolo = semProtocolo;
        log.clear();
        ASSERT_TRUE(m_cte.Consultar(chave, false));
        const QString esperado = semProtocolo
                                     ? QStringLiteral("Recebimento:  \r\n")
                                     : QStringLiteral("Recebimento: 11/12/2026 00:00:00 -03:00 \r\n");
        EXPECT_TRUE(log.join(u'\n').contains(esperado)) << log.join(u'\n').toStdString();
    }
}

TEST_F(EnvioCTe, ChaveInvalidaRecusadaEChaveMantida) {
    TCTeConsulta& consulta = *m_cte.WebServices().Consulta;
    EXPECT_THROW(consulta.SetChaveAcesso(QStringLiteral("123")), EMcCTeException);
    EXPECT_TRUE(consulta.ChaveAcesso().isEmpty());
    EXPECT_THROW(m_cte.Consultar({}, false), EMcDFeException);
}

// ------------------------------------------------------------------ what a reception sends, as a family

// The CT-e's and the CT-e OS's profiles of the suite every reception runs: a document written and signed
// here, read back from its text and sent by the synchronous 4.00 service as it stands.
template <bool OS> class PerfilEnvioCTe : public EnvioNaAutoridade {
  protected:
    QString assinado() {
        Config().Geral().SetModeloDF(OS ? TModeloCTe::moCTeOS : TModeloCTe::moCTe);
        Conhecimento& d = novo(OS ? documentoscte::preencherCTeOS : documentoscte::preencherCTe);
        d.Assinar();
        const QString texto = d.XMLAssinado();
        m_cte.Conhecimentos().Clear();
        return texto;
    }
    void carregar(const QString& texto) {
        m_cte.Conhecimentos().Clear();
        ASSERT_TRUE(m_cte.Conhecimentos().Add().LerXML(texto));
    }
    void enviar() {
        if (OS)
            m_cte.WebServices().EnviaOS(QStringLiteral("1"));
        else
            m_cte.WebServices().Envia(QStringLiteral("1"), true);
    }
    AutoridadeFalsa& autoridade() { return m_sefaz; }
    QString raiz() { return OS ? QStringLiteral("CTeOS") : QStringLiteral("CTe"); }
    QString processado() { return m_cte.Conhecimentos()[0].XMLOriginal(); }
    QString esquemaProcessado() {
        return OS ? QStringLiteral("cte/procCTeOS_v4.00.xsd") : QStringLiteral("cte/procCTe_v4.00.xsd");
    }
    QString pasta() { return QStringLiteral("cte"); }
    QString nome() { return OS ? QStringLiteral("cteos") : QStringLiteral("cte"); }
    bool assinaturaConfere(const QString& arquivo) {
        return AssinaturaConfere(arquivo, {QStringLiteral("infCte")}, kNsCTe);
    }
    TMcDFe& componente() { return m_cte; }
};

using PerfisEnvioCTe = ::testing::Types<PerfilEnvioCTe<false>, PerfilEnvioCTe<true>>;
INSTANTIATE_TYPED_TEST_SUITE_P(CTe, EnvioDoValidado, PerfisEnvioCTe);

#if MERCANTA_COM_TOKEN
INSTANTIATE_TYPED_TEST_SUITE_P(CTe, AssinaturaComToken, PerfisEnvioCTe);
#endif

} // namespace
