/*
 * Runs net::ClienteHttp against servers on the local machine: an HTTPS server that can demand a
 * client certificate, a scripted service with routes, a silent server and ports where nobody
 * listens. The usual path is to fill a request, call Executar, then check the answer or error
 * together with the requests the server recorded. An empty record shows that the exchange ended
 * before an HTTP request arrived. Some tests keep one client through several exchanges, to check
 * what it may carry over from one to the next.
 */
#include "platform/net/ClienteHttp.h"
#include "tests/app/api/ServicoFalso.h"
#include "tests/support/Portas.h"
#include "tests/support/TestSupport.h"
#include "tests/support/tls/KitTls.h"

#include <gtest/gtest.h>

#include <curl/curl.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QUrl>

#include <thread>

using namespace testsupport;

namespace {

// Builds a request that trusts the test CA and presents a client certificate only when a PKCS#12
// path is given. Tests change the returned copy for their own case.
net::RequisicaoHttp requisicao(const QString& url, const QString& pfx = {}, const QString& senha = "1234") {
    net::RequisicaoHttp r;
    r.url = url;
    r.tls.arquivoCA = caPem();
    if (!pfx.isEmpty()) {
        // The request takes the contents of the PKCS#12 file, not its path.
        r.tls.certificadoPkcs12 = readFile(pfx);
        r.tls.senhaPkcs12 = senha;
    }
    // Keeps a stuck exchange from holding up the run. The tests about time set their own limit.
    r.tempoLimiteMs = 5000;
    return r;
}

} // namespace

TEST(ClienteHttp, PresentsTheClientCertificateAndSendsTheCallersHeaders) {
    ServidorHttpsTeste servidor;
    servidor.responder([](const ServidorHttpsTeste::Requisicao&) {
        ServidorHttpsTeste::Resposta r;
        r.status = 201;
        r.corpo = "<resposta/>";
        return r;
    });
    // One round with the ordinary PKCS#12 and one with the legado option, under different names so
    // that the rounds do not ask for the same certificate.
    for (bool legado : {false, true}) {
        OpcoesA1 o;
        o.legado = legado;
        net::RequisicaoHttp r =
            requisicao(servidor.url("/ws/servico"), certificadoA1(legado ? "cliente-legado" : "cliente", o));
        r.metodo = "POST";
        r.corpo = "<envelope/>";
        r.tipoConteudo = "application/soap+xml; charset=utf-8";
        r.agente = "Agente Teste/1.0";
        r.hostSemPorta = true;
        r.cabecalhos << "SOAPAction: \"acao\"";
        net::ClienteHttp cliente;
        net::RespostaHttp resposta;
        ASSERT_TRUE(cliente.Executar(r, resposta)) << cliente.DescricaoErro().toStdString();
        EXPECT_EQ(resposta.codigoHttp, 201);
        EXPECT_EQ(resposta.corpo, "<resposta/>");
        EXPECT_TRUE(resposta.cabecalhos.join('\n').contains("Content-Type: application/soap+xml"));
        // The server outlives both rounds, so the last request is the one this round has just
        // sent.
        const auto req = servidor.requisicoes().last();
        // The subject as the server saw it, which proves that the certificate was presented and
        // not merely loaded.
        EXPECT_TRUE(req.sujeitoCliente.contains("CN=EMPRESA TESTE LTDA:11222333000181")) << legado;
        EXPECT_EQ(req.metodo, "POST");
        EXPECT_EQ(req.corpo, "<envelope/>");
        EXPECT_EQ(req.cabecalho("Host"), "127.0.0.1");
        EXPECT_EQ(req.cabecalho("User-Agent"), "Agente Teste/1.0");
        EXPECT_EQ(req.cabecalho("SOAPAction"), "\"acao\"");
        EXPECT_EQ(req.cabecalho("Content-Type"), "application/soap+xml; charset=utf-8");
    }
}

TEST(ClienteHttp, RefusesServersItCannotTrust) {
    struct Caso {
        const char* nome;
        CertificadoServidor certificado;
        bool comCA;
    };
    // Each row breaks one condition: the issuer is not the trusted CA, the name is not the address
    // being called, or the certificate is good but the client has not been given its CA.
    const Caso casos[] = {
        {"untrusted issuer", certificadoServidor("127.0.0.1", {"IP:127.0.0.1"}, false), true},
        {"other host", certificadoServidor("outro.exemplo", {"DNS:outro.exemplo"}), true},
        {"CA not configured", certificadoServidor("127.0.0.1", {"IP:127.0.0.1", "DNS:localhost"}), false},
    };
    for (const Caso& c : casos) {
        ServidorHttpsTeste::Opcoes o;
        // With no client certificate demanded, a failure can only come from the client's own check
        // of the server.
        o.exigirCertificadoCliente = false;
        o.certificado = c.certificado;
        ServidorHttpsTeste servidor(o);
        net::RequisicaoHttp r = requisicao(servidor.url());
        if (!c.comCA)
            r.tls.arquivoCA.clear(); // the system store alone
        net::ClienteHttp cliente;
        net::RespostaHttp resposta;
        EXPECT_FALSE(cliente.Executar(r, resposta)) << c.nome;
        EXPECT_NE(cliente.CodigoErro(), 0) << c.nome;
        EXPECT_FALSE(cliente.DescricaoErro().isEmpty()) << c.nome;
        // The refusal happens during the handshake, so the server must not have received a
        // request.
        EXPECT_TRUE(servidor.requisicoes().isEmpty()) << c.nome;
        // The message names the setting that adds trusted authorities, and the file in force.
        EXPECT_EQ(cliente.CodigoErro(), int(CURLE_PEER_FAILED_VERIFICATION)) << c.nome;
        // The text depends on whether a CA file is in force: with one it quotes the path, without
        // one it says that the setting is not defined.
        const QString esperado =
            c.comCA
                ? QStringLiteral("o certificado do servidor não é confiável ou não corresponde ao endereço "
                                 "(confiáveis: as Autoridades Certificadoras do sistema e as do arquivo "
                                 "\"%1\" da configuração ArquivoCA, que deve conter a cadeia da ICP-Brasil)")
                      .arg(caPem())
                : QStringLiteral("o certificado do servidor não é confiável ou não corresponde ao endereço "
                                 "(confiáveis: só as Autoridades Certificadoras do sistema; a configuração "
                                 "ArquivoCA, que aponta o arquivo PEM com a cadeia da ICP-Brasil, não está "
                                 "definida)");
        // Only the end is compared, because the beginning names the address, whose port belongs to
        // this run's server.
        EXPECT_TRUE(cliente.DescricaoErro().endsWith(esperado))
            << c.nome << ": " << cliente.DescricaoErro().toStdString();
    }
}

TEST(ClienteHttp, ServerDemandingACertificateRefusesAClientWithout) {
    // Left at the default options, under which the server demands a client certificate; the
    // request below brings none.
    ServidorHttpsTeste servidor;
    net::ClienteHttp cliente;
    net::RespostaHttp resposta;
    EXPECT_FALSE(cliente.Executar(requisicao(servidor.url()), resposta));
    EXPECT_TRUE(servidor.requisicoes().isEmpty());
}

TEST(ClienteHttp, WrongPkcs12PasswordFailsTheExchange) {
    ServidorHttpsTeste servidor;
    net::ClienteHttp cliente;
    net::RespostaHttp resposta;
    EXPECT_FALSE(cliente.Executar(requisicao(servidor.url(), certificadoA1("cliente"), "errada"), resposta));
    // The error text must not repeat the password that was tried.
    EXPECT_FALSE(cliente.DescricaoErro().contains("errada"));
}

TEST(ClienteHttp, SilentServerTimesOutWithinTheTimeOut) {
    ServidorMudo mudo;
    net::RequisicaoHttp r = requisicao(QStringLiteral("https://127.0.0.1:%1/").arg(mudo.porta()));
    // Replaces the 5000 ms set by requisicao, so the upper bound below can tell the two limits
    // apart.
    r.tempoLimiteMs = 700;
    net::ClienteHttp cliente;
    net::RespostaHttp resposta;
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(cliente.Executar(r, resposta));
    EXPECT_EQ(cliente.CodigoErro(), int(CURLE_OPERATION_TIMEDOUT));
    // The lower bound shows that the client really waited instead of failing at once, with 100 ms
    // of slack under the 700 ms limit. The upper one stays under the 5000 ms default, so it would
    // catch a limit that was ignored.
    EXPECT_GE(t.elapsed(), 600);
    EXPECT_LT(t.elapsed(), 3000);
}

TEST(ClienteHttp, AbortFromAnotherThreadEndsTheExchangeEarly) {
    ServidorHttpsTeste servidor;
    servidor.responder([](const ServidorHttpsTeste::Requisicao&) {
        ServidorHttpsTeste::Resposta r;
        // The answer is held for 2500 ms and the time limit is 10000 ms, so an end before 2000 ms
        // can only come from the abort at about 200 ms.
        r.atrasoMs = 2500;
        return r;
    });
    net::RequisicaoHttp r = requisicao(servidor.url(), certificadoA1("cliente"));
    r.tempoLimiteMs = 10000;
    net::ClienteHttp cliente;
    net::RespostaHttp resposta;
    // The pause gives Executar time to be under way when Abortar is called. The thread uses
    // cliente by reference, so it must be joined before cliente is destroyed.
    std::thread abortar([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cliente.Abortar();
    });
    QElapsedTimer t;
    t.start();
    // EXPECT and not ASSERT: returning here before the join would destroy a running std::thread,
    // which terminates the whole program.
    EXPECT_FALSE(cliente.Executar(r, resposta));
    abortar.join();
    EXPECT_EQ(cliente.CodigoErro(), int(CURLE_ABORTED_BY_CALLBACK));
    EXPECT_LT(t.elapsed(), 2000);
}

namespace {

net::RequisicaoHttp paraServico(const ServicoFalso& s, const char* caminho) {
    net::RequisicaoHttp r;
    // Drops the first character of the path before joining it to the service address, so caminho
    // must begin with a slash.
    r.url = s.endereco() + QString::fromLatin1(caminho).mid(1);
    r.tls.arquivoCA = caPem();
    return r;
}

} // namespace

TEST(ClienteHttp, FollowsRedirectsOnlyWhenAskedAndNeverDownToClearText) {
    ServicoFalso s;
    s.Get("/velho", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/novo", 302); });
    s.Get("/novo",
          [](const httplib::Request&, httplib::Response& res) { res.set_content("novo", "text/plain"); });
    s.Get("/claro", [](const httplib::Request&, httplib::Response& res) {
        // Sends an HTTPS client to plain HTTP. The client must stop at the redirect itself, so the
        // target is not expected to answer.
        res.set_redirect("http://127.0.0.1:9/novo", 302);
    });
    s.iniciar();
    struct Caso {
        const char* caminho;
        bool seguir;
        bool ok;
        int status;
        QByteArray corpo;
        // Requests the service should record for the row: a redirect that is followed makes two,
        // one that is not followed or is refused makes one.
        int pedidos;
    };
    // Without following, the 302 itself is a successful answer. A refused step down to clear text
    // is a failure, yet the 302 already received still shows in the answer.
    const Caso casos[] = {
        {"/velho", false, true, 302, {}, 1},
        {"/velho", true, true, 200, "novo", 2},
        {"/claro", true, false, 302, {}, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.caminho) + (c.seguir ? " following" : ""));
        // The service is shared by the rows, so its record is emptied to make the count below
        // belong to this row.
        s.limpar();
        net::RequisicaoHttp r = paraServico(s, c.caminho);
        r.seguirRedirecionamentos = c.seguir;
        net::ClienteHttp cliente;
        net::RespostaHttp resposta;
        EXPECT_EQ(cliente.Executar(r, resposta), c.ok) << cliente.DescricaoErro().toStdString();
        EXPECT_EQ(resposta.codigoHttp, c.status);
        if (c.ok) {
            EXPECT_EQ(resposta.corpo, c.corpo);
        }
        EXPECT_EQ(s.pedidos().size(), c.pedidos);
    }
}

TEST(ClienteHttp, StreamsBodiesBothWaysWithBasicAuthenticationAndProgress) {
    // 400010 bytes with different marks at the two ends, so data lost at the start or at the end
    // shows in the comparison.
    const QByteArray grande = QByteArray("inicio;") + QByteArray(400000, 'x') + "fim";
    ServicoFalso s;
    s.Post("/enviar", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("recebido", "text/plain");
    });
    s.Get("/baixar", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(grande.toStdString(), "application/octet-stream");
    });
    s.Get("/inalterado", [](const httplib::Request&, httplib::Response& res) { res.status = 304; });
    // A 307 keeps the method and the body, unlike a 302, after which clients commonly switch a
    // POST to GET. The client therefore has to read the device again from its start.
    s.Post("/antes",
           [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/enviar", 307); });
    s.iniciar();

    // Upload from a device, through a 307 that sends the body again.
    QBuffer origem;
    origem.setData(grande);
    ASSERT_TRUE(origem.open(QIODevice::ReadOnly));
    net::RequisicaoHttp envio = paraServico(s, "/antes");
    envio.metodo = "POST";
    // The request holds a pointer, so origem must stay open and alive until Executar returns.
    envio.corpoArquivo = &origem;
    envio.tamanhoCorpoArquivo = origem.size();
    envio.tipoConteudo = "application/octet-stream";
    envio.usuario = QStringLiteral("loja@exemplo");
    // The colon is deliberate. Basic authentication joins user and password with a colon and
    // splits at the first one, so a password may contain it but a user name may not.
    envio.senha = QStringLiteral("s3nh@:comdois");
    envio.seguirRedirecionamentos = true;
    net::ClienteHttp cliente;
    net::RespostaHttp resposta;
    ASSERT_TRUE(cliente.Executar(envio, resposta)) << cliente.DescricaoErro().toStdString();
    EXPECT_EQ(resposta.corpo, "recebido");
    const auto pedidos = s.pedidos();
    ASSERT_FALSE(pedidos.isEmpty());
    EXPECT_EQ(pedidos.last().caminho, "/enviar");
    EXPECT_EQ(pedidos.last().corpo, grande);
    EXPECT_EQ(pedidos.last().cabecalho("Content-Type"), "application/octet-stream");
    // The credentials must still be there on the request made after the redirect, which stays on
    // the same host.
    EXPECT_EQ(pedidos.last().cabecalho("Authorization"),
              "Basic " + QByteArray("loja@exemplo:s3nh@:comdois").toBase64());

    // Download into a device: nothing kept in memory, the notification ends at the whole length.
    QBuffer destino;
    ASSERT_TRUE(destino.open(QIODevice::WriteOnly));
    net::RequisicaoHttp baixa = paraServico(s, "/baixar");
    baixa.destino = &destino;
    qint64 total = 0, recebido = 0;
    // Called with the whole length first and the amount received so far second. The amount must
    // not go backwards, and the last call must leave both at the full 400010 bytes.
    baixa.aoReceber = [&](qint64 t, qint64 r) {
        EXPECT_GE(r, recebido);
        total = t;
        recebido = r;
    };
    ASSERT_TRUE(cliente.Executar(baixa, resposta)) << cliente.DescricaoErro().toStdString();
    EXPECT_EQ(resposta.codigoHttp, 200);
    // The same resposta held "recebido" from the upload, so this also shows that an exchange
    // clears the previous body.
    EXPECT_TRUE(resposta.corpo.isEmpty());
    EXPECT_EQ(destino.data(), grande);
    EXPECT_EQ(total, grande.size());
    EXPECT_EQ(recebido, grande.size());

    // "Not modified" is an answer, not a failure.
    ASSERT_TRUE(cliente.Executar(paraServico(s, "/inalterado"), resposta));
    EXPECT_EQ(resposta.codigoHttp, 304);
}

TEST(ClienteHttp, DestinationThatRefusesTheDataFailsTheExchange) {
    ServicoFalso s;
    s.Get("/baixar",
          [](const httplib::Request&, httplib::Response& res) { res.set_content("dados", "text/plain"); });
    s.iniciar();
    // Open for reading only, so writing the received data into it fails while the server's answer
    // is perfectly good.
    QBuffer soLeitura;
    ASSERT_TRUE(soLeitura.open(QIODevice::ReadOnly));
    net::RequisicaoHttp r = paraServico(s, "/baixar");
    r.destino = &soLeitura;
    net::ClienteHttp cliente;
    net::RespostaHttp resposta;
    EXPECT_FALSE(cliente.Executar(r, resposta));
    EXPECT_TRUE(cliente.DescricaoErro().startsWith(QStringLiteral("Falha ao gravar o arquivo")))
        << cliente.DescricaoErro().toStdString();
}

// An error answer's body is not the data asked for: it stays in the answer and nothing reaches the device.
TEST(ClienteHttp, AnErrorAnswerWritesNothingIntoTheDestination) {
    ServicoFalso s;
    for (const int status : {404, 500}) {
        // The status is captured by value because the handler runs after this loop has ended, when
        // the loop variable no longer exists.
        s.Get("/erro" + std::to_string(status), [status](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content("pagina de erro", "text/html");
        });
    }
    s.iniciar();
    for (const int status : {404, 500}) {
        SCOPED_TRACE(status);
        QBuffer destino;
        ASSERT_TRUE(destino.open(QIODevice::WriteOnly));
        // Kept in a named variable so that the pointer from constData() stays valid during the
        // call below.
        const QByteArray caminho = "/erro" + QByteArray::number(status);
        net::RequisicaoHttp r = paraServico(s, caminho.constData());
        r.destino = &destino;
        net::ClienteHttp cliente;
        net::RespostaHttp resposta;
        // True means that an answer arrived, whatever its status. Callers must look at codigoHttp
        // to tell a 404 or a 500 from a success.
        ASSERT_TRUE(cliente.Executar(r, resposta)) << cliente.DescricaoErro().toStdString();
        EXPECT_EQ(resposta.codigoHttp, status);
        EXPECT_EQ(resposta.corpo, "pagina de erro");
        EXPECT_TRUE(destino.data().isEmpty());
    }
}

TEST(ClienteHttp, ConnectOnlyProbeSendsNothing) {
    ServicoFalso s;
    // The route exists so that a request sent by mistake would be answered and recorded.
    s.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
    s.iniciar();
    net::RequisicaoHttp r = paraServico(s, "/");
    r.apenasConectar = true;
    r.tempoLimiteMs = 2000;
    net::ClienteHttp cliente;
    net::RespostaHttp resposta;
    EXPECT_TRUE(cliente.Executar(r, resposta)) << cliente.DescricaoErro().toStdString();
    EXPECT_TRUE(s.pedidos().isEmpty());
    const PortaSemServidor semServidor;
    // The flag is still set in r. The same probe must fail where nobody listens, so the success
    // above does depend on a connection being made.
    r.url = QStringLiteral("https://127.0.0.1:%1/").arg(semServidor.porta());
    EXPECT_FALSE(cliente.Executar(r, resposta));
}

TEST(ClienteHttp, ResumesItsTlsSessionOnlyUnderTheSameTrustCertificateAndHost) {
    ServidorHttpsTeste::Opcoes o;
    // Valid for the IP address alone, so calling the same server as localhost must fail on the
    // name.
    o.certificado = certificadoServidor("so-ip", {"IP:127.0.0.1"}); // no DNS:localhost in it
    ServidorHttpsTeste servidor(o);
    const QString outroNome = QStringLiteral("https://localhost:%1/").arg(servidor.porta());
    OpcoesA1 outro;
    outro.nome = QStringLiteral("OUTRA EMPRESA LTDA");
    outro.cnpj = QStringLiteral("99888777000161");
    const QString pfxOutro = certificadoA1("cliente-outro", outro);

    net::ClienteHttp cliente;
    net::RespostaHttp resposta;
    // Every exchange goes through the one client, whose kept TLS session is what this test is
    // about.
    auto executar = [&](const net::RequisicaoHttp& r) { return cliente.Executar(r, resposta); };
    ASSERT_TRUE(executar(requisicao(servidor.url(), certificadoA1("cliente"))))
        << cliente.DescricaoErro().toStdString();
    ASSERT_TRUE(executar(requisicao(servidor.url(), certificadoA1("cliente"))));
    // ASSERT because the next lines index the first two requests.
    ASSERT_EQ(servidor.requisicoes().size(), 2);
    EXPECT_FALSE(servidor.requisicoes().at(0).sessaoRetomada);
    EXPECT_TRUE(servidor.requisicoes().at(1).sessaoRetomada);
    // A resumed session sends no certificate again, so the identity must come from the first
    // handshake.
    EXPECT_TRUE(servidor.requisicoes().at(1).sujeitoCliente.contains("EMPRESA TESTE LTDA"));

    // A name the server's certificate does not carry, on the same address and port.
    EXPECT_FALSE(executar(requisicao(outroNome, certificadoA1("cliente"))));
    EXPECT_EQ(cliente.CodigoErro(), int(CURLE_PEER_FAILED_VERIFICATION));
    // Without the CA that issued the server's certificate: the earlier session does not stand in.
    net::RequisicaoHttp semCA = requisicao(servidor.url(), certificadoA1("cliente"));
    semCA.tls.arquivoCA.clear();
    EXPECT_FALSE(executar(semCA));
    // Still two: neither refused attempt got as far as an HTTP request, even though a session with
    // this server was already held.
    EXPECT_EQ(servidor.requisicoes().size(), 2);

    // Trusted again: a full handshake. Another certificate: a full handshake presenting it.
    ASSERT_TRUE(executar(requisicao(servidor.url(), certificadoA1("cliente"))));
    ASSERT_TRUE(executar(requisicao(servidor.url(), pfxOutro)));
    ASSERT_EQ(servidor.requisicoes().size(), 4);
    // The same certificate and CA as at the start, yet no resumption: the session is not picked up
    // again after the exchanges under another name and another trust.
    EXPECT_FALSE(servidor.requisicoes().at(2).sessaoRetomada);
    EXPECT_FALSE(servidor.requisicoes().at(3).sessaoRetomada);
    EXPECT_TRUE(servidor.requisicoes().at(3).sujeitoCliente.contains("OUTRA EMPRESA LTDA"));
}

TEST(ClienteHttp, AClientThatWasTrustedOnceStillRefusesServersItCannotTrust) {
    const CertificadoServidor ruins[] = {
        certificadoServidor("127.0.0.1", {"IP:127.0.0.1"}, false),
        certificadoServidor("outro.exemplo", {"DNS:outro.exemplo"}),
    };
    // No client certificate is demanded, so the outcome depends on the server's certificate alone.
    ServidorHttpsTeste::Opcoes aceitar;
    aceitar.exigirCertificadoCliente = false;
    ServidorHttpsTeste bom(aceitar);
    for (const CertificadoServidor& c : ruins) {
        // Copies the shared options and swaps in the bad certificate, so the two servers differ in
        // nothing else set here.
        ServidorHttpsTeste::Opcoes o = aceitar;
        o.certificado = c;
        ServidorHttpsTeste ruim(o);
        net::ClienteHttp cliente;
        net::RespostaHttp resposta;
        // Two good exchanges first, so that the client has state from a trusted server when it
        // meets the bad one.
        ASSERT_TRUE(cliente.Executar(requisicao(bom.url()), resposta));
        ASSERT_TRUE(cliente.Executar(requisicao(bom.url()), resposta));
        EXPECT_FALSE(cliente.Executar(requisicao(ruim.url()), resposta)) << c.certificado.toStdString();
        EXPECT_TRUE(ruim.requisicoes().isEmpty());
    }
}

// A failure reaches the operator in Portuguese, with the address it was trying and the cause; a code
// without a cause of its own keeps libcurl's words after the address.
TEST(ClienteHttp, FailureSaysWhereAndWhyInPortuguese) {
    int porta = 0;
    {
        // A port just freed: nobody listens there.
        ServidorHttpsTeste servidor;
        // Read while the server is alive. Leaving the block destroys it and frees the port, so the
        // connection below is refused.
        porta = QUrl(servidor.url()).port();
    }
    const QString url = QStringLiteral("https://127.0.0.1:%1/ws").arg(porta);
    net::ClienteHttp cliente;
    net::RespostaHttp resposta;
    EXPECT_FALSE(cliente.Executar(requisicao(url), resposta));
    EXPECT_EQ(cliente.CodigoErro(), int(CURLE_COULDNT_CONNECT));
    // The whole message is compared, so the address must be the requested one, path included.
    EXPECT_EQ(cliente.DescricaoErro(),
              QStringLiteral("Falha na comunicação com %1: o servidor recusou a conexão "
                             "ou não pôde ser alcançado")
                  .arg(url));
    // Called directly, without an exchange. This code has no Portuguese cause, so the text passed
    // as third argument follows the address unchanged.
    EXPECT_EQ(
        net::ClienteHttp::DescreverFalha(int(CURLE_UNSUPPORTED_PROTOCOL), url, QStringLiteral("Protocol x")),
        QStringLiteral("Falha na comunicação com %1: Protocol x").arg(url));
}
