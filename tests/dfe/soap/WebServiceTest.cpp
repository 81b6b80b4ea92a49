// The SOAP base against the fake tax authority: the envelope as it travels, the SOAP action, the files
// beside each exchange, a silent server, HTTP errors, broken answers and the retry hook; and the other
// two transports (the component's OnTransmit and a linked integrator).
#include "dfe/integrador/McIntegrador.h"
#include "platform/dfeutil/McDateTime.h"
#include "tests/dfe/integrador/IntegradorFalso.h"
#include "tests/dfe/soap/StatusTeste.h"
#include "tests/dfe/xml/ImprimirQt.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTimeZone>

using namespace testsupport;
using namespace testsupport::sefaz;
using namespace soapteste;

namespace {

// Doubles as the namespace of the header and body elements in kEnvelope and, followed by
// "/nfeStatusServicoNF", as the SOAP action the tests expect.
const QByteArray kServico = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4";
// Must stay byte for byte what TStatusTeste::Pedido() builds, attribute order included, because
// the tests compare whole texts rather than parsed XML.
const QByteArray kPedido =
    "<consStatServ versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
    "<cUF>35</cUF><xServ>STATUS</xServ></consStatServ>";
// Built from kServico and kPedido, so it has to stay below them: objects at namespace scope in one
// source file are initialised in the order they are defined, and an earlier kEnvelope would read
// strings not yet constructed.
const QByteArray kEnvelope =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
    "<soap12:Header><nfeCabecMsg xmlns=\"" +
    kServico +
    "\"><cUF>35</cUF><versaoDados>4.00</versaoDados></nfeCabecMsg></soap12:Header><soap12:Body><nfeDadosMsg "
    "xmlns=\"" +
    kServico + "\">" + kPedido + "</nfeDadosMsg></soap12:Body></soap12:Envelope>";
// Time stamp that opens the name of each saved file. The expected names are fixed texts, so they
// hold only while the fixture's fake clock stands at 14:05:09 on 7 March 2026.
const QString kCarimbo = QStringLiteral("20260307140509");

// Each test gets its own clock, folder, fake authority, component and status service. Executar()
// on the service drives the exchange; the tests then look at three places: what the authority
// received, what was saved under "docs", and what the log handler collected.
class ServicoSoap : public ::testing::Test {
  protected:
    // Saving goes to a subfolder, so a test can delete "docs" between runs while the temporary
    // folder itself stays. Only the SOAP switch is turned on here; the round trip also finds the
    // plain documents, whose switch this fixture leaves at its default.
    void SetUp() override {
        Configurar(m_dfe, m_pasta.file(QStringLiteral("docs")));
        m_dfe.Configuracoes().WebServices().SetSalvar(true);
        // Answering through `tratado` decides how an error ends: left false, Executar() throws;
        // set true for a line starting with "ERRO: ", the error counts as handled and Executar()
        // returns false. Tests choose with m_tratarErros.
        m_dfe.OnGerarLog = [this](const QString& linha, bool& tratado) {
            m_log << linha;
            tratado = m_tratarErros && linha.startsWith(QLatin1String("ERRO: "));
        };
    }
    // Sorted by name so that lists compare directly: "-ped-sta-soap.xml" comes before
    // "-ped-sta.xml" because '-' sorts before '.'. A folder that was removed or not yet created
    // gives an empty list.
    QStringList salvos() const {
        return QDir(m_pasta.file(QStringLiteral("docs"))).entryList(QDir::Files, QDir::Name);
    }
    QByteArray salvo(const QString& nome) const {
        return readFile(m_pasta.file(QStringLiteral("docs/") + nome));
    }
    // Runs the service and turns its outcome into one text, so a single comparison checks both the
    // exception type and its message. Asking for a narrower E, such as the time-out exception,
    // makes another standard exception come back with a prefix and fail the comparison.
    template <class E = EMcDFeException> QString falha(TDFeWebService& ws) {
        try {
            ws.Executar();
        } catch (const E& e) {
            return e.Message();
        } catch (const std::exception& e) {
            return QStringLiteral("outra exceção: ") + QString::fromUtf8(e.what());
        }
        // A run that did not throw also yields a text, one that matches no expected message, so a
        // missing error shows up as a failed comparison.
        return QStringLiteral("sem exceção");
    }

    // Members are constructed in this order and destroyed in reverse. m_ws needs both m_dfe, which
    // it refers to as its owner, and m_sefaz, whose address it is given, so it must stay below
    // them.
    RelogioFalso m_relogio;
    TempDir m_pasta;
    AutoridadeNFe m_sefaz;
    TNFeTeste m_dfe;
    TStatusTeste m_ws{m_dfe, m_sefaz.url(QStringLiteral("NFeStatusServico4"))};
    QStringList m_log;
    bool m_tratarErros = false;
};

TEST_F(ServicoSoap, RoundTripThroughTheAuthority) {
    int transmitido = 0;
    // The hook runs inside Executar(), so its checks count only if it is called; the counter
    // compared with 1 below proves that it was, and just once.
    m_dfe.OnTransmitted = [&](const QString& xml, int http) {
        ++transmitido;
        EXPECT_EQ(xml.toUtf8(), kEnvelope);
        EXPECT_EQ(http, 200);
    };
    ASSERT_TRUE(m_ws.Executar());
    EXPECT_EQ(m_ws.cStat, 107);
    EXPECT_EQ(transmitido, 1);
    EXPECT_EQ(m_ws.execucoesFinalizadas, 1);

    const QList<Pedido> pedidos = m_sefaz.pedidos();
    ASSERT_EQ(pedidos.size(), 1);
    // Compared as the authority received it, so this also catches a change made between building
    // the envelope and sending it.
    EXPECT_EQ(pedidos[0].envelope, kEnvelope);
    EXPECT_EQ(pedidos[0].acao, kServico + "/nfeStatusServicoNF");
    // Only the beginning is compared, which leaves room for further parameters after the charset.
    EXPECT_TRUE(pedidos[0].tipoConteudo.startsWith("application/soap+xml; charset=utf-8"));
    // The subject comes from the client certificate the server saw, which shows that the A1
    // certificate was really presented in the TLS handshake.
    EXPECT_TRUE(pedidos[0].sujeitoCliente.contains("EMPRESA TESTE LTDA"));
    EXPECT_TRUE(m_sefaz.erros().isEmpty()) << m_sefaz.erros().join('\n').toStdString();

    // Request and answer, each as document and as SOAP envelope, under the time stamp.
    EXPECT_EQ(salvos(), (QStringList{kCarimbo + "-ped-sta-soap.xml", kCarimbo + "-ped-sta.xml",
                                     kCarimbo + "-sta-soap.xml", kCarimbo + "-sta.xml"}));
    // The request is built without an XML declaration; the saved document gains one, while the
    // body of the envelope carries the bare element.
    EXPECT_EQ(salvo(kCarimbo + "-ped-sta.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + kPedido);
    EXPECT_EQ(salvo(kCarimbo + "-ped-sta-soap.xml"), kEnvelope);
    EXPECT_TRUE(salvo(kCarimbo + "-sta.xml").contains("<cStat>107</cStat>"));
    EXPECT_TRUE(salvo(kCarimbo + "-sta-soap.xml").contains("Envelope"));
    // value(0) gives an empty string for an empty log, so a missing line fails this check instead
    // of stopping the program on a bad index.
    EXPECT_EQ(m_log.value(0), "Inicio TStatusTeste");
    EXPECT_TRUE(m_log.contains("cStat 107"));
}

TEST_F(ServicoSoap, FilesFollowTheTwoSaveSwitches) {
    struct Caso {
        bool geral, ws;
        QStringList arquivos;
    };
    // The general switch governs the plain documents and the web service switch the SOAP
    // envelopes, independently of each other. The fourth combination, both on, is what the round
    // trip test covers.
    const Caso casos[] = {
        {true, false, {kCarimbo + "-ped-sta.xml", kCarimbo + "-sta.xml"}},
        {false, true, {kCarimbo + "-ped-sta-soap.xml", kCarimbo + "-sta-soap.xml"}},
        {false, false, {}},
    };
    for (const Caso& c : casos) {
        // The fake clock stands still, so names repeat from run to run; without this a file left
        // by the previous case would pass for one of the current case.
        QDir(m_pasta.file(QStringLiteral("docs"))).removeRecursively();
        m_dfe.Configuracoes().Geral().SetSalvar(c.geral);
        m_dfe.Configuracoes().WebServices().SetSalvar(c.ws);
        ASSERT_TRUE(m_ws.Executar());
        EXPECT_EQ(salvos(), c.arquivos) << c.geral << c.ws;
    }
    // Without names nothing is saved.
    m_dfe.Configuracoes().Geral().SetSalvar(true);
    // The last case left the SOAP switch off, so the general one set above is what would write
    // files here; the empty folder is then due to the cleared names alone.
    m_ws.ArqEnv.clear();
    m_ws.ArqResp.clear();
    QDir(m_pasta.file(QStringLiteral("docs"))).removeRecursively();
    ASSERT_TRUE(m_ws.Executar());
    EXPECT_TRUE(salvos().isEmpty());
}

TEST_F(ServicoSoap, SilentServerEndsInTheTimeOutError) {
    m_dfe.Configuracoes().WebServices().SetTimeOut(300);
    Resposta muda;
    // The answer is held back for 1500 ms against a limit of 300 ms, a margin wide enough that a
    // slow machine does not turn the time-out into an answer.
    muda.atrasoMs = 1500;
    m_sefaz.enfileirar(QStringLiteral("NFeStatusServico4"), muda);
    // Even a retry asked by the event does not repeat a socket time-out.
    int eventos = 0;
    m_dfe.OnTransmitError = [&](int, int, const QString&, const QString&, const QString&, bool& retentar,
                                bool&) {
        ++eventos;
        retentar = true;
    };
    const QString esperado = QStringLiteral("Connection Time Out");
    // Asking for the time-out type matters: a general EMcDFeException with the same text would
    // come back prefixed and fail.
    EXPECT_EQ(falha<EMcDFeExceptionTimeOut>(m_ws), esperado);
    EXPECT_EQ(eventos, 1);
    // The closing step runs even though the transmission failed.
    EXPECT_EQ(m_ws.execucoesFinalizadas, 1);
    EXPECT_TRUE(m_log.contains("ERRO: " + esperado));
    // The request files are written before sending; a failed exchange writes no answer.
    EXPECT_EQ(salvos(), (QStringList{kCarimbo + "-ped-sta-soap.xml", kCarimbo + "-ped-sta.xml"}));
}

TEST_F(ServicoSoap, ServerErrorAndBrokenAnswer) {
    Resposta erro500;
    erro500.status = 500;
    erro500.corpoBruto = "falha interna";
    Resposta quebrada;
    quebrada.corpoBruto = "<html>quebrada";
    struct Caso {
        const char* nome;
        Resposta resposta;
        QString inicio;
        QStringList arquivos;
    };
    // The two failures part at the transport. With HTTP 500 the exchange itself fails, so only the
    // request pair is on disk. The broken answer arrives normally and fails later in
    // TratarResposta, which finds no retConsStatServ element, leaves RetWS empty and lets
    // ConferirRespostaVazia raise the error with the received text appended.
    const Caso casos[] = {
        {"500",
         erro500,
         QStringLiteral("Erro Interno: 0\r\nErro HTTP: 500\r\nURL: ") +
             m_sefaz.url(QStringLiteral("NFeStatusServico4")),
         {kCarimbo + "-ped-sta-soap.xml", kCarimbo + "-ped-sta.xml"}},
        // The answer files follow every exchange that returned, even when reading it fails.
        {"quebrada",
         quebrada,
         QStringLiteral("Erro ao obter resposta do webservice.\r\n<html>quebrada"),
         {kCarimbo + "-ped-sta-soap.xml", kCarimbo + "-ped-sta.xml", kCarimbo + "-sta-soap.xml",
          kCarimbo + "-sta.xml"}},
    };
    // With the SOAP switch already on from SetUp, both pairs of files can appear, so a missing
    // answer file is due to the failure and not to a setting.
    m_dfe.Configuracoes().Geral().SetSalvar(true);
    for (const Caso& c : casos) {
        QDir(m_pasta.file(QStringLiteral("docs"))).removeRecursively();
        m_sefaz.enfileirar(QStringLiteral("NFeStatusServico4"), c.resposta);
        const QString msg = falha(m_ws);
        // Only the start is fixed: the error code, the HTTP status and the URL, or the received
        // text. What may follow is left open.
        EXPECT_TRUE(msg.startsWith(c.inicio)) << c.nome << ": " << msg.toStdString();
        EXPECT_EQ(salvos(), c.arquivos) << c.nome;
    }
    // Reads the file of the last case, since the folder is emptied at the start of each round. The
    // answer came without a declaration and the saved file has one, with the malformed text kept
    // as it was.
    EXPECT_EQ(salvo(kCarimbo + "-sta-soap.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><html>quebrada");
}

TEST_F(ServicoSoap, RetryAndHandledThroughTheTransmitErrorEvent) {
    Resposta erro500;
    erro500.status = 500;
    erro500.corpoBruto = "falha";
    QList<int> codigos;
    bool tratar = false;
    m_dfe.OnTransmitError = [&](int http, int, const QString& url, const QString& dados, const QString& acao,
                                bool& retentar, bool& tratado) {
        codigos << http;
        EXPECT_EQ(url, m_ws.URL);
        EXPECT_EQ(dados.toUtf8(), kEnvelope);
        EXPECT_EQ(acao.toUtf8(), kServico + "/nfeStatusServicoNF");
        // The status is added before this test, so the first failure gives size 1 and the second
        // size 2, both below 3 and both retried. The third request finds the queue of errors used
        // up and is answered: two events, three requests. Once `tratar` is true no retry is asked
        // for.
        retentar = !tratar && codigos.size() < 3;
        tratado = tratar;
    };
    // Two failures, then the authority answers: the whole exchange runs again with fresh texts.
    m_sefaz.enfileirar(QStringLiteral("NFeStatusServico4"), erro500);
    m_sefaz.enfileirar(QStringLiteral("NFeStatusServico4"), erro500);
    EXPECT_TRUE(m_ws.Executar());
    EXPECT_EQ(codigos, (QList<int>{500, 500}));
    EXPECT_EQ(m_sefaz.pedidos().size(), 3);

    // Only handled: the exchange ends quietly with no answer, which the answer reader then refuses.
    tratar = true;
    m_sefaz.enfileirar(QStringLiteral("NFeStatusServico4"), erro500);
    // Nothing was received, so the message ends here, without the line break and the answer text
    // that a broken answer adds.
    EXPECT_EQ(falha(m_ws), "Erro ao obter resposta do webservice.");

    // The log handler taking the error: no exception, and the call reports failure.
    m_tratarErros = true;
    // `tratar` is still true, so the transmission error is again swallowed by the event; what
    // reaches the log handler is the answer reader's complaint about the empty answer.
    m_sefaz.enfileirar(QStringLiteral("NFeStatusServico4"), erro500);
    EXPECT_FALSE(m_ws.Executar());
    // One for each call of Executar(): the first, with its two retries inside, counts once, then
    // the run that threw and the run that returned false.
    EXPECT_EQ(m_ws.execucoesFinalizadas, 3);
}

TEST_F(ServicoSoap, DefinitionsAndEnvelopeThroughOnTransmit) {
    QByteArray enviado;
    QString acaoEnviada;
    int codigoInterno = 0;
    // Setting this event replaces the HTTP transport: the handler receives the envelope and fills
    // in the answer, the HTTP status and an internal code. The answer needs no SOAP wrapping here,
    // because TStatusTeste finds its element by searching the text. `codigoInterno` is captured by
    // reference, so the test can change it between runs.
    m_dfe.OnTransmit = [&](const QString& dados, const QString&, const QString& acao, const QString&,
                           QString& resposta, int& http, int& interno) {
        enviado = dados.toUtf8();
        acaoEnviada = acao;
        resposta = QString::fromUtf8(retorno::StatusServico(107, QStringLiteral("Servico em Operacao")));
        http = 200;
        interno = codigoInterno;
    };
    // "*" calls without an action; no header element, no Header.
    m_ws.Acao = QStringLiteral("*");
    m_ws.ElementoCabecalho.clear();
    ASSERT_TRUE(m_ws.Executar());
    EXPECT_TRUE(acaoEnviada.isEmpty());
    EXPECT_FALSE(enviado.contains("Header"));
    EXPECT_TRUE(enviado.contains("<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                 "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                                 "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"));
    // Confirms that the event took the place of the request instead of running beside it.
    EXPECT_TRUE(m_sefaz.pedidos().isEmpty());

    // An internal error code from the event is a transmission error.
    codigoInterno = 5;
    EXPECT_EQ(falha(m_ws), "Erro ao Transmitir");
    // Back to zero, so that the next failure can come only from the empty action.
    codigoInterno = 0;

    // An empty action after the definitions is refused, naming the class.
    m_ws.Acao.clear();
    EXPECT_EQ(falha(m_ws), "SoapAction não definido para: TStatusTeste");
    EXPECT_EQ(m_ws.execucoesFinalizadas, 2); // not after a failed preparation
}

// A service whose envelope is built by hand, as a descendant may.
class EnvelopeProprio : public TStatusTeste {
  public:
    using TStatusTeste::TStatusTeste;
    // Public so that a test can set another envelope before each run.
    QByteArray Envelope;

  protected:
    // Replaces the assembly from header, version and message data, so the bytes given reach the
    // sending step with nothing else around them.
    void DefinirEnvelopeSoap() override { EnvelopeSoap = Envelope; }
};

TEST_F(ServicoSoap, SignedContentIsNeverReencoded) {
    QByteArray enviado;
    m_dfe.OnTransmit = [&](const QString& dados, const QString&, const QString&, const QString&,
                           QString& resposta, int&, int&) {
        enviado = dados.toUtf8();
        resposta = QString::fromUtf8(retorno::StatusServico(107, QStringLiteral("ok")));
    };
    // The address is only a placeholder to satisfy the URL definition; OnTransmit handles the
    // exchange and nothing connects to it.
    EnvelopeProprio ws(m_dfe, QStringLiteral("https://127.0.0.1:1/x"));
    struct Caso {
        QByteArray envelope;
        QByteArray enviado;
    };
    // The declaration is added only to an envelope that has neither a signature nor a declaration
    // of its own. Signed text goes out untouched, and an existing declaration keeps even its
    // lower-case "utf-8" and is not doubled.
    const Caso casos[] = {
        {"<e><Signature/></e>", "<e><Signature/></e>"},
        {"<e/>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><e/>"},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?><e/>", "<?xml version=\"1.0\" encoding=\"utf-8\"?><e/>"},
    };
    for (const Caso& c : casos) {
        ws.Envelope = c.envelope;
        ASSERT_TRUE(ws.Executar());
        EXPECT_EQ(enviado, c.enviado);
    }
    // Another MIME type than XML is sent as built.
    ws.MimeType = QStringLiteral("application/json");
    // As XML this text would have been given a declaration, like "<e/>" above; the other MIME type
    // is what prevents it.
    ws.Envelope = "{}";
    ASSERT_TRUE(ws.Executar());
    EXPECT_EQ(enviado, "{}");
}

TEST_F(ServicoSoap, ExpiredCertificateSendsNothing) {
    const QString pem =
        certificadoA1(QStringLiteral("cliente")).replace(QStringLiteral(".pfx"), QStringLiteral(".pem"));
    // openssl prints one line of the form "notAfter=<date> GMT"; the section after the '=' is the
    // date.
    const QString fim =
        QString::fromLatin1(openssl({"x509", "-in", pem, "-noout", "-enddate"}).trimmed()).section(u'=', 1);
    // simplified() is needed because openssl pads a one-digit day with a second space, which the
    // single spaces of the format would not match. The zone name is cut off because the format has
    // no field for it.
    QDateTime vence = QDateTime::fromString(fim.simplified().replace(QLatin1String(" GMT"), QString()),
                                            QStringLiteral("MMM d HH:mm:ss yyyy"));
    // Attaches UTC to the clock reading just parsed without shifting it. Without this the reading
    // would be taken as local time and the end would be off by the local offset.
    vence.setTimeZone(QTimeZone::utc());
    ASSERT_TRUE(vence.isValid()) << fim.toStdString();
    // Moves the component's idea of now to one day past the end, so the test does not depend on
    // when the certificate was really issued.
    m_relogio.definirAgora(vence.toLocalTime().addDays(1));
    // The message shows the local date, so the expected text converts first: an end close to
    // midnight UTC can fall on another day locally.
    EXPECT_EQ(falha(m_ws), "Data de Validade do Certificado já expirou: " +
                               vence.toLocalTime().date().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_TRUE(m_sefaz.pedidos().isEmpty());
    // With the check off the call goes through.
    m_dfe.Configuracoes().Certificados().SetVerificarValidade(false);
    // The clock still stands past the end date, so the switch alone makes the difference.
    EXPECT_TRUE(m_ws.Executar());
}

TEST_F(ServicoSoap, ThroughALinkedIntegrator) {
    m_dfe.OnTransmitted = nullptr;
    // The fake and the component's integrator talk through files, so both must be given the same
    // two folders.
    IntegradorFalso outro(m_pasta.file(QStringLiteral("in")), m_pasta.file(QStringLiteral("out")));
    TMcIntegrador integrador;
    integrador.SetPastaInput(m_pasta.file(QStringLiteral("in")));
    integrador.SetPastaOutput(m_pasta.file(QStringLiteral("out")));
    // The integrator is a local object while m_dfe belongs to the fixture and outlives it, hence
    // the unlinking at the end of the test.
    m_dfe.SetIntegrador(&integrador);
    m_ws.VersaoServico = QStringLiteral("4.00");

    // The descendant's definition of the integrator command (method name).
    class PeloIntegrador : public TStatusTeste {
      public:
        using TStatusTeste::TStatusTeste;

      protected:
        // The base definition still has to run: the test expects the version and the state code in
        // the command as well as the method name added here.
        void DefinirDadosIntegrador() override {
            TStatusTeste::DefinirDadosIntegrador();
            Owner().Integrador()->SetNomeMetodo(QStringLiteral("NFeStatusServico"));
        }
    } ws(m_dfe, m_sefaz.url(QStringLiteral("NFeStatusServico4")));
    ws.VersaoServico = QStringLiteral("4.00");

    const QByteArray resposta = "<soap:Envelope><soap:Body>" +
                                retorno::StatusServico(107, QStringLiteral("Servico em Operacao")) +
                                "</soap:Body></soap:Envelope>";
    QByteArray dadosRecebidos;
    QStringList campos;
    // Plays the integrator's side: keeps the envelope it was sent and answers with the fields of
    // the current case, which are captured by reference and change on each round.
    outro.atender = [&](const QByteArray& comando, int sessao) {
        // 25 is the length of the searched text "<Nome>dados</Nome><Valor>" (6 + 5 + 7 + 7), so i
        // points at the first character of the value, which runs up to the next "</Valor>".
        const qsizetype i = comando.indexOf("<Nome>dados</Nome><Valor>") + 25;
        dadosRecebidos = QByteArray::fromBase64(comando.mid(i, comando.indexOf("</Valor>", i) - i));
        return IntegradorFalso::Resposta(sessao, campos);
    };
    struct Caso {
        QStringList campos;
        QString erro; // empty: success
    };
    // Fields count from zero: field 6 holds the answer and field 2 a message. With six fields
    // there is no answer, so the message becomes the error; with two there is not even a message,
    // and the general text is used.
    const Caso casos[] = {
        {{"1", "0", "ok", "", "", "", QString::fromLatin1(resposta.toBase64())}, {}},
        // A field 6 that is not Base64 is the answer as it stands.
        {{"1", "0", "ok", "", "", "", QString::fromUtf8(resposta), "extra"}, {}},
        {{"1", "0", "Certificado inválido", "", "", ""}, QStringLiteral("Certificado inválido")},
        {{"1", "0"}, QStringLiteral("Resposta do Integrador inválida")},
    };
    for (const Caso& c : casos) {
        campos = c.campos;
        if (c.erro.isEmpty()) {
            EXPECT_TRUE(ws.Executar());
            EXPECT_EQ(ws.cStat, 107);
        } else {
            EXPECT_EQ(falha(ws), c.erro);
        }
        // Checked after failures too: the envelope reached the integrator whole, whatever it
        // answered.
        EXPECT_EQ(dadosRecebidos, ws.EnvelopeSoap);
    }
    // One command for each case, so a refused answer is not sent again.
    ASSERT_EQ(outro.comandos.size(), 4);
    EXPECT_TRUE(outro.comandos[0].contains("<Metodo Nome=\"NFeStatusServico\">"));
    EXPECT_TRUE(outro.comandos[0].contains("<Nome>versaoDados</Nome><Valor>4.00</Valor>"));
    EXPECT_TRUE(outro.comandos[0].contains("<Nome>cUF</Nome><Valor>35</Valor>"));
    // The service was given the authority's address, yet nothing went there: the link alone
    // decides the transport.
    EXPECT_TRUE(m_sefaz.pedidos().isEmpty());
    // Must come before `integrador` goes out of scope, or the component would keep a pointer to a
    // destroyed object.
    m_dfe.SetIntegrador(nullptr);
}

TEST(WebServiceBase, StepsADescendantMustDefine) {
    // Plain base class and an owner without any set-up: with nothing defined, the preparation
    // steps themselves are what is exercised.
    TNFeTeste dfe;
    TDFeWebService ws(dfe);
    QStringList log;
    dfe.OnGerarLog = [&](const QString& l, bool& tratado) {
        log << l;
        tratado = true;
    };
    // Each missing definition is reported, naming the class; handled, the run goes on to the next.
    EXPECT_FALSE(ws.Executar());
    // A step left undefined and the empty value it leaves behind are reported separately, so one
    // missing DefinirURL gives two lines.
    for (const char* texto : {"ERRO: DefinirURL não implementado para: TDFeWebService",
                              "ERRO: URL não definida para: TDFeWebService",
                              "ERRO: DefinirServicoEAction não implementado para: TDFeWebService",
                              "ERRO: Servico não definido para: TDFeWebService",
                              "ERRO: SoapAction não definido para: TDFeWebService",
                              "ERRO: DefinirDadosMsg não implementado para: TDFeWebService",
                              "ERRO: GerarVersaoDadosSoap não implementado para: TDFeWebService"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(texto))) << texto;
    dfe.OnGerarLog = nullptr;
    // With no handler to take the error, a missing definition ends the run as an exception.
    EXPECT_THROW(ws.Executar(), EMcDFeException);
}

// The one check of every answer against its layout's schema: answers as authorities send them pass (bare
// or cut from their SOAP envelope, on one line or indented, with an unused namespace declaration,
// unsigned); the same answer with a value between blanks, the key element in another namespace or
// repeated, or a root the program carries no layout of, does not.
TEST(LeiauteResposta, RespostasReaisPassamForaDoLeiauteNao) {
    TNFeTeste dfe;
    TempDir pasta;
    Configurar(dfe, pasta.path());
    dfe.Configuracoes().Arquivos().SetPathSchemas(schemasDir() + QStringLiteral("/nfe"));
    const QString fixtures = sourceDir() + QStringLiteral("/tests/support/sefaz/respostas/");
    // Gives the part the schema check expects: the content of nfeResultMsg when the file is a SOAP
    // envelope, or the whole file when nothing could be cut out of it. The check on the text keeps
    // a missing fixture from passing unnoticed.
    const auto resposta = [&](const char* arquivo) {
        const QByteArray texto = readFile(fixtures + QString::fromLatin1(arquivo));
        EXPECT_FALSE(texto.isEmpty()) << arquivo;
        const QByteArray corpo = ConteudoDecodificado(texto, {QStringLiteral("nfeResultMsg")});
        return corpo.isEmpty() ? texto : corpo;
    };
    // An empty result means the answer fits its layout; otherwise the text says why not.
    for (const char* arquivo :
         {"retEnviNFe.xml", "exemplo_retorno_sucesso_envia_lote.xml", "response_inut_cnpj.xml"})
        EXPECT_EQ(ForaDoLeiaute(dfe, resposta(arquivo)), QString()) << arquivo;

    const QByteArray real = resposta("retEnviNFe.xml");
    const QByteArray chave = "<chNFe>43211105730928000145650010000002401717268120</chNFe>";
    struct Caso {
        const char* nome;
        QByteArray de, para;
    };
    // replace() changes each occurrence, so the search text must be long enough to hit only what
    // is meant: the tpAmb case includes the following elements up to chNFe to reach the one beside
    // the key. Renaming the root relies on the opposite, changing opening and closing tags
    // together so the text stays well formed.
    const Caso casos[] = {
        {"tpAmb entre brancos", "<tpAmb>2</tpAmb><verAplic>RSnfce202111190951</verAplic><chNFe>",
         "<tpAmb> 2</tpAmb><verAplic>RSnfce202111190951</verAplic><chNFe>"},
        {"nProt entre brancos", "<nProt>143220000009921</nProt>", "<nProt>143220000009921 </nProt>"},
        {"cStat entre brancos", "<cStat>100</cStat>", "<cStat> 100 </cStat>"},
        {"chave em outro namespace", chave,
         "<z:chNFe xmlns:z=\"urn:outro\">43211105730928000145650010000002401717268120</z:chNFe>"},
        {"segunda chave", chave, chave + "<chNFe>43211105730928000145650010000002411717268125</chNFe>"},
        {"raiz sem leiaute", "retEnviNFe", "retOutraCoisa"},
    };
    for (const Caso& c : casos) {
        const QByteArray alterada = QByteArray(real).replace(c.de, c.para);
        // A search text absent from the fixture would leave the answer unchanged, and the case
        // would then test nothing; this stops it with the case's name.
        ASSERT_NE(alterada, real) << c.nome;
        EXPECT_NE(ForaDoLeiaute(dfe, alterada), QString()) << c.nome;
    }
    // A service that names the root it reads without a layout takes it.
    EXPECT_EQ(ForaDoLeiaute(dfe, QByteArray(real).replace("retEnviNFe", "retOutraCoisa"),
                            {QStringLiteral("retOutraCoisa")}),
              QString());
}

// The voiding's shared parts: the processed document keeps both texts verbatim without their
// declarations; the log's seven lines, the receipt time empty when there is none.
TEST(InutilizacaoComum, ProcessadoELog) {
    // Both inputs carry a declaration and a line break outside the element; the result has one
    // declaration of its own and no blanks between the parts. The "&amp;" must come through as
    // written, neither decoded nor escaped a second time, as re-encoding would do.
    const QString proc =
        MontarProcInut(QStringLiteral("ProcInutCTe"), QStringLiteral("3.00"),
                       QStringLiteral("http://www.portalfiscal.inf.br/cte"),
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<inutCTe><x>A &amp; B</x></inutCTe>",
                       "<?xml version=\"1.0\"?><retInutCTe><cStat>102</cStat></retInutCTe>\n");
    EXPECT_EQ(proc, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutCTe versao=\"3.00\" "
                                   "xmlns=\"http://www.portalfiscal.inf.br/cte\"><inutCTe><x>A &amp; B</x>"
                                   "</inutCTe><retInutCTe><cStat>102</cStat></retInutCTe></ProcInutCTe>"));

    const QString linhas =
        QStringLiteral("Versão Layout: 3.00 \r\nAmbiente: 2 \r\nVersão Aplicativo: SP-1 \r\n"
                       "Status Código: 102 \r\nStatus Descrição: Homologado \r\nUF: MT \r\n"
                       "Recebimento: %1 \r\n");
    // Varies only the receipt time and its offset; the other values are fixed. State code 51 comes
    // out as "MT" in the expected lines.
    const auto log = [](TDateTime quando, const QString& offset) {
        return MsgLogInutilizacao(QStringLiteral("3.00"), TMcTipoAmbiente::taHomologacao,
                                  QStringLiteral("SP-1"), 102, QStringLiteral("Homologado"), 51,
                                  DataHoraDoLog(quando, offset));
    };
    // A zero date means no receipt time, and the offset is then dropped too instead of standing
    // alone on the line.
    EXPECT_EQ(log(0, QStringLiteral("-04:00")), linhas.arg(QString()));
    // A TDateTime counts days from 30 December 1899, with the time as the fraction: 46000 is 9
    // December 2025 and .5 is noon. An empty offset adds nothing after the time.
    EXPECT_EQ(log(46000.5, {}), linhas.arg(QStringLiteral("09/12/2025 12:00:00")));
    // Received in Mato Grosso's zone: the time as the authority wrote it, with its offset.
    EXPECT_EQ(log(46000.5, QStringLiteral("-04:00")),
              linhas.arg(QStringLiteral("09/12/2025 12:00:00 -04:00")));
    // A voiding received at exactly midnight keeps its time.
    EXPECT_EQ(log(46000, {}), linhas.arg(QStringLiteral("09/12/2025 00:00:00")));
}

} // namespace
