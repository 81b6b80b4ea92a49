// The ESC/POS Epson command set: each command's bytes, images and logos, status, information, cheques.
#include "devices/posprinter/McEscPosEpson.h"
#include "devices/posprinter/McPosImagem.h"
#include "tests/devices/posprinter/ImpressoraTeste.h"

#include <bit>
#include <gtest/gtest.h>

namespace {

// Checks the ESC/POS bytes the Epson class produces by comparing them with literal hex strings.
// Most tests build an ImpressoraTeste, change settings on its printer object and then call a
// command builder through this helper, so a setting must be made before the call that reads it.
// The cheque reading test also activates the printer and feeds it canned replies. The cast here
// has no run-time check, so the printer must already hold a TMcEscPosEpson.
TMcEscPosEpson& epson(ImpressoraTeste& t) {
    return static_cast<TMcEscPosEpson&>(t.imp.PosPrinterClass());
}

TEST(EscPosEpson, TabelaDeComandos) {
    ImpressoraTeste t;
    const TMcPosComandos& c = epson(t).Cmd;
    EXPECT_EQ(c.Zera, hex("1B 40"));
    EXPECT_EQ(c.PuloDePagina, hex("0C"));
    EXPECT_EQ(c.FonteNormal, hex("1B 21 00"));
    EXPECT_EQ(c.LigaCondensado, hex("0F"));
    EXPECT_EQ(c.DesligaCondensado, hex("12"));
    // Italic has no bytes in the table, which agrees with both italic tags being listed as
    // unsupported below. That list is compared in order.
    EXPECT_TRUE(c.LigaItalico.isEmpty());
    EXPECT_EQ(epson(t).TagsNaoSuportadas, (QStringList{"<msi>", "<i>", "</i>"}));
    EXPECT_EQ(epson(t).ModeloStr, QStringLiteral("EscPosEpson"));
}

TEST(EscPosEpson, CodigosDeBarras) {
    // Subset C packs two digits into a byte, so an odd count gets a leading zero: 56789 becomes 05
    // 67 89, sent as 05 43 59. The length byte 05 counts the two bytes of the {C prefix plus these
    // three. A width and height of 0 select the defaults 2 and 50 (0x32).
    EXPECT_EQ(ComandoCodBarrasEscPosEpson("<code128c>", "56789", false, 0, 0),
              hex("1D 77 02 1D 68 32 1D 48 00 1D 6B 49 05 7B 43 05 43 59"));
    // Out-of-range sizes are clamped: width 9 becomes 4 and height 300 becomes 255. An even count
    // needs no padding, so 98 and 76 go out as 62 4C, and asking for the readable text turns 48 00
    // into 48 02.
    EXPECT_EQ(ComandoCodBarrasEscPosEpson("<code128c>", "9876", true, 300, 9),
              hex("1D 77 04 1D 68 FF 1D 48 02 1D 6B 49 04 7B 43 62 4C"));
    // Data that already starts with a subset selector gets no second one, so the length stays 4.
    // Width 1 and height 1 are in range and pass through unchanged.
    EXPECT_EQ(ComandoCodBarrasEscPosEpson("<code128>", "{Axy", false, 1, 1),
              hex("1D 77 01 1D 68 01 1D 48 00 1D 6B 49 04") + "{Axy");
    // For these two tags the builder has no barcode command and returns the text alone, without
    // even the width and height settings.
    EXPECT_EQ(ComandoCodBarrasEscPosEpson("<std>", "123", false, 0, 0), QByteArray("123"));
    EXPECT_EQ(ComandoCodBarrasEscPosEpson("<code11>", "123", false, 0, 0), QByteArray("123"));
    // The builder still produces an MSI command although the class lists the tag as unsupported;
    // the two are independent.
    EXPECT_EQ(ComandoCodBarrasEscPosEpson("<msi>", "123", false, 0, 0),
              hex("1D 77 02 1D 68 32 1D 48 00 1D 6B 52 03") + "123");
    // printers that know only the default Code128 subset
    EXPECT_EQ(ComandoCodBarrasEscPosNo128ABC("<code128a>", "ABC", false, 0, 0),
              hex("1D 77 02 1D 68 32 1D 48 00 1D 6B 49 03") + "ABC");
    // Here the digits are not packed and no selector is added, so the length byte is simply the
    // number of characters, 4. The other barcode types must match the full Epson builder, as the
    // EAN-8 comparison shows.
    EXPECT_EQ(ComandoCodBarrasEscPosNo128ABC("<code128c>", "1234", false, 0, 0),
              hex("1D 77 02 1D 68 32 1D 48 00 1D 6B 49 04") + "1234");
    EXPECT_EQ(ComandoCodBarrasEscPosNo128ABC("<ean8>", "1234567", false, 0, 0),
              ComandoCodBarrasEscPosEpson("<ean8>", "1234567", false, 0, 0));
}

TEST(EscPosEpson, QrPaginaGavetaModoPagina) {
    ImpressoraTeste t;
    t.imp.ConfigQRCode.SetTipo(1);
    t.imp.ConfigQRCode.SetLarguraModulo(8);
    t.imp.ConfigQRCode.SetErrorLevel(3);
    // The settings can be traced in the bytes: type 1 is sent as 31, module width 8 as 08 and
    // error level 3 as 33. In the store command the length 05 00 covers the three bytes 31 50 30
    // and the two data bytes of AB. Storing must come before the final 31 51 30, which prints what
    // was stored.
    EXPECT_EQ(epson(t).ComandoQrCode("AB"),
              hex("1D 28 6B 04 00 31 41 31 00 1D 28 6B 03 00 31 43 08 1D 28 6B 03 00 31 45 33 "
                  "1D 28 6B 05 00 31 50 30 41 42 1D 28 6B 03 00 31 51 30"));
    // pcNone and pcUTF8 have no selection command and yield an empty array, so the printer keeps
    // whatever page it had.
    const std::pair<TMcPosPaginaCodigo, QByteArray> paginas[] = {
        {TMcPosPaginaCodigo::pcNone, {}},
        {TMcPosPaginaCodigo::pc437, hex("1B 74 00")},
        {TMcPosPaginaCodigo::pc850, hex("1B 74 02")},
        {TMcPosPaginaCodigo::pc852, hex("1B 74 12")},
        {TMcPosPaginaCodigo::pc860, hex("1B 74 03")},
        {TMcPosPaginaCodigo::pcUTF8, {}},
        {TMcPosPaginaCodigo::pc1252, hex("1B 74 10")}};
    for (const auto& [p, b] : paginas)
        EXPECT_EQ(epson(t).ComandoPaginaCodigo(p), b);
    t.imp.ConfigGaveta.TempoON = 10;
    t.imp.ConfigGaveta.TempoOFF = 20;
    // Drawers 0 and 1 both address the first connector (00), and 2 addresses the second (01). The
    // last two bytes are the on and off times set above, 10 and 20.
    EXPECT_EQ(epson(t).ComandoGaveta(0), hex("1B 70 00 0A 14"));
    EXPECT_EQ(epson(t).ComandoGaveta(1), hex("1B 70 00 0A 14"));
    EXPECT_EQ(epson(t).ComandoGaveta(2), hex("1B 70 01 0A 14"));
    const std::pair<TMcPosDirecao, char> direcoes[] = {{TMcPosDirecao::dirEsquerdaParaDireita, 0},
                                                       {TMcPosDirecao::dirTopoParaBaixo, 3},
                                                       {TMcPosDirecao::dirDireitaParaEsquerda, 2},
                                                       {TMcPosDirecao::dirBaixoParaTopo, 1}};
    for (const auto& [d, b] : direcoes) {
        t.imp.ConfigModoPagina.Direcao = d;
        // Only the third byte, the direction, is compared; the rest of the page mode command is
        // not checked here. The one-byte array is needed because 0 is a valid direction and must
        // not be read as the end of a string.
        EXPECT_EQ(epson(t).ComandoConfiguraModoPagina().mid(2, 1), QByteArray(1, b));
    }
    // Zero means the printer's default spacing, a different command (ESC 2) that takes no
    // argument. Other values go out in ESC 3, as 30 does in 1E.
    EXPECT_EQ(epson(t).ComandoEspacoEntreLinhas(0), hex("1B 32"));
    EXPECT_EQ(epson(t).ComandoEspacoEntreLinhas(30), hex("1B 33 1E"));
    t.imp.EspacoEntreLinhas = 40;
    t.imp.PaginaDeCodigo = TMcPosPaginaCodigo::pcUTF8;
    // UTF-8 adds no page command, so only the spacing is left, 40 as 0x28. The reset 1B 40 is not
    // part of this string.
    EXPECT_EQ(epson(t).ComandoInicializa(), hex("1B 33 28"));
}

TEST(EscPosEpson, Cheque) {
    ImpressoraTeste t;
    // The waiting time is sent multiplied by ten: 5 becomes 50 (0x32), and 3 in the loading
    // command below becomes 30 (0x1E). Reading and loading both begin with this same sequence.
    EXPECT_EQ(TMcEscPosEpson::ComandoEsperaCheque(5), hex("1B 3D 01 1B 66 00 32 1B 4A 00"));
    EXPECT_EQ(epson(t).ComandoLerCMC7(0),
              hex("1B 3D 01 1B 66 00 00 1B 4A 00 1C 28 66 08 00 00 FF 01 01 02 01 03 00 1C 61 30 01"));
    EXPECT_EQ(epson(t).ComandoCarregaCheque(false, 3),
              hex("1B 3D 01 1B 66 00 1E 1B 4A 00 1D 28 47 02 00 30 04 1D 28 47 02 00 54 01"));
    EXPECT_EQ(epson(t).ComandoEjetarCheque(), hex("10 05 03 18 1B 53 1C 61 32 0C"));

    // Raw replies paired with the text expected from them. The explicit lengths keep the zero
    // bytes inside and at the end, where a plain C string would stop. Expected results have lost
    // their spaces and terminator, and in the first case also the bracketed part before the equals
    // sign. A reply with an unknown first byte, like X, gives an empty result. ABC sits in a
    // separate literal because A, B and C would otherwise be read as more hex digits of the \x00
    // escape.
    struct Caso {
        QByteArray resposta;
        QByteArray esperado;
    } casos[] = {{QByteArray("_\x00 <123> =456 789\0", 18), "=456789"},
                 {QByteArray("_\x20<123>\0", 8), ""}, // error bit
                 {QByteArray("= 12 34\0", 8), "=1234"},
                 {QByteArray("7*\x00"
                             "ABC\0",
                             7),
                  "ABC"},
                 {QByteArray("X123\0", 5), ""}};
    // The builders used so far only return bytes; reading a cheque sends a request and waits for a
    // reply, so the printer has to be active.
    t.imp.Ativar();
    for (const Caso& c : casos) {
        t.respostas = {c.resposta};
        EXPECT_EQ(epson(t).LeituraCheque(), c.esperado) << c.resposta.toHex().constData();
        // The request goes out in the cases with a rejected reply too.
        EXPECT_EQ(t.envios.last(), hex("1C 62"));
    }
}

TEST(EscPosEpson, ImagensRaster) {
    ImpressoraTeste t;
    // 65 535 bytes of data still use GS ( L; more uses GS 8 L with four length bytes
    const int w = 8;
    // At 8 dots wide a row is one byte, so 65 525 rows plus the 10 header bytes give exactly 65
    // 535, the largest value two length bytes can hold.
    const int h1 = 65535 - 10; // data = 10-byte header + raster
    const QByteArray r1 = epson(t).ComandoImprimirImagemRasterStr(QByteArray(h1, '\xff'), w, h1);
    EXPECT_TRUE(r1.startsWith(hex("1D 28 4C FF FF 30 70 30 01 01 31 08 00") + hex("F5 FF").left(0)));
    // 5 bytes of command and length, the 65 535 counted bytes, and 7 bytes for the closing print
    // command.
    EXPECT_EQ(r1.size(), 5 + 65535 + 7);
    const QByteArray r2 = epson(t).ComandoImprimirImagemRasterStr(QByteArray(70000, '\xff'), 8, 70000);
    // The length is 70 000 + 10 = 70 010, or 0x1117A, sent lowest byte first as 7A 11 01 00. The
    // print command at the end keeps the short form, since its own data is two bytes.
    EXPECT_TRUE(r2.startsWith(hex("1D 38 4C 7A 11 01 00 30 70 30 01 01 31 08 00 70 11")));
    EXPECT_TRUE(r2.endsWith(hex("1D 28 4C 02 00 30 32")));
}

TEST(EscPosEpson, ImagemEmColunasNoModoLegado) {
    ImpressoraTeste t;
    // A second key code of 0 selects the legacy commands, here ESC * columns in place of the GS (
    // L raster.
    t.imp.ConfigLogo.KeyCode2 = 0;
    // 10 x 30 dots: two slices of 24 dots, each announced with 10 columns of 3 bytes
    McRaster r;
    r.largura = 10;
    r.altura = 30;
    // Rows are padded to whole bytes, so 10 dots take 2 bytes. The highest bit of a row's first
    // byte is its leftmost dot.
    r.dados = QByteArray(2 * 30, '\0');
    for (int y = 0; y < 30; ++y)
        r.dados[2 * y] = static_cast<char>(0x80); // a line down column 0
    const QByteArray cmd = epson(t).ComandoImprimirImagemRasterStr(r.dados, r.largura, r.altura);
    const QByteArray fatia1 = hex("FF FF FF") + QByteArray(27, '\0');
    // Rows 24 to 29 are the six dots left for the second slice: the top six bits of the first
    // byte, FC. The other 9 columns are empty, 9 x 3 = 27 zero bytes.
    const QByteArray fatia2 = hex("FC 00 00") + QByteArray(27, '\0');
    EXPECT_EQ(cmd, hex("1B 33 10") + hex("1B 2A 21 0A 00") + fatia1 + "\n" + hex("1B 2A 21 0A 00") + fatia2 +
                       "\n" + hex("1B 32"));

    // slices: whole image in one when asked for 0 bytes per column
    const QList<QByteArray> uma = McRasterParaColunas(r.dados, 10, 30, 0);
    ASSERT_EQ(uma.size(), 1);
    // The converter works on the padded row, so it returns 16 columns, and 30 dots round up to 4
    // bytes each. The printed command above announces only the 10 real columns.
    EXPECT_EQ(uma[0].size(), 16 * 4);
}

// Every column slice sends the 3 bytes a column that ESC * 33 announces, whatever the image's height (one and
// two dots tall included): the printer reads exactly the slice and then the line feed, never the commands
// after.
TEST(EscPosEpson, CadaFatiaEnviaOsBytesQueAnuncia) {
    ImpressoraTeste t;
    t.imp.ConfigLogo.KeyCode2 = 0;
    for (const int altura : {1, 2, 3, 8, 23, 24, 25, 48}) {
        const int largura = 10;
        // The padding bits are set as well, 16 in a row where only 10 are image. If a padding
        // column were sent, or the fill below the last row were not blank, the dot count at the
        // end would be too high.
        const QByteArray raster(2 * altura, '\xff');
        const QByteArray cmd = epson(t).ComandoImprimirImagemRasterStr(raster, largura, altura);
        ASSERT_TRUE(cmd.startsWith(hex("1B 33 10"))) << altura;
        ASSERT_TRUE(cmd.endsWith(hex("1B 32"))) << altura;
        // Walk the stream as the printer does: ESC * 33 nL nH, 3 x n bytes, LF.
        qsizetype p = 3;
        int fatias = 0, pontos = 0;
        // The walk starts after the three bytes of the spacing command and stops before the two
        // that restore the default.
        while (p < cmd.size() - 2) {
            ASSERT_EQ(cmd.mid(p, 3), hex("1B 2A 21")) << altura << " at " << p;
            // The casts to unsigned keep a byte of 0x80 or more from turning into a negative
            // count.
            const int n = static_cast<uint8_t>(cmd[p + 3]) | static_cast<uint8_t>(cmd[p + 4]) << 8;
            ASSERT_EQ(n, largura);
            const QByteArray dados = cmd.mid(p + 5, 3 * n);
            for (const char c : dados)
                pontos += std::popcount(static_cast<uint8_t>(c));
            p += 5 + 3 * n;
            // Must precede the at() call below, which may not be given a position past the end.
            ASSERT_LT(p, cmd.size()) << altura;
            ASSERT_EQ(cmd.at(p), '\n') << altura << " slice " << fatias;
            ++p;
            ++fatias;
        }
        EXPECT_EQ(p, cmd.size() - 2) << altura;
        // Rounds up to whole slices: 24 dots need one, 25 need two.
        EXPECT_EQ(fatias, (altura + 23) / 24) << altura;
        // Each dot of the image once, nothing more.
        EXPECT_EQ(pontos, largura * altura) << altura;
    }
}

TEST(EscPosEpson, Logos) {
    ImpressoraTeste t;
    TMcConfigLogo& l = t.imp.ConfigLogo;
    l.KeyCode1 = '1';
    l.KeyCode2 = 0;
    // In legacy mode the character '1' is sent as the number 01. The last byte is the scale: 00
    // for normal size and 03 when both factors are 2.
    EXPECT_EQ(epson(t).ComandoLogo(), hex("1C 70 01 00"));
    l.FatorX = 2;
    l.FatorY = 2;
    EXPECT_EQ(epson(t).ComandoLogo(), hex("1C 70 01 03"));
    // legacy store: one slice, padded to y * 8 * width
    const QByteArray g = epson(t).ComandoGravarLogoRasterStr(hex("80"), 1, 1);
    // The 01 00 pairs are sizes in units of 8 dots, so one dot still takes an 8 x 8 block: 80 for
    // the first column and seven blank ones.
    EXPECT_EQ(g, hex("1C 71 01 01 00 01 00 80 00 00 00 00 00 00 00"));
    // Erasing in legacy mode stores a blank 8 x 8 logo over the old one.
    EXPECT_EQ(epson(t).ComandoApagarLogo(), hex("1C 71 01 01 00 01 00 00 00 00 00 00 00 00 00"));
    l.KeyCode1 = '2';
    try {
        epson(t).ComandoGravarLogoRasterStr(hex("80"), 1, 1);
        // Reached only if nothing was thrown; FAIL then records the failure and leaves the test.
        FAIL();
    } catch (const EPosPrinterException& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral(
                      "McPosPrinter gravando Logo em modo Legado (FS q), somente aceita a posição \"1\""));
    }

    l.KeyCode1 = 65;
    // Not zero, so legacy mode is off and the key code range applies.
    l.KeyCode2 = 20;
    try {
        epson(t).ComandoLogo();
        FAIL();
    } catch (const EPosPrinterException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("KeyCode2 deve estar entre 32 a 126"));
    }
    // The second key code is still the invalid 20, so the message also shows that the first one is
    // checked before it.
    l.KeyCode1 = 10;
    try {
        epson(t).ComandoApagarLogo();
        FAIL();
    } catch (const EPosPrinterException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("KeyCode1 deve estar entre 32 a 126"));
    }
    l.KeyCode1 = 'A';
    l.KeyCode2 = 'B';
    l.FatorX = l.FatorY = 1;
    EXPECT_EQ(epson(t).ComandoApagarLogo(), hex("1D 28 4C 04 00 30 42 41 42"));
    // The length 0D counts the 13 bytes that follow it, from 30 43 to the end.
    EXPECT_EQ(epson(t).ComandoGravarLogoRasterStr(hex("80"), 1, 1),
              hex("1D 28 4C 0D 00 30 43 30 41 42 01 01 00 01 00 31 80 01"));
}

TEST(EscPosEpson, BitmapsLidos) {
    // A 24-bit BMP of 3 x 2, bottom-up: the top row black, white, black; the bottom row all white.
    auto le = [](quint32 v, int n) {
        // Writes the lowest byte first, as BMP headers need: le(54, 4) gives 36 00 00 00.
        QByteArray b;
        for (int i = 0; i < n; ++i)
            b += static_cast<char>((v >> (8 * i)) & 0xFF);
        return b;
    };
    const int passo = 12; // 3 pixels x 3 bytes, padded to 4
    // The pixels start at byte 54, after a 14-byte file header and a 40-byte information header.
    QByteArray bmp = "BM" + le(54 + passo * 2, 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(3, 4) + le(2, 4) +
                     le(1, 2) + le(24, 2) + le(0, 4) + le(passo * 2, 4) + le(2835, 4) + le(2835, 4) +
                     le(0, 4) + le(0, 4);
    bmp += QByteArray(9, '\xff') + QByteArray(3, '\0'); // bottom row
    bmp += QByteArray(3, '\0') + QByteArray(3, '\xff') + QByteArray(3, '\0') + QByteArray(3, '\0'); // top row
    McRaster r;
    // An empty return value means success.
    EXPECT_TRUE(McBmpParaRaster(bmp, false, r).isEmpty());
    EXPECT_EQ(r.largura, 3);
    EXPECT_EQ(r.altura, 2);
    // The raster runs top to bottom and a set bit is black: black, white, black is 101, padded to
    // A0, and the white bottom row is 00.
    EXPECT_EQ(r.dados, hex("A0 00"));
    // as a Base64 stream only monochrome bitmaps are taken
    ImpressoraTeste t;
    try {
        t.imp.DecodificarTagsFormatacao("<bmp>" + bmp.toBase64() + "</bmp>");
        FAIL();
    } catch (const EPosPrinterException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Imagem não é um Bitmap monocromático"));
    }
    // but a file may hold any depth
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("logo.bmp"), bmp);
    // The tag also accepts a path. The length 0C is the 10 header bytes plus the two raster bytes
    // found above.
    EXPECT_EQ(t.imp.DecodificarTagsFormatacao(("<bmp>" + dir.file("logo.bmp") + "</bmp>").toUtf8()),
              hex("1D 28 4C 0C 00 30 70 30 01 01 31 03 00 02 00 A0 00 1D 28 4C 02 00 30 32"));
}

} // namespace
