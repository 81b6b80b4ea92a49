/*
 * Hands out loopback ports chosen by the kernel and tells whether a given process really listens
 * on one. The proof comes from /proc: the listening sockets of the port are found in the kernel's
 * TCP table and matched by inode with the process's open files. iniciarEscutando builds on this,
 * polling a freshly started server until it listens, ends or runs out of time, and then trying
 * another port.
 */
#include "tests/support/Portas.h"

#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QSet>
#include <QString>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {

namespace {

// A socket bound to a loopback port the kernel chooses; its port in `porta`.
int socketNaPortaLivre(int& porta) {
    // SOCK_CLOEXEC keeps programs the test launches from inheriting the socket and holding the
    // port after it is closed here.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the kernel to choose; getsockname then reads the choice back.
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("bind");
    }
    porta = ntohs(a.sin_port);
    return fd;
}

// The process has ended (or is a zombie waiting to be reaped).
bool terminou(qint64 pid) {
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    // The name in parentheses may itself hold a parenthesis, so the last one counts: in "42 (a) b)
    // Z 1" the state Z stands two characters after it. Text without any, as from a process that is
    // gone, counts as ended.
    const qsizetype fim = stat.lastIndexOf(')');
    return fim < 0 || stat.mid(fim + 2, 1) == "Z";
}

} // namespace

PortaSemServidor::PortaSemServidor() {
    m_socket = socketNaPortaLivre(m_porta);
}

PortaSemServidor::~PortaSemServidor() {
    ::close(m_socket);
}

bool processoEscuta(qint64 pid, int porta) {
    // The listening sockets on the port (state 0A) from the kernel's table, by inode; then whether one of
    // them is among the process's open files.
    QSet<QByteArray> inodes;
    const QByteArray tabela = readFile(QStringLiteral("/proc/net/tcp"));
    // The table writes ports as four uppercase hex digits: 3050 becomes ":0BEA" and 80 becomes
    // ":0050".
    const QByteArray sufixo = ':' + QByteArray::number(porta, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray& linha : tabela.split('\n')) {
        const QList<QByteArray> c = linha.simplified().split(' ');
        if (c.size() > 9 && c[3] == "0A" && (c[1] == "0100007F" + sufixo || c[1] == "00000000" + sufixo))
            inodes.insert(c[9]);
    }
    if (inodes.isEmpty())
        return false;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    // QDir::System is needed because links to sockets point at no real path, and QDir lists such
    // broken links only with it.
    for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char alvo[64] = {};
        const ssize_t n = ::readlink(fds.filePath(fd).toLocal8Bit().constData(), alvo, sizeof alvo - 1);
        const QByteArray nome(alvo, n > 0 ? n : 0);
        // From "socket:[12345]" this leaves 12345, the form the table's inodes have.
        if (nome.startsWith("socket:[") && inodes.contains(nome.mid(8).chopped(1)))
            return true;
    }
    return false;
}

int iniciarEscutando(const std::function<qint64(int porta)>& iniciar, const std::function<void()>& parar,
                     int tentativas, int esperaMs) {
    for (int i = 0; i < tentativas; ++i) {
        int porta = 0;
        ::close(socketNaPortaLivre(porta));
        const qint64 pid = iniciar(porta);
        // Only the sleeps are counted, so 20000 ms means up to 1000 polls; a pid of 0 skips the
        // loop and goes straight to parar().
        for (int espera = 0; pid > 0 && espera < esperaMs && !terminou(pid); espera += 20) {
            if (processoEscuta(pid, porta))
                return porta;
            QThread::msleep(20);
        }
        parar();
    }
    return 0;
}

} // namespace testsupport
