#pragma once
// Epson USB printers through the maker's library. The library cannot answer the ESC/POS status and
// identification queries, so they are intercepted on the way out and answered from its status calls.
#include "devices/posprinter/McEscPosHook.h"

class TEpsonUSBPrinter final : public TMcPosPrinterHook {
  public:
    TEpsonUSBPrinter();
    ~TEpsonUSBPrinter() override;
    const char* ClassName() const override { return "TEpsonUSBPrinter"; }

    void CarregarFuncoes() override;
    bool DescarregarFuncoes() override;
    void Inicializar() override;
    void Abrir(const QString& APort) override;
    void Fechar() override;
    int WriteData(const QByteArray& AData) override;
    QByteArray ReadData(int NumBytes, int ATimeOut) override;
    QByteArray LeModelo();

    static QString Brand() { return QStringLiteral("EPSON"); }
    static QString Biblioteca() { return QStringLiteral("libInterfaceEpsonNF.so"); }
    static bool ExisteBiblioteca();
    static TMcPosPrinterHookClasse Classe();

  private:
    using FnTexto = int (*)(const char*);
    using FnNada = int (*)();
    using FnTX = int (*)(const char*, int);
    using FnBuffer = int (*)(char*);
    FnTexto m_iniciaPorta = nullptr;
    FnNada m_fechaPorta = nullptr;
    FnTX m_comandoTX = nullptr;
    FnNada m_leStatus = nullptr;
    FnBuffer m_leStatusSlip = nullptr;
    FnNada m_leStatusGaveta = nullptr;
    FnBuffer m_leModelo = nullptr;
    FnBuffer m_leNumeroSerie = nullptr;
    FnBuffer m_leMICR = nullptr;
    int m_statusPendente = 0;
    char m_infoPendente = ' ';
    QByteArray m_modelo;
};
