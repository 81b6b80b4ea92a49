/*
 * Declares the Elgin hook, which replaces the base notion of "initialised" with the existence of a
 * printer handle. The static functions supply brand, library name and factory before any object
 * exists, and Classe bundles them for the registry.
 */
#pragma once
// Elgin USB printers through the maker's library: a printer object, then raw bytes in and out.
#include "devices/posprinter/McEscPosHook.h"

class TElginUSBPrinter final : public TMcPosPrinterHook {
  public:
    TElginUSBPrinter();
    ~TElginUSBPrinter() override;
    const char* ClassName() const override { return "TElginUSBPrinter"; }

    // The base methods test this override and not m_inicializada, so loaded functions without a
    // handle do not count as initialised.
    bool Inicializada() const override { return m_printer != nullptr; }
    void CarregarFuncoes() override;
    bool DescarregarFuncoes() override;
    void Inicializar() override;
    void Desinicializar() override;
    void Abrir(const QString& APort) override;
    void Fechar() override;
    int WriteData(const QByteArray& AData) override;
    QByteArray ReadData(int NumBytes, int ATimeOut) override;

    static QString Brand() { return QStringLiteral("ELGIN"); }
    static QString Biblioteca() { return QStringLiteral("libHprtPrinter.so"); }
    static bool ExisteBiblioteca();
    static TMcPosPrinterHookClasse Classe();

  private:
    using FnCreator = int (*)(void**, const char16_t*);
    using FnOpen = int (*)(void*, const char16_t*);
    using FnClose = int (*)(void*);
    using FnDirectIO = int (*)(void*, const unsigned char*, unsigned int, unsigned char*, unsigned int,
                               unsigned int*);
    // Filled by the library's creator function and valid only while the library is loaded.
    void* m_printer = nullptr;
    FnCreator m_creator = nullptr;
    FnOpen m_open = nullptr;
    FnClose m_close = nullptr;
    FnDirectIO m_directIO = nullptr;
};
