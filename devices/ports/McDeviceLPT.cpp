/*
 * Writes to files, device nodes and parallel ports by path. Conectar turns the port into a path,
 * removes an old regular file when the device is a file, and probes the path with an empty Gravar.
 * Each send then goes through Gravar again, which opens, writes in blocks and closes, so the path
 * is worked out anew each time and no descriptor survives between calls.
 */
#include "devices/ports/McDeviceLPT.h"

#include "devices/ports/McDeviceErros.h"
#include "platform/core/Relogio.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Closes the descriptor when the scope ends, so the exceptions thrown in Gravar leak nothing;
// closing also gives up the file lock.
struct Descritor {
    int fd = -1;
    ~Descritor() {
        if (fd >= 0)
            ::close(fd);
    }
};

QString textoErro(int e) {
    return QString::fromLocal8Bit(std::strerror(e));
}
} // namespace

QString TMcDeviceLPT::ObterNomeArquivo(const QString& porta) {
    if (porta.startsWith(u"FILE:", Qt::CaseInsensitive))
        return porta.mid(5);
    // LPT1 is the first parallel port, which Linux calls /dev/lp0.
    if (porta.startsWith(u"LPT", Qt::CaseInsensitive)) {
        // LPT2 gives /dev/lp1. LPT0 or LPTX fails the test and falls through to the return of the
        // unchanged text.
        bool ok = false;
        const int n = porta.mid(3).toInt(&ok);
        if (ok && n >= 1)
            return QStringLiteral("/dev/lp%1").arg(n - 1);
    }
    return porta;
}

void TMcDeviceLPT::Conectar(const QString& APorta, int ATimeOutMilissegundos) {
    TMcDeviceClass::Conectar(APorta, ATimeOutMilissegundos);
    const QString nome = ObterNomeArquivo(APorta);
    RegistrarLog(QStringLiteral("  NomeArq: ") + nome);
    // lstat examines the name itself, so a symbolic link is not taken for a regular file and stays
    // in place.
    struct stat st {};
    // Only a regular file is emptied: a device node or a pipe under that name is never removed.
    if (Dono().DeviceType() == TMcDeviceType::dtFile && ::lstat(nome.toLocal8Bit().constData(), &st) == 0 &&
        S_ISREG(st.st_mode)) {
        RegistrarLog(QStringLiteral("  DeleteFile(%1)").arg(nome));
        ::unlink(nome.toLocal8Bit().constData());
    }
    // The probe opens the path and returns before locking or writing, so an unusable port is
    // reported at connect time. For a file device it also creates the missing file.
    Gravar({}, true);
}

void TMcDeviceLPT::Desconectar(bool IgnorarErros) {
    TMcDeviceClass::Desconectar(IgnorarErros);
}

void TMcDeviceLPT::EnviaString(const QByteArray& dados) {
    RegistrarLog(QByteArrayLiteral("  TMcDeviceLPT.EnviaString "));
    Gravar(dados, false);
}

void TMcDeviceLPT::Gravar(const QByteArray& dados, bool sondagem) {
    const QString nome = ObterNomeArquivo(PortaConectada());
    const QByteArray caminho = nome.toLocal8Bit();
    const bool arquivo = Dono().DeviceType() == TMcDeviceType::dtFile;
    Descritor d;
    if (arquivo) {
        struct stat st {};
        // An existing path is opened without O_TRUNC, so earlier sends are kept. O_RDWR lets a
        // FIFO open on Linux with no reader present, where O_WRONLY with O_NONBLOCK would fail.
        if (::stat(caminho.constData(), &st) == 0)
            d.fd = ::open(caminho.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        else
            d.fd = ::open(caminho.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    } else {
        // A parallel port is opened, never created.
        d.fd = ::open(caminho.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    }
    if (d.fd < 0) {
        // errno is copied first, since building the message may overwrite it. Nothing below tests
        // the descriptor again, so DispararExcecao has to leave by throwing.
        const int e = errno;
        if (arquivo)
            Dono().DispararExcecao(EStreamError(
                QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(nome, textoErro(e))));
        Dono().DispararExcecao(EStreamError(QStringLiteral("Porta %1 não acessível").arg(PortaConectada())));
    }
    if (sondagem)
        return;
    // Each send holds the file alone, as a second writer would interleave receipts: a file another
    // writer holds is not open to this one.
    if (arquivo && ::lockf(d.fd, F_TLOCK, 0) != 0) {
        // F_TLOCK fails at once instead of waiting for the other writer.
        const int e = errno;
        Dono().DispararExcecao(EStreamError(
            QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(nome, textoErro(e))));
    }
    ::lseek(d.fd, 0, SEEK_END);
    const qsizetype total = dados.size();
    // Without a block size everything is one block. With a size of 4, 10 bytes go out as 4, 4 and
    // 2.
    const qsizetype bloco = Dono().SendBytesCount() > 0 ? Dono().SendBytesCount() : total;
    // Milliseconds; 3000 applies when the device has no time-out.
    const int espera = Dono().TimeOutMilissegundos() > 0 ? Dono().TimeOutMilissegundos() : 3000;
    for (qsizetype pos = 0; pos < total; pos += bloco) {
        RegistrarLog("  BytesToSend:" + QByteArray::number(bloco));
        const QByteArray parte = dados.mid(pos, bloco);
        qsizetype feito = 0;
        // write may take just part of the block, so feito counts what went out and the rest is
        // offered again.
        while (feito < parte.size()) {
            const ssize_t n =
                ::write(d.fd, parte.constData() + feito, static_cast<size_t>(parte.size() - feito));
            if (n > 0) {
                feito += n;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN)
                throw EStreamError(QStringLiteral("Erro ao gravar em %1: %2").arg(nome, textoErro(errno)));
            // A printer that is off or out of paper takes nothing: give up after the device time-out.
            pollfd p{d.fd, POLLOUT, 0};
            // The wait starts afresh after each partial write, so the time-out limits a stall and
            // not the whole send.
            if (::poll(&p, 1, espera) <= 0)
                throw EStreamError(
                    QStringLiteral("Erro ao gravar em %1: %2").arg(nome, textoErro(ETIMEDOUT)));
        }
        if (Dono().SendBytesInterval() > 0) {
            RegistrarLog("  Sleep(" + QByteArray::number(Dono().SendBytesInterval()) + ")");
            Relogio::atual().esperar(Dono().SendBytesInterval());
        }
    }
}
