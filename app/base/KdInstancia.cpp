/*
 * Keeps one running instance through an exclusive lock on a file, and replaces the running one
 * when the user agrees. VerificarInstanciaUnica tries the lock first; if another process holds it
 * and the user says yes, TKdReinicio stops the recorded process, releases any lock of its own and
 * starts a fresh copy. An environment variable tells that copy to wait for the lock instead of
 * asking again. The open descriptor is the ownership itself: m_fd is -1 whenever the lock is not
 * held.
 */
#include "app/base/KdInstancia.h"

#include "app/base/KdBase.h"
#include "platform/core/Relogio.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TKdInstancia::TKdInstancia(QString arquivoTrava) : m_arquivo(std::move(arquivoTrava)) {}

TKdInstancia::~TKdInstancia() {
    Liberar();
}

QString TKdInstancia::ArquivoPadrao() {
    QString pasta = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (pasta.isEmpty())
        pasta = QDir::tempPath();
    return QDir(pasta).filePath(QStringLiteral("Mercanta.lock"));
}

bool TKdInstancia::Adquirir() {
    if (m_fd >= 0)
        return true;
    const QByteArray nome = QFile::encodeName(m_arquivo);
    // O_CLOEXEC keeps the descriptor out of programs started from here; an inherited copy would
    // hold the lock after this process ended.
    const int fd = ::open(nome.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    // Written only once the lock is held, so a process that loses the race never overwrites the
    // holder's id. If writing fails, closing the descriptor also gives the lock back.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.constData(), size_t(pid.size()), 0) != pid.size()) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

bool TKdInstancia::Aguardar(int milissegundos) {
    // The first try is immediate and the limit is checked after each failure: with 250 ms the
    // tries come at 0, 100, 200 and 300.
    for (int passado = 0;; passado += 100) {
        if (Adquirir())
            return true;
        if (passado >= milissegundos)
            return false;
        Relogio::atual().esperar(100);
    }
}

void TKdInstancia::Liberar() {
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

qint64 TKdInstancia::PidRegistrado() const {
    // Reads without the lock. Liberar leaves the file in place, so the id may belong to a process
    // that has already ended.
    QFile f(m_arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qint64 pid = f.readLine(32).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

// ---- restart
// --------------------------------------------------------------------------------------------------

namespace {

// A process that has ended but was not yet reaped by its parent (a zombie) counts as ended.
bool vivo(qint64 pid) {
    // Signal 0 only tests for existence; EPERM means the process exists but belongs to someone
    // else.
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    QFile estado(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!estado.open(QIODevice::ReadOnly))
        return true;
    const QByteArray linha = estado.readLine(512);
    // The program name sits in parentheses and may itself contain ")", so the state letter is
    // found from the last one: in "71 (a) b) Z 1" it is two characters further on.
    const qsizetype fim = linha.lastIndexOf(')');
    return fim < 0 || fim + 2 >= linha.size() || linha.at(fim + 2) != 'Z';
}

void pararProcesso(qint64 pid) {
    if (pid <= 0 || ::kill(pid_t(pid), SIGTERM) != 0)
        return;
    // 50 rounds of 100 ms give the process up to 5 s to end by itself.
    for (int i = 0; i < 50 && vivo(pid); ++i)
        ::usleep(100 * 1000);
    if (vivo(pid))
        ::kill(pid_t(pid), SIGKILL);
}

void iniciarDestacado(const QString& programa, const QStringList& argumentos,
                      const QMap<QString, QString>& extra) {
    QProcess p;
    p.setProgram(programa);
    p.setArguments(argumentos);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        env.insert(it.key(), it.value());
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QDir::currentPath());
    p.startDetached();
}

} // namespace

TKdReinicio::TKdReinicio(TKdInstancia* instancia)
    : Programa(QCoreApplication::applicationFilePath()), Argumentos(QCoreApplication::arguments().mid(1)),
      Parar(pararProcesso), Iniciar(iniciarDestacado), EncerrarEste([] { QCoreApplication::exit(0); }),
      m_instancia(instancia) {}

bool TKdReinicio::MesmoPrograma(qint64 pid, const QString& programa) {
    // The link target is empty when the process is gone or cannot be inspected, which counts as a
    // different program.
    const QString alvo = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    return !alvo.isEmpty() && QFileInfo(alvo).fileName() == QFileInfo(programa).fileName();
}

void TKdReinicio::Executar() {
    const qint64 outro = m_instancia ? m_instancia->PidRegistrado() : 0;
    const bool outroAtivo = m_instancia && !m_instancia->Possui() && outro > 0 && outro != qint64(::getpid());
    if (outroAtivo && MesmoPrograma(outro, Programa))
        Parar(outro);
    // Has to come before Iniciar, or the fresh instance would wait for a lock this process still
    // holds.
    if (m_instancia)
        m_instancia->Liberar();
    Iniciar(Programa, Argumentos, {{QString::fromLatin1(VariavelAguardar), QStringLiteral("1")}});
    EncerrarEste();
}

TInicioInstancia VerificarInstanciaUnica(TKdInstancia& instancia, TKdReinicio& reinicio) {
    // A fresh instance started by a restart waits for the old one to let go.
    const bool aguardar = qEnvironmentVariableIsSet(TKdReinicio::VariavelAguardar);
    qunsetenv(TKdReinicio::VariavelAguardar); // not for this instance's own children
    if (aguardar ? instancia.Aguardar(15000) : instancia.Adquirir())
        return TInicioInstancia::Continuar;
    if (!TKdBase::Confirmar(
            QStringLiteral("Outro sistema já está aberto, deseja fechalo e iniciar uma nova instacia?")))
        return TInicioInstancia::Encerrar;
    reinicio.Executar();
    return TInicioInstancia::Encerrar;
}
