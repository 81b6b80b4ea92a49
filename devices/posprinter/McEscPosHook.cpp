/*
 * Holds the registry of vendor-library printer classes and the life cycle they share. Inicializar
 * resolves the library functions, Abrir marks the device connected, WriteData and ReadData demand
 * that connection, and Fechar and Desinicializar undo the steps in reverse. Derived classes call
 * these base versions around their own library calls, so the flags and Porta are kept here.
 */
#include "devices/posprinter/McEscPosHook.h"

#include "devices/posprinter/McEscPosHookElginDLL.h"
#include "devices/posprinter/McEscPosHookEpsonDLL.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <dlfcn.h>

namespace {
QString& pastaBibliotecas() {
    static QString pasta;
    return pasta;
}

// A function-local static is built on first use, so registration works even from another file's
// static initialiser.
QList<TMcPosPrinterHookClasse>& registro() {
    static QList<TMcPosPrinterHookClasse> lista{TElginUSBPrinter::Classe(), TEpsonUSBPrinter::Classe()};
    return lista;
}
} // namespace

const QList<TMcPosPrinterHookClasse>& ImpressorasHookRegistradas() {
    return registro();
}

void RegistrarImpressoraHook(const TMcPosPrinterHookClasse& classe) {
    // Identity is the Criar pointer; two classes with the same brand can both be registered.
    for (const TMcPosPrinterHookClasse& c : registro())
        if (c.Criar == classe.Criar)
            return;
    registro().append(classe);
}

void TMcPosPrinterHook::DefinirPastaBibliotecas(const QString& pasta) {
    pastaBibliotecas() = pasta;
}

QString TMcPosPrinterHook::CaminhoBiblioteca(const QString& nome) {
    const QString pasta =
        pastaBibliotecas().isEmpty() ? QCoreApplication::applicationDirPath() : pastaBibliotecas();
    return QDir(pasta).absoluteFilePath(nome);
}

// Covers a library left open because Desinicializar threw while closing the port or found nothing
// initialised.
TMcPosPrinterHook::~TMcPosPrinterHook() {
    if (m_biblioteca)
        ::dlclose(m_biblioteca);
}

void TMcPosPrinterHook::VerificarInicializada() {
    if (!Inicializada())
        throw EMcPosPrinterHook(QStringLiteral("%1 não foi inicializada").arg(QLatin1String(ClassName())));
}

void TMcPosPrinterHook::VerificarConectada() {
    if (!Conectada())
        throw EMcPosPrinterHook(QStringLiteral("Não conectado a impressora %1").arg(MarcaImpressora));
}

void* TMcPosPrinterHook::Simbolo(const char* FuncName) {
    // The library is opened at the first symbol request and the handle is reused; after a failed
    // open it stays null, so the next request tries again.
    if (!m_biblioteca)
        m_biblioteca =
            ::dlopen(QFile::encodeName(CaminhoBiblioteca(NomeBiblioteca)).constData(), RTLD_NOW | RTLD_LOCAL);
    void* p = m_biblioteca ? ::dlsym(m_biblioteca, FuncName) : nullptr;
    if (!p)
        throw EMcPosPrinterHook(QStringLiteral("Erro ao carregar a função: %1 na Biblioteca: %2")
                                    .arg(QLatin1String(FuncName), NomeBiblioteca));
    return p;
}

bool TMcPosPrinterHook::DescarregarFuncoes() {
    // Inicializada() is virtual and must still be true here, so a derived class drops its own
    // state only after this call.
    if (!Inicializada() || !m_biblioteca)
        return false;
    const bool ok = ::dlclose(m_biblioteca) == 0;
    m_biblioteca = nullptr;
    return ok;
}

void TMcPosPrinterHook::Inicializar() {
    if (Inicializada())
        return;
    // Loading may throw, so the flag is set only once the functions are resolved.
    CarregarFuncoes();
    m_inicializada = true;
    m_conectada = false;
    Porta.clear();
}

void TMcPosPrinterHook::Desinicializar() {
    if (!Inicializada())
        return;
    // The port closes first, because closing it calls functions of the library about to be
    // unloaded.
    Fechar();
    DescarregarFuncoes();
    m_inicializada = false;
}

void TMcPosPrinterHook::Abrir(const QString& APort) {
    if (Conectada())
        return;
    const QString prefixo = APort.left(3).toUpper();
    // "DLL:EPSON" has the prefix "DLL" and becomes "USB"; "/dev/lp0" gives "/DE", which is not in
    // the list, and is kept whole.
    Porta = !prefixo.isEmpty() && QStringLiteral("USB|DLL").contains(prefixo) ? QStringLiteral("USB") : APort;
    VerificarInicializada();
    m_conectada = true;
}

void TMcPosPrinterHook::Fechar() {
    if (!Conectada())
        return;
    Porta.clear();
    m_conectada = false;
}

int TMcPosPrinterHook::WriteData(const QByteArray&) {
    VerificarConectada();
    return 0;
}

QByteArray TMcPosPrinterHook::ReadData(int, int) {
    VerificarConectada();
    return {};
}
