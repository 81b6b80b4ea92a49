/*
 * Default behaviour that a model's command set inherits and overrides. Many commands come back as
 * an empty array, while font, line-spacing and line-feed requests are assembled from the byte
 * strings in Cmd, so a derived set can serve those by filling Cmd alone. The image functions
 * decode a bitmap into a raster and pass it to the virtual raster command, and ComandoInicializa
 * reads its settings from the owning printer. Identification values gather in Info as key=value
 * strings and leave through InfoTexto.
 */
#include "devices/posprinter/McPosPrinterClass.h"

#include "devices/posprinter/McPosImagem.h"
#include "devices/posprinter/McPosPrinter.h"

#include <QFile>
#include <QFileInfo>

TMcPosPrinterClass::TMcPosPrinterClass(TMcPosPrinter* dono) : m_posPrinter(dono) {}

void TMcPosPrinterClass::AntesDecodificarTags(QByteArray&) {}
void TMcPosPrinterClass::AdicionarComando(const QByteArray&) {}
void TMcPosPrinterClass::DepoisDecodificarTags(QByteArray&) {}
// False tells the caller that the tag was not handled here; the output argument is left as it
// came.
bool TMcPosPrinterClass::TraduzirTagExtra(const QByteArray&, QByteArray&) {
    return false;
}
bool TMcPosPrinterClass::TraduzirTagBlocoExtra(const QByteArray&, const QByteArray&, QByteArray&) {
    return false;
}
// With no barcode command the code itself is returned, so its characters remain in the output as
// text.
QByteArray TMcPosPrinterClass::ComandoCodBarras(const QByteArray&, const QByteArray& ACodigo) {
    return ACodigo;
}
QByteArray TMcPosPrinterClass::ComandoQrCode(const QByteArray& ACodigo) {
    return ACodigo;
}

// Zero selects the printer's own default spacing; any other value is appended as one raw byte, so
// 30 gives the command followed by 0x1E.
QByteArray TMcPosPrinterClass::ComandoEspacoEntreLinhas(uint8_t Espacos) {
    if (Espacos == 0)
        return Cmd.EspacoEntreLinhasPadrao;
    // Without the command prefix the value byte would go out alone and be taken as a character or
    // as part of another command.
    if (Cmd.EspacoEntreLinhas.isEmpty())
        return {};
    return Cmd.EspacoEntreLinhas + static_cast<char>(Espacos);
}

QByteArray TMcPosPrinterClass::ComandoPaginaCodigo(TMcPosPaginaCodigo) {
    return {};
}
QByteArray TMcPosPrinterClass::ComandoGaveta(int) {
    return {};
}

// Both calls are virtual, so a derived set that overrides only spacing or code page still gets a
// matching initialisation. The settings are read at call time, and the owner pointer must be valid
// by then.
QByteArray TMcPosPrinterClass::ComandoInicializa() {
    return ComandoEspacoEntreLinhas(m_posPrinter->EspacoEntreLinhas) +
           ComandoPaginaCodigo(m_posPrinter->PaginaDeCodigo);
}

QByteArray TMcPosPrinterClass::ComandoPuloLinhas(int NLinhas) {
    QByteArray r;
    // Each fed line is a blank plus the line-feed string, so 3 gives three such pairs; zero or a
    // negative count gives an empty array.
    for (int i = 0; i < NLinhas; ++i)
        r += ' ' + Cmd.PuloDeLinha;
    return r;
}

QByteArray TMcPosPrinterClass::ComandoFonte(TMcPosTipoFonte TipoFonte, bool Ligar) {
    switch (TipoFonte) {
    case TMcPosTipoFonte::ftNormal:
        // Normal is the absence of the other attributes and has no on/off pair of its own.
        return {};
    case TMcPosTipoFonte::ftCondensado:
        return Ligar ? Cmd.LigaCondensado : Cmd.DesligaCondensado;
    case TMcPosTipoFonte::ftExpandido:
        return Ligar ? Cmd.LigaExpandido : Cmd.DesligaExpandido;
    case TMcPosTipoFonte::ftNegrito:
        return Ligar ? Cmd.LigaNegrito : Cmd.DesligaNegrito;
    case TMcPosTipoFonte::ftSublinhado:
        return Ligar ? Cmd.LigaSublinhado : Cmd.DesligaSublinhado;
    case TMcPosTipoFonte::ftInvertido:
        return Ligar ? Cmd.LigaInvertido : Cmd.DesligaInvertido;
    case TMcPosTipoFonte::ftItalico:
        return Ligar ? Cmd.LigaItalico : Cmd.DesligaItalico;
    case TMcPosTipoFonte::ftFonteB:
        // Fonts A and B exclude each other, so switching B off means selecting A.
        return Ligar ? Cmd.FonteB : Cmd.FonteA;
    case TMcPosTipoFonte::ftAlturaDupla:
        return Ligar ? Cmd.LigaAlturaDupla : Cmd.DesligaAlturaDupla;
    }
    return {};
}

QByteArray TMcPosPrinterClass::ComandoConfiguraModoPagina() {
    return {};
}
QByteArray TMcPosPrinterClass::ComandoPosicionaModoPagina(QPoint) {
    return {};
}
QByteArray TMcPosPrinterClass::ComandoCarregaCheque(bool, uint8_t) {
    return {};
}
QByteArray TMcPosPrinterClass::ComandoEjetarCheque() {
    return {};
}
void TMcPosPrinterClass::Configurar() {}
void TMcPosPrinterClass::LerStatus(TMcPosStatus&) {}
QByteArray TMcPosPrinterClass::LerInfo() {
    return {};
}
QByteArray TMcPosPrinterClass::ComandoLerCMC7(uint8_t) {
    return {};
}
QByteArray TMcPosPrinterClass::LeituraCheque() {
    return {};
}
QByteArray TMcPosPrinterClass::ComandoImprimirImagemRasterStr(const QByteArray&, int, int) {
    return {};
}
QByteArray TMcPosPrinterClass::ComandoLogo() {
    return {};
}
QByteArray TMcPosPrinterClass::ComandoGravarLogoRasterStr(const QByteArray&, int, int) {
    return {};
}
QByteArray TMcPosPrinterClass::ComandoApagarLogo() {
    return {};
}

// A blank path yields an empty command, whereas a file that cannot be opened or decoded throws
// EPosPrinterException.
QByteArray TMcPosPrinterClass::ComandoImprimirImagemArquivo(const QString& ArquivoBMP) {
    const QString nome = ArquivoBMP.trimmed();
    if (nome.isEmpty())
        return {};
    QFile f(nome);
    if (!QFileInfo(f).isFile() || !f.open(QIODevice::ReadOnly))
        throw EPosPrinterException(QStringLiteral("Arquivo: %1 não encontrado").arg(ArquivoBMP));
    McRaster r;
    // The decoder reports failure through its returned text, so the raster is used only once that
    // text is known to be empty.
    const QString erro = McBmpParaRaster(f.readAll(), false, r);
    if (!erro.isEmpty())
        throw EPosPrinterException(erro);
    return ComandoImprimirImagemRasterStr(r.dados, r.largura, r.altura);
}

QByteArray TMcPosPrinterClass::ComandoImprimirImagemStream(const QByteArray& ABMPStream) {
    McRaster r;
    const QString erro = McBmpParaRaster(ABMPStream, true, r);
    if (!erro.isEmpty())
        throw EPosPrinterException(erro);
    return ComandoImprimirImagemRasterStr(r.dados, r.largura, r.altura);
}

void TMcPosPrinterClass::AdicionarInfo(const QString& Nome, QString Valor) {
    // Blanks and control characters (the answers end in NUL) go from both ends.
    qsizetype i = 0, j = Valor.size();
    while (i < j && Valor.at(i).unicode() <= 32)
        ++i;
    while (j > i && Valor.at(j - 1).unicode() <= 32)
        --j;
    Valor = Valor.mid(i, j - i);
    // An answer with nothing printable in it adds no entry and leaves an earlier value of the same
    // key as it was.
    if (Valor.isEmpty())
        return;
    // Only one leading separator is dropped: "_ABC" becomes "ABC", but "__A" becomes "_A".
    if (Valor.startsWith(u':') || Valor.startsWith(u'_'))
        Valor.remove(0, 1);
    // The "=" belongs to the prefix so that a key is not mistaken for a longer one that begins
    // with the same letters.
    const QString prefixo = Nome + u'=';
    for (QString& l : Info)
        if (l.startsWith(prefixo)) {
            // Replacing in place keeps one entry per key, at the position where the key first
            // appeared.
            l = prefixo + Valor;
            return;
        }
    Info << prefixo + Valor;
}

void TMcPosPrinterClass::AdicionarInfoBool(const QString& Nome, bool Valor) {
    AdicionarInfo(Nome, Valor ? QStringLiteral("1") : QStringLiteral("0"));
}

// Every entry ends in CR LF, the last one included; an empty Info gives an empty array.
QByteArray TMcPosPrinterClass::InfoTexto() const {
    QByteArray r;
    for (const QString& l : Info)
        r += l.toLatin1() + "\r\n";
    return r;
}
