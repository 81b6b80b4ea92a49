#pragma once
// Bematech receipt printers, and Elgin's, which speak the Bematech dialect with their own drawer,
// status and QR-code commands.
#include "devices/posprinter/McPosPrinterClass.h"

class TMcEscBematech : public TMcPosPrinterClass {
  public:
    explicit TMcEscBematech(TMcPosPrinter* dono);

    QByteArray ComandoCodBarras(const QByteArray& ATag, const QByteArray& ACodigo) override;
    QByteArray ComandoQrCode(const QByteArray& ACodigo) override;
    QByteArray ComandoPaginaCodigo(TMcPosPaginaCodigo APagCodigo) override;
    QByteArray ComandoGaveta(int NumGaveta = 1) override;
    QByteArray ComandoInicializa() override;
    void LerStatus(TMcPosStatus& AStatus) override;
    QByteArray LerInfo() override;
    QByteArray ComandoImprimirImagemRasterStr(const QByteArray& RasterStr, int AWidth, int AHeight) override;
    QByteArray ComandoLogo() override;
    QByteArray ComandoGravarLogoRasterStr(const QByteArray& RasterStr, int AWidth, int AHeight) override;
    QByteArray ComandoApagarLogo() override;
    // Stored logos only in position 1 (the number, not the character).
    static void VerificarKeyCodes(const TMcConfigLogo& logo);
};

class TMcEscElgin : public TMcEscBematech {
  public:
    explicit TMcEscElgin(TMcPosPrinter* dono);

    QByteArray ComandoQrCode(const QByteArray& ACodigo) override;
    QByteArray ComandoGaveta(int NumGaveta = 1) override;
    void LerStatus(TMcPosStatus& AStatus) override;
};
