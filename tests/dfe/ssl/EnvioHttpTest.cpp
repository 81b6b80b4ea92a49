// HTTP over OpenSSL through the facade: client certificate, headers, errors, the send thread and the
// certificate downloaded from URLPFX, against loopback HTTPS servers.
#include "dfe/ssl/McDFeHttpOpenSSL.h"
#include "platform/core/Relogio.h"
#include "tests/support/ProxyTeste.h"
#include "tests/support/fiscal/FacadeTeste.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <atomic>

using namespace testsupport;

namespace {

using Req = ServidorHttpsTeste::Requisicao;
using Resp = ServidorHttpsTeste::Resposta;

ServidorHttpsTeste::Opcoes SemExigirCertificado() {
    ServidorHttpsTeste::Opcoes o;
    o.exigirCertificadoCliente = false;
    return o;
}

// A clock whose time runs 600 ms per 50 ms poll, so the send thread's deadline passes at once.
class RelogioApressado : public Relogio {
  public:
    QDateTime agora() const override { return m_base.addMSecs(m_passado.load()); }
    void esperar(int ms) override {
        Relogio::esperar(ms);
        m_passado += 600;
    }

  private:
    QDateTime m_base = QDateTime::currentDateTime();
    std::atomic<qint64> m_passado{0};
};

} // namespace

TEST(EnvioHttp, SoapRequestCarriesCertificateHeadersAndBody) {
    ServidorHttpsTeste servidor;
    servidor.responder([](const Req&) {
        Resp r;
        r.corpo = "<retorno>ok</retorno>";
        return r;
    });
    auto ssl = FacadeTeste();
    const QByteArray resposta =
        ssl->Enviar("<soap:Envelope/>", servidor.url("/ws/NFeStatusServico4.asmx"),
                    "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF");
    EXPECT_EQ(resposta, "<retorno>ok</retorno>");
    EXPECT_EQ(ssl->CodigoErroHTTP(), 200);
    EXPECT_TRUE(ssl->SSLHttpClass().HeaderResp().join('\n').contains("Content-Type: application/soap+xml"));
    const Req req = servidor.requisicoes().value(0);
    EXPECT_EQ(req.metodo, "POST");
    EXPECT_EQ(req.caminho, "/ws/NFeStatusServico4.asmx");
    EXPECT_EQ(req.corpo, "<soap:Envelope/>");
    EXPECT_TRUE(req.sujeitoCliente.contains("CN=EMPRESA TESTE LTDA:11222333000181"));
    EXPECT_EQ(req.cabecalho("SOAPAction"),
              "\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF\"");
    EXPECT_EQ(req.cabecalho("Content-Type"), "application/soap+xml; charset=utf-8");
    EXPECT_EQ(req.cabecalho("User-Agent"), "Synapse OpenSSL Mc/1.0");
    EXPECT_EQ(req.cabecalho("Host"), "127.0.0.1");
    EXPECT_TRUE(req.cabecalho("Authorization").isEmpty());

    // No SOAP action: no header; an authorisation goes as given.
    ssl->Enviar("<x/>", servidor.url("/b"), "", "text/xml", "Bearer abc");
    const Req segunda = servidor.requisicoes().value(1);
    EXPECT_FALSE(segunda.cabecalhos.count("SOAPAction"));
    EXPECT_EQ(segunda.cabecalho("Authorization"), "Bearer abc");
    EXPECT_EQ(segunda.cabecalho("Content-Type"), "text/xml");
}

TEST(EnvioHttp, WithoutUseCertificateHttpNoCertificateIsOffered) {
    ServidorHttpsTeste servidor(SemExigirCertificado());
    auto ssl = FacadeTeste();
    ssl->SetUseCertificateHTTP(false);
    ssl->Enviar("<x/>", servidor.url(), "");
    ASSERT_EQ(servidor.requisicoes().size(), 1);
    EXPECT_TRUE(servidor.requisicoes().first().sujeitoCliente.isEmpty());
    EXPECT_FALSE(ssl->CertificadoLido()); // not even loaded
}

TEST(EnvioHttp, HttpStatusIsCheckedOnlyWhenAsked) {
    ServidorHttpsTeste servidor;
    servidor.responder([](const Req&) {
        Resp r;
        r.status = 500;
        r.corpo = "<falha/>";
        return r;
    });
    auto ssl = FacadeTeste();
    EXPECT_EQ(ssl->Enviar("<x/>", servidor.url("/s"), "a"), "<falha/>");
    try {
        ssl->Enviar("<x/>", servidor.url("/s"), "a", "", "", true);
        FAIL();
    } catch (const EMcDFeException& e) {
        EXPECT_EQ(e.Message(),
                  "Erro Interno: 0\r\nErro HTTP: 500\r\nURL: " + servidor.url("/s") + "\r\n\r\n<falha/>");
    }
}

TEST(EnvioHttp, RefusedConnectionsRaiseWithCodesAndUrl) {
    struct Caso {
        const char* nome;
        CertificadoServidor certificado;
        TSSLType tipo;
        const char* trecho;
    };
    const Caso casos[] = {
        {"untrusted", certificadoServidor("127.0.0.1", {"IP:127.0.0.1"}, false), TSSLType::LT_TLSv1_2,
         "Erro Interno: 60"},
        {"other host", certificadoServidor("outro.exemplo", {"DNS:outro.exemplo"}), TSSLType::LT_TLSv1_2,
         "Erro Interno: 60"},
        {"old protocol", {}, TSSLType::LT_TLSv1, ", não suporta LT_TLSv1"},
        {"ssl3", {}, TSSLType::LT_SSLv3, ", não suporta LT_SSLv3"},
    };
    for (const Caso& c : casos) {
        ServidorHttpsTeste::Opcoes o = SemExigirCertificado();
        o.certificado = c.certificado;
        ServidorHttpsTeste servidor(o);
        auto ssl = FacadeTeste();
        ssl->SetSSLType(c.tipo);
        try {
            ssl->Enviar("<x/>", servidor.url("/r"), "a");
            ADD_FAILURE() << c.nome;
        } catch (const EMcDFeException& e) {
            EXPECT_TRUE(e.Message().contains(c.trecho)) << c.nome << ": " << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains("URL: " + servidor.url("/r"))) << c.nome;
            EXPECT_FALSE(e.Message().contains("1234")) << c.nome;
        }
        EXPECT_TRUE(servidor.requisicoes().isEmpty()) << c.nome;
    }
}

// One back-end, two requests failing two ways: the second is told with its own cause, not with the
// first one's socket error.
TEST(EnvioHttp, EachRequestsFailureIsItsOwn) {
    ServidorMudo mudo;
    ServidorHttpsTeste servidor(SemExigirCertificado());
    const QString urlMudo = QStringLiteral("https://127.0.0.1:%1/").arg(mudo.porta());
    auto ssl = FacadeTeste();
    ssl->SetTimeOut(500);
    auto falha = [&](const QString& url) {
        try {
            ssl->Enviar("<x/>", url, "a");
        } catch (const EMcDFeException& e) {
            return e.Message();
        }
        return QStringLiteral("<nada>");
    };
    const QString primeira = falha(urlMudo);
    ASSERT_TRUE(primeira.startsWith("Erro Interno: 28\r\n")) << primeira.toStdString();
    const QString tempo = primeira.section(QStringLiteral("\r\n"), 3, 3);
    ASSERT_FALSE(tempo.isEmpty());

    ssl->SetSSLType(TSSLType::LT_TLSv1);
    const QString segunda = falha(servidor.url("/r"));
    EXPECT_TRUE(segunda.startsWith("Erro Interno: 0\r\nErro HTTP: 0\r\nURL: " + servidor.url("/r") + "\r\n"))
        << segunda.toStdString();
    EXPECT_TRUE(segunda.contains(", não suporta LT_TLSv1")) << segunda.toStdString();
    EXPECT_FALSE(segunda.contains(tempo)) << segunda.toStdString();
    EXPECT_EQ(ssl->CodigoErroInterno(), 0);
}

TEST(EnvioHttp, SilentServerEndsWithinTheTimeOut) {
    ServidorMudo mudo;
    const QString url = QStringLiteral("https://127.0.0.1:%1/").arg(mudo.porta());
    for (bool porThread : {false, true}) {
        auto ssl = FacadeTeste();
        ssl->SetTimeOut(1000);
        ssl->SetTimeOutPorThread(porThread);
        QElapsedTimer t;
        t.start();
        try {
            ssl->Enviar("<x/>", url, "a");
            ADD_FAILURE() << porThread;
        } catch (const EMcDFeException& e) {
            // Inline, the message carries the socket's code (28: time-out) and its description.
            // By thread, the deadline and the socket's time-out race: either message may come.
            if (!porThread) {
                EXPECT_TRUE(e.Message().startsWith("Erro Interno: 28\r\n")) << e.Message().toStdString();
                EXPECT_TRUE(e.Message().contains("URL: " + url)) << e.Message().toStdString();
            }
        }
        EXPECT_LT(t.elapsed(), 2500) << porThread;
    }
}

TEST(EnvioHttp, SendThreadAnswersAndGivesUpAtTheDeadline) {
    ServidorHttpsTeste servidor;
    std::atomic<int> atraso{0};
    servidor.responder([&](const Req&) {
        Resp r;
        r.corpo = "<retorno/>";
        r.atrasoMs = atraso.load();
        return r;
    });
    auto ssl = FacadeTeste();
    ssl->SetTimeOutPorThread(true);
    EXPECT_EQ(ssl->Enviar("<x/>", servidor.url("/t"), "a"), "<retorno/>");

    // The thread keeps the caller's authorisation, as the inline exchange does.
    ssl->Enviar("<x/>", servidor.url("/t"), "a", "", "Bearer x");
    EXPECT_EQ(servidor.requisicoes().last().cabecalho("Authorization"), "Bearer x");

    RelogioApressado relogio;
    Relogio::definir(&relogio);
    atraso = 1500;
    QElapsedTimer t;
    t.start();
    try {
        ssl->Enviar("<x/>", servidor.url("/t"), "a");
        ADD_FAILURE();
    } catch (const EMcDFeExceptionTimeOut& e) {
        EXPECT_EQ(e.Message(), "Timeout - Não foi possível obter a resposta do servidor");
    }
    Relogio::definir(nullptr);
    EXPECT_LT(t.elapsed(), 1400);
    // The facade stays usable at once; the abandoned exchange was told to stop.
    atraso = 0;
    EXPECT_EQ(ssl->Enviar("<x/>", servidor.url("/t"), "a"), "<retorno/>");

    EXPECT_THROW(TDFeSendThread(ssl.get(), "", "https://x", "", "", ssl->SSLHttpClass()), EMcDFeException);
    EXPECT_THROW(TDFeSendThread(nullptr, "<x/>", "https://x", "", "", ssl->SSLHttpClass()), EMcDFeException);
}

TEST(EnvioHttp, SendThreadKeepsTheCallersStatusCheck) {
    ServidorHttpsTeste servidor;
    servidor.responder([](const Req&) {
        Resp r;
        r.status = 404;
        r.corpo = "<naoachei/>";
        return r;
    });
    auto ssl = FacadeTeste();
    ssl->SetTimeOutPorThread(true);
    EXPECT_EQ(ssl->Enviar("<x/>", servidor.url("/nada"), "a"), "<naoachei/>");
    try {
        ssl->Enviar("<x/>", servidor.url("/nada"), "a", "", "", true);
        FAIL();
    } catch (const EMcDFeException& e) {
        EXPECT_TRUE(e.Message().startsWith("Erro na thread de envio: Erro Interno: 0\r\nErro HTTP: 404"))
            << e.Message().toStdString();
    }
}

TEST(EnvioHttp, CertificateFromUrlPfxWithItsCache) {
    ServidorHttpsTeste servidor(SemExigirCertificado());
    std::atomic<int> status{200};
    QByteArray servido = readFile(certificadoA1("cliente"));
    std::mutex trava;
    servidor.responder([&](const Req&) {
        Resp r;
        r.status = status.load();
        std::lock_guard t(trava);
        r.corpo = servido;
        r.tipo = "application/x-pkcs12";
        return r;
    });
    TempDir pasta;
    const QString cache = pasta.path() + "/sub/cache.pfx";
    auto preparar = [&](TDFeSSL& ssl, const QString& url) {
        ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
        ssl.SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
        ssl.SetArquivoCA(caPem());
        ssl.SetURLPFX(url);
        ssl.SetArquivoPFX(cache);
        ssl.SetSenha("1234");
    };
    {
        TDFeSSL ssl;
        preparar(ssl, servidor.url("/cert.pfx"));
        ssl.CarregarCertificado();
        EXPECT_EQ(ssl.GetCertCNPJ(), "11222333000181");
        EXPECT_TRUE(ssl.UseCertificateHTTP()); // restored after the download
        EXPECT_EQ(readFile(cache), servido);
        EXPECT_TRUE(ssl.URLPFX().isEmpty() && ssl.ArquivoPFX().isEmpty());
        EXPECT_EQ(ssl.DadosPFX(), servido);
    }
    EXPECT_EQ(servidor.requisicoes().size(), 1);
    {
        // A cache with more than 15 days left is used without downloading.
        TDFeSSL ssl;
        preparar(ssl, servidor.url("/cert.pfx"));
        ssl.CarregarCertificado();
        EXPECT_EQ(servidor.requisicoes().size(), 1);
    }
    {
        // Near its end the certificate is fetched again; a holder that changed is refused and the
        // cache stays as it was.
        OpcoesA1 vencendo;
        vencendo.dias = 10;
        writeFile(cache, readFile(certificadoA1("cliente-vencendo", vencendo)));
        OpcoesA1 outro;
        outro.cnpj = "11444777000161";
        {
            std::lock_guard t(trava);
            servido = readFile(certificadoA1("cliente-outro-cnpj", outro));
        }
        TDFeSSL ssl;
        preparar(ssl, servidor.url("/cert.pfx"));
        try {
            ssl.CarregarCertificado();
            ADD_FAILURE();
        } catch (const EMcDFeException& e) {
            EXPECT_EQ(e.Message(), "CNPJ do Certificado obtido de " + servidor.url("/cert.pfx") +
                                       " é diferente do CNPJ atual");
        }
        EXPECT_EQ(servidor.requisicoes().size(), 2);
        EXPECT_EQ(readFile(cache), readFile(certificadoA1("cliente-vencendo", vencendo)));
    }
    {
        QFile::remove(cache);
        status = 404;
        TDFeSSL ssl;
        preparar(ssl, servidor.url("/cert.pfx"));
        try {
            ssl.CarregarCertificado();
            ADD_FAILURE();
        } catch (const EMcDFeException& e) {
            EXPECT_EQ(e.Message(), "Http erro 404, baixando Certificado de " + servidor.url("/cert.pfx"));
        }
        EXPECT_TRUE(ssl.UseCertificateHTTP());
        status = 200;
        {
            std::lock_guard t(trava);
            servido = "lixo";
        }
        EXPECT_THROW(ssl.CarregarCertificado(), EMcDFeException);
        EXPECT_FALSE(QFileInfo::exists(cache));
    }
    {
        // A cache that cannot be written is told, not skipped in silence.
        const QString bloqueio = pasta.path() + "/arquivo";
        writeFile(bloqueio, "x");
        {
            std::lock_guard t(trava);
            servido = readFile(certificadoA1("cliente"));
        }
        TDFeSSL ssl;
        preparar(ssl, servidor.url("/cert.pfx"));
        ssl.SetArquivoPFX(bloqueio + "/cache.pfx");
        try {
            ssl.CarregarCertificado();
            ADD_FAILURE();
        } catch (const EMcDFeException& e) {
            EXPECT_TRUE(
                e.Message().startsWith("Erro ao gravar o certificado obtido de " + servidor.url("/cert.pfx")))
                << e.Message().toStdString();
        }
    }
    {
        // Plain HTTP is never used for a certificate.
        TDFeSSL ssl;
        preparar(ssl, "http://127.0.0.1:1/cert.pfx");
        EXPECT_THROW(ssl.CarregarCertificado(), EMcDFeException);
    }
}

TEST(EnvioHttp, ThroughAnAuthenticatingProxy) {
    ProxyTeste proxy(QStringLiteral("usuario"), QStringLiteral("senha-proxy"));
    const QString porta = proxy.porta();
    ASSERT_FALSE(porta.isEmpty());

    ServidorHttpsTeste servidor;
    auto ssl = FacadeTeste();
    ssl->SetProxyHost("127.0.0.1");
    ssl->SetProxyPort(porta);
    ssl->SetProxyUser("usuario");
    ssl->SetProxyPass("senha-proxy");
    EXPECT_EQ(ssl->Enviar("<x/>", servidor.url("/p"), "a"), "<ok/>");
    EXPECT_TRUE(servidor.requisicoes().value(0).sujeitoCliente.contains("11222333000181"));
    const QByteArray log = proxy.log();
    EXPECT_TRUE(log.contains(QStringLiteral("CONNECT 127.0.0.1:%1").arg(servidor.porta()).toLatin1()))
        << log.toStdString();
    EXPECT_TRUE(log.contains("AUTH OK"));

    ssl->SetProxyPass("errada");
    EXPECT_THROW(ssl->Enviar("<x/>", servidor.url("/p"), "a"), EMcDFeException);
    EXPECT_TRUE(proxy.log().contains("AUTH RECUSADA"));
    EXPECT_EQ(servidor.requisicoes().size(), 1);

    // No proxy configured: the environment's, as every other client of the program takes it.
    const QByteArray ambiente = "http://usuario:senha-proxy@127.0.0.1:" + porta.toLatin1();
    AmbienteTeste variaveis(
        {{"https_proxy", ambiente}, {"HTTPS_PROXY", {}}, {"no_proxy", {}}, {"NO_PROXY", {}}});
    auto semProxy = FacadeTeste();
    EXPECT_EQ(semProxy->Enviar("<x/>", servidor.url("/p"), "a"), "<ok/>");
    EXPECT_EQ(servidor.requisicoes().size(), 2);
    EXPECT_EQ(proxy.log().count("AUTH OK"), 2);
}

// A named proxy: WinHTTP reaches "localhost" without it (its bypass list), any other host through it;
// WinINet takes every host through it.
TEST(EnvioHttp, NamedProxyBypassedOnlyForLocalhostByWinHttp) {
    ProxyTeste proxy(QStringLiteral("usuario"), QStringLiteral("senha-proxy"));
    ASSERT_FALSE(proxy.porta().isEmpty());
    ServidorHttpsTeste servidor;
    const QString local = QStringLiteral("localhost:%1").arg(servidor.porta());
    const QString numerico = QStringLiteral("127.0.0.1:%1").arg(servidor.porta());
    const struct {
        TSSLHttpLib lib;
        const QString& anfitriao;
        bool peloProxy;
    } casos[] = {{TSSLHttpLib::httpWinHttp, local, false},
                 {TSSLHttpLib::httpWinHttp, numerico, true},
                 {TSSLHttpLib::httpWinINet, local, true}};
    for (const auto& c : casos) {
        auto ssl = FacadeTeste();
        ssl->SetSSLHttpLib(c.lib);
        ssl->SetProxyHost("127.0.0.1");
        ssl->SetProxyPort(proxy.porta());
        ssl->SetProxyUser("usuario");
        ssl->SetProxyPass("senha-proxy");
        const qsizetype conexoes = proxy.log().count("CONNECT ");
        EXPECT_EQ(ssl->Enviar("<x/>", QStringLiteral("https://") + c.anfitriao + QStringLiteral("/p"), "a"),
                  "<ok/>")
            << c.anfitriao.toStdString();
        EXPECT_EQ(proxy.log().count("CONNECT " + c.anfitriao.toLatin1()) > 0, c.peloProxy)
            << c.anfitriao.toStdString() << proxy.log().toStdString();
        EXPECT_EQ(proxy.log().count("CONNECT ") - conexoes, c.peloProxy ? 1 : 0) << c.anfitriao.toStdString();
    }
}
