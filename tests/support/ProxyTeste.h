#pragma once
// The loopback CONNECT proxy of the tests (tests/platform/net/ProxyTeste.py), on a port it picks itself:
// it demands the given Basic credentials, logs each CONNECT line with "AUTH OK" or "AUTH RECUSADA", and
// relays bytes both ways. And environment variables set for a test's length.
#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QThread>

#include <utility>

namespace testsupport {

class ProxyTeste {
  public:
    ProxyTeste(const QString& usuario, const QString& senha) {
        m_processo.start(QStringLiteral("python3"),
                         {sourceDir() + QStringLiteral("/tests/platform/net/ProxyTeste.py"),
                          m_pasta.file(QStringLiteral("porta")), usuario, senha,
                          m_pasta.file(QStringLiteral("log"))});
        for (int i = 0; i < 1000 && m_porta.isEmpty(); ++i) {
            QThread::msleep(10);
            m_porta = QString::fromLatin1(readFile(m_pasta.file(QStringLiteral("porta"))));
        }
    }
    ~ProxyTeste() {
        m_processo.kill();
        m_processo.waitForFinished();
    }
    ProxyTeste(const ProxyTeste&) = delete;
    ProxyTeste& operator=(const ProxyTeste&) = delete;

    // Empty when the proxy did not start.
    QString porta() const { return m_porta; }
    QByteArray log() const { return readFile(m_pasta.file(QStringLiteral("log"))); }

  private:
    TempDir m_pasta;
    QProcess m_processo;
    QString m_porta;
};

// Sets environment variables (an empty value unsets one) and puts back what they were when it ends.
class AmbienteTeste {
  public:
    explicit AmbienteTeste(const QList<std::pair<const char*, QByteArray>>& valores) {
        for (const auto& [nome, valor] : valores) {
            m_antes.append({nome, qgetenv(nome)});
            definir(nome, valor);
        }
    }
    ~AmbienteTeste() {
        for (const auto& [nome, valor] : m_antes)
            definir(nome, valor);
    }
    AmbienteTeste(const AmbienteTeste&) = delete;
    AmbienteTeste& operator=(const AmbienteTeste&) = delete;

  private:
    static void definir(const char* nome, const QByteArray& valor) {
        if (valor.isEmpty())
            qunsetenv(nome);
        else
            qputenv(nome, valor);
    }
    QList<std::pair<const char*, QByteArray>> m_antes;
};

} // namespace testsupport
