// Whole receipts through a real file port: a sale with a logo, a Code 128 barcode and a QR code, and
// the cash drawer. Their bytes are kept under test-artifacts/escpos; the QR and barcode payloads are
// drawn again by libzint and read back by zbarimg.
#include "tests/devices/posprinter/ImpressoraTeste.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include <chrono>
#include <cstdio>
#include <zint.h>

namespace {

QByteArray le(quint32 v, int n) {
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b += static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
}

// A one-bit BMP (palette: 0 black, 1 white) whose dot at (x, y) is ponto(x, y).
QByteArray bmpMonocromatico(int w, int h, const std::function<bool(int, int)>& ponto) {
    const int passo = ((w + 31) / 32) * 4;
    QByteArray pixels;
    for (int y = h - 1; y >= 0; --y) {
        QByteArray linha(passo, '\0');
        for (int x = 0; x < w; ++x)
            if (!ponto(x, y))
                linha[x / 8] = static_cast<char>(linha[x / 8] | (0x80 >> (x % 8)));
        pixels += linha;
    }
    const int inicio = 14 + 40 + 8;
    return "BM" + le(inicio + pixels.size(), 4) + le(0, 4) + le(inicio, 4) + le(40, 4) + le(w, 4) + le(h, 4) +
           le(1, 2) + le(1, 2) + le(0, 4) + le(pixels.size(), 4) + le(2835, 4) + le(2835, 4) + le(2, 4) +
           le(0, 4) + QByteArray("\x00\x00\x00\x00\xff\xff\xff\x00", 8) + pixels;
}

// The data stored by the first GS ( k <store> of the bytes.
QByteArray payloadQr(const QByteArray& b) {
    const qsizetype p = b.indexOf(hex("1D 28 6B"));
    for (qsizetype i = p; i >= 0; i = b.indexOf(hex("1D 28 6B"), i + 1)) {
        const int n = static_cast<uint8_t>(b[i + 3]) | static_cast<uint8_t>(b[i + 4]) << 8;
        if (b.mid(i + 5, 3) == hex("31 50 30"))
            return b.mid(i + 8, n - 3);
    }
    return {};
}

// The data of the first GS k of system 73 (Code 128).
QByteArray payloadCode128(const QByteArray& b) {
    const qsizetype p = b.indexOf(hex("1D 6B 49"));
    if (p < 0)
        return {};
    return b.mid(p + 4, static_cast<uint8_t>(b[p + 3]));
}

// Draws the symbol with libzint into a BMP and reads it with zbarimg; empty when zbarimg is missing.
QString lerComZbar(int simbologia, const QByteArray& dados, const QString& arquivo, QString& erro) {
    zint_symbol* s = ZBarcode_Create();
    s->symbology = simbologia;
    s->scale = 4;
    s->whitespace_width = 10;
    s->whitespace_height = 10;
    qstrncpy(s->outfile, arquivo.toLocal8Bit().constData(), sizeof s->outfile);
    const int r = ZBarcode_Encode_and_Print(s, reinterpret_cast<const unsigned char*>(dados.constData()),
                                            static_cast<int>(dados.size()), 0);
    if (r >= ZINT_ERROR)
        erro = QString::fromLatin1(s->errtxt);
    ZBarcode_Delete(s);
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), arquivo});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class ReciboTest : public ::testing::Test {
  protected:
    void SetUp() override {
        imp.SetModelo(TMcPosPrinterModelo::ppEscPosEpson);
        imp.SetPorta(dir.file("recibo.prn"));
        imp.LinhasEntreCupons = 3;
    }
    QByteArray saida() const { return testsupport::readFile(dir.file("recibo.prn")); }
    testsupport::TempDir dir;
    TMcPosPrinter imp;
};

TEST_F(ReciboTest, VendaCompletaComLogoBarrasEQr) {
    const QByteArray logo =
        bmpMonocromatico(96, 40, [](int x, int y) { return (x / 8 + y / 8) % 2 == 0 || y == 0 || y == 39; });
    testsupport::writeFile(dir.file("logo.bmp"), logo);
    const QByteArray url = "https://www.sefaz.rs.gov.br/NFCE/"
                           "NFCE-COM.aspx?p=43260512345678000199650010000001231000001234|2|1|1|ABCDEF";
    const QByteArray chave = "43260512345678000199650010000001231000001234";

    imp.Ativar();
    // Images and QR codes are centred with the single tag: an alignment block cuts its content,
    // command bytes included, to the line width.
    imp.Buffer.Add("</ce><bmp>" + dir.file("logo.bmp").toUtf8() + "</bmp></ae>");
    imp.Buffer.Add(QByteArray("</zera>"));
    imp.Buffer.Add(QByteArray("<ce><e><n>MERCADO BOM PREÇO</n></e></ce>"));
    imp.Buffer.Add(QByteArray("<ce>CNPJ 12.345.678/0001-99</ce>"));
    imp.Buffer.Add(QByteArray("</linha_simples>"));
    imp.Buffer.Add("<ae>1 " + McPosTextoSemTags(QByteArray("Café <torrado> 500g")) + "</ae>");
    imp.Buffer.Add(QByteArray("<ad>2 x 18,90 = 37,80</ad>"));
    imp.Buffer.Add("<ae>2 " + McPosTextoSemTags(QByteArray("Pão de queijo")) + "</ae>");
    imp.Buffer.Add(QByteArray("<ad>1 x 9,50 = 9,50</ad>"));
    imp.Buffer.Add(QByteArray("</linha_dupla>"));
    imp.Buffer.Add(QByteArray("<e><n>TOTAL R$ 47,30</n></e>"));
    imp.Buffer.Add(QByteArray("<barra_mostrar>1</barra_mostrar><ce><code128c>") + chave + "</code128c></ce>");
    imp.Buffer.Add(
        QByteArray("<qrcode_largura>5</qrcode_largura><qrcode_error>1</qrcode_error></ce><qrcode>") + url +
        "</qrcode></ae>");
    imp.Buffer.Add(QByteArray("</corte_total>"));
    imp.Imprimir();
    imp.Desativar();

    const QByteArray b = saida();
    GuardarRecibo(QStringLiteral("venda_completa_logo_code128_qrcode"), b);
    ASSERT_FALSE(b.isEmpty());
    // the name of a product comes out as written, in code page 850
    EXPECT_TRUE(b.contains(QByteArray("Caf\x82 <torrado> 500g")));
    EXPECT_TRUE(b.contains(QByteArray("MERCADO BOM PRE\x80O")));
    EXPECT_TRUE(b.endsWith(hex("20 0A 20 0A 20 0A 1D 56 00")));
    EXPECT_EQ(payloadQr(b), url);
    // Code 128 subset C: 44 digits packed in 22 bytes after "{C"
    const QByteArray c128 = payloadCode128(b);
    ASSERT_EQ(c128.size(), 24);
    EXPECT_EQ(c128.left(2), QByteArray("{C"));
    QByteArray digitos;
    for (char c : c128.mid(2))
        digitos += QByteArray::number(static_cast<uint8_t>(c)).rightJustified(2, '0');
    EXPECT_EQ(digitos, chave);

    // the logo as raster graphics, dot for dot
    const qsizetype g = b.indexOf(hex("30 70 30 01 01 31"));
    ASSERT_GE(g, 0);
    EXPECT_EQ(b.mid(g + 6, 4), hex("60 00 28 00"));
    const QByteArray raster = b.mid(g + 10, 12 * 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 96; ++x) {
            const bool dot = static_cast<uint8_t>(raster[y * 12 + x / 8]) & (0x80 >> (x % 8));
            ASSERT_EQ(dot, (x / 8 + y / 8) % 2 == 0 || y == 0 || y == 39) << x << "," << y;
        }

    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg ausente (pacote zbar-tools)";
    QString erro;
    EXPECT_EQ(lerComZbar(BARCODE_QRCODE, payloadQr(b), dir.file("qr.bmp"), erro), QString::fromLatin1(url))
        << erro.toStdString();
    EXPECT_EQ(lerComZbar(BARCODE_CODE128, digitos, dir.file("c128.bmp"), erro), QString::fromLatin1(chave))
        << erro.toStdString();
}

TEST_F(ReciboTest, AberturaDeGaveta) {
    RelogioFalso relogio; // the 500 ms after the drawer pulse
    imp.Ativar();
    imp.AbrirGaveta();
    imp.Desativar();
    const QByteArray b = saida();
    GuardarRecibo(QStringLiteral("abertura_de_gaveta"), b);
    EXPECT_EQ(b, hex("1B 32 1B 74 02 1B 70 00 32 C8"));
    EXPECT_EQ(relogio.esperas(), QList<int>{500});
}

// Figures for the report: a 500-line receipt with a QR code and a barcode, and a 576 x 800 bitmap.
TEST_F(ReciboTest, TempoDeUmReciboGrande) {
    const QByteArray foto = bmpMonocromatico(576, 800, [](int x, int y) { return (x * y) % 7 == 0; });
    testsupport::writeFile(dir.file("foto.bmp"), foto);
    imp.Ativar();
    auto inicio = std::chrono::steady_clock::now();
    for (int i = 0; i < 500; ++i)
        imp.Buffer.Add(QStringLiteral("<ae>%1 Produto número %1</ae><ad>%2</ad>").arg(i).arg(i * 3).toUtf8());
    imp.Buffer.Add(QByteArray(
        "<code128>MERCANTA-500</code128><qrcode>https://mercanta.example/500</qrcode></corte_total>"));
    imp.Imprimir();
    const double msRecibo =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();

    inicio = std::chrono::steady_clock::now();
    imp.Imprimir(("<bmp>" + dir.file("foto.bmp") + "</bmp>").toUtf8());
    const double msImagem =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
    imp.Desativar();
    std::printf("[ tempo    ] recibo de 500 linhas com QR e barras: %.1f ms; BMP 576x800 para raster e "
                "envio: %.1f ms\n",
                msRecibo, msImagem);
    // 72 x 800 raster bytes and their 10-byte header fit GS ( L
    EXPECT_TRUE(saida().endsWith(hex("1D 28 4C 02 00 30 32")));
    EXPECT_TRUE(saida().contains(hex("1D 28 4C 0A E1 30 70 30 01 01 31 40 02 20 03")));
}

} // namespace
