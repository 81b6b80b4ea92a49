/*
 * Runs the SMTP client against a server process on loopback and judges it by its return value, its
 * error text and the log the server keeps. A test starts its own server with a certificate, learns
 * the port through a file the server writes, and sends the message that Mensagem builds for that
 * port. The log marks commands with tls=0 or tls=1, which lets the tests check both what was sent
 * and whether it was encrypted.
 */
#include "platform/net/ClienteSmtp.h"
#include "tests/support/TestSupport.h"
#include "tests/support/tls/KitTls.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QThread>

using namespace testsupport;

namespace {

// The small SMTP server beside this test, run by python3 on loopback.
class ServidorSmtp {
  public:
    explicit ServidorSmtp(const CertificadoServidor& c) {
        m_processo.start("python3", {sourceDir() + "/tests/platform/net/ServidorSmtp.py",
                                     m_pasta.file("porta"), c.certificado, c.chave, m_pasta.file("log")});
        // Up to 1000 tries of 10 ms, about ten seconds. Text that is not yet a number converts to
        // 0, which keeps the loop going; without a port the value stays 0.
        for (int i = 0; i < 1000 && m_porta <= 0; ++i) {
            QThread::msleep(10);
            m_porta = readFile(m_pasta.file("porta")).toInt();
        }
    }
    ~ServidorSmtp() {
        // kill() does not wait, so the process has to be waited for before its QProcess is
        // destroyed.
        m_processo.kill();
        m_processo.waitForFinished();
    }
    int porta() const { return m_porta; }
    QByteArray log() const { return readFile(m_pasta.file("log")); }

  private:
    // Declared before the process and so destroyed after it: the server's port file and log are in
    // this folder.
    TempDir m_pasta;
    QProcess m_processo;
    int m_porta = 0;
};

net::MensagemSmtp Mensagem(int porta) {
    net::MensagemSmtp m;
    m.servidor = "127.0.0.1";
    m.porta = porta;
    m.usuario = "loja@teste";
    m.senha = "segredo";
    m.remetente = "loja@teste";
    m.destinatarios = {"contador@teste", "copia@teste"};
    m.mensagem = "From: loja@teste\r\nTo: contador@teste\r\nSubject: XML do mes\r\n\r\nSegue em anexo.\r\n";
    m.tempoLimiteMs = 5000;
    m.tls.arquivoCA = caPem();
    return m;
}

} // namespace

TEST(ClienteSmtp, StartTlsThenAuthAndDelivery) {
    ServidorSmtp servidor(certificadoServidor("127.0.0.1", {"IP:127.0.0.1", "DNS:localhost"}));
    ASSERT_GT(servidor.porta(), 0);
    QString erro;
    ASSERT_TRUE(net::EnviarSmtp(Mensagem(servidor.porta()), erro)) << erro.toStdString();
    const QByteArray log = servidor.log();
    EXPECT_TRUE(log.contains("CMD tls=0 STARTTLS"));
    EXPECT_TRUE(log.contains("CMD tls=1 AUTH"));
    EXPECT_TRUE(log.contains("CMD tls=1 MAIL FROM:<loja@teste>"));
    EXPECT_TRUE(log.contains("CMD tls=1 RCPT TO:<copia@teste>"));
    // The message was built with CRLF, but the log shows plain line feeds.
    EXPECT_TRUE(log.contains("Subject: XML do mes\n\nSegue em anexo."));
    EXPECT_FALSE(log.contains("tls=0 AUTH"));
}

TEST(ClienteSmtp, UntrustedServerGetsNothing) {
    ServidorSmtp servidor(certificadoServidor("127.0.0.1", {"IP:127.0.0.1"}, false));
    QString erro;
    EXPECT_FALSE(net::EnviarSmtp(Mensagem(servidor.porta()), erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_FALSE(erro.contains("segredo"));
    EXPECT_FALSE(servidor.log().contains("AUTH"));
    EXPECT_FALSE(servidor.log().contains("MSG"));
}

TEST(ClienteSmtp, PlainRelayWithoutTls) {
    ServidorSmtp servidor(certificadoServidor("127.0.0.1", {"IP:127.0.0.1", "DNS:localhost"}));
    net::MensagemSmtp m = Mensagem(servidor.porta());
    m.seguranca = net::SegurancaSmtp::Nenhuma;
    // Without a user there is nothing to authenticate, so plain sending is accepted; putting the
    // user back makes the same message fail.
    m.usuario.clear();
    QString erro;
    ASSERT_TRUE(net::EnviarSmtp(m, erro)) << erro.toStdString();
    EXPECT_FALSE(servidor.log().contains("STARTTLS"));
    EXPECT_TRUE(servidor.log().contains("MSG"));

    // Credentials never go without TLS.
    m.usuario = "loja@teste";
    EXPECT_FALSE(net::EnviarSmtp(m, erro));
    EXPECT_EQ(erro, QStringLiteral("Autenticação SMTP exige TLS"));
}
