/*
 * Runs a Python SMTP server as a child process and points the installation settings at it, for the
 * mail tests. Both sides share one temporary folder: the child leaves its port in "pronto" and its
 * messages as JSON files, which the readers here poll. The constructor blocks until the port
 * appears, so escreverContaSmtp can write it into the settings straight afterwards.
 */
#include "tests/app/mail/ServidorSmtpTeste.h"

#include "app/base/Instalacao.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "tests/support/tls/KitTls.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

namespace testsupport {

ServidorSmtpTeste::ServidorSmtpTeste(QString usuario, QString senha, bool tls)
    : m_usuario(std::move(usuario)), m_senha(std::move(senha)) {
    const CertificadoServidor c =
        certificadoServidor(QStringLiteral("127.0.0.1"), {"IP:127.0.0.1", "DNS:localhost"});
    m_processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_processo.start(QStringLiteral("/usr/bin/python3"),
                     {sourceDir() + QStringLiteral("/tests/app/mail/ServidorAiosmtpd.py"), c.certificado,
                      c.chave, m_pasta.path(), m_usuario, m_senha,
                      tls ? QStringLiteral("tls") : QStringLiteral("semtls")});
    // The server binds a port of its own choice and names it in "pronto" once it listens.
    for (int i = 0; i < 1000 && !m_pronto; ++i) {
        if (m_processo.state() == QProcess::NotRunning)
            break;
        // 1000 rounds of 10 ms bound the wait at about ten seconds.
        QThread::msleep(10);
        m_porta = readFile(m_pasta.file(QStringLiteral("pronto"))).toInt();
        // Empty or non-numeric text converts to 0, so only a positive port counts as ready;
        // otherwise pronto() stays false and the test must check it.
        m_pronto = m_porta > 0;
    }
}

ServidorSmtpTeste::~ServidorSmtpTeste() {
    // kill() only sends the signal; the wait reaps the child before the members are destroyed.
    m_processo.kill();
    m_processo.waitForFinished();
}

QList<QJsonObject> ServidorSmtpTeste::mensagens() const {
    QList<QJsonObject> r;
    // Sorted by file name, so the order is that of the names the server gives.
    const QStringList nomes =
        QDir(m_pasta.path()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString& n : nomes)
        r << QJsonDocument::fromJson(readFile(m_pasta.file(n))).object();
    return r;
}

QList<QJsonObject> ServidorSmtpTeste::esperar(int n) const {
    QList<QJsonObject> r = mensagens();
    // At most 500 rounds of 10 ms, about five seconds; on timeout the shorter list is returned.
    for (int i = 0; i < 500 && r.size() < n; ++i) {
        QThread::msleep(10);
        r = mensagens();
    }
    return r;
}

void escreverInstalacao(const QList<QPair<QString, QString>>& valores) {
    // One "key=value" line per pair, unescaped, so a value must not hold a line break.
    QByteArray texto;
    for (const auto& [chave, valor] : valores)
        texto += (chave + u'=' + valor + u'\n').toUtf8();
    writeFile(Instalacao::arquivo(), texto);
    Instalacao::recarregar();
}

void escreverContaSmtp(const ServidorSmtpTeste& smtp) {
    escreverInstalacao({{QStringLiteral("ArquivoCA"), caPem()},
                        {QStringLiteral("EMAIL HOST"), QStringLiteral("127.0.0.1")},
                        {QStringLiteral("EMAIL PORTA"), QString::number(smtp.porta())},
                        {QStringLiteral("EMAIL USUARIO"), smtp.usuario()},
                        {QStringLiteral("EMAIL SENHA"), Encripta(smtp.senha())},
                        {QStringLiteral("EMAIL"), QStringLiteral("sistema@kendaro.teste")}});
}

} // namespace testsupport
