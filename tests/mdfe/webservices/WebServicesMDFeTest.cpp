// The MDF-e web services against the fake tax authority's MDF-e profile on loopback: the sends
// (synchronous, asked asynchronous, taken for later and polled) ending in an mdfeProc that xmllint finds
// valid and xmlsec1 verified; the situation of a closed manifest (132); the events ending in a
// procEventoMDFe valid against its schema and its detail's, and verified; the list of manifests not
// closed; the events of a situation answer written as files by their identifiers; distribution; the
// generic sending only to https. The authority checks every request against its official schema and
// signature and keeps it under test-artifacts/soap/<service>/.
#include "dfe/util/DFeUtil.h"
#include "mdfe/services/McMDFeEnvioWebService.h"
#include "mdfe/services/McMDFeManifestos.h"
#include "mdfe/services/McMDFeWebServices.h"
#include "mdfe/services/distribuicao/McMDFeDistribuicao.h"
#include "mdfe/services/eventos/McMDFeEnvEvento.h"
#include "mdfe/services/eventos/McMDFeServicosEventos.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "tests/dfe/soap/StatusTeste.h"
#include "tests/mdfe/escrita/DocumentosMDFeTeste.h"
#include "tests/support/ChavesAlfanumericas.h"
#include "tests/support/RelogioFalso.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/AssinaturaDaArvore.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/EventoTeste.h"
#include "tests/support/fiscal/FacadeTeste.h"
#include "tests/support/fiscal/FusoFixo.h"
#include "tests/support/sefaz/DistribuicaoRecebida.h"
#include "tests/support/sefaz/DistribuicaoTeste.h"
#include "tests/support/sefaz/EnvioDoValidado.h"
#if MERCANTA_COM_TOKEN
#include "tests/support/sefaz/AssinaturaComToken.h"
#endif
#include "tests/support/sefaz/EventosConsultados.h"
#include "tests/support/sefaz/PerfilMDFe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <functional>

using namespace mdfe;
using namespace testsupport;
using namespace testsupport::sefaz;
using E = TMcTipoEvento;

namespace {

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/mdfe");

QString schema(const QString& nome) {
    return schemasDir() + QStringLiteral("/mdfe/") + nome;
}

// The message of what `f` raised; empty when it raised nothing.
QString falha(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// Every file under `pasta` whose name ends with `fim`.
QStringList arquivos(const QString& pasta, const QString& fim) {
    QStringList r;
    QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (f.endsWith(fim))
            r << f;
    }
    r.sort();
    return r;
}

class WebServicesMDFe : public ::testing::Test {
  protected:
    void SetUp() override {
        soapteste::Configurar(m_mdfe, m_pasta.path());
        TConfiguracoesMDFe& c = m_mdfe.Configuracoes();
        c.WebServices().SetUF(QStringLiteral("SP"));
        c.WebServices().SetAmbiente(TMcTipoAmbiente::taHomologacao);
        c.WebServices().Params() = TabelaMDFe(m_sefaz);
        c.WebServices().SetAguardarConsultaRet(0);
        c.Arquivos().SetSalvar(true);
        c.Arquivos().SetSalvarEvento(true);
        c.Arquivos().SetPathMDFe(m_pasta.file(QStringLiteral("mdfe")));
        c.Arquivos().SetPathEvento(m_pasta.file(QStringLiteral("eventos")));
        c.Arquivos().DownloadDFe().PathDownload = m_pasta.file(QStringLiteral("down"));
    }

    TManifesto& adicionar(int numero = 4321) {
        TManifesto& d = m_mdfe.Manifestos().Add();
        amostrasmdfe::Rodoviario(d.MDFe());
        d.MDFe().Ide.nMDF = numero;
        d.MDFe().Ide.cMDF = 10000000 + numero;
        return d;
    }

    // A manifest as the authority hands it out: the writer's road manifest, signed, inside mdfeProc beside
    // the authority's protocol; its key and the document.
    std::pair<QString, QByteArray> processado(int numero) {
        TManifesto& m = adicionar(numero);
        m_mdfe.Manifestos().Assinar();
        const QString chave = m.NumID();
        QByteArray manifesto = m.XMLOriginal().toUtf8();
        manifesto = manifesto.mid(manifesto.indexOf("<MDFe"));
        const QByteArray prot = PerfilMDFe::instancia().Prot(
            chave, 100, QStringLiteral("Autorizado o uso do MDF-e"), QStringLiteral("935260000000001"),
            m.MDFe().signature.DigestValue, m_sefaz.contexto());
        m_mdfe.Manifestos().Clear();
        return {chave, "<mdfeProc versao=\"3.00\" xmlns=\"" + kNs.toUtf8() + "\">" + manifesto + prot +
                           "</mdfeProc>"};
    }

    // The batch handed out by the authority and read by the distribution asked by `cnpj`.
    TDistribuicaoDFe& distribuir(const QList<retorno::DocumentoDistribuido>& lote, const QString& cnpj) {
        Resposta r;
        r.retorno =
            PerfilMDFe::instancia().RetDistDFeInt(138, QStringLiteral("Documento(s) localizado(s)"),
                                                  lote.last().nsu, lote.last().nsu, lote, m_sefaz.contexto());
        m_sefaz.enfileirar(QStringLiteral("MDFeDistribuicaoDFe"), r);
        TDistribuicaoDFe& d = m_mdfe.WebServices().DistribuicaoDFe();
        d.CNPJCPF = cnpj;
        EXPECT_TRUE(d.Executar()) << d.Msg.toStdString();
        return d;
    }

    // A closed manifest consulted with no manifest loaded, the answer listing `evento`; what the user
    // was told (empty when the answer was taken) and, through `arquivosEventos`, the files its events
    // became.
    QString consultarComEvento(const QString& chave, const QByteArray& evento) {
        const Contexto c = m_sefaz.contexto();
        const PerfilMDFe& perfil = PerfilMDFe::instancia();
        Resposta r;
        r.retorno = perfil.RetConsSit(
            132, QStringLiteral("Encerramento de MDF-e homologado"),
            perfil.Prot(chave, 100, QStringLiteral("Autorizado"), QStringLiteral("935260000000001"), {}, c),
            {evento}, c);
        m_sefaz.enfileirar(QStringLiteral("MDFeConsulta"), r);
        return falha([&] { EXPECT_TRUE(m_mdfe.Consultar(chave, true)); });
    }

    // The closing of `chave` as the authority hands it out, listed in a consultation or downloaded:
    // written by the component's event batch (its author's CNPJ the key's, letters included), signed by
    // that issuer, wrapped by the component beside the registration (every field the readers take).
    // `deOutroTitular`: authored and validly signed by another company, with its own certificate.
    static QByteArray encerramentoListado(const QString& chave, bool deOutroTitular = false) {
        return encerramentoListado(chave, [&](const QByteArray& evento) {
            return deOutroTitular ? EventoDeOutroTitular(evento, kNs)
                                  : AssinarEvento(QString::fromUtf8(evento), QStringLiteral("eventoMDFe"),
                                                  chave.mid(6, 14) == chaves::CnpjAlfa)
                                        .toUtf8();
        });
    }
    // The same signed by `assinar`.
    static QByteArray encerramentoListado(const QString& chave, const Assinar& assinar) {
        TEventoMDFe lote;
        lote.Versao = QStringLiteral("3.00");
        TInfEvento& ev = lote.Evento.New()->InfEvento;
        ev.tpAmb = TMcTipoAmbiente::taHomologacao;
        ev.chMDFe = chave;
        ev.dhEvento = QDateTimeToDateTime(QDateTime(QDate(2026, 3, 11), QTime(8, 0)));
        ev.tpEvento = E::teEncerramento;
        ev.nSeqEvento = 1;
        ev.detEvento.nProt = QStringLiteral("935260000000001");
        ev.detEvento.dtEnc = QDateTimeToDateTime(QDateTime(QDate(2026, 3, 11), QTime(0, 0)));
        ev.detEvento.cUF = 31;
        ev.detEvento.cMun = 3106200;
        lote.GerarXml();
        const QString assinado = QString::fromUtf8(assinar(lote.XML.toUtf8()));
        const QString registro =
            QStringLiteral(
                "<infEvento Id=\"ID935260000000002\"><tpAmb>2</tpAmb><verAplic>SP_MDFE_PL_300"
                "</verAplic><cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento registrado e "
                "vinculado ao MDF-e</xMotivo><chMDFe>%1</chMDFe><tpEvento>110112</tpEvento>"
                "<xEvento>Encerramento registrado</xEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>"
                "2026-03-11T08:00:05-03:00</dhRegEvento><nProt>935260000000002</nProt></infEvento>")
                .arg(chave);
        return MontarProcEventoMDFe(lote.Versao, assinado, registro).toUtf8();
    }

    // A manifest sent and authorised; its key.
    QString autorizado(int numero = 4321) {
        m_mdfe.Manifestos().Clear();
        adicionar(numero);
        EXPECT_TRUE(m_mdfe.Enviar(QString::number(numero), false, true));
        return m_mdfe.Manifestos()[0].NumID();
    }

    void semErros() const {
        EXPECT_TRUE(m_sefaz.erros().isEmpty()) << m_sefaz.erros().join('\n').toStdString();
    }

    // The stored mdfeProc: valid against the official schema, its manifest's signature verified.
    void conferirProc(const TManifesto& m) {
        const QString xml = m.XMLOriginal();
        ASSERT_TRUE(xml.contains(QStringLiteral("<mdfeProc"))) << xml.left(200).toStdString();
        const QString arquivo = m_pasta.file(QStringLiteral("proc-") + m.NumID() + QStringLiteral(".xml"));
        writeFile(arquivo, xml.toUtf8());
        EXPECT_TRUE(SchemaConfere(arquivo, schema(QStringLiteral("procMDFe_v3.00.xsd"))));
        EXPECT_TRUE(AssinaturaConfere(arquivo, {QStringLiteral("infMDFe")}, kNs));
        EXPECT_TRUE(QFileInfo::exists(m.CalcularNomeArquivoCompleto()))
            << "stored under its own name: " << m.CalcularNomeArquivoCompleto().toStdString();
    }

    FusoFixo m_fuso;
    TempDir m_pasta;
    AutoridadeMDFe m_sefaz;
    TMcMDFe m_mdfe;
};

// ------------------------------------------------------------------------------------------- sends

TEST_F(WebServicesMDFe, EnvioSincronoOuAssincronoTerminaNoMDFeProc) {
    for (const bool sincrono : {true, false}) {
        SCOPED_TRACE(sincrono ? "synchronous" : "asked asynchronous");
        m_sefaz.limpar();
        m_mdfe.Manifestos().Clear();
        TManifesto& m = adicionar(sincrono ? 11 : 12);
        // Asked asynchronous: the answer is already the authorisation, and nothing is polled or raised.
        ASSERT_TRUE(m_mdfe.Enviar(QStringLiteral("77"), false, sincrono));
        semErros();
        TWebServices& ws = m_mdfe.WebServices();
        EXPECT_EQ(ws.Enviar().cStat, 100);
        EXPECT_EQ(ws.Retorno().cStat, 100) << "the send's results are the receipt service's";
        EXPECT_FALSE(ws.Retorno().Protocolo.isEmpty());
        EXPECT_EQ(ws.Retorno().Protocolo, ws.Enviar().Protocolo);
        EXPECT_EQ(m.cStat(), 100);
        EXPECT_EQ(m.MDFe().procMDFe.nProt, ws.Enviar().Protocolo);
        EXPECT_EQ(m_mdfe.Status(), TStatusMDFe::stmOcioso);

        ASSERT_EQ(m_sefaz.pedidos().size(), 1) << "no receipt query";
        const Pedido p = m_sefaz.pedidos().first();
        EXPECT_EQ(p.servico, QStringLiteral("MDFeRecepcaoSinc"));
        EXPECT_EQ(p.raiz, QStringLiteral("MDFe"));
        EXPECT_EQ(p.elementoCorpo, QStringLiteral("mdfeDadosMsg"));
        EXPECT_TRUE(p.cabecalho.contains("<cUF>35</cUF><versaoDados>3.00</versaoDados>"))
            << p.cabecalho.constData();
        EXPECT_EQ(p.acao,
                  QByteArray("http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeRecepcaoSinc/mdfeRecepcao"));
        EXPECT_TRUE(p.arquivo.contains(QStringLiteral("/soap/MDFeRecepcaoSinc/"))) << p.arquivo.toStdString();
        EXPECT_FALSE(ws.Enviar().MsgUnZip.startsWith(QStringLiteral("<?xml")));
        conferirProc(m);
    }
}

TEST_F(WebServicesMDFe, LoteRecebidoEhConsultadoPeloRecibo) {
    TManifesto& m = adicionar(21);
    m_mdfe.Manifestos().Assinar();
    const QString chave = m.NumID();
    const Contexto c = m_sefaz.contexto();
    const QString nRec = QStringLiteral("351000000000021");
    Resposta lote;
    lote.retorno =
        PerfilMDFe::instancia().RetEnviMDFe(103, QStringLiteral("Arquivo recebido com sucesso"), nRec, c);
    m_sefaz.enfileirar(QStringLiteral("MDFeRecepcaoSinc"), lote);
    const PerfilMDFe& perfil = PerfilMDFe::instancia();
    Resposta processando;
    processando.retorno = perfil.RetConsReciMDFe(nRec, 105, QStringLiteral("Lote em processamento"), {}, c);
    m_sefaz.enfileirar(QStringLiteral("MDFeRetRecepcao"), processando);
    Resposta recibo;
    recibo.retorno =
        perfil.RetConsReciMDFe(nRec, 104, QStringLiteral("Arquivo processado"),
                               perfil.Prot(chave, 100, QStringLiteral("Autorizado o uso do MDF-e"),
                                           QStringLiteral("935260000000099"), m.DigestDFe(), c),
                               c);
    m_sefaz.enfileirar(QStringLiteral("MDFeRetRecepcao"), recibo);
    m_mdfe.Configuracoes().WebServices().SetTentativas(3);
    m_mdfe.Configuracoes().WebServices().SetIntervaloTentativas(0);

    ASSERT_TRUE(m_mdfe.Enviar(QStringLiteral("21"), false, true));
    semErros();
    TMDFeRetRecepcao& r = m_mdfe.WebServices().Retorno();
    EXPECT_EQ(r.Consultas, 2) << "asked again while the batch was being processed";
    EXPECT_EQ(r.cStat, 100);
    EXPECT_EQ(r.Protocolo, QStringLiteral("935260000000099"));
    EXPECT_EQ(r.ChaveMDFe, chave);
    EXPECT_EQ(m.MDFe().procMDFe.nProt, QStringLiteral("935260000000099"));
    const QList<Pedido> consultas = m_sefaz.pedidos(QStringLiteral("MDFeRetRecepcao"));
    ASSERT_EQ(consultas.size(), 2);
    EXPECT_EQ(consultas.first().raiz, QStringLiteral("consReciMDFe"));
    EXPECT_EQ(consultas.first().Campo(QStringLiteral("nRec")), nRec);
    EXPECT_TRUE(consultas.first().arquivo.contains(QStringLiteral("/soap/MDFeRetRecepcao/")));
    conferirProc(m);

    // The stand-alone query reads the same answer and leaves the manifest alone.
    m_sefaz.enfileirar(QStringLiteral("MDFeRetRecepcao"), recibo);
    TMDFeRecibo& avulso = m_mdfe.WebServices().Recibo();
    avulso.Recibo = nRec;
    ASSERT_TRUE(avulso.Executar()) << avulso.Msg.toStdString();
    EXPECT_EQ(avulso.cStat, 104);
    ASSERT_EQ(avulso.RetornoRecibo->ProtDFe.Count(), 1);
    EXPECT_EQ(avulso.RetornoRecibo->ProtDFe.GetItem(0)->chDFe, chave);
}

TEST_F(WebServicesMDFe, EnvioRecusadoLevantaComOMotivo) {
    TManifesto& m = adicionar(31);
    m_mdfe.Manifestos().Assinar();
    const Contexto c = m_sefaz.contexto();
    const PerfilMDFe& perfil = PerfilMDFe::instancia();
    Resposta r;
    r.retorno = perfil.RetRecepcao(
        QStringLiteral("retMDFe"), 100, QStringLiteral("Lote processado"),
        perfil.Prot(m.NumID(), 611, QStringLiteral("Rejeição: CNPJ do emitente inválido"), {}, {}, c), c);
    m_sefaz.enfileirar(QStringLiteral("MDFeRecepcaoSinc"), r);
    EXPECT_EQ(falha([&] { m_mdfe.Enviar(QStringLiteral("31"), false, false); }),
              QStringLiteral("Rejeição: CNPJ do emitente inválido"));
    EXPECT_EQ(m_mdfe.WebServices().Retorno().cStat, 611) << "the receipt service holds the send's results";
    EXPECT_EQ(m.cStat(), 0);
    EXPECT_EQ(m_sefaz.pedidos().size(), 1);
}

TEST_F(WebServicesMDFe, DigestDiferenteNaoVinculaOProtocolo) {
    TManifesto& m = adicionar(35);
    m_mdfe.Manifestos().Assinar();
    m_mdfe.Configuracoes().Geral().SetValidarDigest(true);
    const Contexto c = m_sefaz.contexto();
    const PerfilMDFe& perfil = PerfilMDFe::instancia();
    Resposta r;
    r.retorno = perfil.RetRecepcao(
        QStringLiteral("retMDFe"), 100, QStringLiteral("Autorizado o uso do MDF-e"),
        perfil.Prot(m.NumID(), 100, QStringLiteral("Autorizado o uso do MDF-e"),
                    QStringLiteral("935260000000035"), QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA="), c),
        c);
    m_sefaz.enfileirar(QStringLiteral("MDFeRecepcaoSinc"), r);
    EXPECT_EQ(falha([&] { m_mdfe.Enviar(QStringLiteral("35"), false, true); }),
              QStringLiteral("DigestValue do documento ") + m.NumID() + QStringLiteral(" não confere."));
    EXPECT_TRUE(m.MDFe().procMDFe.nProt.isEmpty()) << "the manifest keeps its previous protocol data";
    EXPECT_FALSE(m.XMLOriginal().contains(QStringLiteral("<mdfeProc")));
}

TEST_F(WebServicesMDFe, EnvioConfereAntesDeSair) {
    adicionar(41);
    adicionar(42);
    EXPECT_EQ(falha([&] { m_mdfe.Enviar(QStringLiteral("1"), false, true); }),
              QStringLiteral(
                  "ERRO: Conjunto de MDF-e transmitidos (máximo de 1 MDF-e) excedido. Quantidade atual: 2"));
    m_mdfe.Manifestos().Clear();
    EXPECT_EQ(falha([&] { m_mdfe.Enviar(QStringLiteral("1"), false, true); }),
              QStringLiteral("ERRO: Nenhum MDF-e adicionado ao Lote"));
    adicionar(43).MDFe().Ide.tpAmb = TMcTipoAmbiente::taProducao;
    EXPECT_EQ(falha([&] { m_mdfe.WebServices().EnviaMDFe(QStringLiteral("1"), true); }),
              QStringLiteral("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                             "(Configuracoes.WebServices.Ambiente)"));
    EXPECT_TRUE(m_sefaz.pedidos().isEmpty());
}

// ----------------------------------------------------------------------------------- consultation

TEST_F(WebServicesMDFe, ChaveDaConsultaSoComQuarentaEQuatroDigitosValidos) {
    TMDFeConsulta& consulta = m_mdfe.WebServices().Consulta();
    const QString chave = amostrasmdfe::Chave(58, 55);
    consulta.SetMDFeChave(chave);
    for (const QString& ruim :
         {QStringLiteral("123"), chave.left(43) + QStringLiteral("0') or 1=1--"), chave + QStringLiteral("1"),
          chave.left(43) + QString::number((chave.right(1).toInt() + 1) % 10),
          QStringLiteral("../../etc/passwd")}) {
        EXPECT_EQ(falha([&] { consulta.SetMDFeChave(ruim); }),
                  QStringLiteral("Chave \"%1\" inválida.").arg(ruim));
        EXPECT_EQ(consulta.MDFeChave(), chave) << "the previous key stays";
    }
    QString separada = chave;
    for (int i = 40; i > 0; i -= 4)
        separada.insert(i, u' ');
    consulta.SetMDFeChave(separada);
    EXPECT_EQ(consulta.MDFeChave(), chave);
    EXPECT_EQ(falha([&] { m_mdfe.Consultar(); }), QStringLiteral("ERRO: Nenhum MDF-e ou Chave Informada!"));
    // A key of blanks is a key given, and no key: the key check says so.
    const QString brancos(44, u' ');
    EXPECT_EQ(falha([&] { m_mdfe.Consultar(brancos); }),
              QStringLiteral("Chave \"%1\" inválida.").arg(brancos));
    EXPECT_TRUE(m_sefaz.pedidos().isEmpty());
}

// Fills one event of the component's batch for the manifest.
TInfEvento& novoEvento(TMcMDFe& mdfe, E tipo, int seq = 1) {
    TEventoMDFe& lote = mdfe.EventoMDFe();
    lote.Evento.Clear();
    TInfEvento& ev = lote.Evento.New()->InfEvento;
    ev.tpEvento = tipo;
    ev.nSeqEvento = seq;
    ev.dhEvento = amostrasmdfe::dh(2026, 3, 11, 9, 30, 0);
    return ev;
}

TinfPagCollectionItem& pagamento(TDetEvento& d) {
    TinfPagCollectionItem& p = *d.infPag.New();
    p.xNome = QStringLiteral("Transportadora Contratada");
    p.CNPJCPF = amostrasmdfe::kCNPJEmitente;
    TCompCollectionItem* c = p.Comp.New();
    c->tpComp = TComp::tcFrete;
    c->vComp = 1500.5;
    p.vContrato = 1500.5;
    p.indPag = TIndPag::ipVista;
    p.infBanc.codBanco = QStringLiteral("001");
    p.infBanc.codAgencia = QStringLiteral("1234");
    return p;
}

struct CasoEvento {
    E tipo;
    const char* grupo;
    const char* esquema;
    std::function<void(TDetEvento&)> preencher;
};

TEST_F(WebServicesMDFe, EventosViramProcEventoValidoEAssinado) {
    const QString chave = autorizado(51);
    const QString nProt = m_mdfe.Manifestos()[0].MDFe().procMDFe.nProt;
    const std::vector<CasoEvento> casos = {
        {E::teInclusaoCondutor, "evIncCondutorMDFe", "evIncCondutorMDFe_v3.00.xsd",
         [](TDetEvento& d) {
             d.xNome = QStringLiteral("José da Silva");
             d.CPF = QStringLiteral("52998224725");
         }},
        {E::tePagamentoOperacao, "evPagtoOperMDFe", "evPagtoOperMDFe_v3.00.xsd",
         [&](TDetEvento& d) {
             d.nProt = nProt;
             d.infViagens.qtdViagens = 1;
             d.infViagens.nroViagem = 1;
             pagamento(d);
         }},
        {E::teAlteracaoPagtoServMDFe, "evAlteracaoPagtoServMDFe", "evAlteracaoPagtoServMDFe_v3.00.xsd",
         [&](TDetEvento& d) {
             d.nProt = nProt;
             pagamento(d);
         }},
        {E::teEncerramento, "evEncMDFe", "evEncMDFe_v3.00.xsd",
         [&](TDetEvento& d) {
             d.nProt = nProt;
             d.dtEnc = amostrasmdfe::dh(2026, 3, 11);
             d.cUF = 31;
             d.cMun = 3106200;
         }},
    };
    int seq = 0;
    for (const CasoEvento& caso : casos) {
        SCOPED_TRACE(caso.grupo);
        m_sefaz.limpar();
        TInfEvento& ev = novoEvento(m_mdfe, caso.tipo, ++seq);
        caso.preencher(ev.detEvento);
        ASSERT_TRUE(m_mdfe.EnviarEvento(seq)) << m_mdfe.WebServices().EnvEvento().Msg.toStdString();
        semErros();
        const TMDFeEnvEvento& servico = m_mdfe.WebServices().EnvEvento();
        EXPECT_EQ(servico.cStat, 135);
        EXPECT_EQ(ev.chMDFe, chave) << "the loaded manifest's key";
        EXPECT_EQ(ev.CNPJ, amostrasmdfe::kCNPJEmitente) << "the loaded manifest's issuer";
        const TInfEventoCollectionItem& item = *m_mdfe.EventoMDFe().Evento.Items(0);
        EXPECT_EQ(item.RetInfEvento.cStat, 135);
        EXPECT_FALSE(item.RetInfEvento.nProt.isEmpty());

        ASSERT_EQ(m_sefaz.pedidos().size(), 1);
        const Pedido p = m_sefaz.pedidos().first();
        EXPECT_EQ(p.servico, QStringLiteral("MDFeRecepcaoEvento"));
        EXPECT_EQ(p.raiz, QStringLiteral("eventoMDFe"));
        EXPECT_EQ(
            p.acao,
            QByteArray("http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeRecepcaoEvento/mdfeRecepcaoEvento"));
        EXPECT_TRUE(p.arquivo.contains(QStringLiteral("/soap/MDFeRecepcaoEvento/")))
            << p.arquivo.toStdString();
        if (caso.tipo == E::teEncerramento) {
            EXPECT_EQ(p.Campo(QStringLiteral("cUF")), QStringLiteral("31"));
            EXPECT_EQ(p.Campo(QStringLiteral("cMun")), QStringLiteral("3106200"));
        }

        // The processed event, as kept and as saved under its identifier's digits.
        const QString nome = OnlyNumber(ev.Id) + QStringLiteral("-procEventoMDFe.xml");
        const QStringList salvos = arquivos(m_pasta.file(QStringLiteral("eventos")), nome);
        ASSERT_EQ(salvos.size(), 1) << nome.toStdString();
        // The file name goes with the answer and the event's answer part; the item's XML stays the
        // stored text it was loaded from (none here).
        EXPECT_EQ(item.RetInfEvento.NomeArquivo, salvos.first());
        ASSERT_EQ(servico.EventoRetorno->retEvento.Count(), 1);
        EXPECT_EQ(servico.EventoRetorno->retEvento.Items(0)->RetInfEvento.NomeArquivo, salvos.first());
        EXPECT_TRUE(item.XML.isEmpty());
        EXPECT_TRUE(SchemaConfere(salvos.first(), schema(QStringLiteral("procEventoMDFe_v3.00.xsd"))));
        EXPECT_TRUE(AssinaturaConfere(salvos.first(), {QStringLiteral("infEvento")}, kNs));
        // The detail alone against its own schema.
        const QByteArray proc = readFile(salvos.first());
        const qsizetype a = proc.indexOf("<" + QByteArray(caso.grupo) + ">");
        const QByteArray fecho = "</" + QByteArray(caso.grupo) + ">";
        const qsizetype b = proc.indexOf(fecho);
        ASSERT_TRUE(a > 0 && b > a);
        const QString detalhe =
            m_pasta.file(QStringLiteral("det-") + QString::fromLatin1(caso.grupo) + ".xml");
        writeFile(detalhe, "<" + QByteArray(caso.grupo) + " xmlns=\"" + kNs.toUtf8() + "\">" +
                               proc.mid(a + qstrlen(caso.grupo) + 2, b - a - qstrlen(caso.grupo) - 2) +
                               fecho);
        EXPECT_TRUE(SchemaConfere(detalhe, schema(QString::fromLatin1(caso.esquema))));
    }

    // Closed: the situation is 132 and counts as success; the closing event's protocol is the one taken.
    m_sefaz.limpar();
    ASSERT_TRUE(m_mdfe.Consultar(chave));
    semErros();
    const TMDFeConsulta& consulta = m_mdfe.WebServices().Consulta();
    EXPECT_EQ(consulta.cStat, 132);
    EXPECT_EQ(consulta.Protocolo, m_mdfe.EventoMDFe().Evento.Items(0)->RetInfEvento.nProt);
    EXPECT_EQ(consulta.procEventoMDFe->Count(), 4);
    EXPECT_EQ(m_mdfe.Manifestos().Count(), 0) << "a query by key drops the loaded manifests";
    const Pedido p = m_sefaz.pedidos().first();
    EXPECT_EQ(p.raiz, QStringLiteral("consSitMDFe"));
    EXPECT_TRUE(p.cabecalho.contains("<cUF>35</cUF>"));
    EXPECT_TRUE(p.arquivo.contains(QStringLiteral("/soap/MDFeConsulta/"))) << p.arquivo.toStdString();
}

TEST_F(WebServicesMDFe, CancelamentoTomaOProtocoloDoManifesto) {
    const QString chave = autorizado(61);
    TManifesto& m = m_mdfe.Manifestos()[0];
    const QString nProt = m.MDFe().procMDFe.nProt;
    m.MDFe().procMDFe.nProt.clear(); // not at hand: the situation query gives it
    novoEvento(m_mdfe, E::teCancelamento).detEvento.xJust =
        QStringLiteral("Viagem cancelada pelo contratante");
    m_sefaz.limpar();
    ASSERT_TRUE(m_mdfe.EnviarEvento(7));
    semErros();
    const TInfEvento& ev = m_mdfe.EventoMDFe().Evento.Items(0)->InfEvento;
    EXPECT_EQ(ev.detEvento.nProt, nProt);
    QStringList servicos;
    for (const Pedido& p : m_sefaz.pedidos())
        servicos << p.servico;
    EXPECT_EQ(servicos, (QStringList{QStringLiteral("MDFeConsulta"), QStringLiteral("MDFeRecepcaoEvento")}));
    const QStringList salvos =
        arquivos(m_pasta.file(QStringLiteral("eventos")), QStringLiteral("-procEventoMDFe.xml"));
    ASSERT_EQ(salvos.size(), 1);
    EXPECT_TRUE(SchemaConfere(salvos.first(), schema(QStringLiteral("procEventoMDFe_v3.00.xsd"))));
    EXPECT_TRUE(AssinaturaConfere(salvos.first(), {QStringLiteral("infEvento")}, kNs));

    // The cancelled manifest's situation: the cancellation's protocol, and the stored text not rebuilt.
    const QString antes = m.XMLOriginal();
    ASSERT_TRUE(m_mdfe.Consultar());
    const TMDFeConsulta& consulta = m_mdfe.WebServices().Consulta();
    EXPECT_EQ(consulta.cStat, 101);
    EXPECT_EQ(consulta.Protocolo, m_mdfe.EventoMDFe().Evento.Items(0)->RetInfEvento.nProt);
    EXPECT_EQ(m.cStat(), 101);
    EXPECT_EQ(m.XMLOriginal(), antes);
    EXPECT_EQ(consulta.MDFeChave(), chave);
}

// A manifest whose answer was lost (signed, no protocol), consulted while the authority lists its
// cancellation: it takes the cancelled status with the cancellation's protocol, and keeps the
// authorisation the answer carries, stored as mdfeProc (valid by its schema, its signature verifying).
TEST_F(WebServicesMDFe, PendenteComCancelamentoListadoGuardaAAutorizacao) {
    autorizado(64);
    const QString proc = m_mdfe.Manifestos()[0].XMLOriginal();
    const qsizetype de = proc.indexOf(QStringLiteral("<MDFe"));
    const qsizetype ate = proc.indexOf(QStringLiteral("</MDFe>"));
    ASSERT_TRUE(de > 0 && ate > de);
    const QString assinado = proc.mid(de, ate + 7 - de);
    novoEvento(m_mdfe, E::teCancelamento).detEvento.xJust =
        QStringLiteral("Viagem cancelada pelo contratante");
    ASSERT_TRUE(m_mdfe.EnviarEvento(9));
    const QString nProtCancelamento = m_mdfe.EventoMDFe().Evento.Items(0)->RetInfEvento.nProt;
    ASSERT_FALSE(nProtCancelamento.isEmpty());

    m_mdfe.Manifestos().Clear();
    m_mdfe.Manifestos().CarregarGuardado(assinado);
    ASSERT_EQ(m_mdfe.Manifestos().Count(), 1);
    TManifesto& m = m_mdfe.Manifestos()[0];
    ASSERT_FALSE(m.XMLOriginal().contains(QStringLiteral("<mdfeProc")));
    ASSERT_TRUE(m_mdfe.Consultar());
    semErros();
    const TMDFeConsulta& consulta = m_mdfe.WebServices().Consulta();
    EXPECT_EQ(consulta.cStat, 101);
    EXPECT_EQ(consulta.Protocolo, nProtCancelamento);
    EXPECT_EQ(m.cStat(), 101);
    conferirProc(m);
}

// A consultation rebuilds the processed manifest around the manifest as it was stored, not around one
// just validated and sent: that manifest is validated whole there, and one read back with a blank in a
// value is neither kept nor saved, the user told.
TEST_F(WebServicesMDFe, ConsultaNaoGuardaManifestoGuardadoForaDoLeiaute) {
    autorizado(63);
    TManifesto& m = m_mdfe.Manifestos()[0];
    const QString guardado =
        QString(m.XMLOriginal())
            .replace(QStringLiteral("<nMDF>63</nMDF>"), QStringLiteral("<nMDF> 63</nMDF>"));
    ASSERT_NE(guardado, m.XMLOriginal());
    m.SetXMLOriginal(guardado);
    EXPECT_TRUE(falha([&] { m_mdfe.Consultar(); }).contains(QStringLiteral("não foi guardado")));
    EXPECT_EQ(m.XMLOriginal(), guardado);
}

// Only a registered cancellation or closing of this manifest, in the environment asked, decides a
// cancelled answer's protocol: another manifest's cancellation, a refused one or one of production keeps
// the authorisation's, and so does an answer 100 whatever cancellation it carries.
TEST_F(WebServicesMDFe, SoOEventoDoManifestoDecideAConsulta) {
    autorizado(62);
    const QString nProt = m_mdfe.Manifestos()[0].MDFe().procMDFe.nProt;
    novoEvento(m_mdfe, E::teCancelamento).detEvento.xJust =
        QStringLiteral("Viagem cancelada pelo contratante");
    ASSERT_TRUE(m_mdfe.EnviarEvento(8));
    const QString nProtCancelamento = m_mdfe.EventoMDFe().Evento.Items(0)->RetInfEvento.nProt;
    ASSERT_FALSE(nProtCancelamento.isEmpty());
    const TMDFeConsulta& consulta = m_mdfe.WebServices().Consulta();
    for (const CasoEventoConsultado& caso : CasosEventoConsultado(
             QStringLiteral("chMDFe"), QStringLiteral("35260311222333000181580010000001231000003690")))
        for (const int cStat : {101, 100}) {
            m_sefaz.reescrever(QStringLiteral("MDFeConsulta"), [&](const Pedido&, const QByteArray& r) {
                return xml::DentroDe(
                    xml::TrocarTexto(r, QStringLiteral("cStat"), QString::number(cStat), true),
                    "retEventoMDFe", caso.reescrever);
            });
            const std::string nome = caso.nome + (" (" + std::to_string(cStat) + ")");
            ASSERT_TRUE(m_mdfe.Consultar()) << nome;
            EXPECT_EQ(consulta.cStat, cStat) << nome;
            EXPECT_EQ(consulta.Protocolo, caso.decide && cStat == 101 ? nProtCancelamento : nProt) << nome;
        }
    m_sefaz.reescrever(QStringLiteral("MDFeConsulta"), nullptr);
}

// The request is held to its layouts before anything is sent: a type the service does not write carries
// no detail, which the envelope refuses; a detail that fails its own type's schema is refused and named.
TEST_F(WebServicesMDFe, DetalheForaDoSeuLeiauteRecusadoAntesDeEnviar) {
    autorizado(64);
    const QString nProt = m_mdfe.Manifestos()[0].MDFe().procMDFe.nProt;
    const struct {
        E tipo;
        const char* xJust;
        const char* mensagem;
    } casos[] = {
        {E::teCCe, "Justificativa do evento de teste", "Falha na validação dos dados do Evento: "},
        {E::teCancelamento, "Curta demais",
         "Falha na validação dos dados do Evento: detalhe do evento 110111: "},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        m_sefaz.limpar();
        TInfEvento& ev = novoEvento(m_mdfe, caso.tipo);
        ev.detEvento.nProt = nProt;
        ev.detEvento.xJust = QString::fromUtf8(caso.xJust);
        const QString dito = falha([&] { m_mdfe.EnviarEvento(9); });
        EXPECT_TRUE(dito.startsWith(QString::fromUtf8(caso.mensagem))) << dito.toStdString();
        EXPECT_TRUE(m_sefaz.pedidos().isEmpty());
    }
}

TEST_F(WebServicesMDFe, EventoDeChaveNaoCarregadaNaoSai) {
    autorizado(71);
    novoEvento(m_mdfe, E::teEncerramento).chMDFe = amostrasmdfe::Chave(58, 99);
    m_sefaz.limpar();
    EXPECT_EQ(falha([&] { m_mdfe.EnviarEvento(1); }), QStringLiteral("Não existe MDFe com a chave [") +
                                                          amostrasmdfe::Chave(58, 99) +
                                                          QStringLiteral("] carregado"));
    m_mdfe.EventoMDFe().Evento.Clear();
    EXPECT_EQ(falha([&] { m_mdfe.EnviarEvento(1); }),
              QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
    EXPECT_TRUE(m_sefaz.pedidos().isEmpty());
}

TEST_F(WebServicesMDFe, NaoEncerradosEExtracaoDosEventos) {
    const QString aberto = autorizado(81);
    const QString fechado = autorizado(82);
    TInfEvento& ev = novoEvento(m_mdfe, E::teEncerramento);
    ev.detEvento.nProt = m_mdfe.Manifestos()[0].MDFe().procMDFe.nProt;
    ev.detEvento.dtEnc = amostrasmdfe::dh(2026, 3, 11);
    ev.detEvento.cUF = 31;
    ev.detEvento.cMun = 3106200;
    ASSERT_TRUE(m_mdfe.EnviarEvento(2));
    const QString idEncerramento = OnlyNumber(ev.Id);

    m_sefaz.limpar();
    TMDFeConsultaMDFeNaoEnc& naoEnc = m_mdfe.WebServices().ConsMDFeNaoEnc();
    naoEnc.CNPJCPF = QStringLiteral("11.222.333/0001-81");
    ASSERT_TRUE(naoEnc.Executar()) << naoEnc.MensagemRetorno.toStdString();
    semErros();
    EXPECT_EQ(naoEnc.cStat, 111);
    ASSERT_EQ(naoEnc.InfMDFe->Count(), 1);
    EXPECT_EQ(naoEnc.InfMDFe->Items(0)->chMDFe, aberto);
    EXPECT_FALSE(naoEnc.InfMDFe->Items(0)->nProt.isEmpty());
    const Pedido p = m_sefaz.pedidos().first();
    EXPECT_EQ(p.raiz, QStringLiteral("consMDFeNaoEnc"));
    EXPECT_EQ(p.Campo(QStringLiteral("CNPJ")), amostrasmdfe::kCNPJEmitente);
    EXPECT_TRUE(p.arquivo.contains(QStringLiteral("/soap/MDFeConsNaoEnc/"))) << p.arquivo.toStdString();

    // The closed one's events, with no manifest loaded, become files named by their identifiers.
    const QString pasta = m_pasta.file(QStringLiteral("eventos"));
    QDir(pasta).removeRecursively();
    ASSERT_TRUE(m_mdfe.Consultar(fechado, true));
    const TMDFeConsulta& consulta = m_mdfe.WebServices().Consulta();
    EXPECT_EQ(consulta.cStat, 132);
    ASSERT_EQ(consulta.ArquivosEventos.size(), 1);
    EXPECT_EQ(QFileInfo(consulta.ArquivosEventos.first()).fileName(),
              idEncerramento + QStringLiteral("-procEventoMDFe.xml"));
    EXPECT_TRUE(consulta.ArquivosEventos.first().startsWith(pasta));
    EXPECT_TRUE(
        SchemaConfere(consulta.ArquivosEventos.first(), schema(QStringLiteral("procEventoMDFe_v3.00.xsd"))));
    EXPECT_TRUE(AssinaturaConfere(consulta.ArquivosEventos.first(), {QStringLiteral("infEvento")}, kNs));
}

// A listed event not as its layout writes it (an identifier that is no event's, or none, an author
// that is no CNPJ) fails its own schema and no file is made of it. One that decides nothing (it carries no
// registration) is left out and the answer is taken; the manifest's closing so written refuses the
// answer, the user told which schema it fails.
TEST_F(WebServicesMDFe, EventoListadoForaDoLeiauteRecusaAResposta) {
    RelogioFalso relogio(QDateTime(QDate(2026, 3, 11), QTime(10, 20, 30)));
    int n = 90;
    for (const QByteArray& abertura :
         {QByteArray("<infEvento Id=\"ID110112/../../../x\">"), QByteArray("<infEvento>")}) {
        const QByteArray evento =
            "<procEventoMDFe versao=\"3.00\" xmlns=\"" + kNs.toUtf8() + "\"><eventoMDFe versao=\"3.00\">" +
            abertura +
            "<tpEvento>110112</tpEvento><dhEvento>2026-03-11T09:30:00-03:00</dhEvento><CNPJ>../..</CNPJ>"
            "</infEvento></eventoMDFe></procEventoMDFe>";
        const QString dito = consultarComEvento(amostrasmdfe::Chave(58, ++n), evento);
        EXPECT_FALSE(dito.contains(QStringLiteral("leiaute"))) << dito.toStdString();
        EXPECT_TRUE(m_mdfe.WebServices().Consulta().ArquivosEventos.isEmpty()) << abertura.constData();
    }
    const QString chave = amostrasmdfe::Chave(58, ++n);
    QByteArray encerramento = encerramentoListado(chave);
    const QByteArray id = "Id=\"ID110112" + chave.toUtf8() + "01\"";
    ASSERT_TRUE(encerramento.contains(id));
    encerramento.replace(id, "Id=\"ID110112/../../../x\"");
    const QString dito = consultarComEvento(chave, encerramento);
    EXPECT_TRUE(dito.contains(QStringLiteral("não segue o leiaute")) &&
                dito.contains(QStringLiteral("procEventoMDFe")))
        << dito.toStdString();
    EXPECT_TRUE(m_mdfe.WebServices().Consulta().ArquivosEventos.isEmpty());

    // The same event made an inclusion of a driver, which decides nothing: its closing detail fails the
    // inclusion's own schema, so it is left out and logged, and the answer is taken.
    const QString outra = amostrasmdfe::Chave(58, ++n);
    QByteArray inclusao = encerramentoListado(outra);
    inclusao.replace("<tpEvento>110112</tpEvento>", "<tpEvento>110114</tpEvento>");
    inclusao.replace("Id=\"ID110112", "Id=\"ID110114");
    QStringList log;
    m_mdfe.OnGerarLog = [&](const QString& linha, bool&) { log << linha; };
    const QString aceita = consultarComEvento(outra, inclusao);
    m_mdfe.OnGerarLog = nullptr;
    EXPECT_FALSE(aceita.contains(QStringLiteral("leiaute"))) << aceita.toStdString();
    const QString prefixo =
        QStringLiteral("Evento 110114 da chave %1 listado na consulta e não guardado: o evento listado não "
                       "segue o leiaute: detalhe do evento 110114: ")
            .arg(outra);
    EXPECT_EQ(log.filter(prefixo).size(), 1) << log.join(u'|').toStdString();
    EXPECT_TRUE(m_mdfe.WebServices().Consulta().ArquivosEventos.isEmpty());
    EXPECT_TRUE(arquivos(m_pasta.path(), QStringLiteral("-procEventoMDFe.xml")).isEmpty());
}

// The event of an issuer whose CNPJ has letters is kept as any other: its file is named by its
// identifier as the layout writes it, letters included, and holds the event valid against its schema.
TEST_F(WebServicesMDFe, EventoDeEmitenteComLetrasGuardado) {
    const struct {
        QString cnpj;
        int numero;
    } emitentes[] = {{QStringLiteral("12ABC34501DE35"), 93}, {QStringLiteral("11222333000181"), 94}};
    for (const auto& e : emitentes) {
        const QString chave =
            MontarChaveAcesso(35, e.cnpj, 1, QDate(2026, 3, 10), e.numero, 1, 10000000 + e.numero, 58);
        ASSERT_EQ(chave.mid(6, 14), e.cnpj);
        EXPECT_EQ(consultarComEvento(chave, encerramentoListado(chave)), QString());
        const QStringList guardados = m_mdfe.WebServices().Consulta().ArquivosEventos;
        ASSERT_EQ(guardados.size(), 1) << e.cnpj.toStdString();
        EXPECT_EQ(QFileInfo(guardados.first()).fileName(),
                  QStringLiteral("110112") + chave + QStringLiteral("01-procEventoMDFe.xml"));
        EXPECT_TRUE(SchemaConfere(guardados.first(), schema(QStringLiteral("procEventoMDFe_v3.00.xsd"))));
    }
}

// A listed event is stored as a file only when the consultation took it, after its checks: a closing of
// this manifest authored and validly signed by another company, whose registration names another key so
// that it decides nothing here, is not this manifest's event to keep, and is not written; the manifest's own
// closing is.
TEST_F(WebServicesMDFe, ConsultaSoGuardaOEventoQueTomou) {
    certificadoA1(QStringLiteral("cliente")); // before the events they sign exist
    CertificadoOutroTitular();
    const QString emitente = QStringLiteral("11222333000181");
    const QString chave = MontarChaveAcesso(35, emitente, 1, QDate(2026, 3, 10), 95, 1, 10000095, 58);
    const QString outra = MontarChaveAcesso(35, emitente, 1, QDate(2026, 3, 10), 96, 1, 10000096, 58);
    const QByteArray deOutro = encerramentoListado(chave, true)
                                   .replace("<chMDFe>" + chave.toUtf8() + "</chMDFe><tpEvento>110112",
                                            "<chMDFe>" + outra.toUtf8() + "</chMDFe><tpEvento>110112");
    ASSERT_TRUE(deOutro.contains(outra.toUtf8()));
    EXPECT_EQ(consultarComEvento(chave, deOutro), QString());
    EXPECT_TRUE(m_mdfe.WebServices().Consulta().ArquivosEventos.isEmpty())
        << m_mdfe.WebServices().Consulta().ArquivosEventos.join(u'\n').toStdString();
    EXPECT_TRUE(arquivos(m_pasta.path(), QStringLiteral("-procEventoMDFe.xml")).isEmpty());
    EXPECT_EQ(consultarComEvento(chave, encerramentoListado(chave)), QString());
    EXPECT_EQ(m_mdfe.WebServices().Consulta().ArquivosEventos.size(), 1);
}

// Without a key set the consultation asks the address of no state, as the key's state is none: it
// never raises about a key nobody gave.
TEST_F(WebServicesMDFe, ConsultaSemChaveNaoAcusaChaveVazia) {
    TMDFeConsulta& consulta = m_mdfe.WebServices().Consulta();
    EXPECT_FALSE(falha([&] { consulta.Executar(); }).contains(QStringLiteral("Chave \"\" inválida.")));
}

// ------------------------------------------------------------------------------------ distribution

TEST_F(WebServicesMDFe, DistribuicaoGuardaManifestoEListaOEvento) {
    const auto [chave, proc] = processado(101);
    QByteArray hostil = proc;
    hostil.replace("Id=\"MDFe" + chave.toUtf8(), "Id=\"MDFe../../../../tmp/y");
    const QString idEvento = QStringLiteral("ID110112") + chave + QStringLiteral("01");
    using Doc = retorno::DocumentoDistribuido;
    const QList<Doc> docs = {
        {QStringLiteral("000000000000031"), QStringLiteral("procMDFe_v3.00.xsd"), proc, {}},
        {QStringLiteral("000000000000032"),
         QStringLiteral("procEventoMDFe_v3.00.xsd"),
         encerramentoListado(chave),
         {}},
        // Base64 as the layout asks, of something that is no gzip.
        {QStringLiteral("000000000000033"), QStringLiteral("procMDFe_v3.00.xsd"), {}, "bm9vIGd6aXA="},
        // A key that would climb out of the folder.
        {QStringLiteral("000000000000034"), QStringLiteral("procMDFe_v3.00.xsd"), hostil, {}},
    };
    Resposta r;
    r.retorno = PerfilMDFe::instancia().RetDistDFeInt(
        138, QStringLiteral("Documento(s) localizado(s)"), QStringLiteral("000000000000034"),
        QStringLiteral("000000000000040"), docs, m_sefaz.contexto());
    m_sefaz.enfileirar(QStringLiteral("MDFeDistribuicaoDFe"), r);
    m_mdfe.Configuracoes().Arquivos().SetSalvarEvento(false);

    TDistribuicaoDFe& d = m_mdfe.WebServices().DistribuicaoDFe();
    d.CNPJCPF = QStringLiteral("11.222.333/0001-81");
    d.ultNSU = QStringLiteral("30");
    ASSERT_TRUE(d.Executar()) << d.Msg.toStdString();
    semErros();
    const QStringList esperados = {chave + QStringLiteral("-mdfe.xml"),
                                   idEvento.mid(2) + QStringLiteral("-procEventoMDFe.xml")};
    EXPECT_EQ(d.ListaArqs, esperados);
    const QString raiz = m_pasta.file(QStringLiteral("down"));
    EXPECT_EQ(arquivos(raiz, QStringLiteral(".xml")).size(), 1) << "the event is listed, not stored";
    EXPECT_EQ(QFileInfo(arquivos(raiz, QStringLiteral("-mdfe.xml")).value(0)).fileName(), esperados.first());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/y-mdfe.xml")));
    EXPECT_EQ(d.retDistDFeInt->Falhas.size(), 2) << d.retDistDFeInt->Falhas.join('\n').toStdString();
    EXPECT_EQ(d.retDistDFeInt->ultNSU, QStringLiteral("000000000000034"));

    const Pedido p = m_sefaz.pedidos().first();
    EXPECT_EQ(p.servico, QStringLiteral("MDFeDistribuicaoDFe"));
    EXPECT_EQ(p.raiz, QStringLiteral("distDFeInt"));
    EXPECT_EQ(p.Campo(QStringLiteral("ultNSU")), QStringLiteral("000000000000030"));
    EXPECT_EQ(p.Campo(QStringLiteral("CNPJ")), amostrasmdfe::kCNPJEmitente);
    EXPECT_TRUE(p.arquivo.contains(QStringLiteral("/soap/MDFeDistribuicaoDFe/"))) << p.arquivo.toStdString();
}

// A manifest that fails its layout is a failed item with the reason: neither listed nor stored; the valid
// one of the same answer is.
TEST_F(WebServicesMDFe, DistribuicaoRecusaManifestoForaDoLeiaute) {
    const auto [chave, proc] = processado(102);
    const QByteArray outroProc = processado(103).second;
    using Doc = retorno::DocumentoDistribuido;
    const QList<Doc> docs = {
        {QStringLiteral("000000000000041"), QStringLiteral("procMDFe_v3.00.xsd"), proc, {}},
        {QStringLiteral("000000000000042"),
         QStringLiteral("procMDFe_v3.00.xsd"),
         QByteArray(outroProc).replace("<nProt>", "<nProt> "),
         {}},
    };
    Resposta r;
    r.retorno =
        PerfilMDFe::instancia().RetDistDFeInt(138, QStringLiteral("Documento(s) localizado(s)"),
                                              docs.last().nsu, docs.last().nsu, docs, m_sefaz.contexto());
    m_sefaz.enfileirar(QStringLiteral("MDFeDistribuicaoDFe"), r);
    TDistribuicaoDFe& d = m_mdfe.WebServices().DistribuicaoDFe();
    d.CNPJCPF = QStringLiteral("11.222.333/0001-81");
    ASSERT_TRUE(d.Executar()) << d.Msg.toStdString();
    EXPECT_EQ(d.ListaArqs, QStringList({chave + QStringLiteral("-mdfe.xml")}));
    const QStringList guardados = arquivos(m_pasta.file(QStringLiteral("down")), QStringLiteral(".xml"));
    ASSERT_EQ(guardados.size(), 1);
    EXPECT_EQ(QFileInfo(guardados.first()).fileName(), chave + QStringLiteral("-mdfe.xml"));
    const QStringList falhas = d.retDistDFeInt->Falhas;
    ASSERT_EQ(falhas.size(), 1) << falhas.join('\n').toStdString();
    EXPECT_TRUE(falhas.first().startsWith(
        QStringLiteral("NSU 000000000000042: documento fora do leiaute: mdfeProc ")))
        << falhas.first().toStdString();
    EXPECT_TRUE(d.retDistDFeInt->docZip.at(1).XML.isEmpty());
}

// A downloaded event is read only as its layout writes it: one that fails its schema, or that its docZip
// announces as a manifest, is a failed item with the reason, neither listed nor stored; the valid event
// of the same answer is, with every field the reader takes as the element holds it.
TEST_F(WebServicesMDFe, DistribuicaoRecusaEventoForaDoLeiaute) {
    const QString chave =
        MontarChaveAcesso(35, chaves::CnpjAlfa, 1, QDate(2026, 3, 10), 105, 1, 10000105, 58);
    const QByteArray valido = encerramentoListado(chave);
    const QByteArray registro = valido.mid(valido.indexOf("<retEventoMDFe"));
    const std::vector<DocumentoRecusado> casos = {
        {"branco no nProt do registro", "procEventoMDFe_v3.00.xsd",
         QByteArray(valido).replace("<nProt>935260000000002", "<nProt>935260000000002 "),
         "documento fora do leiaute: procEventoMDFe "},
        {"segundo registro", "procEventoMDFe_v3.00.xsd",
         QByteArray(valido).replace("</procEventoMDFe>", registro),
         "documento fora do leiaute: procEventoMDFe "},
        {"registro em outro namespace", "procEventoMDFe_v3.00.xsd",
         QByteArray(valido).replace("<retEventoMDFe ", "<retEventoMDFe xmlns=\"urn:outro\" "),
         "documento fora do leiaute: procEventoMDFe "},
        {"evento anunciado como manifesto", "procMDFe_v3.00.xsd", valido,
         "o documento procEventoMDFe não é do esquema que o docZip anuncia"},
        // The detail, which the processed-event schema leaves unread, against its type's own.
        {"branco no nProt do detalhe", "procEventoMDFe_v3.00.xsd",
         QByteArray(valido).replace("<nProt>935260000000001", "<nProt> 935260000000001"),
         "documento fora do leiaute: detalhe do evento 110112: evEncMDFe "},
        {"grupo do detalhe em outro namespace", "procEventoMDFe_v3.00.xsd",
         QByteArray(valido).replace("<evEncMDFe>", "<evEncMDFe xmlns=\"urn:outro\">"),
         "documento fora do leiaute: detalhe do evento 110112: evEncMDFe "},
        {"detalhe sem cMun", "procEventoMDFe_v3.00.xsd",
         QByteArray(valido).replace("<cMun>3106200</cMun>", ""),
         "documento fora do leiaute: detalhe do evento 110112: evEncMDFe "},
    };
    const QList<retorno::DocumentoDistribuido> lote = LoteComRecusados(
        {{QStringLiteral("000000000000051"), QStringLiteral("procEventoMDFe_v3.00.xsd"), valido, {}}}, casos);
    TDistribuicaoDFe& d = distribuir(lote, chaves::CnpjAlfa);
    ConferirRecusados(*d.retDistDFeInt, lote, casos);

    // The valid event: listed, stored as received (its signature whole), each field as its element.
    const QString id = QStringLiteral("110112") + chave + QStringLiteral("01");
    EXPECT_EQ(d.ListaArqs, QStringList({id + QStringLiteral("-procEventoMDFe.xml")}));
    const QStringList guardados = arquivos(m_pasta.file(QStringLiteral("down")), QStringLiteral(".xml"));
    ASSERT_EQ(guardados.size(), 1);
    EXPECT_TRUE(SchemaConfere(guardados.first(), schema(QStringLiteral("procEventoMDFe_v3.00.xsd"))));
    EXPECT_TRUE(AssinaturaConfere(guardados.first(), {QStringLiteral("infEvento")}, kNs));
    EXPECT_TRUE(DetalheDoEventoConfere(valido, schemasDir() + QStringLiteral("/mdfe"),
                                       artifactsDir(QStringLiteral("distribuicao")) +
                                           QStringLiteral("/evEncMDFe-baixado.xml")));
    TprocEvento e;
    e.Id = QStringLiteral("ID") + id;
    e.CNPJCPF = chaves::CnpjAlfa;
    e.chDFe = chave;
    e.dhEvento = QDateTimeToDateTime(QDateTime(QDate(2026, 3, 11), QTime(8, 0)));
    e.tpEvento = E::teEncerramento;
    e.nSeqEvento = 1;
    e.detEvento.descEvento = QStringLiteral("Encerramento");
    e.detEvento.nProt = QStringLiteral("935260000000001");
    TprocEvento_RetInfEvento& reg = e.RetInfEvento;
    reg.Id = QStringLiteral("ID935260000000002");
    reg.verAplic = QStringLiteral("SP_MDFE_PL_300");
    reg.cOrgao = 35;
    reg.cStat = 135;
    reg.xMotivo = QStringLiteral("Evento registrado e vinculado ao MDF-e");
    reg.chDFe = chave;
    reg.tpEvento = E::teEncerramento;
    reg.xEvento = QStringLiteral("Encerramento registrado");
    reg.nSeqEvento = 1;
    reg.dhRegEvento = QDateTimeToDateTime(QDateTime(QDate(2026, 3, 11), QTime(8, 0, 5)));
    reg.nProt = QStringLiteral("935260000000002");
    ConferirEvento(d.retDistDFeInt->docZip.at(0).procEvento, e);
}

// A downloaded event is stored only as its author's, the party its type allows, signed by that author's
// certificate: the manifest's closing authored and validly signed by another company is a failed item
// naming the author found and the issuer expected, neither listed nor stored; the issuer's own (a CNPJ
// with letters) is stored.
TEST_F(WebServicesMDFe, DistribuicaoSoGuardaEventoDoAutorQueOTipoPermite) {
    certificadoA1(kCertificadoAlfa, OpcoesA1Alfanumerico()); // before the events they sign exist
    CertificadoOutroTitular();
    const QString proprio =
        MontarChaveAcesso(35, chaves::CnpjAlfa, 1, QDate(2026, 3, 10), 106, 1, 10000106, 58);
    const QString outro =
        MontarChaveAcesso(35, chaves::CnpjAlfa, 1, QDate(2026, 3, 10), 107, 1, 10000107, 58);
    const QByteArray deOutro = encerramentoListado(outro, true);
    EXPECT_TRUE(AssinaturaConfere(
        ArtefatoDeEvento(QStringLiteral("outro-autor-baixado-mdfe.xml"), QString::fromUtf8(deOutro)),
        {QStringLiteral("infEvento")}, kNs));
    const std::vector<DocumentoRecusado> casos = {
        {"encerramento de outra empresa", "procEventoMDFe_v3.00.xsd", deOutro,
         "evento recusado: o evento 110112 foi registrado por CNPJ 11444777000161, e só o emitente do "
         "documento (CNPJ 12ABC34501DE35) pode registrá-lo."}};
    const QList<retorno::DocumentoDistribuido> lote =
        LoteComRecusados({{QStringLiteral("000000000000061"),
                           QStringLiteral("procEventoMDFe_v3.00.xsd"),
                           encerramentoListado(proprio),
                           {}}},
                         casos);
    TDistribuicaoDFe& d = distribuir(lote, chaves::CnpjAlfa);
    ConferirRecusados(*d.retDistDFeInt, lote, casos);
    const QString nome = QStringLiteral("110112") + proprio + QStringLiteral("01-procEventoMDFe.xml");
    EXPECT_EQ(d.ListaArqs, QStringList({nome}));
    const QStringList guardados = arquivos(m_pasta.file(QStringLiteral("down")), QStringLiteral(".xml"));
    ASSERT_EQ(guardados.size(), 1);
    EXPECT_EQ(QFileInfo(guardados.first()).fileName(), nome);
    EXPECT_TRUE(AssinaturaConfere(guardados.first(), {QStringLiteral("infEvento")}, kNs));
}

// ---------------------------------------------------------------------------------- generic sending

TEST_F(WebServicesMDFe, EnvioGenericoSoPorHttps) {
    TMDFeEnvioWebService& e = m_mdfe.WebServices().EnvioWebService();
    e.XMLEnvio =
        QStringLiteral("<consStatServMDFe versao=\"3.00\" xmlns=\"http://www.portalfiscal.inf.br/mdfe\">"
                       "<tpAmb>2</tpAmb><xServ>STATUS</xServ></consStatServMDFe>");
    e.SoapAction = QStringLiteral("http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeStatusServico");
    e.Versao = QStringLiteral("3.00");
    const QString https = m_sefaz.url(QStringLiteral("MDFeStatusServico"));
    QString http = https;
    http.replace(QStringLiteral("https://"), QStringLiteral("http://"));
    for (const QString& url : {http, QStringLiteral("ftp://127.0.0.1/x")}) {
        e.URLEnvio = url;
        EXPECT_EQ(falha([&] { e.Executar(); }),
                  QStringLiteral("Endereço do WebService deve usar https: ") + url);
    }
    e.URLEnvio.clear();
    EXPECT_EQ(falha([&] { e.Executar(); }), QStringLiteral("URL não definida para: TMDFeEnvioWebService"));
    EXPECT_TRUE(m_sefaz.pedidos().isEmpty()) << "nothing left the machine";

    e.URLEnvio = https;
    ASSERT_TRUE(e.Executar()) << e.Msg.toStdString();
    semErros();
    EXPECT_TRUE(e.RetWS.contains("<retConsStatServMDFe")) << e.RetWS.constData();
    const Pedido p = m_sefaz.pedidos().first();
    EXPECT_TRUE(p.cabecalho.contains("<versaoDados>3.00</versaoDados>")) << p.cabecalho.constData();
    EXPECT_EQ(m_mdfe.Status(), TStatusMDFe::stmOcioso);
}

// ------------------------------------------------------------------ what a reception sends, as a family

// The MDF-e's profile of the suite every reception runs: a manifest written and signed here, read back from
// its text and sent by the synchronous service as it stands.
class PerfilEnvioMDFe : public WebServicesMDFe {
  protected:
    QString assinado() {
        TManifesto& m = adicionar(61);
        m.Assinar();
        const QString texto = m.XMLAssinado();
        m_mdfe.Manifestos().Clear();
        return texto;
    }
    void carregar(const QString& texto) {
        m_mdfe.Manifestos().Clear();
        ASSERT_TRUE(m_mdfe.Manifestos().Add().LerXML(texto));
    }
    void enviar() { m_mdfe.WebServices().EnviaMDFe(QStringLiteral("1"), true); }
    AutoridadeFalsa& autoridade() { return m_sefaz; }
    QString raiz() { return QStringLiteral("MDFe"); }
    QString processado() { return m_mdfe.Manifestos()[0].XMLOriginal(); }
    QString esquemaProcessado() { return QStringLiteral("mdfe/procMDFe_v3.00.xsd"); }
    QString pasta() { return QStringLiteral("mdfe"); }
    QString nome() { return QStringLiteral("mdfe"); }
    bool assinaturaConfere(const QString& arquivo) {
        return AssinaturaConfere(arquivo, {QStringLiteral("infMDFe")}, kNs);
    }
    TMcDFe& componente() { return m_mdfe; }
};

INSTANTIATE_TYPED_TEST_SUITE_P(MDFe, EnvioDoValidado, ::testing::Types<PerfilEnvioMDFe>);

#if MERCANTA_COM_TOKEN
INSTANTIATE_TYPED_TEST_SUITE_P(MDFe, AssinaturaComToken, ::testing::Types<PerfilEnvioMDFe>);
#endif

// The MDF-e's profile of the suite every family runs: a manifest of each modal at its longest, accents
// kept, and the road one again by the issuer with letters in its CNPJ (signing with its own certificate),
// whose key the carried layout's pattern (digits only) refuses, so that one is not put to the schema.
class PerfilArvoreMDFe : public WebServicesMDFe {
  protected:
    static int modais() { return int(amostrasmdfe::Amostras().size()); }
    QStringList documentos() {
        QStringList nomes;
        for (const amostrasmdfe::TAmostraMDFe& a : amostrasmdfe::Amostras())
            nomes << QStringLiteral("mdfe-") + QString::fromLatin1(a.nome);
        return nomes << QStringLiteral("mdfe-rodoviario-emitente-com-letras");
    }
    void preencher(int i) {
        TConfiguracoesMDFe& c = m_mdfe.Configuracoes();
        c.Geral().SetRetirarAcentos(false);
        const bool letras = i == modais();
        c.Certificados().SetArquivoPFX(letras ? certificadoA1(kCertificadoAlfa, OpcoesA1Alfanumerico())
                                              : certificadoA1(QStringLiteral("cliente")));
        m_mdfe.Manifestos().Clear();
        TMDFe& m = m_mdfe.Manifestos().Add().MDFe();
        amostrasmdfe::Amostras().at(letras ? 0 : i).preencher(m);
        amostrasmdfe::MaisLongos(m, [letras](Temit& e) {
            if (!letras)
                e.CNPJCPF = amostrasmdfe::kCNPJEmitente;
        });
        m.Emit.xNome = TextoLivreMaisLongo(60, QStringLiteral("EMITENTE"));
        m.infAdic.infCpl = TextoLivreMaisLongo(5000, QStringLiteral("COMPLEMENTO"));
    }
    void assinar() { m_mdfe.Manifestos()[0].Assinar(); }
    QString assinado() { return m_mdfe.Manifestos()[0].XMLAssinado(); }
    TSignature assinatura() { return m_mdfe.Manifestos()[0].MDFe().signature; }
    TDFeSSL& ssl() { return m_mdfe.SSL(); }
    QString esquema(int i) { return i == modais() ? QString() : QStringLiteral("mdfe/mdfe_v3.00.xsd"); }
    QString pasta() { return QStringLiteral("mdfe"); }
    bool assinaturaConfere(const QString& arquivo) {
        return AssinaturaConfere(arquivo, {QStringLiteral("infMDFe")}, kNs);
    }
};

// The MDF-e's profile for what a download may do to the disk.
class PerfilDistribuicaoMDFe : public WebServicesMDFe {
  protected:
    std::pair<QString, QByteArray> genuino(int numero) { return processado(numero); }
    QString esquemaDistribuido() { return QStringLiteral("procMDFe_v3.00.xsd"); }
    QString campoValor() { return QStringLiteral("vCarga"); }
    QString elementoDocumento() { return QStringLiteral("MDFe"); }
    QString elementoAssinado() { return QStringLiteral("infMDFe"); }
    QString namespaceFamilia() { return kNs; }
    const TRetDistDFeInt& baixar(const QList<retorno::DocumentoDistribuido>& lote) {
        return *distribuir(lote, QStringLiteral("99888777000166")).retDistDFeInt;
    }
    QStringList listados() { return m_mdfe.WebServices().DistribuicaoDFe().ListaArqs; }
    QString raizDownload() { return m_mdfe.Configuracoes().Arquivos().DownloadDFe().PathDownload; }
    static QString chaveDoCpf() {
        return MontarChaveAcesso(35, chaves::CpfComoCnpj, 1, QDate(2026, 3, 10), 85, 1, 12345678, 58);
    }
    static QString esquemaEvento() { return QStringLiteral("procEventoMDFe_v3.00.xsd"); }
    static QByteArray eventoDoEmitente(const QString& chave, const Assinar& assinar) {
        return encerramentoListado(chave, assinar);
    }
    void emitenteGuardado(const std::function<QString(const QString&)>& f) {
        m_mdfe.WebServices().DistribuicaoDFe().EmitenteGuardado = f;
    }
};

} // namespace

namespace testsupport::sefaz {
INSTANTIATE_TYPED_TEST_SUITE_P(MDFe, DistribuicaoRecebida, PerfilDistribuicaoMDFe);
} // namespace testsupport::sefaz

namespace testsupport {
INSTANTIATE_TYPED_TEST_SUITE_P(MDFe, AssinaturaDaArvore, PerfilArvoreMDFe);
} // namespace testsupport
