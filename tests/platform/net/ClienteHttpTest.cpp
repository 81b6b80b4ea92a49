#include "platform/net/ClienteHttp.h"
#include "tests/platform/net/KitTls.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <curl/curl.h>

#include <QElapsedTimer>

#include <thread>

using namespace testsupport;

namespace {

net::RequisicaoHttp requisicao(const QString& url, const QString& pfx = {}, const QString& senha = "1234") {
    net::RequisicaoHttp r;
    r.url = url;
    r.tls.arquivoCA = caPem();
    if (!pfx.isEmpty()) {
        r.tls.certificadoPkcs12 = readFile(pfx);
        r.tls.senhaPkcs12 = senha;
    }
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
        const auto req = servidor.requisicoes().last();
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
    const Caso casos[] = {
        {"untrusted issuer", certificadoServidor("127.0.0.1", {"IP:127.0.0.1"}, false), true},
        {"other host", certificadoServidor("outro.exemplo", {"DNS:outro.exemplo"}), true},
        {"CA not configured", certificadoServidor("127.0.0.1", {"IP:127.0.0.1", "DNS:localhost"}), false},
    };
    for (const Caso& c : casos) {
        ServidorHttpsTeste::Opcoes o;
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
        EXPECT_TRUE(servidor.requisicoes().isEmpty()) << c.nome;
    }
}

TEST(ClienteHttp, ServerDemandingACertificateRefusesAClientWithout) {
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
    EXPECT_FALSE(cliente.DescricaoErro().contains("errada"));
}

TEST(ClienteHttp, SilentServerTimesOutWithinTheTimeOut) {
    ServidorMudo mudo;
    net::RequisicaoHttp r = requisicao(QStringLiteral("https://127.0.0.1:%1/").arg(mudo.porta()));
    r.tempoLimiteMs = 700;
    net::ClienteHttp cliente;
    net::RespostaHttp resposta;
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(cliente.Executar(r, resposta));
    EXPECT_EQ(cliente.CodigoErro(), int(CURLE_OPERATION_TIMEDOUT));
    EXPECT_GE(t.elapsed(), 600);
    EXPECT_LT(t.elapsed(), 3000);
}

TEST(ClienteHttp, AbortFromAnotherThreadEndsTheExchangeEarly) {
    ServidorHttpsTeste servidor;
    servidor.responder([](const ServidorHttpsTeste::Requisicao&) {
        ServidorHttpsTeste::Resposta r;
        r.atrasoMs = 2500;
        return r;
    });
    net::RequisicaoHttp r = requisicao(servidor.url(), certificadoA1("cliente"));
    r.tempoLimiteMs = 10000;
    net::ClienteHttp cliente;
    net::RespostaHttp resposta;
    std::thread abortar([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cliente.Abortar();
    });
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(cliente.Executar(r, resposta));
    abortar.join();
    EXPECT_EQ(cliente.CodigoErro(), int(CURLE_ABORTED_BY_CALLBACK));
    EXPECT_LT(t.elapsed(), 2000);
}
