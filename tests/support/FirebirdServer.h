#pragma once
// A private Firebird server on 127.0.0.1 for the network connection modes: its own root folder,
// configuration, security database (SYSDBA with the given password), lock folder and a port it is seen to
// listen on (another one taken when the first was gone before the server could bind it).
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

class FirebirdServer {
  public:
    explicit FirebirdServer(QString senhaSysdba = QStringLiteral("masterkey"));
    ~FirebirdServer(); // stops the server and removes its folder

    // Starts and waits until the server listens on its port; false (with erro()) when it cannot.
    bool start();
    void stop();
    bool running() const;

    int port() const { return m_porta; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    // A folder the server may create databases in.
    QString dataDir() const;
    const QString& password() const { return m_senha; }
    const QString& erro() const { return m_erro; }

  private:
    QString m_senha;
    QTemporaryDir m_raiz;
    int m_porta = 0;
    std::unique_ptr<QProcess> m_processo;
    QString m_erro;
};

} // namespace testsupport
