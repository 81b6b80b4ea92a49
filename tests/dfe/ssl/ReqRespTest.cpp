// The WinHTTP and WinINet request classes as carried on libcurl: the headers each sends, the client
// certificate, redirects, and the failures with their codes and texts.
#include "dfe/ssl/McDFeHttpWinApi.h"
#include "tests/app/api/ServicoFalso.h"
#include "tests/dfe/xml/ImprimirQt.h"
#include "tests/support/fiscal/FacadeTeste.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

TEST(ReqResp, HeadersAgentAndClientCertificateOfEachLibrary) {
    // One server records the requests of both rounds, and each round reads its own as the last one
    // recorded.
    ServidorHttpsTeste servidor;
    const struct {
        TSSLHttpLib lib;
        const char* classe;
        QByteArray agente;
    } casos[] = {{TSSLHttpLib::httpWinHttp, "TMcWinHTTPReqResp", "WinHTTP Mc/1.0"},
                 {TSSLHttpLib::httpWinINet, "TMcWinINetReqResp", "WinINet Mc/1.0"}};
    for (const auto& c : casos) {
        auto ssl = FacadeTeste();
        ssl->SetSSLHttpLib(c.lib);
        // The library has to be chosen before this cast: both WinHTTP and WinINet are reached
        // through TDFeHttpWinHttp, and a reference cast to a class the facade doesn't hold throws
        // std::bad_cast, which fails the test here.
        auto& http = dynamic_cast<TDFeHttpWinHttp&>(ssl->SSLHttpClass());
        EXPECT_STREQ(http.ReqResp().ClassName(), c.classe);
        EXPECT_EQ(ssl->Enviar("<pedido/>", servidor.url("/ws/servico.asmx"), "urn:acao\"x", {}, "Basic abc"),
                  "<ok/>");
        EXPECT_EQ(ssl->CodigoErroHTTP(), 200);
        const ServidorHttpsTeste::Requisicao r = servidor.requisicoes().last();
        EXPECT_EQ(r.metodo, "POST");
        EXPECT_EQ(r.corpo, "<pedido/>");
        // The port belongs in Host because the test server doesn't listen on the default port of
        // https.
        EXPECT_EQ(r.cabecalho("Host"), "127.0.0.1:" + QByteArray::number(servidor.porta()));
        // The default MIME type already names its charset, and the class adds its own.
        EXPECT_EQ(r.cabecalho("Content-Type"), "application/soap+xml; charset=utf-8; charset=utf-8");
        EXPECT_EQ(r.cabecalho("Accept-Charset"), "utf-8");
        // The whole action goes between quotes and a quote inside it is doubled, so urn:acao"x
        // arrives as "urn:acao""x".
        EXPECT_EQ(r.cabecalho("SOAPAction"), "\"urn:acao\"\"x\"");
        EXPECT_EQ(r.cabecalho("Authorization"), "Basic abc");
        EXPECT_EQ(r.cabecalho("User-Agent"), c.agente);
        // The subject is what the server saw in the handshake, so this proves that the certificate
        // was presented and not merely loaded.
        EXPECT_TRUE(r.sujeitoCliente.contains("CN=EMPRESA TESTE LTDA:11222333000181"))
            << r.sujeitoCliente.toStdString();
    }
    // Without the client certificate the server refuses the handshake.
    auto ssl = FacadeTeste();
    ssl->SetSSLHttpLib(TSSLHttpLib::httpWinHttp);
    ssl->SetUseCertificateHTTP(false);
    // Just the start of the code is compared, so any internal code that begins with 12 passes.
    const QString msg = falha([&] { ssl->Enviar("<x/>", servidor.url("/a"), "a"); });
    EXPECT_TRUE(msg.startsWith("Erro Interno: 12")) << msg.toStdString();
}

// The send, the polls and the consultation of one operation go through the same facade: after the first
// exchange each one resumes the TLS session instead of a full handshake, presenting the same certificate.
TEST(ReqResp, ExchangesOfOneFacadeResumeTheirTlsSession) {
    ServidorHttpsTeste servidor;
    for (TSSLHttpLib lib : {TSSLHttpLib::httpWinHttp, TSSLHttpLib::httpWinINet, TSSLHttpLib::httpOpenSSL}) {
        auto ssl = FacadeTeste();
        ssl->SetSSLHttpLib(lib);
        // The server keeps the requests of the earlier libraries too. The count taken here lets
        // mid() below cut out the three exchanges of this round.
        const qsizetype antes = servidor.requisicoes().size();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ssl->Enviar("<pedido/>", servidor.url("/ws/servico.asmx"), "urn:acao"), "<ok/>");
        const auto feitas = servidor.requisicoes().mid(antes);
        // An ASSERT, since at(i) below must not run past a shorter list.
        ASSERT_EQ(feitas.size(), 3);
        for (int i = 0; i < 3; ++i) {
            // A new facade starts each round, so exchange 0 must be a full handshake even though
            // the server already knows the previous facades. Exchanges 1 and 2 must be resumed.
            EXPECT_EQ(feitas.at(i).sessaoRetomada, i > 0) << NomeSSLHttpLib(lib).toStdString() << i;
            EXPECT_TRUE(feitas.at(i).sujeitoCliente.contains("CN=EMPRESA TESTE LTDA:11222333000181"));
        }
    }
}

// An answer larger than the limit is refused as it arrives, whichever library carries the exchange.
TEST(ReqResp, AnswerOverTheLimitIsRefusedByEveryLibrary) {
    ServidorHttpsTeste servidor;
    for (TSSLHttpLib lib : {TSSLHttpLib::httpWinHttp, TSSLHttpLib::httpWinINet, TSSLHttpLib::httpOpenSSL}) {
        auto ssl = FacadeTeste();
        ssl->SetSSLHttpLib(lib);
        ssl->SetLimiteResposta(4); // the answer "<ok/>" has five bytes
        const QString msg =
            falha([&] { ssl->Enviar("<pedido/>", servidor.url("/ws/servico.asmx"), "urn:acao"); });
        EXPECT_FALSE(msg.isEmpty()) << NomeSSLHttpLib(lib).toStdString();
        // A limit equal to the size of the answer lets it through, so the limit is inclusive. The
        // same facade is used again, which also shows that a refused answer doesn't spoil the next
        // exchange.
        ssl->SetLimiteResposta(5);
        EXPECT_EQ(ssl->Enviar("<pedido/>", servidor.url("/ws/servico.asmx"), "urn:acao"), "<ok/>")
            << NomeSSLHttpLib(lib).toStdString();
    }
}

// Checks the parts SetURL cuts from an address. Without a scheme the address is taken as http, and
// without a port the scheme gives it: 443 for https, 80 for http. The Host header names the port
// when it differs from the scheme's default, so 443 is left out under https and written under
// http.
TEST(ReqResp, AddressPartsHostHeaderAndProxy) {
    const struct {
        const char* url;
        const char* protocolo;
        const char* host;
        const char* porta;
        const char* caminho;
        const char* cabecalhoHost;
    } casos[] = {
        {"https://sefaz.exemplo/ws/a.asmx", "https", "sefaz.exemplo", "443", "/ws/a.asmx",
         "Host: sefaz.exemplo"},
        {"https://sefaz.exemplo:8443/ws?wsdl", "https", "sefaz.exemplo", "8443", "/ws?wsdl",
         "Host: sefaz.exemplo:8443"},
        {"sefaz.exemplo/ws", "http", "sefaz.exemplo", "80", "/ws", "Host: sefaz.exemplo"},
        {"http://sefaz.exemplo:443/", "http", "sefaz.exemplo", "443", "/", "Host: sefaz.exemplo:443"},
    };
    for (const auto& c : casos) {
        TMcWinHTTPReqResp r;
        r.SetURL(QString::fromLatin1(c.url));
        EXPECT_EQ(r.Protocol(), c.protocolo) << c.url;
        EXPECT_EQ(r.Host(), c.host) << c.url;
        EXPECT_EQ(r.Port(), c.porta) << c.url;
        EXPECT_EQ(r.Path(), c.caminho) << c.url;
        // With the MIME type and the charset empty, the header block comes down to the Host line,
        // which can then be compared whole.
        r.MimeType.clear();
        r.Charset.clear();
        EXPECT_EQ(r.CalculateHeaderReq(), QString::fromLatin1(c.cabecalhoHost) + "\r\n") << c.url;
    }
    TMcWinHTTPReqResp r;
    EXPECT_EQ(r.Method(), "GET");
    r.SetMethod("post");
    EXPECT_EQ(r.Method(), "POST");
    const struct {
        const char* porta;
        // Only a port that reads as a number other than zero is joined to the host; "0", "abc" and
        // an empty text leave the host alone.
        const char* resultado;
    } proxies[] = {{"3128", "proxy:3128"}, {"0", "proxy"}, {"abc", "proxy"}, {"", "proxy"}};
    r.ProxyHost = "proxy";
    for (const auto& p : proxies) {
        r.ProxyPort = QString::fromLatin1(p.porta);
        EXPECT_EQ(r.GetProxyHostAndPort(), p.resultado) << p.porta;
    }
    EXPECT_EQ(r.GetWinInetError(12002), "Erro: 12002 - TimeOut de Requisição");
    EXPECT_EQ(r.GetWinInetError(12007), "Erro: 12007 - O nome do servidor não pode ser resolvido");
    // Code 0 means no error and gives an empty text, while an unknown code such as 4242 still
    // gives its number, with nothing after the dash.
    EXPECT_EQ(r.GetWinInetError(0), "");
    EXPECT_EQ(r.GetWinInetError(4242), "Erro: 4242 - ");
}

TEST(ReqResp, RedirectsUpToTenAndPostBecomesGetOn303) {
    ServicoFalso servico;
    // The address is relative and carries a parameter. The client must drop everything from the
    // semicolon on, or the path would not match the /resultado route below.
    servico.Post("/envio", [](const httplib::Request&, httplib::Response& res) {
        res.status = 303;
        res.set_header("Location", "resultado; x=1");
    });
    servico.Get("/resultado", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<resultado/>", "text/xml");
    });
    // An endless chain: /volta/0 points to 1, /volta/1 to 2 and so on. Each body names its own
    // number, so the final answer tells where the client stopped.
    servico.Get(R"(/volta/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.status = 302;
        // A relative address: taken from the folder of the present one.
        res.set_header("Location", std::to_string(std::stoi(req.matches[1]) + 1));
        res.set_content("volta " + std::string(req.matches[1]), "text/plain");
    });
    servico.iniciar();

    TMcWinHTTPReqResp r;
    r.ArquivoCA = caPem();
    r.SetURL(servico.endereco() + "envio");
    r.SetMethod("POST");
    r.Data = "<lote/>";
    QByteArray resposta;
    r.Execute(resposta);
    EXPECT_EQ(resposta, "<resultado/>");
    EXPECT_EQ(r.RedirectCount, 1);
    EXPECT_EQ(r.HTTPResultCode, 200);
    // An ASSERT, because the second request is indexed next. That request must have lost both the
    // POST method and its body.
    ASSERT_EQ(servico.pedidos().size(), 2);
    EXPECT_EQ(servico.pedidos()[1].metodo, "GET");
    EXPECT_TRUE(servico.pedidos()[1].corpo.isEmpty());

    // The tenth redirection in a row is not followed: its answer is the result.
    r.Clear();
    r.SetURL(servico.endereco() + "volta/0");
    resposta.clear();
    // Forgets the two requests of the first part, so that the count below covers this chain alone.
    servico.limpar();
    r.Execute(resposta);
    // The requests go from /volta/0 to /volta/10: eleven requests, ten of them reached by a
    // redirect. The last answer is handed over as it came, with its 302 and its body, and no
    // exception is raised.
    EXPECT_EQ(r.RedirectCount, 10);
    EXPECT_EQ(r.HTTPResultCode, 302);
    EXPECT_EQ(resposta, "volta 10");
    EXPECT_EQ(servico.pedidos().size(), 11);
}

// One exchange carries every step: a failure is reported under the step it belongs to.
TEST(ReqResp, AFailureIsNamedByItsStep) {
    // Several libcurl codes share one step. A failed connection and a time-out both count as
    // sending, whereas an empty answer counts as receiving and a truncated one as reading the
    // data.
    const struct {
        int codigo;
        const char* passo;
    } casos[] = {{CURLE_FAILED_INIT, "Falha abrindo Sessão HTTP."},
                 {CURLE_URL_MALFORMAT, "Falha abrindo Requisição HTTP."},
                 {CURLE_UNSUPPORTED_PROTOCOL, "Falha abrindo Requisição HTTP."},
                 {CURLE_SSL_CACERT_BADFILE, "Falha ajustando parâmetros de segurança na Conexão."},
                 {CURLE_SSL_CERTPROBLEM, "Falha ajustando certificado na Conexão."},
                 {CURLE_RECV_ERROR, "Falha ao Receber Resposta."},
                 {CURLE_GOT_NOTHING, "Falha ao Receber Resposta."},
                 {CURLE_PARTIAL_FILE, "Falha ao Ler Dados da Resposta."},
                 {CURLE_BAD_CONTENT_ENCODING, "Falha ao Ler Dados da Resposta."},
                 {CURLE_COULDNT_CONNECT, "Falha Enviando a Requisição."},
                 {CURLE_OPERATION_TIMEDOUT, "Falha Enviando a Requisição."}};
    for (const auto& c : casos)
        EXPECT_EQ(TMcWinReqResp::PassoDaFalha(c.codigo), QString::fromUtf8(c.passo)) << c.codigo;
}

TEST(ReqResp, FailuresCarryTheLibrariesCodesAndTexts) {
    ServidorMudo mudo;
    // The certificate is issued to outro.exemplo, but the test reaches the server by its local
    // address, so the name check fails whenever the handshake gets as far as the certificate.
    ServidorHttpsTeste outroNome(
        {true, certificadoServidor(QStringLiteral("outro"), {QStringLiteral("DNS:outro.exemplo")})});
    // The code is more than the expected result: the loop below also chooses the CA file and the
    // time-out by it. A new case with code 12002 or CURLE_SSL_CACERT_BADFILE therefore gets that
    // setup as well.
    struct Caso {
        const char* nome;
        QString url;
        TSSLType tipo;
        int codigo;
        QString mensagem;
    };
    // Names under .invalid are reserved and never resolve, which makes the 12007 case independent
    // of the network. The last case keeps libcurl's own number, 77, instead of a 12xxx code.
    const Caso casos[] = {
        {"mudo", QStringLiteral("https://127.0.0.1:%1/x").arg(mudo.porta()), TSSLType::LT_TLSv1_2, 12002,
         "Falha Enviando a Requisição. Erro: 12002 - TimeOut de Requisição"},
        {"nome", QStringLiteral("https://nao-existe.invalid/x"), TSSLType::LT_TLSv1_2, 12007,
         "Falha Enviando a Requisição. Erro: 12007 - O nome do servidor não pode ser resolvido"},
        {"certificado do servidor", outroNome.url("/x"), TSSLType::LT_all, 12175,
         "Falha Enviando a Requisição. Erro: 12175 - Um ou mais erros foram encontrados no certificado "
         "Secure "
         "Sockets Layer (SSL) enviado pelo servidor (confiáveis: as Autoridades Certificadoras do sistema e "
         "as do arquivo \"" +
             caPem() +
             "\" da configuração ArquivoCA, que deve conter a cadeia da "
             "ICP-Brasil)"},
        {"protocolo antigo", outroNome.url("/x"), TSSLType::LT_TLSv1, 12157,
         "Falha ajustando SSL. Erro: 12157 - Erro relacionado ao Canal Seguro"},
        {"cadeia de confianca ilegivel", outroNome.url("/x"), TSSLType::LT_TLSv1_2, CURLE_SSL_CACERT_BADFILE,
         "Falha ajustando parâmetros de segurança na Conexão. Erro: 77 - Não foi possível ler as Autoridades "
         "Certificadoras confiáveis (ArquivoCA: /nao-existe/ca.pem)"},
    };
    for (const Caso& c : casos) {
        TMcWinHTTPReqResp r;
        r.ArquivoCA = c.codigo == CURLE_SSL_CACERT_BADFILE ? QStringLiteral("/nao-existe/ca.pem") : caPem();
        // A short time-out only where it is the point: a loaded machine may take longer to shake hands.
        r.TimeOut = c.codigo == 12002 ? 300 : 20000;
        r.SSLType = c.tipo;
        r.SetURL(c.url);
        QByteArray resposta;
        try {
            r.Execute(resposta);
            // Reached when Execute returns without throwing, which would otherwise let the case
            // pass unnoticed.
            ADD_FAILURE() << c.nome;
        } catch (const EMcWinReqResp& e) {
            EXPECT_EQ(e.Message(), c.mensagem) << c.nome;
        }
        // The code must stay readable on the object after the exception has been thrown.
        EXPECT_EQ(r.InternalErrorCode, c.codigo) << c.nome;
    }
    // Through the facade the codes and the text come back in its message.
    auto ssl = FacadeTeste();
    ssl->SetSSLHttpLib(TSSLHttpLib::httpWinHttp);
    ssl->SetTimeOut(300);
    const QString url = QStringLiteral("https://127.0.0.1:%1/x").arg(mudo.porta());
    // The facade's message has its own layout: it leaves out the name of the step and adds the
    // address. The HTTP code is 0 because the silent server never sent a status.
    EXPECT_EQ(falha([&] { ssl->Enviar("<x/>", url, "a"); }),
              "Erro Interno: 12002\r\nErro HTTP: 0\r\nURL: " + url +
                  "\r\nErro: 12002 - TimeOut de Requisição\r\n");
    EXPECT_EQ(ssl->CodigoErroInterno(), 12002);
}

} // namespace
