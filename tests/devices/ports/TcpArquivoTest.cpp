// TCP transport against a listener on 127.0.0.1, and the file and parallel-port transport.
#include "devices/ports/McDevice.h"
#include "devices/ports/McDeviceErros.h"
#include "devices/ports/McDeviceTCP.h"
#include "tests/devices/ports/FakesDevice.h"
#include "tests/support/Portas.h"
#include "tests/support/TestSupport.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

QString mensagemDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    // An empty result means that f threw nothing.
    return {};
}

// Accepts one client, records what it sends and answers each request with the bytes the test queued.
class Ouvinte {
  public:
    // With port 0 the system picks a free port, which getsockname then reports; tests can run side
    // by side without agreeing on numbers.
    explicit Ouvinte(int porta = 0) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int um = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(porta));
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            throw std::runtime_error("bind");
        ::listen(m_fd, 4);
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        porta_ = ntohs(a.sin_port);
    }
    ~Ouvinte() {
        if (m_cliente >= 0)
            ::close(m_cliente);
        ::close(m_fd);
    }
    int porta() const { return porta_; }
    // Called after Ativar on the same thread. This works because the kernel completes the
    // connection through the listen queue, so connecting does not wait for accept.
    bool aceitar(int ms = 2000) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0)
            return false;
        m_cliente = ::accept(m_fd, nullptr, nullptr);
        return m_cliente >= 0;
    }
    QByteArray ler(int n, int ms = 2000) {
        QByteArray r;
        const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (r.size() < n && std::chrono::steady_clock::now() < fim) {
            pollfd p{m_cliente, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                char b[4096];
                const ssize_t k = ::recv(m_cliente, b, sizeof b, 0);
                // Zero means the device closed the connection, so the bytes gathered so far are
                // returned without waiting for the deadline.
                if (k <= 0)
                    break;
                r.append(b, k);
            }
        }
        return r;
    }
    // MSG_NOSIGNAL turns a send to a closed connection into an error return; otherwise SIGPIPE
    // could end the whole test program.
    void escrever(const QByteArray& b) {
        (void)!::send(m_cliente, b.constData(), static_cast<size_t>(b.size()), MSG_NOSIGNAL);
    }
    int cliente() const { return m_cliente; }

  private:
    int m_fd = -1;
    int m_cliente = -1;
    int porta_ = 0;
};

TEST(TcpPorta, SeparaHostEPorta) {
    // A missing or empty port after the host gives 9100, and a longer one is cut to five
    // characters: 987650 becomes 98765.
    struct Caso {
        const char* porta;
        const char* ip;
        const char* portaTcp;
    } casos[] = {{"TCP:192.168.0.50", "192.168.0.50", "9100"},
                 {"TCP:192.168.0.50:4001", "192.168.0.50", "4001"},
                 {"TCP:printer.local:987650", "printer.local", "98765"},
                 {"TCP:127.0.0.1:", "127.0.0.1", "9100"}};
    for (const Caso& c : casos) {
        TMcDevice dev;
        dev.SetPorta(QString::fromLatin1(c.porta));
        dev.SetTimeOutMilissegundos(200);
        try {
            dev.Ativar();
        } catch (const std::exception&) {
            // nothing listens there: only the parsing matters here
        }
        dev.Desativar();
        // The cast is unchecked and relies on the TCP: prefix having selected this transport. The
        // parsed address must outlast both a failed connection and Desativar.
        auto& tcp = static_cast<TMcDeviceTCP&>(dev.TransporteAtual());
        EXPECT_EQ(tcp.IP(), QString::fromLatin1(c.ip)) << c.porta;
        EXPECT_EQ(tcp.PortaTCP(), QString::fromLatin1(c.portaTcp)) << c.porta;
    }
}

TEST(Tcp, EnviaLeEmTresModos) {
    Ouvinte o;
    TMcDevice dev;
    dev.SetPorta(QStringLiteral("TCP:127.0.0.1:%1").arg(o.porta()));
    testsupport::TempDir dir;
    dev.SetArqLOG(dir.file("tcp.log"));
    dev.Ativar();
    ASSERT_TRUE(o.aceitar());
    dev.EnviaString("\x1b@Ola\n");
    EXPECT_EQ(o.ler(6), QByteArray("\x1b@Ola\n"));
    dev.EnviaString(QByteArray()); // nothing goes out
    o.escrever("0123456789");
    // The three reads share one run of ten digits: the count takes 012, the terminator read
    // returns 345 and swallows the 6, and the packet read gets the remaining 789.
    EXPECT_EQ(dev.LeString(1000, 3), QByteArray("012"));
    EXPECT_EQ(dev.LeString(1000, 0, "6"), QByteArray("345"));
    EXPECT_EQ(dev.LeString(1000), QByteArray("789"));
    o.escrever("abc");
    // Gives the bytes time to cross the loopback, since BytesParaLer is asked only once.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(dev.BytesParaLer(), 3);
    dev.Limpar();
    EXPECT_EQ(dev.BytesParaLer(), 0);
    dev.Desativar();
    const QString log = QString::fromUtf8(testsupport::readFile(dir.file("tcp.log")));
    EXPECT_TRUE(
        log.contains(QStringLiteral(" ") + QStringLiteral("  IP:127.0.0.1, Porta:%1)").arg(o.porta())));
    EXPECT_TRUE(log.contains(QStringLiteral("  TMcDeviceTCP.EnviaString\r\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("  BytesToSend:6\r\n")));
}

TEST(Tcp, TempoEsgotadoEConexaoRecusada) {
    Ouvinte o;
    TMcDevice dev;
    dev.SetPorta(QStringLiteral("TCP:127.0.0.1:%1").arg(o.porta()));
    dev.Ativar();
    ASSERT_TRUE(o.aceitar());
    EXPECT_THROW(dev.LeString(100, 2), ESocketError);
    dev.Desativar();

    const testsupport::PortaSemServidor semServidor;
    dev.SetPorta(QStringLiteral("TCP:127.0.0.1:%1").arg(semServidor.porta()));
    const QString msg = mensagemDe([&] { dev.Ativar(); });
    // 111 is ECONNREFUSED on Linux. Only the start is compared, leaving the system's own wording
    // of the error free.
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Synapse TCP/IP Socket error 111: "))) << msg.toStdString();
    EXPECT_FALSE(dev.Ativo());
}

TEST(Tcp, BlocosComPausa) {
    RelogioFalso relogio;
    Ouvinte o;
    TMcDevice dev;
    dev.SetPorta(QStringLiteral("TCP:127.0.0.1:%1").arg(o.porta()));
    dev.SetSendBytesCount(10);
    dev.SetSendBytesInterval(5);
    dev.Ativar();
    ASSERT_TRUE(o.aceitar());
    dev.EnviaString(QByteArray(25, 'z'));
    EXPECT_EQ(o.ler(25), QByteArray(25, 'z'));
    // Blocks of 10, 10 and 5 bytes, each followed by a pause, the last one too.
    EXPECT_EQ(relogio.esperas(), (QList<int>{5, 5, 5}));
}

TEST(Tcp, TempoDeIdaEVolta) {
    Ouvinte o;
    TMcDevice dev;
    dev.SetPorta(QStringLiteral("TCP:127.0.0.1:%1").arg(o.porta()));
    dev.Ativar();
    ASSERT_TRUE(o.aceitar());
    std::atomic<bool> parar{false};
    std::thread eco([&] {
        QByteArray acumulado;
        while (!parar) {
            pollfd p{o.cliente(), POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0)
                continue;
            char b[512];
            const ssize_t k = ::recv(o.cliente(), b, sizeof b, 0);
            if (k <= 0)
                break;
            acumulado.append(b, k);
            // TCP keeps no message boundaries, so requests are counted by length: every 100 bytes
            // gathered earn one answer byte, and any rest waits for the next read.
            while (acumulado.size() >= 100) {
                acumulado.remove(0, 100);
                (void)!::send(o.cliente(), "\x06", 1, MSG_NOSIGNAL);
            }
        }
    });
    const QByteArray pedido(100, 'P');
    const int voltas = 200;
    const auto inicio = std::chrono::steady_clock::now();
    for (int i = 0; i < voltas; ++i) {
        // Each round waits for its answer before the next request, so the average is of full round
        // trips, not of overlapping sends.
        dev.EnviaString(pedido);
        ASSERT_EQ(dev.LeString(1000, 1), QByteArray("\x06"));
    }
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - inicio).count() / voltas;
    parar = true;
    eco.join();
    std::printf("[ tempo    ] tcp loopback: 100 bytes + 1 byte de resposta: %.1f us por volta\n", us);
    RecordProperty("tcp_roundtrip_us", static_cast<int>(us));
}

TEST(Arquivo, EsvaziaNaAtivacaoEAcrescentaPorEnvio) {
    testsupport::TempDir dir;
    const QString arq = dir.file("cupom.txt");
    testsupport::writeFile(arq, "antigo");
    TMcDevice dev;
    dev.SetArqLOG(dir.file("file.log"));
    dev.SetPorta(arq);
    ASSERT_EQ(dev.DeviceType(), TMcDeviceType::dtFile);
    dev.Ativar();
    EXPECT_EQ(testsupport::readFile(arq), QByteArray());
    dev.EnviaString("um ");
    dev.EnviaString(QByteArray());
    dev.EnviaString("dois");
    // Read while the device is still active: a send must have reached the file by the time it
    // returns, and the empty send adds nothing.
    EXPECT_EQ(testsupport::readFile(arq), QByteArray("um dois"));
    dev.Desativar();
    dev.Ativar(); // a second activation starts empty again
    EXPECT_EQ(testsupport::readFile(arq), QByteArray());
    dev.EnviaString("tres");
    dev.Desativar();
    EXPECT_EQ(testsupport::readFile(arq), QByteArray("tres"));
    const QString log = QString::fromUtf8(testsupport::readFile(dir.file("file.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("  NomeArq: %1\r\n").arg(arq)));
    // Activation empties the file by deleting it, which is why the pipe test below checks that
    // other kinds of file survive.
    EXPECT_TRUE(log.contains(QStringLiteral("  DeleteFile(%1)\r\n").arg(arq)));
    EXPECT_TRUE(log.contains(QStringLiteral("  TMcDeviceLPT.EnviaString \r\n")));

    // FILE: prefix, a file that does not exist yet
    TMcDevice outro;
    outro.SetPorta(QStringLiteral("FILE:") + dir.file("novo.prn"));
    outro.Ativar();
    outro.EnviaString("x");
    EXPECT_EQ(testsupport::readFile(dir.file("novo.prn")), QByteArray("x"));
}

TEST(Arquivo, ErrosDeAbertura) {
    TMcDevice dev;
    dev.SetPorta(QStringLiteral("/nonexistent-folder/cupom.prn"));
    const QString msg = mensagemDe([&] { dev.Ativar(); });
    // Only the part before the system's reason is compared.
    EXPECT_TRUE(msg.startsWith(
        QStringLiteral("Não foi possível abrir o arquivo \"/nonexistent-folder/cupom.prn\": ")))
        << msg.toStdString();
    EXPECT_FALSE(dev.Ativo());

    // LPT9 is /dev/lp8, which no machine here has: the port is never created as a file.
    TMcDevice lpt;
    lpt.SetPorta(QStringLiteral("LPT9"));
    EXPECT_EQ(mensagemDe([&] { lpt.Ativar(); }), QStringLiteral("Porta LPT9 não acessível"));
    // Had the name been treated as a path, a file called LPT9 would now be in the working
    // directory.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("LPT9")));
}

// A file another process holds for writing is not written to: the send fails with the open error and
// the other writer's bytes stay whole; once it lets go, the send goes through.
TEST(Arquivo, OutroEscritorRecusaOEnvio) {
    testsupport::TempDir dir;
    const QString arq = dir.file("cupom.txt");
    TMcDevice dev;
    dev.SetPorta(arq);
    // Activation empties the file, so it has to come before the other process writes its bytes.
    dev.Ativar();
    QProcess outro;
    // The lock must be held by another process, because POSIX record locks never conflict within
    // one. The script locks, writes OUTRO, prints ok, then blocks on its standard input and so
    // keeps the lock.
    outro.start(QStringLiteral("python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import fcntl,sys\nf=open(sys.argv[1],'a')\nfcntl.lockf(f,fcntl.LOCK_EX)\n"
                                "f.write('OUTRO');f.flush()\nprint('ok',flush=True)\nsys.stdin.read()"),
                 arq});
    // The ok is printed only after the lock is taken and the text flushed, so the send below is
    // sure to meet both.
    ASSERT_TRUE(outro.waitForReadyRead(10000));
    const QString msg = mensagemDe([&] { dev.EnviaString("meu"); });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Não foi possível abrir o arquivo \"%1\": ").arg(arq)))
        << msg.toStdString();
    EXPECT_EQ(testsupport::readFile(arq), QByteArray("OUTRO"));
    // End of input lets the script finish, and its exit releases the lock. Waiting for that exit
    // keeps the next send from racing with it.
    outro.closeWriteChannel();
    ASSERT_TRUE(outro.waitForFinished(10000));
    dev.EnviaString("meu");
    EXPECT_EQ(testsupport::readFile(arq), QByteArray("OUTROmeu"));
}

TEST(Arquivo, SoArquivoComumEApagado) {
    // A pipe given as a file is written to and never deleted, as a device node would not be.
    testsupport::TempDir dir;
    const QString fifo = dir.file("fila");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    TMcDevice dev;
    dev.SetPorta(fifo);
    ASSERT_EQ(dev.DeviceType(), TMcDeviceType::dtFile);
    dev.Ativar();
    // Nothing reads this pipe. A blocking write-only open of a FIFO waits for a reader, so the
    // test would hang if the transport opened it that way.
    dev.EnviaString("x");
    dev.Desativar();
    struct stat st {};
    ASSERT_EQ(::stat(fifo.toLocal8Bit().constData(), &st), 0);
    // Checking the type as well as the presence rules out a pipe that was deleted and replaced by
    // a regular file of the same name.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

} // namespace

namespace {

// The USB transport over a usblp-like character file; a pipe plays the printer and echoes the bytes.
TEST(Usb, CaminhoDeDispositivoEscreveELe) {
    testsupport::TempDir dir;
    const QString fifo = dir.file("lp0");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    TMcDevice dev;
    dev.SetPorta(QStringLiteral("USB:") + fifo);
    ASSERT_EQ(dev.DeviceType(), TMcDeviceType::dtUSB);
    dev.Ativar();
    dev.EnviaString("AB\rCD");
    // The carriage return ends this read and is dropped, leaving CD for the counted read, which
    // asks for 5 bytes and gets 2.
    EXPECT_EQ(dev.LeString(200, 0, "\r"), QByteArray("AB"));
    // a counted read returns what came once the time is up, without an error
    EXPECT_EQ(dev.LeString(100, 5), QByteArray("CD"));
    // A packet read with nothing waiting returns empty here, where the serial transport throws.
    EXPECT_TRUE(dev.LeString(50).isEmpty());
    dev.Desativar();
}

TEST(Usb, SemDispositivo) {
    TMcDevice dev;
    dev.SetPorta(QStringLiteral("USB:Epson"));
    EXPECT_EQ(mensagemDe([&] { dev.Ativar(); }),
              QStringLiteral("Erro, dispositivo [USB:Epson] não encontrado"));
    // A path is opened directly instead of being looked up by name, so the failure is an open
    // error; only its ending is compared.
    dev.SetPorta(QStringLiteral("/dev/usb/lp9"));
    EXPECT_TRUE(
        mensagemDe([&] { dev.Ativar(); }).endsWith(QStringLiteral(" ao abrir o Porta USB /dev/usb/lp9")));
    // This message can be checked only on a machine without usblp nodes. QDir::System is needed
    // for the listing to include device nodes.
    if (QDir(QStringLiteral("/dev/usb")).entryList({QStringLiteral("lp*")}, QDir::System).isEmpty()) {
        dev.SetPorta(QStringLiteral("USB"));
        EXPECT_EQ(mensagemDe([&] { dev.Ativar(); }), QStringLiteral("Nenhum dispositivo USB encontrado"));
    }
    EXPECT_FALSE(dev.Ativo());
}

} // namespace
