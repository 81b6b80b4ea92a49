#pragma once
// Daruma receipt printers. Unlike the other sets it configures the printer on activation: it reads
// the identification, adopts the printer's column count and sends a mode command for the model.
#include "devices/posprinter/McPosPrinterClass.h"

class TMcEscDaruma : public TMcPosPrinterClass {
  public:
    explicit TMcEscDaruma(TMcPosPrinter* dono);

    QByteArray ComandoCodBarras(const QByteArray& ATag, const QByteArray& ACodigo) override;
    QByteArray ComandoQrCode(const QByteArray& ACodigo) override;
    QByteArray ComandoGaveta(int NumGaveta = 1) override;
    QByteArray ComandoInicializa() override;
    void Configurar() override;
    void LerStatus(TMcPosStatus& AStatus) override;
    QByteArray LerInfo() override;
    QByteArray ComandoLogo() override;

    static QByteArray ComandoConfiguraDaruma(char modo);
    bool Configurado = false;
};
