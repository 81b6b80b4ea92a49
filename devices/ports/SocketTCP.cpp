/*
 * Carries bytes over a TCP connection with time limits on connecting and sending. Conectar tries
 * the addresses of a host in turn and keeps the first that answers; Enviar and Descartar then work
 * on that descriptor. Errors pass through Erro, which stores the code and throws only when
 * m_raiseExcept is set, so the code after a report must also be right when it returns.
 */
#include "devices/ports/SocketTCP.h"

#include "devices/ports/McDeviceErros.h"
#include "platform/core/Relogio.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

void SocketTCP::Erro(int codigo, const QString& texto) {
    m_ultimoErro = codigo;
    if (m_raiseExcept)
        throw ESocketError(codigo, texto);
}

void SocketTCP::FalhaTempo() {
    Erro(ETIMEDOUT, QString::fromLocal8Bit(std::strerror(ETIMEDOUT)));
}
void SocketTCP::FalhaFim() {
    Erro(ECONNRESET, QString::fromLocal8Bit(std::strerror(ECONNRESET)));
}
void SocketTCP::FalhaSistema(int erro) {
    Erro(erro, QString::fromLocal8Bit(std::strerror(erro)));
}

long SocketTCP::EscreverBruto(const char* dados, unsigned long tamanho) {
    // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error; without it SIGPIPE
    // would by default end the program.
    return ::send(m_fd, dados, tamanho, MSG_NOSIGNAL);
}

void SocketTCP::Conectar(const QString& host, const QString& porta, int timeoutMs) {
    Fechar();
    addrinfo dica{};
    dica.ai_family = AF_UNSPEC;
    dica.ai_socktype = SOCK_STREAM;
    addrinfo* lista = nullptr;
    const int g = ::getaddrinfo(host.toUtf8().constData(), porta.toUtf8().constData(), &dica, &lista);
    if (g != 0) {
        // The stored code is an errno only for EAI_SYSTEM; otherwise it is getaddrinfo's own code.
        Erro(g == EAI_SYSTEM ? errno : g, QString::fromLocal8Bit(::gai_strerror(g)));
        return;
    }
    int erro = ECONNREFUSED;
    for (addrinfo* a = lista; a; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            erro = errno;
            continue;
        }
        int r = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (r != 0 && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            do {
                // The limit applies to each address, and starts again after a signal: two silent
                // addresses at 5000 ms take about 10 seconds. A limit of 0 or less waits without
                // end.
                r = ::poll(&p, 1, timeoutMs > 0 ? timeoutMs : -1);
            } while (r < 0 && errno == EINTR);
            if (r == 0) {
                erro = ETIMEDOUT;
            } else {
                // A socket also becomes writable when the connection fails, so SO_ERROR decides.
                // It overwrites erro, with 0 on success.
                socklen_t len = sizeof erro;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &erro, &len);
                if (erro == 0)
                    r = 0;
                else
                    r = -1;
            }
            if (r != 0) {
                ::close(fd);
                continue;
            }
        } else if (r != 0) {
            erro = errno;
            ::close(fd);
            continue;
        }
        int um = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
        m_fd = fd;
        break;
    }
    ::freeaddrinfo(lista);
    // Only the error of the last address tried is reported, after the list is freed, because the
    // report may throw.
    if (m_fd < 0)
        FalhaSistema(erro);
}

void SocketTCP::Fechar() {
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
    FecharFd();
}

void SocketTCP::Enviar(const QByteArray& dados) {
    if (!Aberto()) {
        FalhaSistema(ENOTCONN);
        return;
    }
    m_ultimoErro = 0;
    // A positive limit is raised to at least 10 seconds: 3000 becomes 10000, while 20000 stays.
    const int n = Escrever(dados, m_connectionTimeout > 0 ? std::max(m_connectionTimeout, 10000) : -1);
    // A short write that left no error code ran out of time; this is why m_ultimoErro is cleared
    // above.
    if (n < dados.size() && m_ultimoErro == 0)
        FalhaTempo();
    if (n > 0 && m_maxBandwidth > 0)
        Relogio::atual().esperar(static_cast<int>(static_cast<long long>(n) * 1000 / m_maxBandwidth));
}

void SocketTCP::Descartar() {
    m_buffer.clear();
    while (Aberto() && BytesEsperando() > 0) {
        // A pull that does not end in Ok stops the loop, so a failing connection cannot keep it
        // turning.
        if (Puxar(0) != Puxada::Ok)
            break;
        m_buffer.clear();
    }
}
