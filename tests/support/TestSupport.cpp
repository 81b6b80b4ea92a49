/*
 * Gives tests their folders, file access, child processes and the message of a thrown exception.
 * Folder lookups try the environment first or ask Recursos. Setup that cannot go on throws
 * std::runtime_error, while readFile and rodarPrograma report failure through their return value.
 */
#include "tests/support/TestSupport.h"

#include "platform/core/Excecao.h"
#include "resources/Recursos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <stdexcept>

namespace testsupport {

TempDir::TempDir() : m_dir(QDir::tempPath() + "/mercanta-test-XXXXXX") {
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create temporary folder");
    // Any non-empty value keeps the folder, even "0".
    m_dir.setAutoRemove(qgetenv("MERCANTA_KEEP_TEMP").isEmpty());
}

DirGuard::DirGuard(const QString& pasta) : m_anterior(QDir::currentPath()) {
    if (!QDir::setCurrent(pasta))
        throw std::runtime_error("cannot change folder");
}
// Guards must end in reverse order of creation, or an outer folder is restored too early.
DirGuard::~DirGuard() {
    QDir::setCurrent(m_anterior);
}

QString artifactsDir(const QString& kind) {
    QString base = QString::fromLocal8Bit(qgetenv("MERCANTA_ARTIFACTS"));
    if (base.isEmpty())
        base = QDir::tempPath() + "/mercanta-test-artifacts";
    // With base "/b", kind "nfe" gives "/b/nfe" and an empty kind gives "/b" itself.
    const QString pasta = kind.isEmpty() ? base : base + "/" + kind;
    QDir().mkpath(pasta);
    return pasta;
}

QString schemasDir() {
    const QString pasta = Recursos::PastaSchemas();
    if (pasta.isEmpty())
        throw std::runtime_error("installed schemas not found (build the target mercanta_resources)");
    return pasta;
}

QString referenciaDir() {
    const QString pasta = Recursos::PastaReferencia();
    if (pasta.isEmpty())
        throw std::runtime_error("installed reference data not found");
    return pasta;
}

QString sourceDir() {
    const QString env = QString::fromLocal8Bit(qgetenv("MERCANTA_SOURCE"));
    return env.isEmpty() ? QString(MERCANTA_SOURCE_DIR) : env;
}

QByteArray readFile(const QString& caminho) {
    QFile f(caminho);
    // A file that cannot be opened and an empty one give the same result.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& caminho, const QByteArray& dados) {
    // QFile creates the file but not its parent folders.
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write file");
    f.write(dados);
}

int rodarPrograma(const QString& programa, const QStringList& argumentos, QByteArray* saida) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    // Also false when the program cannot start; `saida` is then left untouched.
    if (!p.waitForFinished(60000))
        return -1;
    if (saida)
        *saida = p.readAll();
    // After a crash exitCode() means nothing, so -1 stands for it.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString falha(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        // Only exceptions derived from std::exception become text; others pass through to the
        // caller.
        return MensagemDe(e);
    }
    return QStringLiteral("sem exceção");
}

} // namespace testsupport
