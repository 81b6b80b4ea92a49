/*
 * Drives Elgin printers by wrapping each base life-cycle step around a call to the vendor library.
 * Inicializar loads the functions and creates the printer object, whose handle then goes into
 * every open, close and transfer call. That handle also decides whether the object counts as
 * initialised, so the order in which it is set and cleared matters. The library reports success as
 * 0 when creating, opening and closing.
 */
#include "devices/posprinter/McEscPosHookElginDLL.h"

#include <QFileInfo>

#include <algorithm>

TElginUSBPrinter::TElginUSBPrinter() {
    MarcaImpressora = Brand();
    NomeBiblioteca = Biblioteca();
}

TElginUSBPrinter::~TElginUSBPrinter() {
    // An exception must not leave a destructor, and Fechar throws when the library refuses to
    // close.
    try {
        Desinicializar();
    } catch (const std::exception&) {
        // A port that will not close is given up with the object.
    }
}

bool TElginUSBPrinter::ExisteBiblioteca() {
    return QFileInfo::exists(CaminhoBiblioteca(Biblioteca()));
}

TMcPosPrinterHookClasse TElginUSBPrinter::Classe() {
    return {&TElginUSBPrinter::Brand, &TElginUSBPrinter::ExisteBiblioteca,
            []() -> std::unique_ptr<TMcPosPrinterHook> { return std::make_unique<TElginUSBPrinter>(); }};
}

void TElginUSBPrinter::CarregarFuncoes() {
    if (Inicializada())
        return;
    CarregarFuncao("PrtPrinterCreatorW", m_creator);
    CarregarFuncao("PrtPortOpenW", m_open);
    CarregarFuncao("PrtPortClose", m_close);
    CarregarFuncao("PrtDirectIO", m_directIO);
}

bool TElginUSBPrinter::DescarregarFuncoes() {
    // The base call comes first because it unloads the library; the pointers would otherwise lead
    // into unmapped code.
    const bool r = TMcPosPrinterHook::DescarregarFuncoes();
    m_creator = nullptr;
    m_open = nullptr;
    m_close = nullptr;
    m_directIO = nullptr;
    return r;
}

void TElginUSBPrinter::Inicializar() {
    if (m_printer)
        return;
    // With no handle yet, the base sees an uninitialised object and loads the functions that
    // m_creator needs.
    TMcPosPrinterHook::Inicializar();
    try {
        m_printer = nullptr;
        const int r = m_creator(&m_printer, u"i7");
        if (r != 0) {
            m_printer = nullptr;
            throw EMcPosPrinterHook(
                QStringLiteral("Erro ao criar instância do Objeto da impressora ELGIN: %1").arg(r));
        }
    } catch (...) {
        // A null handle makes Inicializada() false again, so a later call can retry; the library
        // stays open and is reused.
        m_printer = nullptr;
        m_inicializada = false;
        throw;
    }
}

void TElginUSBPrinter::Desinicializar() {
    // No library call destroys the printer object: the reference is dropped with the library.
    TMcPosPrinterHook::Desinicializar();
    // Cleared last: with a null handle the base would take the object for uninitialised and skip
    // both the close and the unload.
    m_printer = nullptr;
}

void TElginUSBPrinter::Abrir(const QString& APort) {
    if (Conectada())
        return;
    TMcPosPrinterHook::Abrir(APort);
    try {
        if (m_open(m_printer, reinterpret_cast<const char16_t*>(Porta.utf16())) != 0)
            throw Exception(
                QStringLiteral("Erro ao Abrir porta %1 da impressora %2").arg(Porta, MarcaImpressora));
    } catch (...) {
        // The base has already marked the device connected, so a failed open must take that back.
        m_conectada = false;
        Porta.clear();
        throw;
    }
}

void TElginUSBPrinter::Fechar() {
    if (!Conectada())
        return;
    // Throwing before the base call leaves the object connected, so the close can be tried again.
    if (m_close(m_printer) != 0)
        throw Exception(
            QStringLiteral("Erro ao Fechar a porta %1 da impressora %2").arg(Porta, MarcaImpressora));
    TMcPosPrinterHook::Fechar();
}

int TElginUSBPrinter::WriteData(const QByteArray& AData) {
    VerificarConectada();
    // One library function serves both directions: sending leaves the read side null, and ReadData
    // leaves the write side null. The library's code is returned unchanged.
    return m_directIO(m_printer, reinterpret_cast<const unsigned char*>(AData.constData()),
                      static_cast<unsigned int>(AData.size()), nullptr, 0, nullptr);
}

QByteArray TElginUSBPrinter::ReadData(int, int) {
    VerificarConectada();
    QByteArray buffer(1024, ' ');
    unsigned int lidos = 0;
    m_directIO(m_printer, nullptr, 0, reinterpret_cast<unsigned char*>(buffer.data()), 1024, &lidos);
    // The count is capped at the buffer size, and stays 0, giving an empty answer, if the library
    // does not set it. The requested size and timeout play no part.
    return buffer.left(static_cast<qsizetype>(std::min(lidos, 1024u)));
}
