/*
 * Drives a POSIX terminal in raw mode as a serial port. Abrir takes the port and sets raw mode,
 * then Configurar applies speed, framing and flow control to the open descriptor; on a closed port
 * it does nothing. Failures meet in Erro, which stores the code and throws only if m_raiseExcept
 * is set, so the methods must also leave a clean state and return after reporting one.
 */
#include "devices/ports/PortaSerial.h"

#include "devices/ports/McDeviceErros.h"
#include "platform/core/Relogio.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {
// Rates are not rounded to a neighbour: 250000 gives 0, the mark by which Configurar turns to
// McDefinirBaudLivre.
speed_t constanteBaud(int baud) {
    switch (baud) {
    case 50:
        return B50;
    case 75:
        return B75;
    case 110:
        return B110;
    case 134:
        return B134;
    case 150:
        return B150;
    case 200:
        return B200;
    case 300:
        return B300;
    case 600:
        return B600;
    case 1200:
        return B1200;
    case 1800:
        return B1800;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    case 460800:
        return B460800;
    case 500000:
        return B500000;
    case 576000:
        return B576000;
    case 921600:
        return B921600;
    case 1000000:
        return B1000000;
    case 1152000:
        return B1152000;
    case 1500000:
        return B1500000;
    case 2000000:
        return B2000000;
    case 2500000:
        return B2500000;
    case 3000000:
        return B3000000;
    case 3500000:
        return B3500000;
    case 4000000:
        return B4000000;
    default:
        return 0;
    }
}
} // namespace

PortaSerial::~PortaSerial() {
    // Drops what is still queued, since closing a terminal with unsent output can block while it
    // drains.
    if (Aberto())
        ::tcflush(m_fd, TCIOFLUSH);
}

void PortaSerial::Erro(int codigo, const QString& texto) {
    // Stored before the throw, so the code can be read whether or not exceptions are on.
    m_ultimoErro = codigo;
    if (m_raiseExcept)
        throw ESerialError(codigo, texto);
}

void PortaSerial::FalhaTempo() {
    Erro(ESerialError::ErroTempoEsgotado, QStringLiteral("Timeout during operation"));
}
void PortaSerial::FalhaFim() {
    Erro(EIO, QString::fromLocal8Bit(std::strerror(EIO)));
}
void PortaSerial::FalhaSistema(int erro) {
    Erro(erro, QString::fromLocal8Bit(std::strerror(erro)));
}

void PortaSerial::Abrir(const QString& nome) {
    Fechar();
    m_nome = nome;
    // O_NONBLOCK keeps the open from waiting for a carrier signal, and O_NOCTTY keeps the port
    // from becoming the program's controlling terminal.
    const int fd = ::open(nome.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        FalhaSistema(errno);
        return;
    }
    if (!::isatty(fd)) {
        ::close(fd);
        FalhaSistema(ENOTTY);
        return;
    }
    // Another program writing to the same scale or printer would garble both.
    ::ioctl(fd, TIOCEXCL);
    termios t{};
    if (::tcgetattr(fd, &t) != 0) {
        // Saved at once because close may change errno. The descriptor is closed before the
        // failure is reported, as the report may throw.
        const int e = errno;
        ::close(fd);
        FalhaSistema(e);
        return;
    }
    ::cfmakeraw(&t);
    // CLOCAL ignores the modem status lines, so a cable without carrier still works; CREAD turns
    // the receiver on.
    t.c_cflag |= CLOCAL | CREAD;
    // With both at 0 a read returns at once with whatever has arrived, so waiting has to be done
    // outside the read itself.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &t);
    // The member is set only now, so a failure above leaves the object closed.
    m_fd = fd;
    m_ultimoErro = 0;
}

void PortaSerial::Fechar() {
    if (!Aberto())
        return;
    // The descriptor is given up first and the error reported after, so a throw does not leave the
    // port open.
    if (const int e = FecharFd())
        FalhaSistema(e);
}

void PortaSerial::Configurar(int baud, int bitsDados, char paridade, int stop, bool softFlow, bool hardFlow) {
    if (!Aberto())
        return;
    termios t{};
    if (::tcgetattr(m_fd, &t) != 0) {
        FalhaSistema(errno);
        return;
    }
    // Fields left from an earlier call are cleared first; the size is a multi-bit field, and
    // adding CS7 to old bits could select another size.
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    switch (bitsDados) {
    case 5:
        t.c_cflag |= CS5;
        break;
    case 6:
        t.c_cflag |= CS6;
        break;
    case 7:
        t.c_cflag |= CS7;
        break;
    default:
        t.c_cflag |= CS8;
        break;
    }
    switch (paridade) {
    case 'O':
        t.c_cflag |= PARENB | PARODD;
        break;
    case 'E':
        t.c_cflag |= PARENB;
        break;
    case 'M':
        // CMSPAR makes the parity bit constant: with PARODD it is always 1 (mark), without it
        // always 0 (space).
        t.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case 'S':
        t.c_cflag |= PARENB | CMSPAR;
        break;
    default:
        break;
    }
    t.c_iflag &= ~(INPCK | ISTRIP | IXON | IXOFF | IXANY);
    if (paridade != 'N')
        t.c_iflag |= INPCK;
    // Any value other than 2 means one stop bit.
    if (stop == 2)
        t.c_cflag |= CSTOPB;
    if (softFlow) {
        t.c_iflag |= IXON | IXOFF;
        t.c_cc[VSTART] = 0x11;
        t.c_cc[VSTOP] = 0x13;
    }
    if (hardFlow)
        t.c_cflag |= CRTSCTS;
    const speed_t b = constanteBaud(baud);
    // Without a constant the speeds in t stay as they were read; setting 0 would be B0, which
    // hangs up the line.
    if (b != 0) {
        ::cfsetispeed(&t, b);
        ::cfsetospeed(&t, b);
    }
    if (::tcsetattr(m_fd, TCSANOW, &t) != 0) {
        FalhaSistema(errno);
        return;
    }
    // The free rate comes after tcsetattr, which would otherwise write the old speed back over it.
    // EINVAL fills in when errno holds no code.
    if (b == 0 && !McDefinirBaudLivre(m_fd, baud))
        FalhaSistema(errno ? errno : EINVAL);
}

// Pseudo-terminals and some adapters have no modem lines; a refusal there is not an error.
void PortaSerial::SetRTS(bool ligado) {
    if (!Aberto())
        return;
    // TIOCMBIS and TIOCMBIC touch only the bits given, so DTR keeps its state.
    int bit = TIOCM_RTS;
    ::ioctl(m_fd, ligado ? TIOCMBIS : TIOCMBIC, &bit);
}

void PortaSerial::SetDTR(bool ligado) {
    if (!Aberto())
        return;
    int bit = TIOCM_DTR;
    ::ioctl(m_fd, ligado ? TIOCMBIS : TIOCMBIC, &bit);
}

int PortaSerial::Enviar(const QByteArray& dados) {
    if (!Aberto()) {
        FalhaSistema(EBADF);
        return 0;
    }
    const int n = Escrever(dados, m_deadlockTimeout > 0 ? m_deadlockTimeout : -1);
    // Paces the sender by waiting for the time the bytes should take: 500 bytes at 1000 per second
    // wait 500 ms. The product is made in long long because n * 1000 overflows an int above about
    // 2.1 million bytes. Fractions are cut, so 5 bytes at 9600 wait 0 ms.
    if (n > 0 && m_maxBandwidth > 0)
        Relogio::atual().esperar(static_cast<int>(static_cast<long long>(n) * 1000 / m_maxBandwidth));
    return n;
}

void PortaSerial::Purgar() {
    // The bytes already read into memory go even when the port is closed; tcflush reaches only the
    // system's queues.
    m_buffer.clear();
    if (Aberto())
        ::tcflush(m_fd, TCIOFLUSH);
}
