/*
 * Runs a private Firebird server out of a temporary root folder, so that tests can connect over
 * the network without touching the system's own server. start() builds the root from links and
 * copies of the installed files, sets the SYSDBA password with embedded isql while no server is
 * up, and then lets iniciarEscutando try ports until the process is seen listening. Each attempt
 * rewrites the configuration and replaces the process object; stop() ends that process and is
 * shared by the failed attempts and the destructor. A failing step leaves its reason in m_erro.
 */
#include "tests/support/FirebirdServer.h"

#include "tests/support/Portas.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

namespace testsupport {

namespace {
const char* kRaizSistema = "/usr/lib/x86_64-linux-gnu/firebird/3.0";
const char* kSegurancaSistema = "/var/lib/firebird/3.0/system/security3.fdb";
const char* kServidor = "/usr/sbin/firebird";
} // namespace

FirebirdServer::FirebirdServer(QString senha)
    : m_senha(std::move(senha)), m_raiz(QDir::tempPath() + "/mercanta-fb-XXXXXX") {}

FirebirdServer::~FirebirdServer() {
    // The body runs before the members are destroyed, so the server has been stopped by the time
    // QTemporaryDir removes the folder it works in.
    stop();
}

QString FirebirdServer::dataDir() const {
    return m_raiz.path() + "/data";
}

bool FirebirdServer::running() const {
    return m_processo && m_processo->state() == QProcess::Running;
}

bool FirebirdServer::start() {
    if (running())
        return true;
    if (!QFile::exists(kServidor) || !QFile::exists(kSegurancaSistema)) {
        m_erro = "firebird3.0-server is not installed";
        return false;
    }
    const QString r = m_raiz.path();
    QDir().mkpath(r + "/lock");
    QDir().mkpath(r + "/tmp");
    QDir().mkpath(dataDir());
    // QFile::link does not replace an existing entry, so on a second start() the links of the
    // first one stay; the result is not checked.
    for (const char* nome : {"plugins", "UDF", "firebird.msg", "plugins.conf"})
        QFile::link(QString(kRaizSistema) + "/" + nome, r + "/" + nome);
    // The server refuses a character-set module reached through a link, so it gets a copy.
    QDir().mkpath(r + "/intl");
    QFile::copy(QString(kRaizSistema) + "/intl/libfbintl.so", r + "/intl/libfbintl.so");
    writeFile(r + "/intl/fbintl.conf", readFile(QString(kRaizSistema) + "/intl/fbintl.conf"));
    writeFile(r + "/databases.conf", "\n");
    // The port is settled when the server starts; isql, embedded, reads nothing of it.
    auto configurar = [&](int porta) {
        // %1 fills both the port and the IPC name: port 3051 gives MERCANTA_TEST_3051, which keeps
        // servers on different ports apart.
        writeFile(r + "/firebird.conf",
                  QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n"
                                 "SecurityDatabase = %2/security3.fdb\nServerMode = Super\n"
                                 "AuthServer = Srp, Legacy_Auth\nUserManager = Srp\n"
                                 "WireCrypt = Enabled\nIpcName = MERCANTA_TEST_%1\n")
                      .arg(porta)
                      .arg(r)
                      .toUtf8());
    };
    // isql runs with this root too and needs the SecurityDatabase line, so the file must exist
    // before any port is known.
    configurar(0);
    // QFile::copy refuses to overwrite, so a copy left by an earlier start() has to go first.
    QFile::remove(r + "/security3.fdb");
    if (!QFile::copy(kSegurancaSistema, r + "/security3.fdb")) {
        m_erro = "cannot copy the security database";
        return false;
    }
    // The copy takes over the permissions of the system file; isql and the server must be able to
    // write to it.
    QFile(r + "/security3.fdb").setPermissions(QFile::ReadOwner | QFile::WriteOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FIREBIRD", r);
    env.insert("FIREBIRD_LOCK", r + "/lock");
    env.insert("FIREBIRD_TMP", r + "/tmp");
    // Firebird clients take default credentials from these two variables, so the caller's must not
    // reach isql or the server.
    env.remove("ISC_USER");
    env.remove("ISC_PASSWORD");

    // SYSDBA and its password in the private security database, through the embedded engine.
    QProcess isql;
    isql.setProcessEnvironment(env);
    isql.start("isql-fb", {"-q", "-user", "SYSDBA", r + "/security3.fdb"});
    if (!isql.waitForStarted(10000)) {
        m_erro = "isql-fb not found";
        return false;
    }
    QString senha = m_senha;
    // Doubled quotes keep the password inside its SQL literal: a'b is sent as a''b.
    senha.replace('\'', "''");
    isql.write(QStringLiteral("create or alter user SYSDBA password '%1' using plugin Srp; commit; exit;\n")
                   .arg(senha)
                   .toUtf8());
    isql.closeWriteChannel();
    isql.waitForFinished(30000);
    if (isql.exitCode() != 0) {
        m_erro = "cannot set SYSDBA: " + QString::fromLocal8Bit(isql.readAllStandardError());
        return false;
    }

    // The server takes its port from its configuration: started on one the kernel has just handed out,
    // and on another when that one was taken before the server could bind it.
    QString saida;
    m_porta = iniciarEscutando(
        [&](int porta) -> qint64 {
            // Must come before the process starts, as the server learns its port from this file.
            configurar(porta);
            m_processo = std::make_unique<QProcess>();
            m_processo->setProcessEnvironment(env);
            m_processo->setProcessChannelMode(QProcess::MergedChannels);
            m_processo->start(kServidor, {});
            // 0 tells iniciarEscutando that nothing started, so it cleans up and goes on to the
            // next port.
            return m_processo->waitForStarted(10000) ? m_processo->processId() : 0;
        },
        [&] {
            // The output is read first because stop() destroys the process object; each failed
            // attempt overwrites it, so m_erro reports the last one.
            saida = QString::fromLocal8Bit(m_processo->readAll());
            stop();
        });
    if (m_porta == 0) {
        m_erro = "server did not listen: " + saida;
        return false;
    }
    return true;
}

void FirebirdServer::stop() {
    if (!m_processo)
        return;
    // Asks the process to end and kills it only after ten seconds without an answer.
    if (m_processo->state() == QProcess::Running) {
        m_processo->terminate();
        if (!m_processo->waitForFinished(10000)) {
            m_processo->kill();
            m_processo->waitForFinished(5000);
        }
    }
    m_processo.reset();
}

} // namespace testsupport
