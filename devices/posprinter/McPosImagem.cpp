/*
 * Converts pictures into one-bit rasters for printing and cuts rasters into column slices. A BMP
 * file or a text drawing becomes a McRaster with rows packed into whole bytes, leftmost dot in the
 * highest bit and 1 meaning dark. McRasterParaColunas takes such row data and regroups it into
 * vertical bytes, as column-mode image commands need.
 */
#include "devices/posprinter/McPosImagem.h"

#include <cstdint>

namespace {
// The bytes are widened as unsigned first, since a signed char above 0x7F would spread its sign
// bits over the result. Callers check the bounds.
uint32_t le32(const QByteArray& b, qsizetype p) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[p])) |
           static_cast<uint32_t>(static_cast<uint8_t>(b[p + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[p + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[p + 3])) << 24;
}
uint16_t le16(const QByteArray& b, qsizetype p) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[p]) | static_cast<uint8_t>(b[p + 1]) << 8);
}
// Weighted brightness with the limit at 127: pure red gives 76.5 and prints, pure green gives
// 150.45 and stays blank.
bool escuro(int r, int g, int bl) {
    return 0.3 * r + 0.59 * g + 0.11 * bl <= 127.0;
}
} // namespace

// Returns an error text, or an empty string on success. The raster is written only after all
// checks have passed, so a rejected file leaves it as it was.
QString McBmpParaRaster(const QByteArray& bmp, bool apenasMonocromatico, McRaster& raster) {
    const QString invalido = QStringLiteral("Imagem não é um Bitmap (BMP) válido");
    if (bmp.size() < 54 || !bmp.startsWith("BM"))
        return invalido;
    const uint32_t inicioPixels = le32(bmp, 10);
    const uint32_t tamCabecalho = le32(bmp, 14);
    if (tamCabecalho < 40 || 14 + tamCabecalho > static_cast<uint32_t>(bmp.size()))
        return invalido;
    const int32_t largura = static_cast<int32_t>(le32(bmp, 18));
    const int32_t alturaBruta = static_cast<int32_t>(le32(bmp, 22));
    const int bits = le16(bmp, 28);
    const uint32_t compressao = le32(bmp, 30);
    uint32_t cores = le32(bmp, 46);
    // The limits also keep the later negation of the height and the row arithmetic within range.
    if (largura <= 0 || alturaBruta == 0 || largura > 65535 || alturaBruta > 65535 || alturaBruta < -65535)
        return invalido;
    if (apenasMonocromatico && bits != 1)
        return QStringLiteral("Imagem não é um Bitmap monocromático");
    // A 16-bit image with compression 3 passes here but is refused by the depth check below.
    if (compressao != 0 && !(compressao == 3 && (bits == 32 || bits == 16)))
        return QStringLiteral("Bitmap compactado não suportado");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return QStringLiteral("Bitmap de %1 bits não suportado").arg(bits);
    // A negative height marks a file whose first stored row is the top one.
    const bool deCimaParaBaixo = alturaBruta < 0;
    const int altura = deCimaParaBaixo ? -alturaBruta : alturaBruta;

    // Palette: which entries are dark.
    QList<bool> paleta;
    if (bits <= 8) {
        // Zero stands for the full palette of the depth, for example 16 entries at 4 bits.
        if (cores == 0)
            cores = 1u << bits;
        const qsizetype p0 = 14 + tamCabecalho;
        for (uint32_t i = 0; i < cores && i < 256; ++i) {
            const qsizetype p = p0 + static_cast<qsizetype>(i) * 4;
            // Entries are 4 bytes apart, but only the first three, blue, green and red, are read.
            if (p + 3 > bmp.size())
                return invalido;
            paleta << escuro(static_cast<uint8_t>(bmp[p + 2]), static_cast<uint8_t>(bmp[p + 1]),
                             static_cast<uint8_t>(bmp[p]));
        }
    }
    // File rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, which round up to 8
    // groups of 32, or 32 bytes.
    const qsizetype passo = ((static_cast<qsizetype>(largura) * bits + 31) / 32) * 4;
    // This check lets the pixel loop read without testing bounds again.
    if (static_cast<qsizetype>(inicioPixels) + passo * altura > bmp.size())
        return invalido;

    // Output rows are padded only to a whole byte, so 10 pixels take 2 bytes.
    const int bytesLinha = (largura + 7) / 8;
    raster.largura = largura;
    raster.altura = altura;
    raster.dados = QByteArray(static_cast<qsizetype>(bytesLinha) * altura, '\0');
    for (int y = 0; y < altura; ++y) {
        // Bottom-up files are flipped, so the raster always starts with the top row.
        const int linhaArquivo = deCimaParaBaixo ? y : altura - 1 - y;
        const char* linha = bmp.constData() + inicioPixels + passo * linhaArquivo;
        char* destino = raster.dados.data() + static_cast<qsizetype>(bytesLinha) * y;
        for (int x = 0; x < largura; ++x) {
            bool ponto;
            if (bits == 1) {
                const int indice = (static_cast<uint8_t>(linha[x / 8]) >> (7 - x % 8)) & 1;
                // An index beyond a short palette counts as blank.
                ponto = indice < paleta.size() && paleta[indice];
            } else if (bits == 4) {
                // The even pixel sits in the high half of the byte.
                const int indice = (static_cast<uint8_t>(linha[x / 2]) >> (x % 2 ? 0 : 4)) & 0x0F;
                ponto = indice < paleta.size() && paleta[indice];
            } else if (bits == 8) {
                const int indice = static_cast<uint8_t>(linha[x]);
                ponto = indice < paleta.size() && paleta[indice];
            } else {
                const int b = bits / 8;
                const uint8_t* px = reinterpret_cast<const uint8_t*>(linha) + x * b;
                ponto = escuro(px[2], px[1], px[0]);
            }
            if (ponto)
                destino[x / 8] = static_cast<char>(destino[x / 8] | (0x80 >> (x % 8)));
        }
    }
    return {};
}

McRaster McAsciiArtParaRaster(const QByteArray& texto) {
    QList<QByteArray> linhas = texto.split('\n');
    // Trimming removes carriage returns and also leading blanks, so a left margin has to be drawn
    // with a character such as '0'.
    for (QByteArray& l : linhas)
        l = l.trimmed();
    // Only empty lines at the end are dropped; earlier ones remain as blank rows.
    while (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    McRaster r;
    for (const QByteArray& l : linhas)
        r.largura = std::max(r.largura, static_cast<int>(l.size()));
    r.altura = static_cast<int>(linhas.size());
    const int bytesLinha = (r.largura + 7) / 8;
    r.dados = QByteArray(static_cast<qsizetype>(bytesLinha) * r.altura, '\0');
    // Any character other than '1' is blank, and lines shorter than the longest are blank on the
    // right.
    for (int y = 0; y < r.altura; ++y)
        for (int x = 0; x < linhas[y].size(); ++x)
            if (linhas[y][x] == '1') {
                char& c = r.dados[static_cast<qsizetype>(bytesLinha) * y + x / 8];
                c = static_cast<char>(c | (0x80 >> (x % 8)));
            }
    return r;
}

QList<QByteArray> McRasterParaColunas(const QByteArray& raster, int largura, int altura, int bytesPorColuna) {
    QList<QByteArray> fatias;
    if (largura <= 0 || altura <= 0)
        return fatias;
    const int bytesLinha = (largura + 7) / 8;
    // The column count is rounded up to whole bytes: a width of 10 gives 16 columns, the last 6
    // normally blank.
    const int colunas = bytesLinha * 8;
    int b = bytesPorColuna;
    // Without a usable slice height, the whole image goes into one slice of just enough bytes.
    if (b <= 0 || altura < b)
        b = (altura + 7) / 8;
    const int alturaFatia = 8 * b;
    // With 3 bytes per column a slice is 24 dots high, so a height of 30 needs 2 slices.
    const int nFatias = (altura + alturaFatia - 1) / alturaFatia;
    auto ponto = [&](int x, int y) {
        // Rows below the image read as blank and fill up the last slice; raster data that is too
        // short is treated likewise.
        if (y >= altura)
            return false;
        const qsizetype p = static_cast<qsizetype>(bytesLinha) * y + x / 8;
        return p < raster.size() && (static_cast<uint8_t>(raster[p]) & (0x80 >> (x % 8)));
    };
    for (int f = 0; f < nFatias; ++f) {
        QByteArray fatia(static_cast<qsizetype>(colunas) * b, '\0');
        for (int x = 0; x < colunas; ++x)
            for (int k = 0; k < alturaFatia; ++k)
                if (ponto(x, f * alturaFatia + k)) {
                    // Each column's bytes lie together, top dot in the highest bit. With b = 3,
                    // column 5 and dot 10 fall in byte 5 * 3 + 1 = 16, mask 0x20.
                    char& c = fatia[static_cast<qsizetype>(x) * b + k / 8];
                    c = static_cast<char>(c | (0x80 >> (k % 8)));
                }
        fatias << fatia;
    }
    return fatias;
}
