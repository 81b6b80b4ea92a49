// The NF-e services against the fake tax authority: status, synchronous NFC-e, an asynchronous batch
// polled to its end, rejections and digest mismatches, the synchronous answer that still has to be
// polled, the zipped batch, and the protocol consultation with its event files. Every request is
// kept by the authority under test-artifacts/soap/, every authorised note under test-artifacts/nfe/.
#include "dfe/integrador/McIntegrador.h"
#include "dfe/util/DFeUtil.h"
#include "nfe/danfe/McDFeDANFeReport.h"
#include "tests/nfe/services/ComumServicos.h"
#include "tests/support/RelogioFalso.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FacadeTeste.h"
#include "tests/support/sefaz/EnvioDoValidado.h"
#if MERCANTA_COM_TOKEN
#include "tests/support/sefaz/AssinaturaComToken.h"
#endif
#include "tests/support/sefaz/EventosConsultados.h"
#include "tests/support/sefaz/TrocaQueFalha.h"
#include "tests/support/tls/KitTls.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cctype>
#include <cmath>

using namespace nfe;
using namespace testsupport;
using namespace testsupport::sefaz;
using namespace servicosteste;

namespace {

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

class ServicosNFe : public ::testing::Test {
  protected:
    void SetUp() override {
        Configurar(m_nfe, m_sefaz, m_pasta.path());
        m_nfe.OnStatusChange = [this](TMcDFe&) { m_status << m_nfe.Status(); };
    }
    void TearDown() override {
        EXPECT_TRUE(m_sefaz.erros().isEmpty()) << m_sefaz.erros().join('\n').toStdString();
    }

    QStringList salvos() const {
        return QDir(m_pasta.path()).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    }

    // Keeps the authorised note for the tools, then checks it with xmllint (nfeProc schema) and
    // xmlsec1 (the signature of infNFe, trusted through the test CA).
    void conferirAutorizada(NotaFiscal& n) {
        ASSERT_TRUE(n.Confirmada());
        conferirArquivo(n);
    }
    void conferirArquivo(NotaFiscal& n) {
        ASSERT_TRUE(n.XMLOriginal().contains("<nfeProc"));
        const QString arquivo =
            artifactsDir(QStringLiteral("nfe")) + u'/' + n.NumID() + QStringLiteral("-nfe.xml");
        writeFile(arquivo, n.XMLOriginal().toUtf8());
        EXPECT_TRUE(SchemaConfere(arquivo, schemasDir() + "/nfe/procNFe_v4.00.xsd"));
        EXPECT_TRUE(AssinaturaConfere(arquivo));
    }

    RelogioFalso m_relogio;
    TempDir m_pasta;
    AutoridadeNFe m_sefaz;
    TMcNFe m_nfe;
    QList<TStatusNFe> m_status;
};

TEST_F(ServicosNFe, StatusEmOperacaoEParalisado) {
    TNFeStatusServico& st = m_nfe.WebServices().StatusServico;
    ASSERT_TRUE(st.Executar());
    EXPECT_EQ(st.cStat, 107);
    EXPECT_EQ(st.cUF, 35);
    EXPECT_EQ(st.tMed, 1);
    EXPECT_EQ(m_status, (QList<TStatusNFe>{TStatusNFe::stNFeStatusServico, TStatusNFe::stNFeOcioso}));

    // Answered at exactly midnight: the log keeps the time, and the offset it was written with.
    QStringList log;
    m_nfe.OnGerarLog = [&](const QString& linha, bool&) { log << linha; };
    Resposta r;
    retorno::Contexto meiaNoite;
    meiaNoite.dhRecbto = QStringLiteral("2026-03-07T00:00:00-03:00");
    r.retorno = retorno::StatusServico(
        108, QStringLiteral("Servico Paralisado Momentaneamente (curto prazo)"), meiaNoite);
    m_sefaz.enfileirar(QStringLiteral("NFeStatusServico4"), r);
    m_nfe.Configuracoes().WebServices().SetAjustaAguardaConsultaRet(true);
    EXPECT_FALSE(st.Executar());
    EXPECT_TRUE(log.join(u'\n').contains(QStringLiteral("Recebimento: 07/03/2026 00:00:00 -03:00\r\n")))
        << log.join(u'\n').toStdString();
    EXPECT_EQ(st.cStat, 108);
    EXPECT_EQ(st.Msg, "Servico Paralisado Momentaneamente (curto prazo)\r\n");
    EXPECT_EQ(m_nfe.Configuracoes().WebServices().AguardarConsultaRet(), 1000);

    // The authority's own text is never a format: a "%1" in it is logged as written.
    log.clear();
    r.retorno = retorno::StatusServico(107, QStringLiteral("Servico 100%1 em Operacao"), meiaNoite);
    m_sefaz.enfileirar(QStringLiteral("NFeStatusServico4"), r);
    EXPECT_TRUE(st.Executar());
    EXPECT_TRUE(log.join(u'\n').contains(QStringLiteral("Status Descrição: Servico 100%1 em Operacao\r\n")))
        << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.join(u'\n').contains(QStringLiteral("Observação: \r\n")))
        << log.join(u'\n').toStdString();

    // Layout 4.00: no SOAP header; the request as the layout has it.
    const QList<Pedido> pedidos = m_sefaz.pedidos(QStringLiteral("NFeStatusServico4"));
    ASSERT_EQ(pedidos.size(), 3);
    EXPECT_TRUE(pedidos[0].cabecalho.isEmpty());
    EXPECT_EQ(pedidos[0].dados, "<consStatServ xmlns=\"" + kNs.toUtf8() +
                                    "\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ>"
                                    "</consStatServ>");
    EXPECT_EQ(pedidos[0].acao, kNs.toUtf8() + "/wsdl/NFeStatusServico4/nfeStatusServicoNF");
    // Two queries in the same second keep their own files.
    const QString t = m_relogio.agora().toString(QStringLiteral("yyyyMMddhhmmss"));
    for (const QString& nome : {t + "-ped-sta.xml", t + "-2-ped-sta.xml", t + "-sta.xml", t + "-2-sta.xml"})
        EXPECT_TRUE(salvos().contains(nome)) << nome.toStdString() << "\n"
                                             << salvos().join(' ').toStdString();
}

// The farm that answers an hour off: a receipt time more than 50 whole minutes from the clock, either
// way, is moved back one hour; 50 minutes and 59 seconds is not; another farm's never. The clock stands
// at whole seconds, as the answer does, at several times of the day.
TEST_F(ServicosNFe, RecebimentoDeUmaHoraForaSoAlemDe50Minutos) {
    struct Caso {
        qint64 segundos;
        bool deslocado;
    } const casos[] = {{51 * 60, true},  {-51 * 60, true},  {50 * 60 + 59, false},
                       {50 * 60, false}, {-50 * 60, false}, {2 * 3600, true}};
    TNFeStatusServico& st = m_nfe.WebServices().StatusServico;
    for (const QTime hora : {QTime(14, 5, 9), QTime(0, 0, 1), QTime(9, 17, 33), QTime(23, 8, 0)}) {
        const QDateTime agora(QDate(2026, 3, 7), hora);
        m_relogio.definirAgora(agora);
        for (const Caso& c : casos) {
            // The shop's clock runs in the authority's zone: the answer's moment is that wall time.
            const QString recebido =
                agora.addSecs(c.segundos).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss-03:00"));
            SCOPED_TRACE(recebido.toStdString() + " / " + agora.toString(Qt::ISODate).toStdString());
            retorno::Contexto contexto;
            contexto.dhRecbto = recebido;
            const auto responder = [&](const QString& host) {
                Resposta r;
                r.retorno = retorno::StatusServico(107, QStringLiteral("Servico em Operacao"), contexto);
                m_sefaz.enfileirar(QStringLiteral("NFeStatusServico4"), r);
                st.HostAjusteHorario = host;
                EXPECT_TRUE(st.Executar());
                return st.dhRecbto;
            };
            const TDateTime comoVeio = responder(QStringLiteral("outra.fazenda.gov.br"));
            const TDateTime lido = responder(QStringLiteral("127.0.0.1"));
            EXPECT_EQ(std::llround((comoVeio - lido) * 24 * 3600), c.deslocado ? 3600 : 0) << c.segundos;
        }
    }
}

TEST_F(ServicosNFe, NFCeSincronaAutorizada) {
    m_nfe.Configuracoes().Geral().SetModeloDF(TpcnModeloDF::moNFCe);
    NotaFiscal& n = NovaNota(m_nfe, 65, 45, 3);
    // Asked asynchronous, an NFC-e still goes synchronous.
    ASSERT_TRUE(m_nfe.Enviar(QStringLiteral("1"), false, false));
    TNFeRecepcao& env = m_nfe.WebServices().Enviar;
    EXPECT_EQ(env.cStat, 100);
    EXPECT_FALSE(env.Protocolo.isEmpty());
    EXPECT_EQ(n.NFe().procNFe.nProt, env.Protocolo);
    conferirAutorizada(n);
    // The QR code and the consultation address went inside the signed note.
    EXPECT_TRUE(
        n.XMLOriginal().contains("<qrCode><![CDATA[https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=" +
                                 n.NumID() + "|2|2|1|") ||
        n.XMLOriginal().contains(
            "<qrCode>https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=" + n.NumID() + "|2|2|1|"));
    EXPECT_TRUE(n.XMLOriginal().contains(
        "<urlChave>https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica"
        "</urlChave>"));
    const QList<Pedido> pedidos = m_sefaz.pedidos(QStringLiteral("NFeAutorizacao4"));
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].Campo(QStringLiteral("indSinc")), "1");
    EXPECT_TRUE(m_sefaz.pedidos(QStringLiteral("NFeRetAutorizacao4")).isEmpty());
    // The stored note is the nfeProc under its key.
    const QString arquivo = n.NomeArquivoCompleto();
    EXPECT_TRUE(readFile(arquivo).contains("<nfeProc")) << arquivo.toStdString();
    EXPECT_TRUE(salvos().contains(QStringLiteral("1-env-lot.xml")));
    EXPECT_TRUE(salvos().contains(QStringLiteral("1-pro-lot.xml")));

    // Two NFC-e in one batch are refused with the count.
    NovaNota(m_nfe, 65, 46, 1);
    EXPECT_EQ(falha([&] { m_nfe.WebServices().EnviaNFe(QStringLiteral("2"), true); }),
              "ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade atual: 2");
}

// Three notes sent asynchronously: the receipt is still in processing, then processed with one
// rejection. The two authorised notes get their nfeProc; the third is listed.
TEST_F(ServicosNFe, LoteAssincronoComUmaRejeicao) {
    for (int i = 1; i <= 3; ++i)
        NovaNota(m_nfe, 55, 100 + i, 2);
    m_nfe.NotasFiscais().AssinarTodas();
    QStringList chaves, digests;
    for (const auto& n : m_nfe.NotasFiscais()) {
        chaves << n->NumID();
        digests << n->NFe().signature.DigestValue;
    }
    int consultas = 0;
    m_sefaz.roteiro(QStringLiteral("NFeRetAutorizacao4"), [&](const Pedido& p) {
        Resposta r;
        const QString nRec = p.Campo(QStringLiteral("nRec"));
        if (++consultas == 1) {
            r.retorno = retorno::RetConsReciNFe(nRec, 105, QStringLiteral("Lote em processamento"), {});
            return r;
        }
        r.retorno = retorno::RetConsReciNFe(
            nRec, 104, QStringLiteral("Lote processado"),
            {retorno::ProtNFe(chaves[0], 100, QStringLiteral("Autorizado o uso da NF-e"), "135260000000101",
                              digests[0]),
             retorno::ProtNFe(chaves[1], 100, QStringLiteral("Autorizado o uso da NF-e"), "135260000000102",
                              digests[1]),
             retorno::ProtNFe(chaves[2], 302, QStringLiteral("Rejeição: Uso Denegado"), {}, {})});
        return r;
    });
    m_nfe.Configuracoes().WebServices().SetAguardarConsultaRet(3000);
    const qint64 antes = m_relogio.agora().toMSecsSinceEpoch();
    ASSERT_TRUE(m_nfe.Enviar(QStringLiteral("7"), false, false));
    EXPECT_EQ(m_nfe.WebServices().Enviar.cStat, 103);
    TNFeRetRecepcao& ret = m_nfe.WebServices().Retorno;
    EXPECT_EQ(ret.Consultas, 2);
    EXPECT_EQ(ret.cStat, 100);
    EXPECT_EQ(ret.Protocolo, "135260000000101");
    EXPECT_EQ(ret.Msg, "Nota(s) não confirmadas:\r\n103->302-Rejeição: Uso Denegado\r\n");
    // The first wait, then one interval: on the injected clock, no real sleep.
    EXPECT_EQ(m_relogio.agora().toMSecsSinceEpoch() - antes, 4000);
    EXPECT_EQ(m_status.first(), TStatusNFe::stNFeRecepcao);
    EXPECT_TRUE(m_status.contains(TStatusNFe::stNFeRetRecepcao));
    EXPECT_EQ(m_status.last(), TStatusNFe::stNFeOcioso);

    const QList<Pedido> envios = m_sefaz.pedidos(QStringLiteral("NFeAutorizacao4"));
    ASSERT_EQ(envios.size(), 1);
    EXPECT_EQ(envios[0].Campo(QStringLiteral("indSinc")), "0");
    EXPECT_EQ(retorno::NotasDoLote(envios[0].dados).size(), 3);
    conferirAutorizada(m_nfe.NotasFiscais()[0]);
    conferirAutorizada(m_nfe.NotasFiscais()[1]);
    EXPECT_FALSE(m_nfe.NotasFiscais()[2].Confirmada());
    EXPECT_EQ(m_nfe.NotasFiscais()[2].cStat(), 302);
    EXPECT_FALSE(m_nfe.NotasFiscais()[2].XMLOriginal().contains("<nfeProc"));

    // The first note loaded a second time: the next Clear strips the protocol from both.
    NotaFiscal& copia = m_nfe.NotasFiscais().Add();
    copia.NFe().infNFe.ID = m_nfe.NotasFiscais()[0].NFe().infNFe.ID;
    copia.NFe().procNFe.nProt = QStringLiteral("135260000000101");
    copia.NFe().procNFe.cStat = 100;
    ret.Clear();
    for (int i : {0, 3}) {
        EXPECT_TRUE(m_nfe.NotasFiscais()[i].NFe().procNFe.nProt.isEmpty()) << i;
        EXPECT_EQ(m_nfe.NotasFiscais()[i].cStat(), 0) << i;
    }
}

// Through the integrator, the receipt names its method as it is, without the homologation mark.
TEST_F(ServicosNFe, ReciboPeloIntegradorSemMarcaDeHomologacao) {
    struct Recibo : TNFeRecibo {
        using TNFeRecibo::DefinirDadosIntegrador;
        using TNFeRecibo::TNFeRecibo;
    };
    TMcIntegrador integrador;
    m_nfe.SetIntegrador(&integrador);
    ASSERT_EQ(m_nfe.Configuracoes().WebServices().AmbienteCodigo(), 2);
    Recibo r(m_nfe, m_nfe.NotasFiscais());
    r.DefinirDadosIntegrador();
    m_nfe.SetIntegrador(nullptr);
    EXPECT_EQ(integrador.NomeMetodo(), QStringLiteral("NfeRetAutorizacaoLote12"));
}

// Answers sent escaped as text are decoded once and read as the plain ones: the status, the batch and
// its receipt (an escaped 104 with the authorised protocol) and the consultation.
TEST_F(ServicosNFe, RespostasEscapadasLidasComoAsOutras) {
    m_sefaz.reescrever({}, [](const Pedido&, const QByteArray& r) {
        return QByteArray(r).replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
    });
    TNFeStatusServico& st = m_nfe.WebServices().StatusServico;
    ASSERT_TRUE(st.Executar()) << st.Msg.toStdString();
    EXPECT_EQ(st.cStat, 107);

    NotaFiscal& n = NovaNota(m_nfe, 55, 611, 1);
    ASSERT_TRUE(m_nfe.Enviar(QStringLiteral("8"), false, false));
    EXPECT_EQ(m_nfe.WebServices().Enviar.cStat, 103);
    EXPECT_EQ(m_nfe.WebServices().Retorno.cStat, 100);
    conferirAutorizada(n);

    TNFeConsulta& con = m_nfe.WebServices().Consulta;
    ASSERT_TRUE(m_nfe.Consultar());
    EXPECT_EQ(con.cStat, 100);
    EXPECT_EQ(con.Protocolo, n.NFe().procNFe.nProt);
    m_sefaz.reescrever({}, nullptr);
}

// A batch answered only "in processing" up to the last retry fails with the answer's reason.
TEST_F(ServicosNFe, ReciboSempreEmProcessamento) {
    NovaNota(m_nfe, 55, 201, 1);
    m_nfe.Configuracoes().WebServices().SetTentativas(2);
    m_sefaz.roteiro(QStringLiteral("NFeRetAutorizacao4"), [](const Pedido& p) {
        Resposta r;
        r.retorno = retorno::RetConsReciNFe(p.Campo(QStringLiteral("nRec")), 105,
                                            QStringLiteral("Lote em processamento"), {});
        return r;
    });
    EXPECT_EQ(falha([&] { m_nfe.Enviar(QStringLiteral("1"), false, false); }), "Lote em processamento");
    EXPECT_EQ(m_sefaz.pedidos(QStringLiteral("NFeRetAutorizacao4")).size(), 3);
    EXPECT_EQ(m_nfe.Status(), TStatusNFe::stNFeOcioso);
}

TEST_F(ServicosNFe, RejeicaoSincronaEDigestDiferente) {
    NotaFiscal& n = NovaNota(m_nfe, 55, 301, 1);
    n.Assinar();
    const QString chave = n.NumID();
    const QString digest = n.NFe().signature.DigestValue;

    Resposta r;
    r.retorno =
        retorno::RetEnviNFe(104, QStringLiteral("Lote processado"),
                            retorno::ProtNFe(chave, 539,
                                             QStringLiteral("Rejeição: Duplicidade de NF-e, com diferença na "
                                                            "Chave de Acesso"),
                                             {}, {}),
                            {});
    m_sefaz.enfileirar(QStringLiteral("NFeAutorizacao4"), r);
    EXPECT_EQ(falha([&] { m_nfe.Enviar(QStringLiteral("1"), false, true); }),
              "Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso");
    EXPECT_EQ(m_nfe.WebServices().Enviar.cStat, 539);
    EXPECT_FALSE(n.Confirmada());
    EXPECT_FALSE(n.XMLOriginal().contains("<nfeProc"));

    // A digest that differs only in letter case is another digest.
    QString outro = digest;
    for (QChar& c : outro)
        if (c.isLetter()) {
            c = c.isUpper() ? c.toLower() : c.toUpper();
            break;
        }
    ASSERT_NE(outro, digest);
    r.retorno = retorno::RetEnviNFe(
        104, QStringLiteral("Lote processado"),
        retorno::ProtNFe(chave, 100, QStringLiteral("Autorizado o uso da NF-e"), "135260000000301", outro),
        {});
    m_sefaz.enfileirar(QStringLiteral("NFeAutorizacao4"), r);
    EXPECT_EQ(falha([&] { m_nfe.Enviar(QStringLiteral("2"), false, true); }),
              "DigestValue do documento " + chave + " não confere.");
    EXPECT_FALSE(n.Confirmada());
}

// The synchronous log tells the protocol's status, 0 and nothing when the answer holds none; the batch's
// status stays the service's result and the reason of the failure.
TEST_F(ServicosNFe, LogSincronoComOStatusDoProtocolo) {
    NotaFiscal& n = NovaNota(m_nfe, 55, 311, 1);
    // Signed first, so the protocol names the note's key as its layout asks.
    n.Assinar();
    const QString duplicidade =
        QStringLiteral("Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso");
    const struct {
        int cStatLote;
        const char* motivoLote;
        int cStatProtocolo;
        const char* linhas;
        int cStat;
    } casos[] = {
        {104, "Lote processado", 539,
         "Status Código: 539 \r\nStatus Descrição: Rejeição: Duplicidade de NF-e, com diferença na Chave de "
         "Acesso \r\n",
         539},
        {225, "Rejeição: Falha no Schema XML do lote de NFe", 0,
         "Status Código: 0 \r\nStatus Descrição:  \r\n", 225},
    };
    int lote = 0;
    for (const auto& c : casos) {
        Resposta r;
        const QString motivo = QString::fromUtf8(c.motivoLote);
        r.retorno = retorno::RetEnviNFe(
            c.cStatLote, motivo,
            c.cStatProtocolo ? retorno::ProtNFe(n.NumID(), c.cStatProtocolo, duplicidade, {}, {})
                             : QByteArray(),
            {});
        m_sefaz.enfileirar(QStringLiteral("NFeAutorizacao4"), r);
        QStringList log;
        m_nfe.OnGerarLog = [&](const QString& linha, bool&) { log << linha; };
        const QString erro = falha([&] { m_nfe.Enviar(QString::number(++lote), false, true); });
        EXPECT_EQ(erro, c.cStatProtocolo ? duplicidade : motivo);
        EXPECT_EQ(m_nfe.WebServices().Enviar.cStat, c.cStat);
        EXPECT_FALSE(log.filter(QString::fromUtf8(c.linhas)).isEmpty()) << log.join(u'|').toStdString();
    }
}

// Asked synchronously, the authority answered "received" with a receipt: the note may be authorised,
// so the receipt is polled as for an asynchronous send.
TEST_F(ServicosNFe, SincronoRespondido103ConsultaORecibo) {
    NotaFiscal& n = NovaNota(m_nfe, 55, 401, 1);
    Resposta r;
    r.retorno = retorno::RetEnviNFe(103, QStringLiteral("Lote recebido com sucesso"), {},
                                    QStringLiteral("351000000000401"));
    m_sefaz.enfileirar(QStringLiteral("NFeAutorizacao4"), r);
    m_sefaz.roteiro(QStringLiteral("NFeRetAutorizacao4"), [&](const Pedido& p) {
        Resposta a;
        EXPECT_EQ(p.Campo(QStringLiteral("nRec")), "351000000000401");
        a.retorno = retorno::RetConsReciNFe(
            p.Campo(QStringLiteral("nRec")), 104, QStringLiteral("Lote processado"),
            {retorno::ProtNFe(n.NumID(), 100, QStringLiteral("Autorizado o uso da NF-e"), "135260000000401",
                              n.NFe().signature.DigestValue)});
        return a;
    });
    ASSERT_TRUE(m_nfe.Enviar(QStringLiteral("1"), false, true));
    EXPECT_EQ(m_sefaz.pedidos(QStringLiteral("NFeRetAutorizacao4")).size(), 1);
    EXPECT_EQ(n.NFe().procNFe.nProt, "135260000000401");
    conferirAutorizada(n);
    // The synchronous answer is filed under its receipt.
    EXPECT_TRUE(salvos().contains(QStringLiteral("351000000000401-pro-rec.xml")))
        << salvos().join(' ').toStdString();
}

// The zipped body: Base64 of a gzip stream that gzip itself opens and whose content the schema accepts.
TEST_F(ServicosNFe, LoteZipado) {
    NovaNota(m_nfe, 55, 501, 2);
    ASSERT_TRUE(m_nfe.Enviar(QStringLiteral("1"), false, true, true));
    const QList<Pedido> pedidos = m_sefaz.pedidos(QStringLiteral("NFeAutorizacao4"));
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].elementoCorpo, "nfeDadosMsgZip");
    EXPECT_TRUE(pedidos[0].acao.endsWith("/nfeAutorizacaoLoteZIP")) << pedidos[0].acao.toStdString();

    const QRegularExpression corpo(QStringLiteral("<nfeDadosMsgZip[^>]*>([^<]*)</nfeDadosMsgZip>"));
    const QString base64 = corpo.match(QString::fromUtf8(pedidos[0].envelope)).captured(1);
    ASSERT_FALSE(base64.isEmpty());
    const QString gz = artifactsDir(QStringLiteral("soap/zip")) + QStringLiteral("/enviNFe.xml.gz");
    writeFile(gz, QByteArray::fromBase64(base64.toLatin1()));
    QFile::remove(artifactsDir(QStringLiteral("soap/zip")) + QStringLiteral("/enviNFe.xml"));
    QByteArray saida;
    ASSERT_EQ(rodarPrograma("gzip", {"-dkf", gz}, &saida), 0) << saida.toStdString();
    const QString xml = artifactsDir(QStringLiteral("soap/zip")) + QStringLiteral("/enviNFe.xml");
    EXPECT_TRUE(readFile(xml).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><enviNFe"));
    EXPECT_TRUE(SchemaConfere(xml, schemasDir() + "/nfe/enviNFe_v4.00.xsd"));
    conferirAutorizada(m_nfe.NotasFiscais()[0]);
}

QByteArray procEvento(const QString& chave, const QString& tpEvento, const QString& nProt) {
    const QByteArray ns = kNs.toUtf8();
    const QByteArray id = "ID" + tpEvento.toUtf8() + chave.toUtf8() + "01";
    retorno::Evento e;
    e.chave = chave;
    e.tpEvento = tpEvento.toInt();
    e.nProt = nProt;
    // Signed by its author, as the authority keeps it.
    return ProcEventoAssinado(
        "<evento versao=\"1.00\" xmlns=\"" + ns + "\"><infEvento Id=\"" + id +
            "\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>" + chave.toUtf8() +
            "</chNFe><dhEvento>2026-03-10T10:00:00-03:00</dhEvento><tpEvento>" + tpEvento.toUtf8() +
            "</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">"
            "<descEvento>Cancelamento</descEvento><nProt>135260000000001</nProt><xJust>Cliente desistiu da "
            "compra</xJust></detEvento></infEvento></evento>",
        retorno::RetEvento(e));
}

// The consultation after an authorisation (100), an old-style cancellation (101) and a cancellation
// event (101 with the event's 135): the protocol that decides, the note's nfeProc, and the event files one
// by one. A 135 at the answer's root is an event's status, no situation of the note: it decides nothing.
TEST_F(ServicosNFe, ConsultaProtocolo) {
    TConfiguracoesNFe& c = m_nfe.Configuracoes();
    NotaFiscal& n = NovaNota(m_nfe, 55, 601, 1);
    ASSERT_TRUE(m_nfe.Enviar(QStringLiteral("1"), false, true));
    const QString chave = n.NumID();
    const QByteArray prot = m_sefaz.autorizadas().value(chave);
    const QString nProt = n.NFe().procNFe.nProt;
    const QString assinado = n.XMLOriginal().mid(n.XMLOriginal().indexOf("<NFe"));

    // 100: the authorisation protocol; no events, no NFeDFe file. The authority's text is logged as
    // written, a "%1" in it included.
    TNFeConsulta& con = m_nfe.WebServices().Consulta;
    QStringList log;
    m_nfe.OnGerarLog = [&](const QString& linha, bool&) { log << linha; };
    m_sefaz.reescrever(QStringLiteral("NFeConsultaProtocolo4"), [](const Pedido&, const QByteArray& r) {
        return xml::TrocarTexto(r, QStringLiteral("xMotivo"), QStringLiteral("Autorizado o uso 100%1"), true);
    });
    ASSERT_TRUE(m_nfe.Consultar());
    m_sefaz.reescrever(QStringLiteral("NFeConsultaProtocolo4"), nullptr);
    m_nfe.OnGerarLog = nullptr;
    EXPECT_TRUE(log.join(u'\n').contains(QStringLiteral("Status Descrição: Autorizado o uso 100%1 \r\n") +
                                         QStringLiteral("UF: SP \r\n")))
        << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.join(u'\n').contains(QStringLiteral("Protocolo: ") + nProt + QStringLiteral(" \r\n")))
        << log.join(u'\n').toStdString();
    EXPECT_EQ(con.cStat, 100);
    EXPECT_EQ(con.Protocolo, nProt);
    conferirAutorizada(n);
    EXPECT_TRUE(QDir(m_pasta.path()).entryList({QStringLiteral("*-NFeDFe.xml")}, QDir::Files).isEmpty());

    // 135 at the root, though with this note's cancellation event: nothing is decided, the note and its
    // folders stay as they were.
    c.Arquivos().SetSalvarEvento(true);
    c.Arquivos().SetPathEvento(m_pasta.file(QStringLiteral("eventos")));
    Resposta r;
    const auto comCancelamento = [&](int cStat, const QString& xMotivo) {
        r.retorno = retorno::RetConsSitNFe(
            chave, cStat, xMotivo, prot,
            {procEvento(chave, QStringLiteral("110111"), QStringLiteral("135260000009999"))});
        m_sefaz.enfileirar(QStringLiteral("NFeConsultaProtocolo4"), r);
    };
    // This note's cancellation listed with another note's registration: it decides nothing, was never
    // checked as this note's, and is not written.
    r.retorno = retorno::RetConsSitNFe(
        chave, 100, QStringLiteral("Autorizado o uso da NF-e"), prot,
        {QByteArray(procEvento(chave, QStringLiteral("110111"), QStringLiteral("135260000009999")))
             .replace(chave.toUtf8() + "</chNFe><tpEvento>",
                      amostras::ChaveReferenciada().toUtf8() + "</chNFe><tpEvento>")});
    m_sefaz.enfileirar(QStringLiteral("NFeConsultaProtocolo4"), r);
    m_nfe.Consultar({}, true);
    EXPECT_EQ(con.Protocolo, nProt);
    EXPECT_FALSE(QDir(m_pasta.file(QStringLiteral("eventos"))).exists());
    EXPECT_TRUE(QDir(m_pasta.path()).entryList({QStringLiteral("*-NFeDFe.xml")}, QDir::Files).isEmpty());

    comCancelamento(135, QStringLiteral("Evento registrado e vinculado a NF-e"));
    EXPECT_FALSE(m_nfe.Consultar({}, true));
    EXPECT_EQ(con.cStat, 135);
    EXPECT_EQ(con.Protocolo, nProt);
    EXPECT_EQ(n.NFe().procNFe.cStat, 100);
    EXPECT_FALSE(QDir(m_pasta.file(QStringLiteral("eventos"))).exists());

    // 101 with the cancellation event: the event's protocol decides; with saving of events on, the event
    // file is written under its 52-digit id and the NFeDFe joins the note and its events.
    comCancelamento(101, QStringLiteral("Cancelamento de NF-e homologado"));
    ASSERT_TRUE(m_nfe.Consultar({}, true));
    EXPECT_EQ(con.cStat, 101);
    EXPECT_EQ(con.Protocolo, "135260000009999");
    EXPECT_EQ(n.NFe().procNFe.cStat, 101);
    // Each event whole: the request with its detail and the authority's answer.
    ASSERT_EQ(con.procEventoNFe->Count(), 1);
    const TRetEventoNFe& ev = con.procEventoNFe->Items(0)->RetEventoNFe;
    EXPECT_EQ(ev.infEvento.tpEvento, TMcTipoEvento::teCancelamento);
    EXPECT_EQ(ev.infEvento.detEvento.xJust, "Cliente desistiu da compra");
    EXPECT_EQ(ev.infEvento.detEvento.nProt, "135260000000001");
    ASSERT_EQ(ev.retEvento.Count(), 1);
    EXPECT_EQ(ev.retEvento.Items(0)->RetInfEvento.nProt, "135260000009999");
    const QString nomeEvento = QStringLiteral("110111") + chave + QStringLiteral("01-procEventoNFe.xml");
    const QString evento = m_pasta.file(QStringLiteral("eventos/")) + nomeEvento;
    EXPECT_TRUE(QFile::exists(evento)) << evento.toStdString();
    EXPECT_TRUE(readFile(evento).contains("<retEvento"));
    writeFile(artifactsDir(QStringLiteral("events")) + u'/' + nomeEvento, readFile(evento));
    // Stored as the authority gave it: the author's signature still holds.
    EXPECT_TRUE(AssinaturaConfere(artifactsDir(QStringLiteral("events")) + u'/' + nomeEvento,
                                  {QStringLiteral("infEvento")}));
    EXPECT_EQ(QDir(m_pasta.path()).entryList({QStringLiteral("*-NFeDFe.xml")}, QDir::Files).size(), 1);
    // The stored file keeps the signed note as it was signed: the signature still holds.
    EXPECT_TRUE(n.XMLOriginal().contains(assinado.left(assinado.indexOf("</NFe>"))));
    conferirArquivo(n);

    // 101 with an old-style cancellation: its protocol decides.
    r.retorno =
        "<retConsSitNFe versao=\"4.00\" xmlns=\"" + kNs.toUtf8() +
        "\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>101</cStat><xMotivo>Cancelamento de "
        "NF-e homologado</xMotivo><cUF>35</cUF><dhRecbto>2026-03-10T11:00:00-03:00</dhRecbto><chNFe>" +
        chave.toUtf8() + "</chNFe>" + prot +
        "<retCancNFe versao=\"4.00\"><infCanc><tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>101</cStat>"
        "<xMotivo>Cancelamento homologado</xMotivo><cUF>35</cUF><chNFe>" +
        chave.toUtf8() +
        "</chNFe><dhRecbto>2026-03-10T11:00:00-03:00</dhRecbto><nProt>135260000007777</nProt></infCanc>"
        "</retCancNFe></retConsSitNFe>";
    m_sefaz.enfileirar(QStringLiteral("NFeConsultaProtocolo4"), r);
    ASSERT_TRUE(m_nfe.Consultar());
    EXPECT_EQ(con.cStat, 101);
    EXPECT_EQ(con.Protocolo, "135260000007777");
    EXPECT_EQ(n.NFe().procNFe.cStat, 101);

    // The authorisation again, its digest in other letter case: the consultation takes it as the note's
    // (the batch services refuse it).
    QByteArray outroCaso = prot;
    const QByteArray digest = n.NFe().signature.DigestValue.toUtf8();
    QByteArray trocado = digest;
    for (char& ch : trocado)
        if (std::isalpha(static_cast<unsigned char>(ch))) {
            ch = std::islower(static_cast<unsigned char>(ch)) ? char(std::toupper(ch))
                                                              : char(std::tolower(ch));
            break;
        }
    ASSERT_NE(trocado, digest);
    ASSERT_TRUE(outroCaso.contains("<digVal>" + digest + "</digVal>"));
    outroCaso.replace("<digVal>" + digest + "</digVal>", "<digVal>" + trocado + "</digVal>");
    r.retorno = retorno::RetConsSitNFe(chave, 100, QStringLiteral("Autorizado o uso da NF-e"), outroCaso);
    m_sefaz.enfileirar(QStringLiteral("NFeConsultaProtocolo4"), r);
    EXPECT_NO_THROW(m_nfe.Consultar());
    EXPECT_EQ(con.Protocolo, nProt);

    // An answer about another key attaches nothing to the loaded note, and says so.
    r.retorno = retorno::RetConsSitNFe(
        chave, 100, QStringLiteral("Autorizado o uso da NF-e"),
        QByteArray(prot).replace(chave.toUtf8(), amostras::ChaveReferenciada().toUtf8()));
    m_sefaz.enfileirar(QStringLiteral("NFeConsultaProtocolo4"), r);
    const QString antes = n.XMLOriginal();
    EXPECT_TRUE(falha([&] { m_nfe.Consultar(); }).contains(QStringLiteral("não pertence")));
    EXPECT_EQ(n.XMLOriginal(), antes);

    // A key that is no key, and a sound key of another model (a CT-e's).
    const QString cte =
        MontarChaveAcesso(35, QStringLiteral("11222333000181"), 1, QDate(2026, 3, 10), 1, 1, 12345678, 57);
    ASSERT_TRUE(ValidarChaveAcesso(cte));
    for (const QString& k : {QStringLiteral("3524-0511"), cte})
        EXPECT_EQ(falha([&] { m_nfe.Consultar(k); }), "Chave \"" + k + "\" inválida.");
}

// Only a registered cancellation of this note, in the environment asked, decides a cancelled answer's
// protocol: another note's cancellation, a refused one or one of production leaves the authorisation's;
// the old cancellation group likewise. An answer 100 keeps the authorisation's protocol whatever
// cancellation it carries: the status and the protocol come from one source.
TEST_F(ServicosNFe, SoOCancelamentoDaNotaDecideAConsulta) {
    NotaFiscal& n = NovaNota(m_nfe, 55, 602, 1);
    ASSERT_TRUE(m_nfe.Enviar(QStringLiteral("1"), false, true));
    const QString chave = n.NumID();
    const QString nProt = n.NFe().procNFe.nProt;
    const QByteArray evento = procEvento(chave, QStringLiteral("110111"), QStringLiteral("135260000009999"));
    const QByteArray canc =
        "<retCancNFe versao=\"4.00\"><infCanc><tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>101</cStat>"
        "<xMotivo>Cancelamento homologado</xMotivo><cUF>35</cUF><chNFe>" +
        chave.toUtf8() +
        "</chNFe><dhRecbto>2026-03-10T11:00:00-03:00</dhRecbto><nProt>135260000007777</nProt></infCanc>"
        "</retCancNFe>";
    TNFeConsulta& con = m_nfe.WebServices().Consulta;
    for (const CasoEventoConsultado& caso :
         CasosEventoConsultado(QStringLiteral("chNFe"), amostras::ChaveReferenciada()))
        for (const bool antigo : {false, true})
            for (const int cStat : {101, 100}) {
                m_sefaz.reescrever(
                    QStringLiteral("NFeConsultaProtocolo4"), [&](const Pedido&, const QByteArray& r) {
                        const QByteArray grupo = antigo ? caso.reescrever(canc)
                                                        : xml::DentroDe(evento, "retEvento", caso.reescrever);
                        const QByteArray raiz =
                            xml::TrocarTexto(r, QStringLiteral("cStat"), QString::number(cStat), true);
                        return QByteArray(raiz).replace("</retConsSitNFe>", grupo + "</retConsSitNFe>");
                    });
                const std::string nome = std::string(caso.nome) + (antigo ? " (retCancNFe, " : " (evento, ") +
                                         std::to_string(cStat) + ")";
                ASSERT_TRUE(m_nfe.Consultar()) << nome;
                EXPECT_EQ(con.cStat, cStat) << nome;
                // The protocol stands with the answer's status: an answer 100 keeps the authorisation's.
                const QString esperado = !caso.decide || cStat == 100 ? nProt
                                         : antigo                     ? QStringLiteral("135260000007777")
                                                                      : QStringLiteral("135260000009999");
                EXPECT_EQ(con.Protocolo, esperado) << nome;
            }
    m_sefaz.reescrever(QStringLiteral("NFeConsultaProtocolo4"), nullptr);
}

// A consultation whose exchange fails, the authority down or silent past the time-out: the error
// reaches the caller, and the authorised note, its file and the folder stay as they were (only the
// request is kept, as for every exchange).
TEST_F(ServicosNFe, ConsultaSemRespostaNadaGuarda) {
    NotaFiscal& n = NovaNota(m_nfe, 55, 701, 1);
    ASSERT_TRUE(m_nfe.Enviar(QStringLiteral("1"), false, true));
    const QString xml = n.XMLOriginal();
    const QString nProt = n.NFe().procNFe.nProt;
    ConferirTrocaQueFalha(
        m_sefaz, QStringLiteral("NFeConsultaProtocolo4"), m_pasta.path(),
        [this](int ms) { m_nfe.Configuracoes().WebServices().SetTimeOut(ms); }, [this] { m_nfe.Consultar(); },
        [&] {
            EXPECT_EQ(n.XMLOriginal(), xml);
            EXPECT_EQ(n.NFe().procNFe.cStat, 100);
            EXPECT_EQ(n.NFe().procNFe.nProt, nProt);
        });
}

// A consultation rebuilds the processed note around the note as it was stored, not around one just
// validated and sent: that note is validated whole there, and one read back with a blank in a value is
// neither kept nor saved, the user told.
TEST_F(ServicosNFe, ConsultaNaoGuardaNotaGuardadaForaDoLeiaute) {
    NotaFiscal& n = NovaNota(m_nfe, 55, 702, 1);
    ASSERT_TRUE(m_nfe.Enviar(QStringLiteral("1"), false, true));
    const QString guardado =
        QString(n.XMLOriginal()).replace(QStringLiteral("<nNF>702</nNF>"), QStringLiteral("<nNF> 702</nNF>"));
    ASSERT_NE(guardado, n.XMLOriginal());
    n.SetXMLOriginal(guardado);
    EXPECT_TRUE(falha([&] { m_nfe.Consultar(); }).contains(QStringLiteral("não foi guardado")));
    EXPECT_EQ(n.XMLOriginal(), guardado);
    EXPECT_EQ(n.NFe().procNFe.cStat, 100);
}

// An answer without the expected element goes into the error text, but never the shop's CSC nor a
// token the answer might echo.
TEST_F(ServicosNFe, RespostaInesperadaSemSegredos) {
    QStringList log;
    m_nfe.OnGerarLog = [&](const QString& linha, bool&) { log << linha; };
    Resposta r;
    r.corpoBruto =
        "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
        "<soap:Body><outro><CSC>" +
        kCSC.toUtf8() + "</CSC><cToken>000001</cToken><eco>" + kCSC.toUtf8() +
        "</eco></outro></soap:Body></soap:Envelope>";
    m_sefaz.enfileirar(QStringLiteral("NFeStatusServico4"), r);
    const QString erro = falha([&] { m_nfe.WebServices().StatusServico.Executar(); });
    EXPECT_TRUE(erro.startsWith("Erro ao obter resposta do webservice.\r\n")) << erro.toStdString();
    EXPECT_TRUE(erro.contains("<outro>"));
    EXPECT_FALSE(erro.contains(kCSC));
    EXPECT_FALSE(erro.contains("000001"));
    EXPECT_FALSE(log.join('\n').contains(kCSC));
    EXPECT_EQ(m_nfe.Status(), TStatusNFe::stNFeOcioso);
}

// The stand-alone receipt query reports and leaves the notes alone.
TEST_F(ServicosNFe, ReciboAvulso) {
    NotaFiscal& n = NovaNota(m_nfe, 55, 701, 1);
    ASSERT_TRUE(m_nfe.Enviar(QStringLiteral("3"), false, false));
    const QString recibo = m_nfe.WebServices().Enviar.Recibo;
    ASSERT_FALSE(recibo.isEmpty());
    const QString nProt = n.NFe().procNFe.nProt;
    n.NFe().procNFe.nProt = QStringLiteral("outro");
    TNFeRecibo& rec = m_nfe.WebServices().Recibo;
    rec.Recibo = recibo;
    QList<TStatusNFe> antes = m_status;
    ASSERT_TRUE(rec.Executar());
    EXPECT_EQ(rec.cStat, 104);
    ASSERT_EQ(rec.Retorno->ProtDFe.Count(), 1);
    EXPECT_EQ(rec.Retorno->ProtDFe.GetItem(0)->nProt, nProt);
    EXPECT_EQ(n.NFe().procNFe.nProt, "outro");
    EXPECT_EQ(m_status.mid(antes.size()),
              (QList<TStatusNFe>{TStatusNFe::stNFeRecibo, TStatusNFe::stNFeOcioso}));
}

class ImpressoraTeste : public TMcDFeDANFeReport {
  public:
    void ImprimirDANFE(TNFe* nfe) override { impressas << nfe; }
    QList<TNFe*> impressas;
};

// Printing after a send takes only the authorised notes.
TEST_F(ServicosNFe, ImprimeSoAsAutorizadas) {
    ImpressoraTeste danfe;
    danfe.SetMcNFe(&m_nfe);
    NotaFiscal& a = NovaNota(m_nfe, 55, 801, 1);
    NotaFiscal& b = NovaNota(m_nfe, 55, 802, 1);
    m_sefaz.roteiro(QStringLiteral("NFeRetAutorizacao4"), [&](const Pedido& p) {
        Resposta r;
        r.retorno = retorno::RetConsReciNFe(
            p.Campo(QStringLiteral("nRec")), 104, QStringLiteral("Lote processado"),
            {retorno::ProtNFe(a.NumID(), 100, QStringLiteral("Autorizado o uso da NF-e"), "135260000000801",
                              a.NFe().signature.DigestValue),
             retorno::ProtNFe(b.NumID(), 302, QStringLiteral("Rejeição: Uso Denegado"), {}, {})});
        return r;
    });
    ASSERT_TRUE(m_nfe.Enviar(QStringLiteral("1"), true, false));
    EXPECT_EQ(danfe.impressas, QList<TNFe*>{&a.NFe()});
}

// A receipt answer's protocol is attached only to the note of its key, in the note's environment:
// one for the other environment or for a key outside the batch attaches nothing and is reported, and
// the rest of the batch still attaches.
TEST_F(ServicosNFe, ReciboSoAnexaOProtocoloQueConfere) {
    NotaFiscal& a = NovaNota(m_nfe, 55, 901, 1);
    NotaFiscal& b = NovaNota(m_nfe, 55, 902, 1);
    const QString estranha(44, u'9');
    retorno::Contexto producao;
    producao.tpAmb = 1;
    m_sefaz.roteiro(QStringLiteral("NFeRetAutorizacao4"), [&](const Pedido& p) {
        Resposta r;
        r.retorno = retorno::RetConsReciNFe(
            p.Campo(QStringLiteral("nRec")), 104, QStringLiteral("Lote processado"),
            {retorno::ProtNFe(a.NumID(), 100, QStringLiteral("Autorizado o uso da NF-e"), "135260000000901",
                              a.NFe().signature.DigestValue),
             retorno::ProtNFe(b.NumID(), 100, QStringLiteral("Autorizado o uso da NF-e"), "135260000000902",
                              b.NFe().signature.DigestValue, producao),
             retorno::ProtNFe(estranha, 100, QStringLiteral("Autorizado o uso da NF-e"), "135260000000903",
                              QStringLiteral("abc="))});
        return r;
    });
    const QString msg = falha([&] { m_nfe.Enviar(QStringLiteral("1"), false, false); });
    EXPECT_EQ(msg, "Ambiente do protocolo do documento " + b.NumID() +
                       " difere do ambiente do documento.\r\n" + "Protocolo da chave \"" + estranha +
                       "\" não pertence a nenhuma nota do lote.");
    EXPECT_TRUE(a.Confirmada());
    EXPECT_TRUE(a.XMLOriginal().contains("<nfeProc"));
    EXPECT_FALSE(b.Confirmada());
    EXPECT_TRUE(b.NFe().procNFe.nProt.isEmpty());
    EXPECT_FALSE(b.XMLOriginal().contains("<nfeProc"));
}

// ------------------------------------------------------------------ what a reception sends, as a family

// The NF-e's and the NFC-e's profiles of the suite every reception runs: a note written and signed here,
// read back from its text and sent by the batch service as it stands.
template <int Modelo> class PerfilEnvioNFe : public ServicosNFe {
  protected:
    QString assinado() {
        if (Modelo == 65)
            m_nfe.Configuracoes().Geral().SetModeloDF(TpcnModeloDF::moNFCe);
        NotaFiscal& n = NovaNota(m_nfe, Modelo, 71, 2);
        n.Assinar();
        const QString texto = n.XMLAssinado();
        m_nfe.NotasFiscais().Clear();
        return texto;
    }
    void carregar(const QString& texto) {
        m_nfe.NotasFiscais().Clear();
        ASSERT_TRUE(m_nfe.NotasFiscais().Add().LerXML(texto));
    }
    void enviar() { m_nfe.WebServices().EnviaNFe(QStringLiteral("1"), true); }
    AutoridadeFalsa& autoridade() { return m_sefaz; }
    QString raiz() { return QStringLiteral("NFe"); }
    QString processado() { return m_nfe.NotasFiscais()[0].XMLOriginal(); }
    QString esquemaProcessado() { return QStringLiteral("nfe/procNFe_v4.00.xsd"); }
    QString pasta() { return QStringLiteral("nfe"); }
    QString nome() { return Modelo == 65 ? QStringLiteral("nfce") : QStringLiteral("nfe"); }
    bool assinaturaConfere(const QString& arquivo) { return AssinaturaConfere(arquivo); }
    TMcDFe& componente() { return m_nfe; }
};

using PerfisEnvioNFe = ::testing::Types<PerfilEnvioNFe<55>, PerfilEnvioNFe<65>>;
INSTANTIATE_TYPED_TEST_SUITE_P(NFe, EnvioDoValidado, PerfisEnvioNFe);

#if MERCANTA_COM_TOKEN
INSTANTIATE_TYPED_TEST_SUITE_P(NFe, AssinaturaComToken, PerfisEnvioNFe);
#endif

} // namespace
