#pragma once
// A loopback SMTP server (aiosmtpd) with STARTTLS required and a certificate of the test CA, for the
// mail tests. Each received message is parsed by Python's email package into a JSON object.
#include "tests/support/TestSupport.h"

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>

namespace testsupport {

class ServidorSmtpTeste {
  public:
    ServidorSmtpTeste(QString usuario = QStringLiteral("conta@kendaro.teste"),
                      QString senha = QStringLiteral("s3nh@-smtp"), bool tls = true);
    ~ServidorSmtpTeste();
    bool pronto() const { return m_pronto; }
    int porta() const { return m_porta; }
    const QString& usuario() const { return m_usuario; }
    const QString& senha() const { return m_senha; }
    // The messages received so far, in order.
    QList<QJsonObject> mensagens() const;
    // One line per AUTH the server saw ("tls=1" or "tls=0").
    QByteArray autenticacoes() const { return readFile(m_pasta.file(QStringLiteral("auth.log"))); }
    // Waits up to a few seconds for n messages.
    QList<QJsonObject> esperar(int n) const;

  private:
    TempDir m_pasta;
    QProcess m_processo;
    QString m_usuario;
    QString m_senha;
    int m_porta = 0;
    bool m_pronto = false;
};

// Writes the installation settings file of the current folder and reloads it.
void escreverInstalacao(const QList<QPair<QString, QString>>& valores);
// The installation's mail account on the server (its password enciphered, the test CA trusted), sending
// as "sistema@kendaro.teste".
void escreverContaSmtp(const ServidorSmtpTeste& smtp);

} // namespace testsupport
