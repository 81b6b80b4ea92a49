/*
 * Declares the Epson flavour of the printer command set, along with free functions for barcode and
 * column-format image commands that can be called without a TMcEscPosEpson object. Most overrides
 * only hand back bytes as a QByteArray, whereas LerStatus fills the status object its caller
 * passes in.
 */
#pragma once
// ESC/POS command set of Epson-compatible receipt printers, the set the program itself uses.
#include "devices/posprinter/McPosPrinterClass.h"

// A declaration is enough here, because the header uses the class only by pointer and reference.
class TMcPosPrinter;

QByteArray ComandoCodBarrasEscPosEpson(const QByteArray& ATag, const QByteArray& ACodigo, bool AMostrarCodigo,
                                       int AAltura, int ALarguraLinha);
QByteArray ComandoCodBarrasEscPosNo128ABC(const QByteArray& ATag, const QByteArray& ACodigo,
                                          bool AMostrarCodigo, int AAltura, int ALarguraLinha);
// The raster bytes carry no dimensions, so width and height must be passed with them.
QByteArray ComandoImprimirImagemColumnStr(TMcPosPrinter& APosPrinter, const QByteArray& RasterStr, int AWidth,
                                          int AHeight, bool AddLF = true);
QByteArray ComandoGravarLogoColumnStr(const QByteArray& RasterStr, int AWidth, int AHeight, uint8_t KeyCode);

class TMcEscPosEpson : public TMcPosPrinterClass {
  public:
    explicit TMcEscPosEpson(TMcPosPrinter* dono);

    QByteArray ComandoCodBarras(const QByteArray& ATag, const QByteArray& ACodigo) override;
    QByteArray ComandoQrCode(const QByteArray& ACodigo) override;
    QByteArray ComandoPaginaCodigo(TMcPosPaginaCodigo APagCodigo) override;
    // Default arguments of a virtual method come from the static type at the call, so a default
    // here should match the one in the base class.
    QByteArray ComandoGaveta(int NumGaveta = 1) override;
    QByteArray ComandoFonte(TMcPosTipoFonte TipoFonte, bool Ligar) override;
    QByteArray ComandoConfiguraModoPagina() override;
    QByteArray ComandoPosicionaModoPagina(QPoint APoint) override;
    QByteArray ComandoCarregaCheque(bool LerCMC7 = true, uint8_t SegundosEspera = 5) override;
    QByteArray ComandoEjetarCheque() override;
    void LerStatus(TMcPosStatus& AStatus) override;
    QByteArray LerInfo() override;
    QByteArray ComandoLerCMC7(uint8_t SegundosEspera = 0) override;
    QByteArray LeituraCheque() override;
    QByteArray ComandoImprimirImagemRasterStr(const QByteArray& RasterStr, int AWidth, int AHeight) override;
    QByteArray ComandoLogo() override;
    QByteArray ComandoGravarLogoRasterStr(const QByteArray& RasterStr, int AWidth, int AHeight) override;
    QByteArray ComandoApagarLogo() override;
    // Unlike its neighbours this one is introduced here, so classes derived from this one can
    // replace it.
    virtual void VerificarKeyCodes();

    static QByteArray ComandoEsperaCheque(uint8_t SegundosEspera);
};
