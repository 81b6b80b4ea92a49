/*
 * Reads and writes one POSIX descriptor under a deadline, keeping surplus input in m_buffer. The
 * three read calls serve themselves from the buffer first and call Puxar when they need more;
 * Puxar runs poll and read and reports an outcome, which the caller turns into the matching Falha
 * hook. Writing does not touch the buffer: Escrever loops over EscreverBruto and polls when the
 * descriptor is full. A derived channel has to put an open descriptor in m_fd first, since Puxar
 * and Escrever treat a negative one as EBADF.
 */
#include "devices/ports/CanalFd.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

// Milliseconds left until the deadline, never below 0, because poll takes a negative time-out as
// an endless wait.
int restante(Clock::time_point limite) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Clock::now()).count();
    return ms < 0 ? 0 : static_cast<int>(ms);
}
} // namespace

CanalFd::~CanalFd() {
    FecharFd();
}

int CanalFd::FecharFd() {
    // An interrupted close is no failure and is not retried: Linux has let the descriptor go already,
    // and it may be reused.
    int erro = m_fd >= 0 && ::close(m_fd) != 0 ? errno : 0;
    if (erro == EINTR)
        erro = 0;
    m_fd = -1;
    m_buffer.clear();
    return erro;
}

long CanalFd::EscreverBruto(const char* dados, unsigned long tamanho) {
    return ::write(m_fd, dados, tamanho);
}

CanalFd::Puxada CanalFd::Puxar(int timeoutMs) {
    if (m_fd < 0) {
        m_ultimoErro = EBADF;
        return Puxada::Erro;
    }
    // The deadline is fixed once, so a retry after a signal does not start the wait afresh: with
    // 3000 ms and an interruption after 1000, the next poll waits 2000 at most. A negative
    // time-out counts as 0 here, a single look without waiting.
    const auto limite = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        pollfd p{m_fd, POLLIN, 0};
        const int r = ::poll(&p, 1, restante(limite));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            m_ultimoErro = errno;
            return Puxada::Erro;
        }
        if (r == 0)
            return Puxada::Tempo;
        char bloco[4096];
        const ssize_t n = ::read(m_fd, bloco, sizeof bloco);
        if (n > 0) {
            m_buffer.append(bloco, n);
            return Puxada::Ok;
        }
        if (n == 0) {
            // A socket whose peer closed, or a terminal that hung up.
            if (p.revents & (POLLHUP | POLLIN))
                return Puxada::Fim;
            continue;
        }
        // Readiness is only a hint, and a non-blocking read may still find nothing. The wait
        // resumes unless the deadline has passed.
        if (errno == EAGAIN || errno == EINTR) {
            if (restante(limite) == 0)
                return Puxada::Tempo;
            continue;
        }
        m_ultimoErro = errno;
        // Linux gives EIO when the other side of a terminal has gone, so it counts as the end of
        // input and not as a system error.
        return errno == EIO ? Puxada::Fim : Puxada::Erro;
    }
}

QByteArray CanalFd::LerBytes(int n, int timeoutMs) {
    const auto limite = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    // One pull may bring more than is missing. For n = 10 and pulls of 6 and 8 bytes, 10 are
    // returned and 4 stay for the next read. If a Falha hook throws, nothing has been removed from
    // the buffer yet.
    while (m_buffer.size() < n) {
        const Puxada p = Puxar(restante(limite));
        if (p == Puxada::Ok)
            continue;
        if (p == Puxada::Tempo)
            FalhaTempo();
        else if (p == Puxada::Fim)
            FalhaFim();
        else
            FalhaSistema(m_ultimoErro);
        break;
    }
    const QByteArray r = m_buffer.left(n);
    m_buffer.remove(0, r.size());
    return r;
}

QByteArray CanalFd::LerAte(const QByteArray& terminador, int timeoutMs) {
    const auto limite = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    qsizetype pos;
    // The whole buffer is searched again after each pull, so a terminator split between two reads
    // is found. With "AB\r\nCD" and "\r\n", pos is 2, "AB" is returned, 4 bytes go and "CD" stays.
    while ((pos = m_buffer.indexOf(terminador)) < 0) {
        const Puxada p = Puxar(restante(limite));
        if (p == Puxada::Ok)
            continue;
        if (p == Puxada::Tempo)
            FalhaTempo();
        else if (p == Puxada::Fim)
            FalhaFim();
        else
            FalhaSistema(m_ultimoErro);
        return {}; // incomplete: the bytes stay buffered for a later read
    }
    const QByteArray r = m_buffer.left(pos);
    m_buffer.remove(0, pos + terminador.size());
    return r;
}

QByteArray CanalFd::LerPacote(int timeoutMs) {
    // Bytes left by an earlier read are handed over at once, without polling; otherwise a single
    // pull decides, so a packet is whatever one read gave.
    if (m_buffer.isEmpty()) {
        const Puxada p = Puxar(timeoutMs);
        if (p == Puxada::Tempo)
            FalhaTempo();
        else if (p == Puxada::Fim)
            FalhaFim();
        else if (p == Puxada::Erro)
            FalhaSistema(m_ultimoErro);
    }
    QByteArray r;
    r.swap(m_buffer);
    return r;
}

int CanalFd::BytesEsperando() {
    int n = 0;
    // A descriptor that does not answer FIONREAD counts as having nothing queued.
    if (m_fd >= 0 && ::ioctl(m_fd, FIONREAD, &n) != 0)
        n = 0;
    return n + static_cast<int>(m_buffer.size());
}

int CanalFd::Escrever(const QByteArray& dados, int timeoutMs) {
    if (m_fd < 0) {
        FalhaSistema(EBADF);
        return 0;
    }
    const bool semLimite = timeoutMs < 0;
    const auto limite = Clock::now() + std::chrono::milliseconds(semLimite ? 0 : timeoutMs);
    qsizetype feito = 0;
    // Writing is tried before polling, and a partial write just moves the start forward. Running
    // out of time raises nothing, so the caller has to compare the returned count with the size.
    while (feito < dados.size()) {
        const long n =
            EscreverBruto(dados.constData() + feito, static_cast<unsigned long>(dados.size() - feito));
        if (n > 0) {
            feito += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            m_ultimoErro = errno;
            FalhaSistema(errno);
            break;
        }
        pollfd p{m_fd, POLLOUT, 0};
        const int r = ::poll(&p, 1, semLimite ? -1 : restante(limite));
        if (r == 0)
            break; // the far end takes nothing more within the time-out
        if (r < 0 && errno != EINTR) {
            m_ultimoErro = errno;
            FalhaSistema(errno);
            break;
        }
    }
    return static_cast<int>(feito);
}
