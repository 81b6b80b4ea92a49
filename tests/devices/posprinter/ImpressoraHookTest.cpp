// Vendor-library printers: the receipt printer picks the class by the brand of its DLL port, loads the
// maker's library from the configured folder and calls its entry points in order with the right
// arguments. The libraries here are stand-ins built by the tests, which record every call.
#include "devices/posprinter/McEscPosHook.h"
#include "devices/posprinter/McEscPosHookEpsonDLL.h"
#include "devices/posprinter/McPosPrinter.h"
#include "tests/devices/posprinter/ImpressoraTeste.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// The test's own handle on a stand-in library: the hook's loading shares its state.
class Fabricante {
  public:
    Fabricante(const char* pasta, const char* arquivo) {
        const QString dir = QStringLiteral(PASTA_FABRICANTES "/") + QLatin1String(pasta);
        TMcPosPrinterHook::DefinirPastaBibliotecas(dir);
        m_h =
            ::dlopen((dir + u'/' + QLatin1String(arquivo)).toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!m_h)
            throw std::runtime_error(::dlerror());
        registro = reinterpret_cast<const char* (*)()>(::dlsym(m_h, "FalsoRegistro"));
        limpar = reinterpret_cast<void (*)()>(::dlsym(m_h, "FalsoLimpar"));
        definir = reinterpret_cast<void (*)(int, int, int, const char*)>(::dlsym(m_h, "FalsoDefinir"));
        limpar();
    }
    ~Fabricante() {
        TMcPosPrinterHook::DefinirPastaBibliotecas({});
        ::dlclose(m_h);
    }
    // The calls in order, one per line.
    std::string chamadas() const {
        return QString::fromLatin1(registro()).split(u';', Qt::SkipEmptyParts).join(u'\n').toStdString();
    }
    const char* (*registro)();
    void (*limpar)();
    void (*definir)(int, int, int, const char*);

  private:
    void* m_h;
};

std::string lista(const QStringList& l) {
    return l.join(u'\n').toStdString();
}

QString erroDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

TEST(ImpressoraHook, ElginChamadasEmOrdem) {
    Fabricante f("elgin", "libHprtPrinter.so");
    f.definir(0, 0, 0, "\x12\x34");
    TMcPosPrinter imp;
    imp.SetModelo(TMcPosPrinterModelo::ppTexto);
    imp.SetPorta(QStringLiteral("DLL:elgin")); // the brand is taken in capitals
    imp.Ativar();
    ASSERT_NE(imp.ImpressoraHook(), nullptr);
    EXPECT_EQ(imp.ImpressoraHook()->MarcaImpressora, "ELGIN");
    // the hook's command set replaces the one chosen before
    EXPECT_EQ(imp.Modelo(), TMcPosPrinterModelo::ppEscPosEpson);
    imp.Imprimir("AB");
    EXPECT_EQ(imp.TxRx(hex("10 04 01"), 2), hex("12 34"));
    TMcPosPrinterHook* antes = imp.ImpressoraHook();
    imp.Desativar();
    imp.Ativar(); // same brand: the same object
    EXPECT_EQ(imp.ImpressoraHook(), antes);
    imp.Desativar();
    EXPECT_EQ(f.chamadas(), lista({"PrtPrinterCreatorW(i7)", "PrtPortOpenW(obj,USB)",
                                   "PrtDirectIO(1B32"
                                   "1B7402"
                                   "4142)",
                                   "PrtDirectIO(100401)", "PrtDirectIO(ler,1024)=1234", "PrtPortClose",
                                   "PrtPortOpenW(obj,USB)", "PrtPortClose"}));
}

TEST(ImpressoraHook, ElginFalhas) {
    Fabricante f("elgin", "libHprtPrinter.so");
    f.definir(7, 0, 0, "");
    TMcPosPrinter imp;
    imp.SetPorta(QStringLiteral("DLL:ELGIN"));
    EXPECT_EQ(erroDe([&] { imp.Ativar(); }), "Erro ao criar instância do Objeto da impressora ELGIN: 7");
    EXPECT_FALSE(imp.Ativo());
    // a later activation fails on opening instead of printing into nothing
    EXPECT_EQ(erroDe([&] { imp.Ativar(); }), "TElginUSBPrinter não foi inicializada");
}

TEST(ImpressoraHook, EpsonRespondeConsultasSemEnviar) {
    Fabricante f("epson", "libInterfaceEpsonNF.so");
    f.definir(1, 9, 2, "TM-H6000IV");
    TMcPosPrinter imp;
    imp.SetPorta(QStringLiteral("DLL")); // no brand: the first class whose library is present
    imp.Ativar();
    ASSERT_NE(imp.ImpressoraHook(), nullptr);
    EXPECT_EQ(imp.ImpressoraHook()->MarcaImpressora, "EPSON");
    EXPECT_EQ(imp.TxRx(hex("10 04 01")), hex("04")); // drawer code 2: bit 2
    EXPECT_EQ(imp.TxRx({}), QByteArray());           // answered once only
    EXPECT_EQ(imp.TxRx(hex("10 04 02")), hex("04")); // status 9: cover open
    EXPECT_EQ(imp.TxRx(hex("10 04 05")), hex("2E")); // slip "101": 06, bit 3, bit 5
    EXPECT_EQ(imp.TxRx(hex("1D 49 32")), hex("0A")); // an H6000 has the cheque unit
    EXPECT_EQ(imp.TxRx(hex("1C 62"), 1), QByteArray());
    imp.Imprimir("Z");
    imp.Desativar();
    EXPECT_EQ(f.chamadas(), lista({"IniciaPorta(USB)", "Le_Status_Gaveta", "Le_Status", "Le_Status_Slip",
                                   "LeModelo", "ComandoTX(1B321B74025A)", "FechaPorta"}));
}

TEST(ImpressoraHook, EpsonInformacoesPeloConjuntoEpson) {
    Fabricante f("epson", "libInterfaceEpsonNF.so");
    f.definir(1, 0, 0, "TM-T20");
    TMcPosPrinter imp;
    imp.SetPorta(QStringLiteral("DLL:EPSON"));
    imp.Ativar();
    EXPECT_EQ(imp.LerInfoImpressora(),
              QByteArray("Fabricante=EPSON\r\nFirmware=A\r\nModelo=TM-T20\r\nSerial=SN-0042\r\n"
                         "Guilhotina=1\r\nCheque=0\r\n MICR=0\r\nAutenticacao=0\r\n"));
    imp.Desativar();
}

TEST(ImpressoraHook, BibliotecaOuFuncaoAusente) {
    {
        Fabricante f("epson_incompleta", "libInterfaceEpsonNF.so");
        TMcPosPrinter imp;
        imp.SetPorta(QStringLiteral("DLL:EPSON"));
        EXPECT_EQ(erroDe([&] { imp.Ativar(); }),
                  "Erro ao carregar a função: LeMICR na Biblioteca: libInterfaceEpsonNF.so");
    }
    // no library in the folder: the brand still picks its class, which then cannot load
    TMcPosPrinterHook::DefinirPastaBibliotecas(QStringLiteral(PASTA_FABRICANTES "/nenhuma"));
    TMcPosPrinter imp;
    imp.SetPorta(QStringLiteral("DLL:ELGIN"));
    EXPECT_EQ(erroDe([&] { imp.Ativar(); }),
              "Erro ao carregar a função: PrtPrinterCreatorW na Biblioteca: libHprtPrinter.so");
    imp.SetPorta(QStringLiteral("DLL:ZEBRA"));
    EXPECT_EQ(erroDe([&] { imp.Ativar(); }), "Marca ZEBRA, não tem suporte em modo USB");
    imp.SetPorta(QStringLiteral("DLL"));
    EXPECT_EQ(erroDe([&] { imp.Ativar(); }), "Nenhuma biblioteca de modo USB encontrada");
    // another kind of port lets the vendor-library printer go
    imp.SetPorta(QStringLiteral("NULL"));
    imp.Ativar();
    EXPECT_EQ(imp.ImpressoraHook(), nullptr);
    TMcPosPrinterHook::DefinirPastaBibliotecas({});
}

TEST(ImpressoraHook, BaseSemBiblioteca) {
    TMcPosPrinterHook h;
    EXPECT_EQ(erroDe([&] { h.Abrir("x"); }), "TMcPosPrinterHook não foi inicializada");
    EXPECT_EQ(erroDe([&] { h.WriteData("x"); }), "Não conectado a impressora NONE");
    h.Inicializar();
    h.Abrir(QStringLiteral("usb:1"));
    EXPECT_EQ(h.Porta, "USB");
    h.Abrir(QStringLiteral("COM9")); // already connected: keeps the first port
    EXPECT_EQ(h.Porta, "USB");
    h.Fechar();
    h.Abrir(QStringLiteral("COM9"));
    EXPECT_EQ(h.Porta, "COM9");
    h.Desinicializar();
    EXPECT_FALSE(h.Conectada());
    EXPECT_FALSE(h.Inicializada());
    // the built-in classes are registered once each, Elgin first
    const int n = static_cast<int>(ImpressorasHookRegistradas().size());
    RegistrarImpressoraHook(TEpsonUSBPrinter::Classe());
    ASSERT_EQ(static_cast<int>(ImpressorasHookRegistradas().size()), n);
    EXPECT_EQ(ImpressorasHookRegistradas().at(0).Brand(), "ELGIN");
    EXPECT_EQ(ImpressorasHookRegistradas().at(1).Brand(), "EPSON");
}

} // namespace
