// Serial transport over a pseudo-terminal: the test holds the master side and plays the device.
#include "devices/ports/McDevice.h"
#include "devices/ports/McDeviceErros.h"
#include "devices/ports/PortaSerial.h"
#include "tests/devices/ports/FakesDevice.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// Drives TMcDevice over a pseudo-terminal pair, so sending, the ways of reading, line settings and
// errors are checked without hardware. The fixture points the device at the slave's path and at a
// log in a temporary directory, and each fixture test then calls Ativar itself. What EnviaString
// sends is read back on the master, and what is written to the master comes out of LeString.
// Settings are read through the slave descriptor the helper keeps, and the log is searched for
// exact lines.
class Pty {
  public:
    Pty() {
        char nome[128] = {};
        if (::openpty(&mestre, &escravo, nome, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty");
        caminho = QString::fromLocal8Bit(nome);
    }
    ~Pty() {
        ::close(mestre);
        ::close(escravo);
    }
    void escrever(const QByteArray& b) const {
        (void)!::write(mestre, b.constData(), static_cast<size_t>(b.size()));
    }
    // Everything that arrives within the time.
    QByteArray ler(int n, int ms = 2000) const {
        QByteArray r;
        const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // Ends at n bytes or at the deadline, so the result may be short. It may also be longer
        // than n, since one read takes up to 4096 bytes; callers compare the whole array and so
        // notice extra bytes.
        while (r.size() < n && std::chrono::steady_clock::now() < fim) {
            pollfd p{mestre, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                char b[4096];
                const ssize_t k = ::read(mestre, b, sizeof b);
                if (k > 0)
                    r.append(b, k);
            }
        }
        return r;
    }
    // The settings belong to the terminal, not to a descriptor, so this slave descriptor shows
    // what the device set through its own.
    termios atributos() const {
        termios t{};
        ::tcgetattr(escravo, &t);
        return t;
    }
    int mestre = -1;
    int escravo = -1;
    QString caminho;
};

// Gives an empty string when f throws nothing; exceptions of other types pass through to the test.
QString mensagemDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

class SerialTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dev.SetArqLOG(dir.file("serial.log"));
        dev.SetPorta(pty.caminho);
        dev.SetTimeOutMilissegundos(1000);
    }
    QStringList log() const {
        return QString::fromUtf8(testsupport::readFile(dir.file("serial.log"))).split("\r\n");
    }
    bool logTem(const QString& linha) const {
        // The first 22 characters of each log line are skipped and the rest must match exactly,
        // leading spaces included.
        for (const QString& l : log())
            if (l.mid(22) == linha)
                return true;
        return false;
    }
    // Members are destroyed in reverse order: the device goes first, while its terminal and the
    // log's directory still exist.
    testsupport::TempDir dir;
    Pty pty;
    TMcDevice dev;
};

TEST_F(SerialTest, AtivaEnviaELe) {
    ASSERT_EQ(dev.DeviceType(), TMcDeviceType::dtSerial);
    dev.Ativar();
    ASSERT_TRUE(dev.Ativo());
    dev.EnviaString(QByteArray("\x05", 1));
    EXPECT_EQ(pty.ler(1), QByteArray("\x05", 1));

    pty.escrever("0123456789");
    EXPECT_EQ(dev.LeString(1000, 4), QByteArray("0123"));
    EXPECT_EQ(dev.BytesParaLer(), 6);
    EXPECT_EQ(dev.LeString(1000, 6), QByteArray("456789"));

    pty.escrever("\x02 1,234\x03NEXT\x03");
    // A terminator ends the read and is consumed but not returned, so the second read starts at
    // NEXT.
    EXPECT_EQ(dev.LeString(1000, 0, "\x03"), QByteArray("\x02 1,234"));
    EXPECT_EQ(dev.LeString(1000, 0, "\x03"), QByteArray("NEXT"));

    pty.escrever("pacote");
    EXPECT_EQ(dev.LeString(1000), QByteArray("pacote"));
    dev.Desativar();
    EXPECT_FALSE(dev.Ativo());
    EXPECT_TRUE(logTem(QStringLiteral("   TMcDeviceSerial.Conectar(%1, 1000)").arg(pty.caminho)));
    EXPECT_TRUE(logTem(QStringLiteral("  ConfigurarSerial")));
    // Control bytes are logged by name in brackets: 0x05 as [ENQ], 0x03 as [ETX], 0x02 as [STX].
    EXPECT_TRUE(logTem(QStringLiteral("EnviaString[ENQ])")));
    EXPECT_TRUE(logTem(QStringLiteral("LeString(1000, 0, [ETX])")));
    EXPECT_TRUE(logTem(QStringLiteral("  [STX] 1,234")));
}

TEST_F(SerialTest, LeituraSemRespostaEsgotaOTempo) {
    dev.Ativar();
    for (int n : {0, 3}) {
        pty.escrever("ab"); // never enough for a count of 3, and no terminator
        const auto inicio = std::chrono::steady_clock::now();
        try {
            dev.LeString(150, n, n ? QByteArray() : QByteArray("\r"));
            FAIL() << "sem erro de tempo";
        } catch (const ESerialError& e) {
            EXPECT_EQ(e.Codigo(), 9997);
            EXPECT_EQ(e.Message(), QStringLiteral("Communication error 9997: Timeout during operation"));
        }
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio)
                .count();
        // The lower bound leaves 10 ms of slack under the 150 asked for. The upper one shows that
        // the call's own time applied, not the 1000 ms set in SetUp.
        EXPECT_GE(ms, 140);
        EXPECT_LT(ms, 1000);
        // Drops whatever the failed read left. Two rounds of "ab" would make 4 bytes and satisfy
        // the count of 3, and the packet read after the loop must find nothing.
        dev.Limpar();
    }
    // A packet read with nothing arriving fails the same way.
    EXPECT_THROW(dev.LeString(100), ESerialError);
}

TEST_F(SerialTest, LimparDescartaEntrada) {
    dev.Ativar();
    pty.escrever("lixo");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(dev.BytesParaLer(), 4);
    dev.Limpar();
    EXPECT_EQ(dev.BytesParaLer(), 0);
}

TEST_F(SerialTest, ConfiguracaoAplicadaAoTerminal) {
    dev.SetBaud(19200);
    dev.SetStop(TMcSerialStop::s2);
    dev.Ativar();
    termios t = pty.atributos();
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B19200));
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_FALSE(t.c_lflag & ECHO); // raw mode
    EXPECT_FALSE(t.c_iflag & IXON);

    // Changes while open reach the port at once.
    dev.SetHandShake(TMcHandShake::hsXON_XOFF);
    t = pty.atributos();
    EXPECT_TRUE(t.c_iflag & IXON);
    EXPECT_TRUE(t.c_iflag & IXOFF);
    dev.SetHandShake(TMcHandShake::hsRTS_CTS);
    t = pty.atributos();
    EXPECT_TRUE(t.c_cflag & CRTSCTS);
    EXPECT_FALSE(t.c_iflag & IXON);
    EXPECT_TRUE(logTem(QStringLiteral("  Serial.RTS")));
    dev.SetHandShake(TMcHandShake::hsDTR_DSR);
    // DTR/DSR has no termios flag here, so the test checks that the flags of the other two modes
    // are clear and looks for the log line.
    t = pty.atributos();
    EXPECT_FALSE(t.c_cflag & CRTSCTS);
    EXPECT_FALSE(t.c_iflag & IXON);
    EXPECT_TRUE(logTem(QStringLiteral("  Serial.DTR")));

    dev.SetBaud(115200);
    EXPECT_EQ(cfgetospeed(&(t = pty.atributos())), static_cast<speed_t>(B115200));
    // A rate without a B-constant goes through termios2.
    EXPECT_NO_THROW(dev.SetBaud(250000));
    dev.EnviaString("ok");
    EXPECT_EQ(pty.ler(2), QByteArray("ok"));
}

TEST_F(SerialTest, EnvioEmBlocosComPausa) {
    RelogioFalso relogio;
    dev.SetSendBytesCount(10);
    dev.SetSendBytesInterval(25);
    dev.Ativar();
    const QByteArray dados = QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXY");
    dev.EnviaString(dados);
    EXPECT_EQ(pty.ler(25), dados);
    // 25 bytes in blocks of 10 go out as 10, 10 and 5, with a pause after each block, the last
    // included.
    EXPECT_EQ(relogio.esperas(), (QList<int>{25, 25, 25}));
    int blocos = 0;
    for (const QString& l : log())
        if (l.mid(22) == QStringLiteral("  BytesToSend:10"))
            ++blocos;
    // The logged figure is the configured block size, so the 5-byte tail also counts as a line
    // with 10.
    EXPECT_EQ(blocos, 3);
    EXPECT_TRUE(logTem(QStringLiteral("  Sleep(25)")));
}

TEST(SerialPortas, PortaInexistente) {
    TMcDevice dev;
    for (const QString& porta : {QStringLiteral("COM9"), QStringLiteral("/dev/ttyNAOEXISTE0")}) {
        dev.SetPorta(porta);
        EXPECT_EQ(mensagemDe([&] { dev.Ativar(); }), QStringLiteral("Porta %1 não encontrada").arg(porta));
        EXPECT_FALSE(dev.Ativo());
    }
}

TEST(SerialPortas, ArquivoComumNaoETerminal) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("x"), "x");
    // A regular file is no serial port.
    PortaSerial p;
    EXPECT_THROW(p.Abrir(dir.file("x")), ESerialError);
    EXPECT_FALSE(p.Aberto());
}

// 100 bytes out and a one-byte answer back, as a scale request does; the figure goes to the report.
TEST_F(SerialTest, TempoDeIdaEVolta) {
    // Logging is turned off so that writing the log does not count in the measured time.
    dev.SetArqLOG(QString());
    dev.Ativar();
    const QByteArray pedido(100, 'P');
    std::atomic<bool> parar{false};
    std::thread eco([&] {
        QByteArray acumulado;
        while (!parar) {
            pollfd p{pty.mestre, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0)
                continue;
            char b[512];
            const ssize_t k = ::read(pty.mestre, b, sizeof b);
            if (k <= 0)
                continue;
            acumulado.append(b, k);
            // A request may arrive in pieces or joined to another, so bytes are gathered and each
            // full 100 gets one answer; 150 bytes give one answer and leave 50 waiting.
            while (acumulado.size() >= 100) {
                acumulado.remove(0, 100);
                (void)!::write(pty.mestre, "\x06", 1);
            }
        }
    });
    const int voltas = 200;
    const auto inicio = std::chrono::steady_clock::now();
    for (int i = 0; i < voltas; ++i) {
        dev.EnviaString(pedido);
        ASSERT_EQ(dev.LeString(1000, 1), QByteArray("\x06"));
    }
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - inicio).count() / voltas;
    // Must come before the join, as the echo thread leaves its loop only on this flag, which it
    // rechecks at least every 10 ms while idle.
    parar = true;
    eco.join();
    std::printf("[ tempo    ] pty: 100 bytes + 1 byte de resposta: %.1f us por volta\n", us);
    RecordProperty("pty_roundtrip_us", static_cast<int>(us));
}

} // namespace
