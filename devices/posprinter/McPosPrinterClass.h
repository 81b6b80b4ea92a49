/*
 * Interface between the printer component and the bytes of one printer model. A derived set fills
 * Cmd with its byte strings and overrides the virtual commands that need more than a fixed string;
 * the non-virtual helpers build on those overrides. Command methods return bytes and leave the
 * sending to their caller, and the constructor's printer is kept as the source of settings.
 */
#pragma once
// Base of every receipt-printer command set, and itself the set of a plain-text printer: no
// commands, tags translate to nothing but line feeds.
#include "devices/posprinter/McPosTipos.h"

#include <QByteArray>
#include <QPoint>
#include <QStringList>

// A forward declaration is enough for the pointer held here, and it avoids a cycle, since the
// printer's header includes this one.
class TMcPosPrinter;

class TMcPosPrinterClass {
  public:
    explicit TMcPosPrinterClass(TMcPosPrinter* dono);
    // Virtual because the printer holds its own set through a pointer to this base and destroys it
    // that way.
    virtual ~TMcPosPrinterClass() = default;
    TMcPosPrinterClass(const TMcPosPrinterClass&) = delete;
    TMcPosPrinterClass& operator=(const TMcPosPrinterClass&) = delete;

    virtual void AntesDecodificarTags(QByteArray& ATexto);
    virtual void AdicionarComando(const QByteArray& ACmd);
    virtual void DepoisDecodificarTags(QByteArray& ATexto);
    // The result says whether the set translated the tag itself; the translation goes back through
    // the reference argument.
    virtual bool TraduzirTagExtra(const QByteArray& ATag, QByteArray& TagTraduzida);
    virtual bool TraduzirTagBlocoExtra(const QByteArray& ATag, const QByteArray& ConteudoBloco,
                                       QByteArray& BlocoTraduzido);
    virtual QByteArray ComandoCodBarras(const QByteArray& ATag, const QByteArray& ACodigo);
    virtual QByteArray ComandoQrCode(const QByteArray& ACodigo);
    virtual QByteArray ComandoEspacoEntreLinhas(uint8_t Espacos);
    virtual QByteArray ComandoPaginaCodigo(TMcPosPaginaCodigo APagCodigo);
    virtual QByteArray ComandoGaveta(int NumGaveta = 1);
    virtual QByteArray ComandoInicializa();
    virtual QByteArray ComandoPuloLinhas(int NLinhas);
    virtual QByteArray ComandoFonte(TMcPosTipoFonte TipoFonte, bool Ligar);
    virtual QByteArray ComandoConfiguraModoPagina();
    virtual QByteArray ComandoPosicionaModoPagina(QPoint APoint);
    virtual QByteArray ComandoCarregaCheque(bool LerCMC7 = true, uint8_t SegundosEspera = 5);
    virtual QByteArray ComandoEjetarCheque();
    virtual void Configurar();
    virtual void LerStatus(TMcPosStatus& AStatus);
    virtual QByteArray LerInfo();
    virtual QByteArray ComandoLerCMC7(uint8_t SegundosEspera = 0);
    virtual QByteArray LeituraCheque();
    virtual QByteArray ComandoImprimirImagemRasterStr(const QByteArray& RasterStr, int AWidth, int AHeight);
    virtual QByteArray ComandoLogo();
    virtual QByteArray ComandoGravarLogoRasterStr(const QByteArray& RasterStr, int AWidth, int AHeight);
    virtual QByteArray ComandoApagarLogo();

    // Both image functions end in ComandoImprimirImagemRasterStr, so a model needs to override
    // only that one to print bitmaps.
    QByteArray ComandoImprimirImagemArquivo(const QString& ArquivoBMP);
    QByteArray ComandoImprimirImagemStream(const QByteArray& ABMPStream);
    void AdicionarInfo(const QString& Nome, QString Valor);
    void AdicionarInfoBool(const QString& Nome, bool Valor);
    // Info as key=value lines.
    QByteArray InfoTexto() const;

    // An empty field stands for a command the printer lacks, and the base methods then return
    // nothing for it.
    TMcPosComandos Cmd;
    TMcPosRazaoColunaFonte RazaoColunaFonte;
    QStringList TagsNaoSuportadas;
    // Filled through AdicionarInfo, which keeps each key unique; direct appends would bypass that.
    QStringList Info;
    QString ModeloStr = QStringLiteral("Texto");
    TMcPosPrinter* PosPrinter() const { return m_posPrinter; }

  protected:
    // Not owned: the set never deletes the printer, which must outlive any call that reads its
    // settings.
    TMcPosPrinter* m_posPrinter;
};
