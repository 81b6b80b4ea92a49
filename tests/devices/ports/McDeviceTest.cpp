// The device component: port rules, port and type setters, activation, time-outs, trace, hooks.
#include "devices/ports/McDevice.h"
#include "devices/ports/McDeviceLPT.h"
#include "devices/ports/McDeviceLog.h"
#include "devices/ports/McDeviceRaw.h"
#include "tests/devices/ports/FakesDevice.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Exercises TMcDevice through its public calls, with the time and the list of printers under the
// tests' control. A test sets a port, activates the device, sends or reads, and compares state,
// messages and trace with exact texts. mensagemDe turns a thrown Exception into its message and
// gives an empty string when nothing is thrown, so a refusal can be compared as plain text. Reads
// that must bring data go through the hooks of a DLL port, where the test supplies the bytes and
// notes what was asked for.
QString mensagemDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

// Trace lines end in CR LF, so the split leaves an empty piece after the last one, which is
// dropped; an empty file gives an empty list. Only the time stamp is cut: the indent some lines
// begin with stays and takes part in the comparison.
QStringList linhasLog(const QString& arquivo) {
    QStringList linhas = QString::fromUtf8(testsupport::readFile(arquivo)).split(QStringLiteral("\r\n"));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    // "-- 07/03 14:05:09:042 " is 22 characters.
    for (QString& l : linhas)
        l = l.mid(22);
    return linhas;
}

// Members are built in the order written and destroyed in reverse, so the device goes first, while
// the clock and the spooler are still in place. Keep dev last.
class DeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A port text can match one of these names, so a change to this list can change the type
        // deduced for a port. The position in the list is the printer's index.
        spooler.nomes = {QStringLiteral("EPSON TM-T20"), QStringLiteral("COM Printer"),
                         QStringLiteral("\\\\server\\Caixa")};
    }
    RelogioFalso relogio;
    SpoolerFalso spooler;
    TMcDevice dev;
};

struct CasoPorta {
    const char* porta;
    TMcDeviceType tipo;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasoPorta. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const CasoPorta& c, std::ostream* os) {
    *os << '"' << c.porta << '"';
}

class RegraPorta : public DeviceTest, public ::testing::WithParamInterface<CasoPorta> {};

// The rules are called directly, without SetPorta, so each text arrives in its own case: "com3"
// and "LPT1" must both be recognised as they are.
TEST_P(RegraPorta, DeduzTipo) {
    const CasoPorta c = GetParam();
    EXPECT_EQ(dev.DeduzirTipoPorta(QString::fromUtf8(c.porta)), c.tipo) << c.porta;
}

// Close pairs mark the borders between rules: "*" is a raw printer but "**" is nothing; a device
// path with usb# is USB but one with hid# is a file; /dev/usb/lp0 is USB but /dev/lp0 is parallel.
// A word that fits no rule and no installed printer, such as "impressora", gives dtNenhum, as the
// empty text does.
INSTANTIATE_TEST_SUITE_P(
    Tabela, RegraPorta,
    ::testing::Values(
        CasoPorta{"*", TMcDeviceType::dtRawPrinter}, CasoPorta{"**", TMcDeviceType::dtNenhum},
        CasoPorta{"null", TMcDeviceType::dtNenhum}, CasoPorta{"tcp:10.0.0.5:9100", TMcDeviceType::dtTCP},
        CasoPorta{"RAW:qualquer", TMcDeviceType::dtRawPrinter},
        CasoPorta{"bth:00:11", TMcDeviceType::dtBlueTooth},
        CasoPorta{"c:\\temp\\cupom.txt", TMcDeviceType::dtFile},
        CasoPorta{"file:saida", TMcDeviceType::dtFile}, CasoPorta{"c:\\temp\\cupom", TMcDeviceType::dtFile},
        CasoPorta{"LPT1", TMcDeviceType::dtParallel}, CasoPorta{"com3", TMcDeviceType::dtSerial},
        CasoPorta{"\\\\.\\COM12", TMcDeviceType::dtSerial}, CasoPorta{"DLL", TMcDeviceType::dtHook},
        CasoPorta{"usb", TMcDeviceType::dtUSB},
        CasoPorta{"\\\\?\\usb#vid_04b8&pid_0202#5&1", TMcDeviceType::dtUSB},
        CasoPorta{"\\\\?\\hid#vid_04b8&pid_0202#5&1", TMcDeviceType::dtFile},
        // an installed printer, in any case; rules 1 to 10 win over the printer list
        CasoPorta{"epson tm-t20", TMcDeviceType::dtRawPrinter},
        CasoPorta{"COM Printer", TMcDeviceType::dtSerial},
        // Linux forms
        CasoPorta{"/dev/ttyUSB0", TMcDeviceType::dtSerial}, CasoPorta{"/dev/ttyS0", TMcDeviceType::dtSerial},
        CasoPorta{"/dev/pts/4", TMcDeviceType::dtSerial},
        CasoPorta{"/dev/serial/by-id/usb-FTDI-if00", TMcDeviceType::dtSerial},
        CasoPorta{"/dev/usb/lp0", TMcDeviceType::dtUSB}, CasoPorta{"/dev/lp0", TMcDeviceType::dtParallel},
        CasoPorta{"/tmp/cupom", TMcDeviceType::dtFile}, CasoPorta{"/tmp/cupom.txt", TMcDeviceType::dtFile},
        CasoPorta{"impressora", TMcDeviceType::dtNenhum}, CasoPorta{"", TMcDeviceType::dtNenhum}));

// SetPorta stores a cleaned text: "com3" becomes "COM3", and white space at both ends goes, tab
// and line end included. Each new port also replaces the type, here serial, then TCP, then
// parallel.
TEST_F(DeviceTest, SetPortaAparaENormaliza) {
    dev.SetPorta(QStringLiteral("com3"));
    EXPECT_EQ(dev.Porta(), QStringLiteral("COM3"));
    EXPECT_EQ(dev.DeviceType(), TMcDeviceType::dtSerial);
    dev.SetPorta(QStringLiteral("  TCP:10.0.0.5:9100\t\r\n"));
    EXPECT_EQ(dev.Porta(), QStringLiteral("TCP:10.0.0.5:9100"));
    EXPECT_EQ(dev.DeviceType(), TMcDeviceType::dtTCP);
    dev.SetPorta(QStringLiteral("lpt2"));
    EXPECT_EQ(dev.Porta(), QStringLiteral("LPT2"));
    EXPECT_TRUE(dev.EhSerial() == false && dev.DeviceType() == TMcDeviceType::dtParallel);
    // LPT ports count from one and the Linux devices from zero, so LPT2 is /dev/lp1. A "file:"
    // prefix is cut and the rest is taken as the path.
    EXPECT_EQ(TMcDeviceLPT::ObterNomeArquivo(QStringLiteral("LPT2")), QStringLiteral("/dev/lp1"));
    EXPECT_EQ(TMcDeviceLPT::ObterNomeArquivo(QStringLiteral("file:/tmp/x")), QStringLiteral("/tmp/x"));
}

// NULL has the type dtNenhum and still activates: what is sent is discarded and a read of ten
// bytes brings none.
TEST_F(DeviceTest, NullAtivaDescartaELeVazio) {
    dev.SetPorta(QStringLiteral("NULL"));
    dev.Ativar();
    EXPECT_TRUE(dev.Ativo());
    dev.EnviaString("abc");
    EXPECT_TRUE(dev.LeString(10).isEmpty());
    EXPECT_EQ(dev.BytesParaLer(), 0);
    dev.Limpar(); // returns at once on the null transport
    dev.Desativar();
    EXPECT_FALSE(dev.Ativo());

    // A Bluetooth port activates as well, with no peer behind it here.
    dev.SetPorta(QStringLiteral("BTH:00:11:22"));
    dev.Ativar();
    EXPECT_TRUE(dev.Ativo());
    dev.Desativar();
}

// An empty port and an unknown printer name are refused alike, and only on activation: SetPorta
// itself accepts the unknown name. The type alone does not decide this, as NULL is dtNenhum too
// and activates.
TEST_F(DeviceTest, PortaNaoDefinida) {
    EXPECT_EQ(mensagemDe([&] { dev.Ativar(); }), QStringLiteral("Porta não definida"));
    dev.SetPorta(QStringLiteral("impressora-que-nao-existe"));
    EXPECT_EQ(mensagemDe([&] { dev.Ativar(); }), QStringLiteral("Porta não definida"));
    EXPECT_FALSE(dev.Ativo());
}

TEST_F(DeviceTest, PortaNaoMudaComDispositivoAtivo) {
    testsupport::TempDir dir;
    dev.SetArqLOG(dir.file("log.txt"));
    dev.SetPorta(QStringLiteral("NULL"));
    dev.SetPorta(QStringLiteral("NULL")); // the same port logs once
    dev.Ativar();
    // The refusal leaves the old port in place, and its message reaches both the caller and the
    // trace.
    EXPECT_EQ(mensagemDe([&] { dev.SetPorta(QStringLiteral("COM1")); }),
              QStringLiteral("Não é possível mudar a Porta com o Dispositivo Ativo"));
    EXPECT_EQ(dev.Porta(), QStringLiteral("NULL"));
    const QStringList l = linhasLog(dir.file("log.txt"));
    // On a string list, count and contains compare whole lines, so the indent and the "Exception:
    // " prefix are part of what is checked.
    EXPECT_EQ(l.count(QStringLiteral("SetPorta(NULL)")), 1);
    EXPECT_TRUE(
        l.contains(QStringLiteral("Exception: Não é possível mudar a Porta com o Dispositivo Ativo")));
}

TEST_F(DeviceTest, TipoManualPrecisaCondizerComAPorta) {
    dev.SetPorta(QStringLiteral("COM1"));
    // A refused type leaves the deduced one untouched.
    EXPECT_EQ(mensagemDe([&] { dev.SetDeviceType(TMcDeviceType::dtTCP); }),
              QStringLiteral("Tipo de dispositivo informado não condiz com o valor da Porta"));
    EXPECT_EQ(dev.DeviceType(), TMcDeviceType::dtSerial);
    dev.SetDeviceType(TMcDeviceType::dtFile); // file and serial may stand for each other
    EXPECT_EQ(dev.DeviceType(), TMcDeviceType::dtFile);
    dev.SetDeviceType(TMcDeviceType::dtParallel); // accepted without the test
    // The new port is TCP, so the serial type is refused again: the parallel type set by hand just
    // before gives no lasting freedom.
    dev.SetPorta(QStringLiteral("TCP:host"));
    EXPECT_EQ(mensagemDe([&] { dev.SetDeviceType(TMcDeviceType::dtSerial); }),
              QStringLiteral("Tipo de dispositivo informado não condiz com o valor da Porta"));
}

TEST_F(DeviceTest, TimeOuts) {
    // Pairs of seconds given and milliseconds stored. Less than one second is raised to one, so 0
    // and -5 both give 1000, while 7 gives 7000.
    const int casos[][2] = {{0, 1000}, {-5, 1000}, {1, 1000}, {2, 2000}, {7, 7000}};
    for (const auto& c : casos) {
        dev.SetTimeOut(c[0]);
        EXPECT_EQ(dev.TimeOutMilissegundos(), c[1]) << c[0];
    }
    // The setter in milliseconds has no such minimum: 0 stays 0.
    dev.SetTimeOutMilissegundos(0);
    EXPECT_EQ(dev.TimeOutMilissegundos(), 0);

    // A read without a time-out passes the stored value, even 0, to the transport.
    int recebido = -1;
    dev.SetPorta(QStringLiteral("DLL"));
    // The hook's second argument is the time-out. recebido starts at -1, so a 0 found in it proves
    // that the hook ran and was given 0.
    dev.SetHookLeString([&](int, int t, QByteArray& r) {
        recebido = t;
        r = "x";
    });
    dev.Ativar();
    EXPECT_EQ(dev.LeString(), QByteArray("x"));
    EXPECT_EQ(recebido, 0);
    dev.SetTimeOutMilissegundos(250);
    dev.LeString();
    EXPECT_EQ(recebido, 250);
}

// Until a name is set the document is called after the class. A name given is trimmed at both ends
// but keeps its inner space.
TEST_F(DeviceTest, NomeDocumento) {
    EXPECT_EQ(dev.GetNomeDocumento(), QStringLiteral("TMcDevice"));
    dev.SetNomeDocumento(QStringLiteral("  Cupom 12  "));
    EXPECT_EQ(dev.GetNomeDocumento(), QStringLiteral("Cupom 12"));
}

// Known control codes become names, and other bytes outside the printable range 32 to 126 become
// their decimal number in brackets, as 4, 31, 127 and 200 show. The byte 200 is negative where
// char is signed, so the translation must read it as unsigned or it would print another number.
TEST(McDeviceLog, TraduzBytes) {
    QByteArray todos;
    for (int b : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 13, 17, 21, 27, 28, 29, 31, 32, 65, 126, 127, 200})
        todos += static_cast<char>(b);
    EXPECT_EQ(McTraduzirBytes(todos),
              QByteArray("[NUL][SOH][STX][ETX][4][ENQ][ACK][BS][TAB][LF][FF][CR][WAK][NAK]"
                         "[ESC][FS][GS][31] A~[127][200]"));
}

TEST_F(DeviceTest, TraceComLinhasExatas) {
    testsupport::TempDir dir;
    const QString arq = dir.file("trace.txt");
    // The trace file is set before the port, so that SetPorta is already its first line.
    dev.SetArqLOG(arq);
    dev.SetPorta(QStringLiteral("NULL"));
    dev.SetTimeOut(4);
    dev.Ativar();
    // The length is given with the bytes: ESC, @, A, B and LF make five.
    dev.EnviaString(QByteArray("\x1b@AB\x0a", 5));
    dev.LeString(150, 2, "\r");
    dev.Limpar();
    dev.BytesParaLer();
    dev.Desativar();

    const QByteArray bruto = testsupport::readFile(arq);
    // The stamp is checked once on the raw file, as linhasLog cuts it off. It can be compared
    // exactly because the time comes from the fixture's clock.
    EXPECT_TRUE(bruto.startsWith("-- 07/03 14:05:09:042 SetPorta(NULL)\r\n")) << bruto.left(80).constData();
    // Order, indents and texts are all fixed here. The four seconds set above show up as 4000 on
    // the connection line, and the line of two spaces is the indented result of a read that
    // brought nothing.
    EXPECT_EQ(linhasLog(arq), (QStringList{
                                  QStringLiteral("SetPorta(NULL)"),
                                  QStringLiteral("DeduzirTipoPorta(NULL)"),
                                  QStringLiteral("  dtNenhum"),
                                  QStringLiteral("SetTimeOut(4)"),
                                  QStringLiteral("Ativar - Porta Nenhum: NULL"),
                                  QStringLiteral("   TMcDeviceClass.Conectar(NULL, 4000)"),
                                  QStringLiteral("EnviaString[ESC]@AB[LF])"),
                                  QStringLiteral("LeString(150, 2, [CR])"),
                                  QStringLiteral("  "),
                                  QStringLiteral("Limpar"),
                                  QStringLiteral("BytesParaLer: 0"),
                                  QStringLiteral("Desativar"),
                                  QStringLiteral("   TMcDeviceClass.Desconectar(True)"),
                              }));
}

TEST_F(DeviceTest, SemArqLogNadaEscrito) {
    testsupport::TempDir dir;
    // Declared after the temporary folder, so it is destroyed before it. With no trace file set,
    // the folder must end without a single file.
    testsupport::DirGuard guarda(dir.path());
    dev.SetPorta(QStringLiteral("NULL"));
    dev.Ativar();
    dev.EnviaString("x");
    dev.Desativar();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// A trace that cannot be written must not stop the device: the folder does not exist, and
// activation still goes through.
TEST_F(DeviceTest, TraceEmPastaInexistenteNaoFalha) {
    dev.SetArqLOG(QStringLiteral("/nonexistent-folder/trace.txt"));
    dev.SetPorta(QStringLiteral("NULL"));
    EXPECT_NO_THROW(dev.Ativar());
}

TEST_F(DeviceTest, ParametrosSerialEDeviceToString) {
    // With true the text holds only what differs from the defaults, so a fresh device gives an
    // empty string; with false it holds every setting.
    EXPECT_EQ(dev.DeviceToString(true), QString());
    EXPECT_EQ(dev.DeviceToString(false),
              QStringLiteral("BAUD=9600 DATA=8 PARITY=N STOP=1 HANDSHAKE= MAXBANDWIDTH=0 SENDBYTESCOUNT=0 "
                             "SENDBYTESINTERVAL=0"));
    dev.SetBaud(4800);
    dev.SetData(7);
    dev.SetParity(TMcSerialParity::pEven);
    EXPECT_EQ(dev.DeviceToString(true), QStringLiteral("BAUD=4800 DATA=7 PARITY=E"));
    dev.SetStop(TMcSerialStop::s2);
    dev.SetHandShake(TMcHandShake::hsRTS_CTS);
    dev.SetSendBytesCount(10);
    EXPECT_EQ(
        dev.DeviceToString(true),
        QStringLiteral("BAUD=4800 DATA=7 PARITY=E STOP=2 HANDSHAKE=RTS/CTS HARDFLOW SENDBYTESCOUNT=10"));
    // Software flow control replaces the RTS/CTS chosen above, since both are views of the one
    // handshake value.
    dev.SetSoftFlow(true);
    EXPECT_EQ(dev.HandShake(), TMcHandShake::hsXON_XOFF);
    EXPECT_FALSE(dev.HardFlow());
    EXPECT_TRUE(dev.SoftFlow());
    // Switching it off leaves no handshake at all; the earlier RTS/CTS does not come back.
    dev.SetSoftFlow(false);
    EXPECT_EQ(dev.HandShake(), TMcHandShake::hsNenhum);
    dev.SetParity(TMcSerialParity::pMark);
    EXPECT_EQ(dev.Parity(), TMcSerialParity::pMark);
    dev.SetParity(TMcSerialParity::pSpace);
    EXPECT_EQ(dev.Parity(), TMcSerialParity::pSpace);
}

TEST_F(DeviceTest, FaixasDeBaudEDados) {
    const QString msgBaud = QStringLiteral(
        "Valor deve estar na faixa de 50 a 4000000.\nNormalmente os equipamentos Seriais utilizam: 9600");
    const QString msgData = QStringLiteral(
        "Valor deve estar na faixa de 5 a 8.\nNormalmente os equipamentos Seriais utilizam: 7 ou 8");
    // Both ends of the range are accepted. The loop ends on 4000000, which is the value the
    // refused rates below must leave in place.
    for (int b : {50, 4000000}) {
        dev.SetBaud(b);
        EXPECT_EQ(dev.Baud(), b);
    }
    for (int b : {49, 4000001}) {
        EXPECT_EQ(mensagemDe([&] { dev.SetBaud(b); }), msgBaud);
        EXPECT_EQ(dev.Baud(), 4000000);
    }
    for (int d : {5, 8}) {
        dev.SetData(d);
        EXPECT_EQ(dev.Data(), d);
    }
    // The same for the data bits: after 4 and 9 are refused, the 8 accepted last remains.
    for (int d : {4, 9}) {
        EXPECT_EQ(mensagemDe([&] { dev.SetData(d); }), msgData);
        EXPECT_EQ(dev.Data(), 8);
    }
    // One and a half stop bits cannot be promised by termios.
    EXPECT_TRUE(mensagemDe([&] {
                    dev.SetStop(TMcSerialStop::s1eMeio);
                }).startsWith(QStringLiteral("1,5 bits de parada")));
    // The refusal leaves the default of one stop bit.
    EXPECT_EQ(dev.Stop(), TMcSerialStop::s1);
}

// The terminator counts only at the end of what has been gathered. "AB" and "C\rD" give "ABC\rD",
// which does not end in CR, so reading goes on; "EF\r" completes it. The final CR is removed, the
// inner one stays, and "GH" is never asked for.
TEST_F(DeviceTest, HookLeComTerminador) {
    QList<QByteArray> partes = {"AB", "C\rD", "EF\r", "GH"};
    int chamadas = 0;
    dev.SetPorta(QStringLiteral("DLL"));
    dev.SetHookLeString([&](int, int, QByteArray& r) {
        ++chamadas;
        r = partes.isEmpty() ? QByteArray() : partes.takeFirst();
    });
    dev.Ativar();
    EXPECT_EQ(dev.LeString(1000, 0, "\r"), QByteArray("ABC\rDEF"));
    EXPECT_EQ(chamadas, 3);
}

// Each call asks for the full count, not for what is left. Two bytes come per call, so the total
// goes 2, 4, 6 and the read stops at 6, keeping the byte beyond the five wanted. For a count of
// one, a single call is enough.
TEST_F(DeviceTest, HookLeContagemPedeAteCompletar) {
    QList<int> pedidos;
    dev.SetPorta(QStringLiteral("DLL"));
    dev.SetHookLeString([&](int n, int, QByteArray& r) {
        pedidos << n;
        r = "xy";
    });
    dev.Ativar();
    EXPECT_EQ(dev.LeString(1000, 5), QByteArray("xyxyxy"));
    EXPECT_EQ(pedidos, (QList<int>{5, 5, 5}));
    pedidos.clear();
    dev.LeString(1000, 1);
    EXPECT_EQ(pedidos, (QList<int>{1}));
}

// The hook brings no bytes and moves the clock itself, so the read can end only by its time-out.
// It then returns empty, without an exception.
TEST_F(DeviceTest, HookPararNoPrazo) {
    int chamadas = 0;
    dev.SetPorta(QStringLiteral("DLL"));
    dev.SetHookLeString([&](int, int, QByteArray&) {
        ++chamadas;
        relogio.avancar(40);
    });
    dev.Ativar();
    EXPECT_TRUE(dev.LeString(100, 3).isEmpty());
    EXPECT_EQ(chamadas, 3); // 40, 80, 120 ms: past the deadline on the third
}

TEST_F(DeviceTest, HooksAtivarEnviarDesativar) {
    QStringList eventos;
    dev.SetPorta(QStringLiteral("DLL:Elgin"));
    dev.SetBaud(115200);
    // The activation hook gets the port as stored and the full list of serial parameters, in the
    // form of DeviceToString(false), even though the port is not a serial one.
    dev.SetHookAtivar(
        [&](const QString& p, const QString& params) { eventos << "ativar " + p + " | " + params; });
    dev.SetHookDesativar([&](const QString& p) { eventos << "desativar " + p; });
    dev.Ativar();
    dev.EnviaString("abc"); // dropped: no send hook yet
    dev.SetHookEnviaString([&](const QByteArray& c) { eventos << "envia " + QString::fromLatin1(c); });
    dev.EnviaString("def");
    dev.Desativar();
    EXPECT_EQ(eventos,
              (QStringList{QStringLiteral("ativar DLL:Elgin | BAUD=115200 DATA=8 PARITY=N STOP=1 HANDSHAKE= "
                                          "MAXBANDWIDTH=0 SENDBYTESCOUNT=0 SENDBYTESINTERVAL=0"),
                           QStringLiteral("envia def"), QStringLiteral("desativar DLL:Elgin")}));
    // Limpar asks for one byte at a time until a call brings nothing.
    QList<QByteArray> pendentes = {"a", "b"};
    dev.SetHookLeString([&](int n, int t, QByteArray& r) {
        EXPECT_EQ(n, 1);
        EXPECT_EQ(t, 100);
        r = pendentes.isEmpty() ? QByteArray() : pendentes.takeFirst();
        // The clock must pass the 100 ms of the read, or the last, empty call would not reach its
        // deadline.
        if (r.isEmpty())
            relogio.avancar(200);
    });
    dev.Ativar();
    dev.Limpar();
    EXPECT_TRUE(pendentes.isEmpty());
}

// The starting values differ from what a reset would leave: tipo comes back as it was given, while
// protocolo is set to 0.
TEST_F(DeviceTest, DetectarUsbSemTabelaMantemTipo) {
    dev.SetPorta(QStringLiteral("/dev/usb/lp0"));
    uint8_t tipo = 7;
    int protocolo = 99;
    dev.DetectarDispositivoUSB(tipo, protocolo);
    EXPECT_EQ(tipo, 7);
    EXPECT_EQ(protocolo, 0);
}

// The name is what follows the last backslash, whether or not a server comes before it.
TEST(McDeviceRawNome, RetornaNome) {
    EXPECT_EQ(TMcDeviceRaw::RetornaNome(QStringLiteral("\\\\server\\Caixa")), QStringLiteral("Caixa"));
    EXPECT_EQ(TMcDeviceRaw::RetornaNome(QStringLiteral("\\\\Caixa")), QStringLiteral("Caixa"));
}

} // namespace
