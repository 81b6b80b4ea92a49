/*
 * Declares one class for each printer family, all built the same way: the constructor runs after
 * Epson's and adjusts the inherited command table, and the overrides build the commands that need
 * more than a fixed entry. Callers that work through the base class reach the family's version by
 * virtual dispatch, and whatever is not overridden keeps the Epson behaviour. Each constructor
 * takes the TMcPosPrinter whose settings and connection the commands use.
 */
#pragma once
// The printer families whose ESC/POS dialect is close enough to Epson's that their command sets
// derive from it and change only what differs.
#include "devices/posprinter/McEscPosEpson.h"

class TMcEscDiebold : public TMcEscPosEpson {
  public:
    explicit TMcEscDiebold(TMcPosPrinter* dono);
    QByteArray ComandoCodBarras(const QByteArray& ATag, const QByteArray& ACodigo) override;
    QByteArray ComandoQrCode(const QByteArray& ACodigo) override;
    QByteArray LerInfo() override;
    QByteArray ComandoLogo() override;
};

// Has no page mode, and storing or erasing a logo throws, so only a logo already in the printer
// can be printed.
class TMcEscCustomPos : public TMcEscPosEpson {
  public:
    explicit TMcEscCustomPos(TMcPosPrinter* dono);
    QByteArray ComandoQrCode(const QByteArray& ACodigo) override;
    QByteArray ComandoFonte(TMcPosTipoFonte TipoFonte, bool Ligar) override;
    QByteArray ComandoConfiguraModoPagina() override;
    QByteArray LerInfo() override;
    QByteArray ComandoImprimirImagemRasterStr(const QByteArray& RasterStr, int AWidth, int AHeight) override;
    QByteArray ComandoGravarLogoRasterStr(const QByteArray& RasterStr, int AWidth, int AHeight) override;
    QByteArray ComandoApagarLogo() override;
    void VerificarKeyCodes() override;
};

class TMcEscPosStar : public TMcEscPosEpson {
  public:
    explicit TMcEscPosStar(TMcPosPrinter* dono);
    QByteArray ComandoQrCode(const QByteArray& ACodigo) override;
    QByteArray ComandoPaginaCodigo(TMcPosPaginaCodigo APagCodigo) override;
    // NumGaveta is there for the base signature; the same command goes out for each drawer.
    QByteArray ComandoGaveta(int NumGaveta = 1) override;
    void LerStatus(TMcPosStatus& AStatus) override;
    QByteArray ComandoImprimirImagemRasterStr(const QByteArray& RasterStr, int AWidth, int AHeight) override;
};

class TMcEscZJiang : public TMcEscPosEpson {
  public:
    explicit TMcEscZJiang(TMcPosPrinter* dono);
    QByteArray ComandoQrCode(const QByteArray& ACodigo) override;
    void VerificarKeyCodes() override;
};

// Only the model name and the beep differ from Epson, so the constructor is enough.
class TMcEscGPrinter : public TMcEscPosEpson {
  public:
    explicit TMcEscGPrinter(TMcPosPrinter* dono);
};

class TMcEscDatecs : public TMcEscPosEpson {
  public:
    explicit TMcEscDatecs(TMcPosPrinter* dono);
    QByteArray ComandoQrCode(const QByteArray& ACodigo) override;
    QByteArray LerInfo() override;
    void VerificarKeyCodes() override;
};

// The logo methods return empty commands, so printing, storing or erasing a logo does nothing and
// raises no error.
class TMcEscSunmi : public TMcEscPosEpson {
  public:
    explicit TMcEscSunmi(TMcPosPrinter* dono);
    QByteArray ComandoQrCode(const QByteArray& ACodigo) override;
    QByteArray ComandoPaginaCodigo(TMcPosPaginaCodigo APagCodigo) override;
    QByteArray ComandoFonte(TMcPosTipoFonte TipoFonte, bool Ligar) override;
    QByteArray LerInfo() override;
    QByteArray ComandoImprimirImagemRasterStr(const QByteArray& RasterStr, int AWidth, int AHeight) override;
    QByteArray ComandoLogo() override;
    QByteArray ComandoGravarLogoRasterStr(const QByteArray& RasterStr, int AWidth, int AHeight) override;
    QByteArray ComandoApagarLogo() override;
};

// The ten tags of page mode, which some families lack.
const QStringList& McPosTagsModoPagina();
