// USB discovery and transport. The id table is checked on its own; discovery runs under umockdev,
// whose scripted sysfs holds printer-class devices with known and unknown ids (the test program runs
// under umockdev's preload library, so libudev and the device nodes it names are the testbed's).
#include "devices/ports/McDevice.h"
#include "devices/ports/McDeviceClass.h"
#include "devices/ports/McUSBWinDeviceAPI.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/stat.h>
#include <umockdev.h>
#include <unistd.h>

namespace {

// Runs the whole test program again under umockdev's preload library (what umockdev-wrapper does),
// so ctest needs no wrapper; said once, before anything else of the program runs.
const bool g_comUmockdev = [] {
    const char* preload = std::getenv("LD_PRELOAD");
    if (preload && std::strstr(preload, "umockdev-preload"))
        return true;
    std::ifstream f("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> args;
    for (std::string a; std::getline(f, a, '\0');)
        args.push_back(a);
    std::string novo = std::string("libumockdev-preload.so.0") + (preload ? std::string(":") + preload : "");
    ::setenv("LD_PRELOAD", novo.c_str(), 1);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv("/proc/self/exe", argv.data());
    return false; // exec failed: the discovery tests skip
}();

QString erroDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

struct CasoTabela {
    const char* vid;
    const char* pid;
    const char* nome;
    int tipo;
    int protocolo;
};

TEST(UsbTabela, NomesTiposEProtocolos) {
    const CasoTabela casos[] = {
        {"04b8", "0e03", "Epson, TM-T20", 1, 1},  {"04B8", "0E27", "Epson, TM-T20X", 1, 1},
        {"0fe6", "811e", "Tanca, TP-650", 1, 10}, {"1753", "0b00", "Gertec, G250", 0, 0},
        {"324f", "00d2", "Sunmi, NT312", 1, 12},  {"0a5f", "00d3", "Zebra, GC420t", 2, 0},
        {"abcd", "1234", "abcd, 1234", 0, 0},     {"0b1b", "9999", "Bematech", 0, 0}};
    TMcUSBWinDeviceList lista;
    lista.Base.Arquivo = QStringLiteral("/nao/existe/McUSBID.ini");
    for (const CasoTabela& c : casos) {
        TMcUSBWinDevice& d = lista.Nova();
        d.SetVendorID(c.vid);
        d.SetProductID(c.pid);
        EXPECT_EQ(d.GetDeviceMcName(), QString::fromUtf8(c.nome)) << c.vid << ":" << c.pid;
        EXPECT_EQ(d.GetTipoEquipamento(), c.tipo) << c.vid << ":" << c.pid;
        EXPECT_EQ(d.ProtocoloMc(), c.protocolo) << c.vid << ":" << c.pid;
    }
    TMcUSBWinDevice d(&lista);
    EXPECT_EQ(erroDe([&] { d.SetVendorID(QStringLiteral("04g8")); }), "VendorID inválido [04g8]");
    QString v, m;
    uint8_t t;
    int p;
    EXPECT_EQ(erroDe([&] { lista.Base.Procurar("04b8", "zz", v, m, t, p); }), "ProductID inválido [zz]");
}

TEST(UsbTabela, ArquivoAoLadoSubstituiATabela) {
    testsupport::TempDir dir;
    QFile f(dir.file("McUSBID.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Vendors]\r\n04b8=Seiko Epson\r\n");
    f.close();
    TMcUSBWinDeviceList lista;
    lista.Base.Arquivo = dir.file("McUSBID.ini");
    TMcUSBWinDevice& d = lista.Nova();
    d.SetVendorID("04b8");
    d.SetProductID("0e03");
    d.FriendlyName = QStringLiteral("EPSON TM-T20 Receipt");
    EXPECT_EQ(d.GetDeviceMcName(), "Seiko Epson");
    EXPECT_EQ(d.GetTipoEquipamento(), 0);
    EXPECT_EQ(d.ProtocoloMc(), 0);
}

TEST(UsbTabela, NomesDeExibicaoEPortasSeriais) {
    TMcUSBWinDeviceList lista;
    TMcUSBWinDevice& desconhecido = lista.Nova();
    desconhecido.SetVendorID("abcd");
    desconhecido.SetProductID("1234");
    desconhecido.FriendlyName = QStringLiteral("Impressora X (/dev/ttyACM3)");
    EXPECT_EQ(desconhecido.GetDeviceName(), "Impressora X (/dev/ttyACM3)");
    TMcUSBWinDevice& epson = lista.Nova();
    epson.SetVendorID("04b8");
    epson.SetProductID("0e03");
    epson.FriendlyName = QStringLiteral("Outro nome");
    EXPECT_EQ(epson.GetDeviceName(), "Epson, TM-T20");
    epson.FriendlyName = QStringLiteral("Epson TM-T20 (COM3)");
    EXPECT_EQ(epson.GetDeviceName(), "Epson TM-T20 (COM3)");
    EXPECT_EQ(FindCOMPortInDeviceName("Printer (COM3)"), "COM3");
    EXPECT_EQ(DeviceNameWithoutCOMPort("Printer (COM3)"), "Printer (VCOM)");
    EXPECT_EQ(DeviceNameWithoutCOMPort("Printer (/dev/ttyUSB0)"), "Printer (VCOM)");
    EXPECT_EQ(DeviceNameWithoutCOMPort("Printer"), "Printer");
    // the name matches whatever serial port the device shows
    EXPECT_EQ(lista.IndexOfDeviceName("epson tm-t20 (COM9)"), 1);
    EXPECT_EQ(lista.IndexOfDeviceName("impressora x"), 0);
    EXPECT_EQ(lista.IndexOfDeviceName(""), 0);
    EXPECT_EQ(lista.IndexOfDeviceName("Bematech"), -1);
}

// A testbed with an Epson TM-T20 on usblp, an unknown printer on usblp, a Tanca behind a USB serial
// port and two general USB devices of the same class (a Bematech printer and a Zebra label printer).
class UsbDescoberta : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!g_comUmockdev)
            GTEST_SKIP() << "fora do umockdev-wrapper";
        tb = umockdev_testbed_new();
        adicionarUsb("1-1", "04b8", "0e03", "EPSON", "TM-T20", "X5E0001", "00");
        adicionarFilho("1-1", "usbmisc", "lp0", "usb/lp0", 180, 0);
        adicionarUsb("1-2", "1234", "5678", "ACME", "Printer", "", "00");
        adicionarFilho("1-2", "usbmisc", "lp1", "usb/lp1", 180, 1);
        adicionarUsb("1-3", "0483", "5743", "Tanca", "TP-550", "", "02");
        adicionarFilho("1-3", "tty", "ttyACM0", "ttyACM0", 166, 0);
        adicionarUsb("1-4", "0b1b", "0003", "Bematech", "MP-4200 TH", "", "07");
        adicionarUsb("1-5", "0b1b", "0007", "Bematech", "MP-2800 TH", "", "07");
        adicionarUsb("1-6", "0a5f", "00d3", "Zebra", "GC420t", "", "08");
    }
    void TearDown() override {
        if (tb)
            g_object_unref(tb);
    }
    void adicionarUsb(const char* nome, const char* vid, const char* pid, const char* fab, const char* prod,
                      const char* serial, const char* classe) {
        const std::string s =
            std::string("P: /devices/pci0000:00/usb1/") + nome + "\nN: bus/usb/001/00" + nome[2] +
            "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DEVNAME=/dev/bus/usb/001/00" + nome[2] +
            "\nA: idVendor=" + vid + "\nA: idProduct=" + pid + "\nA: manufacturer=" + fab +
            "\nA: product=" + prod + "\nA: serial=" + serial + "\nA: bDeviceClass=" + classe + "\n";
        ASSERT_TRUE(umockdev_testbed_add_from_string(tb, s.c_str(), nullptr));
    }
    void adicionarFilho(const char* pai, const char* subsistema, const char* nome, const char* no, int maior,
                        int menor) {
        const std::string s = std::string("P: /devices/pci0000:00/usb1/") + pai + "/" + pai + ":1.0/" +
                              subsistema + "/" + nome + "\nN: " + no + "\nE: SUBSYSTEM=" + subsistema +
                              "\nE: DEVNAME=/dev/" + no + "\nE: MAJOR=" + std::to_string(maior) +
                              "\nE: MINOR=" + std::to_string(menor) + "\n";
        ASSERT_TRUE(umockdev_testbed_add_from_string(tb, s.c_str(), nullptr));
    }
    UMockdevTestbed* tb = nullptr;
};

TEST_F(UsbDescoberta, ImpressorasEncontradasENomeadas) {
    TMcUSBWinDeviceAPI api;
    // three behind printer and serial interfaces, then four general devices
    EXPECT_EQ(api.ProcurarDispositivosUSB(), 7);
    ASSERT_EQ(api.Lista.Count(), 7);
    TMcUSBWinDevice& epson = api.Item(0);
    EXPECT_EQ(epson.DeviceInterface, "/dev/usb/lp0");
    EXPECT_EQ(epson.Serial, "X5E0001");
    EXPECT_EQ(epson.GetDeviceName(), "Epson, TM-T20");
    EXPECT_EQ(epson.GetTipoEquipamento(), 1);
    EXPECT_EQ(epson.ProtocoloMc(), 1);
    // not in the table: named by its ids, no type, no protocol, no brand
    TMcUSBWinDevice& acme = api.Item(1);
    EXPECT_EQ(acme.GetDeviceName(), "ACME Printer");
    EXPECT_EQ(acme.GetDeviceMcName(), "1234, 5678");
    EXPECT_TRUE(acme.GetVendorName().isEmpty());
    EXPECT_EQ(acme.ProtocoloMc(), 0);
    EXPECT_EQ(api.Item(2).GetDeviceName(), "Tanca TP-550 (/dev/ttyACM0)");
    // general devices: known vendors only, the first of each class (the second Bematech goes)
    QStringList gerais;
    for (int i = 3; i < api.Lista.Count(); ++i)
        gerais << api.Item(i).GetDeviceMcName();
    EXPECT_EQ(gerais,
              (QStringList{"Epson, TM-T20", "Tanca,TP-550", "Bematech, MP-4200 TH", "Zebra, GC420t"}));
    // the receipt printer's filter keeps only general devices listed as receipt printers
    TMcUSBWinDeviceAPI filtrada;
    filtrada.FiltroTipoEquipamento = 1;
    EXPECT_EQ(filtrada.ProcurarDispositivosUSB(), 6);
    EXPECT_EQ(filtrada.Item(5).GetDeviceMcName(), "Bematech, MP-4200 TH");
}

TEST_F(UsbDescoberta, PortaPorNomeAbreONo) {
    int mestre = umockdev_testbed_get_dev_fd(tb, "/dev/usb/lp0");
    TMcDevice dev;
    dev.SetPorta(QStringLiteral("USB:epson"));
    EXPECT_EQ(dev.DeviceType(), TMcDeviceType::dtUSB);
    dev.Ativar();
    dev.EnviaString(QByteArray("\x1b@recibo", 8));
    if (mestre >= 0) {
        QByteArray r;
        for (int i = 0; i < 100 && r.size() < 8; ++i) {
            pollfd p{mestre, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                char b[64];
                const ssize_t n = ::read(mestre, b, sizeof b);
                if (n > 0)
                    r.append(b, n);
            }
        }
        EXPECT_EQ(r, QByteArray("\x1b@recibo", 8));
        (void)!::write(mestre, "OK\r", 3);
        EXPECT_EQ(dev.LeString(1000, 0, "\r"), "OK");
    }
    dev.Desativar();
    // detection for the receipt printer: type and protocol of the device behind the port
    uint8_t tipo = 1;
    int protocolo = -1;
    dev.DetectarDispositivoUSB(tipo, protocolo);
    EXPECT_EQ(tipo, 1);
    EXPECT_EQ(protocolo, 1);
    dev.SetPorta(QStringLiteral("USB:Nada"));
    EXPECT_EQ(erroDe([&] { dev.Ativar(); }), "Erro, dispositivo [USB:Nada] não encontrado");
    EXPECT_FALSE(dev.Ativo());
}

// Choosing another record of the list closes the open device; a record past the list does not exist.
TEST_F(UsbDescoberta, IndiceForaDaListaEAberturaFechadaAoTrocar) {
    TMcDevice dev;
    dev.SetPorta(QStringLiteral("USB:epson"));
    dev.Ativar();
    TMcUSBWinDeviceAPI& api = dev.APIUSB();
    EXPECT_EQ(api.IndiceDispositivo(), 0);
    EXPECT_EQ(erroDe([&] { api.SetIndiceDispositivo(7); }), "Dispositivo USB num: 7 não existe");
    EXPECT_EQ(api.NomeDispositivo, "USB:epson"); // still open
    api.SetIndiceDispositivo(1);
    EXPECT_EQ(api.IndiceDispositivo(), 1);
    EXPECT_TRUE(api.NomeDispositivo.isEmpty());
    EXPECT_EQ(erroDe([&] { dev.TransporteAtual().EnviaString("x"); }), "Dispositivo USB não está aberto");
    dev.Desativar();
}

// A printer that went away reports the system's error; only a printer that takes nothing within the
// time-out reports the time-out (a terminal stands for the printer's node).
TEST(UsbEnvio, FalhaDoSistemaETempoEsgotadoTemMensagensProprias) {
    auto terminal = [](int& mestre) {
        mestre = ::posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(mestre, 0);
        EXPECT_EQ(::grantpt(mestre), 0);
        EXPECT_EQ(::unlockpt(mestre), 0);
        return QString::fromLocal8Bit(::ptsname(mestre));
    };
    TMcDevice dev;
    dev.SetPorta(QStringLiteral("USB"));
    TMcDeviceClass& usb = dev.TransporteAtual();
    int desligada = -1;
    usb.Conectar(terminal(desligada), 200);
    ::close(desligada); // unplugged
    EXPECT_EQ(erroDe([&] { usb.EnviaString("x"); }), "Erro 00000005, ao enviar 1 bytes para USB");
    int parada = -1;
    usb.Conectar(terminal(parada), 200);
    const QByteArray muito(1 << 20, 'x'); // more than the terminal holds while nobody reads
    EXPECT_EQ(erroDe([&] { usb.EnviaString(muito); }), "Erro 200, ao enviar 1048576 bytes para USB");
    usb.Desconectar();
    ::close(parada);
}

// The descriptor this process holds on the terminal whose other end is the testbed's master; -1 when none.
int DescritorDoEscravo(int mestre) {
    const char* nome = ::ptsname(mestre);
    struct stat alvo {};
    if (!nome || ::stat(nome, &alvo) != 0)
        return -1;
    int achado = -1;
    DIR* d = ::opendir("/proc/self/fd");
    while (dirent* e = d ? ::readdir(d) : nullptr) {
        const int fd = std::atoi(e->d_name);
        struct stat s {};
        if (e->d_name[0] != '.' && fd != ::dirfd(d) && ::fstat(fd, &s) == 0 && S_ISCHR(s.st_mode) &&
            s.st_rdev == alvo.st_rdev)
            achado = fd;
    }
    if (d)
        ::closedir(d);
    return achado;
}

TEST_F(UsbDescoberta, FecharQueFalhaAvisaEDeixaFechado) {
    const int mestre = umockdev_testbed_get_dev_fd(tb, "/dev/usb/lp0");
    if (mestre < 0)
        GTEST_SKIP() << "sem terminal do testbed";
    TMcDevice dev;
    dev.SetPorta(QStringLiteral("USB:epson"));
    dev.Ativar();
    EXPECT_EQ(dev.APIUSB().NomeDispositivo, "USB:epson");
    const int fd = DescritorDoEscravo(mestre);
    ASSERT_GE(fd, 0);
    ::close(fd); // closed behind the transport's back: its own close then fails with EBADF
    TMcDeviceClass& usb = dev.TransporteAtual();
    EXPECT_EQ(erroDe([&] { usb.Desconectar(false); }), "Erro 00000009 ao fechar a Porta USB USB:epson");
    // given up all the same: no name kept, sends find it closed, closing again says nothing
    EXPECT_TRUE(dev.APIUSB().NomeDispositivo.isEmpty());
    EXPECT_EQ(erroDe([&] { usb.EnviaString("x"); }), "Dispositivo USB não está aberto");
    EXPECT_EQ(erroDe([&] { usb.Desconectar(false); }), "");
    dev.Desativar();
    // opening again over a device whose close fails raises that error and leaves it closed
    dev.Ativar();
    ::close(DescritorDoEscravo(mestre));
    EXPECT_EQ(erroDe([&] { usb.Conectar(QStringLiteral("USB:epson"), 1000); }),
              "Erro 00000009 ao fechar a Porta USB USB:epson");
    EXPECT_TRUE(dev.APIUSB().NomeDispositivo.isEmpty());
    EXPECT_EQ(erroDe([&] { usb.EnviaString("x"); }), "Dispositivo USB não está aberto");
    dev.Desativar();
    EXPECT_FALSE(dev.Ativo());
}

TEST_F(UsbDescoberta, SerialVirtualPassaAPortaSerial) {
    TMcDevice dev;
    dev.SetPorta(QStringLiteral("USB:Tanca"));
    uint8_t tipo = 1;
    int protocolo = 0;
    dev.DetectarDispositivoUSB(tipo, protocolo);
    EXPECT_EQ(protocolo, 10);
    EXPECT_EQ(dev.Porta(), "/dev/ttyACM0");
    EXPECT_EQ(dev.DeviceType(), TMcDeviceType::dtSerial);
    // an unknown device is found but chooses nothing
    dev.SetPorta(QStringLiteral("/dev/usb/lp1"));
    tipo = 1;
    dev.DetectarDispositivoUSB(tipo, protocolo);
    EXPECT_EQ(tipo, 0);
    EXPECT_EQ(protocolo, 0);
}

} // namespace
