// Every tag of the receipt language through the ESC/POS Epson set: its bytes, its state and its help.
#include "tests/devices/posprinter/ImpressoraTeste.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: a text in the receipt language and the exact bytes that decoding it must
// return.
struct CasoTag {
    const char* entrada;
    // Empty means the tag vanishes from the output, as for a setting that just changes the
    // configuration or an attribute the printer lacks.
    QByteArray esperado;
};

// Expected bytes of a barcode under the default settings: width 2, height 0x32 (50) and no printed
// digits, then 1D 6B with the system byte, one length byte and the data. For "44" and "1234567"
// the tail is 1D 6B 44 07 and the seven digits. The length takes one byte, so the data can't
// exceed 255.
QByteArray barras(const char* sistema, const QByteArray& dados) {
    return hex("1D 77 02 1D 68 32 1D 48 00 1D 6B") + hex(sistema) + static_cast<char>(dados.size()) + dados;
}

// The list is built on the first call, so the instantiation below can ask for its size before any
// test body runs. Order matters: the row index is the test parameter, and the receipt test expects
// its output to begin with the bytes of the first row, "<e>".
const QList<CasoTag>& casos() {
    // Padding follows the 48 columns of the normal font: "<ce>abc</ce>" leaves 45 blanks, 22 on
    // the left and 23 on the right. Code128c pairs digits, so 56789 becomes 05 67 89, sent as 05
    // 43 59 after "{C". The QR length is the 13 characters plus 3, hence 10 00. The "<bmp>" rows
    // are 16 dots wide, two bytes each: 80 01 and 40 02, and its length 0E is those 4 bytes plus
    // 10.
    static const QList<CasoTag> c = {
        {"<e>", hex("1B 21 20")},
        {"</e>", hex("1B 21 00")},
        {"<a>", hex("1B 21 10")},
        {"</a>", hex("1B 21 00")},
        {"<n>", hex("1B 21 08")},
        {"</n>", hex("1B 21 00")},
        {"<s>", hex("1B 21 80")},
        {"</s>", hex("1B 21 00")},
        {"<c>", hex("1B 21 01")},
        {"</c>", hex("1B 21 00")},
        {"<i>", {}}, // not on this printer
        {"</i>", {}},
        {"</fn>", hex("1B 21 00")},
        {"</fa>", hex("1B 4D 00")},
        {"</fb>", hex("1B 4D 01")},
        {"<in>", hex("1D 42 01")},
        {"</in>", hex("1D 42 00")},
        {"</ae>", hex("1B 61 00")},
        {"</ce>", hex("1B 61 01")},
        {"</ad>", hex("1B 61 02")},
        {"</linha_simples>", QByteArray(48, '-')},
        {"</linha_dupla>", QByteArray(48, '=')},
        {"</pular_linhas>", {}},
        {"</logo>", hex("1D 28 4C 06 00 30 45 20 20 01 01")},
        {"</corte>", hex("1D 56 00")},
        {"</corte_parcial>", hex("1D 56 01")},
        {"</corte_total>", hex("1D 56 00")},
        {"</abre_gaveta>", hex("1B 70 00 32 C8")},
        {"</beep>", hex("1B 28 41 05 00 61 64 01 32 32")},
        {"</zera>", hex("1B 40 1B 32 1B 74 02")},
        {"</lf>", hex("20 0A")},
        {"</cr>", hex("0D")},
        {"</reset>", hex("1B 40")},
        {"<ad>abc</ad>", QByteArray(45, ' ') + "abc"},
        {"<ae>abc</ae>", "abc" + QByteArray(45, ' ')},
        {"<ce>abc</ce>", QByteArray(22, ' ') + "abc" + QByteArray(23, ' ')},
        {"<ean8>1234567</ean8>", barras("44", "1234567")},
        {"<ean13>789-123</ean13>", barras("43", "000000789123")},
        {"<std>12a3</std>", "123"},
        {"<inter>123</inter>", barras("46", "0123")},
        {"<code11>12a3</code11>", "123"},
        {"<code39>ab-12 $</code39>", barras("45", "-12 $")},
        {"<code93>a\xe7"
         "b</code93>",
         barras("48", "ab")},
        {"<code128>abc</code128>", barras("49", "{Babc")},
        {"<upca>12345</upca>", barras("41", "00000012345")},
        {"<upce>12a34</upce>", barras("42", "1234")},
        {"<codabar>A12x:</codabar>", barras("47", "A12:")},
        {"<msi>123</msi>", "123"}, // not on this printer: the content as it is
        {"<code128a>ABC</code128a>", barras("49", "{AABC")},
        {"<code128b>abc</code128b>", barras("49", "{Babc")},
        {"<code128c>56789</code128c>", barras("49", hex("7B 43 05 43 59"))},
        {"<code128>{Axy</code128>", barras("49", "{Axy")},
        {"<qrcode>https://x.y/1</qrcode>", hex("1D 28 6B 04 00 31 41 32 00 1D 28 6B 03 00 31 43 04 1D 28 6B "
                                               "03 00 31 45 30 1D 28 6B 10 00 31 50 30") +
                                               "https://x.y/1" + hex("1D 28 6B 03 00 31 51 30")},
        {"<abre_gaveta>2</abre_gaveta>", hex("1B 70 01 32 C8")},
        {"<abre_gaveta></abre_gaveta>", hex("1B 70 00 32 C8")},
        {"<barra_mostrar>1</barra_mostrar>", {}},
        {"<barra_largura>3</barra_largura>", {}},
        {"<barra_altura>80</barra_altura>", {}},
        {"<qrcode_tipo>1</qrcode_tipo>", {}},
        {"<qrcode_largura>6</qrcode_largura>", {}},
        {"<qrcode_error>2</qrcode_error>", {}},
        {"<bmp>1000000000000001\n0100000000000010</bmp>",
         hex("1D 28 4C 0E 00 30 70 30 01 01 31 10 00 02 00 80 01 40 02 1D 28 4C 02 00 30 32")},
        {"<mp>", hex("1B 4C")},
        {"</mp>", hex("1B 0C 1B 53")},
        {"</mp_imprimir>", hex("1B 0C")},
        {"<mp_direcao>1</mp_direcao>", {}},
        {"<mp_esquerda>5</mp_esquerda>", {}},
        {"<mp_topo>6</mp_topo>", {}},
        {"<mp_largura>500</mp_largura>", {}},
        {"<mp_altura>300</mp_altura>", {}},
        {"<mp_espaco>30</mp_espaco>", {}},
        {"</mp_configurar>", hex("1B 54 00 1B 32 1B 57 00 00 00 00 00 00 00 00")},
        {"<mp_pos>10,20</mp_pos>", hex("1B 24 0A 00 1D 24 14 00")},
        {"<mp_pos>300</mp_pos>", hex("1B 24 2C 01 1D 24 00 00")},
        {"<logo_imprimir>0</logo_imprimir></logo>", {}},
        {"<logo_kc1>49</logo_kc1><logo_kc2>50</logo_kc2><logo_fatorx>2</logo_fatorx><logo_fatory>3</"
         "logo_fatory></logo>",
         hex("1D 28 4C 06 00 30 45 31 32 02 03")},
        {"<ignorar_tags><n>x</n></ignorar_tags>", "<n>x</n>"},
    };
    return c;
}

// The parameter is an index into casos(), not the row itself.
class LinguagemTag : public ::testing::TestWithParam<int> {};

// A new printer for each row keeps the state of one tag, such as bold, page mode or a logo key,
// out of the next. The expected barcodes also rely on this, since they assume untouched settings.
TEST_P(LinguagemTag, Bytes) {
    const CasoTag& c = casos()[GetParam()];
    ImpressoraTeste t;
    // The tag text goes into the failure message because the test name shows just the row number.
    EXPECT_EQ(t.imp.DecodificarTagsFormatacao(c.entrada), c.esperado) << c.entrada;
}

// Range leaves out its upper end, so the indexes run from 0 to size - 1 and a new row is picked up
// without a change here.
INSTANTIATE_TEST_SUITE_P(Tabela, LinguagemTag, ::testing::Range(0, static_cast<int>(casos().size())));

// Unlike the table test, this one runs the rows through a single printer, so state carries over
// from row to row, and it looks at what is sent rather than at the returned bytes.
TEST(LinguagemTags, TodasAsTagsNumRecibo) {
    // One receipt with every case, kept for the independent decoder.
    ImpressoraTeste t;
    t.imp.Ativar();
    QByteArray texto;
    for (const CasoTag& c : casos()) {
        const QByteArray e(c.entrada);
        // The two prefixes cover "<mp>", "</mp>" and the mp_ settings; "<msi>" differs at its
        // third character and stays in.
        if (e.startsWith("<mp") || e.startsWith("</mp"))
            continue; // page mode needs its own frame
        texto += e + "\n";
    }
    t.imp.Imprimir(texto + "</corte_total>");
    GuardarRecibo(QStringLiteral("todas_as_tags"), t.enviado);
    // "</zera>" inside already carries the initialisation, so none is put in front
    EXPECT_TRUE(t.enviado.startsWith(hex("1B 21 20")));
}

// One printer serves the whole test, so each step starts from the state the step before left
// behind. Moving or removing a step changes the expected bytes of those after it.
TEST(LinguagemTags, EstadoDaFonteEColunas) {
    ImpressoraTeste t;
    using F = TMcPosTipoFonte;
    // Condensed type raises the line from 48 to 64 columns, so the ruler tag has to follow the
    // current font.
    EXPECT_EQ(t.imp.DecodificarTagsFormatacao("<c></linha_simples>"), hex("1B 21 01") + QByteArray(64, '-'));
    EXPECT_TRUE(t.imp.FonteStatus.Contem(F::ftCondensado));
    // Expanded type halves the 48 columns to 24. It stays on for the next steps: 20 plus 08 for
    // bold gives 28, and 80 for underline makes A8.
    EXPECT_EQ(t.imp.DecodificarTagsFormatacao("</c><e></linha_dupla>"),
              hex("1B 21 00 1B 21 20") + QByteArray(24, '='));
    // combined attributes make one print-mode byte
    EXPECT_EQ(t.imp.DecodificarTagsFormatacao("<n><s>"), hex("1B 21 28 1B 21 A8"));
    // The double-height bit turns A8 into B8. Reverse printing has no bit in that byte, so 1D 42
    // 01 is sent again after the new print mode.
    EXPECT_EQ(t.imp.DecodificarTagsFormatacao("<in><a>"), hex("1D 42 01 1B 21 B8 1D 42 01"));
    // italics is unsupported: no bytes and no state
    t.imp.DecodificarTagsFormatacao("<i>");
    EXPECT_FALSE(t.imp.FonteStatus.Contem(F::ftItalico));
    // "</fn>" drops font B as well as the attributes, leaving the normal font alone.
    t.imp.DecodificarTagsFormatacao("</fb></fn>");
    EXPECT_EQ(t.imp.FonteStatus, TMcPosFonte{F::ftNormal});
    // "</zera>" drops the bold but keeps font B, unlike "</fn>" above.
    t.imp.DecodificarTagsFormatacao("</fb><n></zera>");
    EXPECT_EQ(t.imp.FonteStatus, (TMcPosFonte{F::ftNormal, F::ftFonteB}));
    EXPECT_TRUE(t.imp.ImpressoraInicializada);
    // "</reset>" sends the bare 1B 40, without the line spacing and character table that "</zera>"
    // adds, so the printer no longer counts as initialised.
    t.imp.DecodificarTagsFormatacao("</reset>");
    EXPECT_FALSE(t.imp.ImpressoraInicializada);
    // The stored value equals the last byte of the command 1B 61 02.
    t.imp.DecodificarTagsFormatacao("</ad>");
    EXPECT_EQ(t.imp.Alinhamento, 2);
    t.imp.DecodificarTagsFormatacao("<mp>");
    EXPECT_TRUE(t.imp.ModoPaginaLigado);
    t.imp.DecodificarTagsFormatacao("</mp>");
    EXPECT_FALSE(t.imp.ModoPaginaLigado);
}

// Blocks are fitted to the line width: shorter content is padded and longer content is cut.
TEST(LinguagemTags, AlinhamentoNosLimites) {
    ImpressoraTeste t;
    // Ten columns instead of 48 keep the expected padding short enough to read.
    t.imp.ColunasFonteNormal = 10;
    // Six spare columns split evenly, 3 and 3. The bar after the block shows where its padding
    // ends.
    EXPECT_EQ(t.imp.DecodificarTagsFormatacao("<ce>abcd</ce>|"), QByteArray("   abcd   |"));
    EXPECT_EQ(t.imp.DecodificarTagsFormatacao("<ce>abc</ce>|"),
              QByteArray("   abc    |")); // extra blank on the right
    // Twelve characters lose the last two. The right-aligned block below is cut at the same end,
    // so it keeps the start of its text too.
    EXPECT_EQ(t.imp.DecodificarTagsFormatacao("<ce>0123456789AB</ce>"), QByteArray("0123456789"));
    EXPECT_EQ(t.imp.DecodificarTagsFormatacao("<ad>0123456789AB</ad>"), QByteArray("0123456789"));
    // the commands inside the block count in its length
    EXPECT_EQ(t.imp.DecodificarTagsFormatacao("<ae><n>ab</ae>"), hex("1B 21 08") + "ab" + QByteArray(5, ' '));
}

// Settings out of range are clamped, and text that can't be read as a value leaves the setting as
// it was. The printer is shared, so later steps see the values set earlier.
TEST(LinguagemTags, ValoresDeConfiguracao) {
    ImpressoraTeste t;
    // Each value is pulled to its nearest limit: width 20 to 16, type 0 to 1 and error level -5 to
    // 0.
    t.imp.DecodificarTagsFormatacao(
        "<qrcode_largura>20</qrcode_largura><qrcode_tipo>0</qrcode_tipo><qrcode_error>-5</qrcode_error>");
    EXPECT_EQ(t.imp.ConfigQRCode.LarguraModulo(), 16);
    EXPECT_EQ(t.imp.ConfigQRCode.Tipo(), 1);
    EXPECT_EQ(t.imp.ConfigQRCode.ErrorLevel(), 0);
    // The width stays at the 16 from the step above instead of falling to a default or to 0.
    t.imp.DecodificarTagsFormatacao("<qrcode_largura>abc</qrcode_largura>");
    EXPECT_EQ(t.imp.ConfigQRCode.LarguraModulo(), 16);
    t.imp.DecodificarTagsFormatacao("<barra_mostrar>TRUE</barra_mostrar><barra_altura>300</"
                                    "barra_altura><barra_largura>9</barra_largura>");
    EXPECT_TRUE(t.imp.ConfigBarras.MostrarCodigo);
    // The clamped settings show in the command: width 9 went out as 04, height 300 as FF, and the
    // digits are switched on with 02. The single digit is filled with zeros to the seven an EAN-8
    // needs.
    EXPECT_EQ(t.imp.DecodificarTagsFormatacao("<ean8>1</ean8>"),
              hex("1D 77 04 1D 68 FF 1D 48 02 1D 6B 44 07") + "0000001");
    // A word that is neither yes nor no keeps the true set earlier, so the check would mean
    // nothing without that step.
    t.imp.DecodificarTagsFormatacao("<barra_mostrar>talvez</barra_mostrar>");
    EXPECT_TRUE(t.imp.ConfigBarras.MostrarCodigo);
    t.imp.DecodificarTagsFormatacao("<barra_mostrar>0</barra_mostrar><logo_imprimir>x</logo_imprimir>");
    EXPECT_FALSE(t.imp.ConfigBarras.MostrarCodigo);
    EXPECT_FALSE(t.imp.ConfigLogo.IgnorarLogo);
    t.imp.DecodificarTagsFormatacao("<logo_kc1>305</logo_kc1><mp_direcao>x</mp_direcao>");
    // The key code is one byte: 305 is 0x131, of which 0x31 (49) remains.
    EXPECT_EQ(t.imp.ConfigLogo.KeyCode1, 305 & 0xFF);
    EXPECT_EQ(t.imp.ConfigModoPagina.Direcao, TMcPosDirecao::dirEsquerdaParaDireita);
    t.imp.DecodificarTagsFormatacao(
        "<mp_direcao>1</mp_direcao><mp_esquerda>5</mp_esquerda><mp_largura>512</mp_largura>"
        "<mp_espaco>30</mp_espaco>");
    // Direction 1 is sent as 03 and spacing 30 as 1B 33 1E; with no spacing set, the table expects
    // 1B 32. The area follows as left, top, width and height, low byte first: 5 is 05 00 and 512
    // is 00 02, while the unset top and height are 0.
    EXPECT_EQ(t.imp.DecodificarTagsFormatacao("</mp_configurar>"),
              hex("1B 54 03 1B 33 1E 1B 57 05 00 00 00 00 02 00 00"));
}

// The content here is a file path, while the table's "<bmp>" row passes the dots as 0 and 1. A
// missing file must stop the whole print job with an exception.
TEST(LinguagemTags, ImagemBmpAusente) {
    ImpressoraTeste t;
    t.imp.Ativar();
    t.imp.Buffer.Add(QByteArray("<bmp>/nao/existe/logo.bmp</bmp>"));
    try {
        t.imp.Imprimir();
        // Reached when no exception came; without it the test would pass in that case.
        FAIL();
    } catch (const EPosPrinterException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Arquivo: /nao/existe/logo.bmp não encontrado"));
    }
    // The error must come before the first byte is sent, so no partial receipt reaches the
    // printer.
    EXPECT_TRUE(t.enviado.isEmpty());
}

// The tag decides the clean-up: EAN keeps digits and cuts to 12 or 7, leaving out the check digit;
// interleaved codes get a leading zero when the count is odd, so 12345 becomes 012345; code128
// stops at 255, the most its length byte can hold.
TEST(LinguagemTags, AjustarCodBarras) {
    EXPECT_EQ(TMcPosPrinter::AjustarCodBarras("789-12345-6789-0123", "<ean13>"), QByteArray("789123456789"));
    EXPECT_EQ(TMcPosPrinter::AjustarCodBarras("12 345", "<inter>"), QByteArray("012345"));
    EXPECT_EQ(TMcPosPrinter::AjustarCodBarras(QByteArray(300, 'x'), "<code128>").size(), 255);
    EXPECT_EQ(TMcPosPrinter::AjustarCodBarras("12345678", "<ean8>"), QByteArray("1234567"));
}

// The checks name fixed positions, so the order of registration is part of what is tested. A tag
// added in the middle moves the indexes 56 and 77 and changes the counts.
TEST(LinguagemTags, AjudaDasTags) {
    TMcPosPrinter imp;
    const TMcTags& tags = imp.TagProcessor().Tags();
    // ASSERT ends the test here, because with a shorter list the index 77 below would be out of
    // range.
    ASSERT_EQ(tags.Count(), 78);
    EXPECT_EQ(tags[0]->Nome(), QByteArray("<e>"));
    EXPECT_EQ(tags[0]->Ajuda, QStringLiteral("Liga Expandido"));
    EXPECT_EQ(tags[77]->Nome(), QByteArray("<ignorar_tags>"));
    EXPECT_TRUE(tags[77]->EhBloco);
    // "<qrcode>" is registered twice; lookup finds the first
    EXPECT_EQ(tags.AcharTag("<qrcode>")->Ajuda, QStringLiteral("Cod.Barras QrCode"));
    EXPECT_EQ(tags[56]->Nome(), QByteArray("<qrcode>"));
    EXPECT_EQ(tags[56]->Ajuda, QStringLiteral("Imprime QRCode de acordo com \"ConfigQRCode\""));
    EXPECT_FALSE(tags.AcharTag("<mp>")->EhBloco);
    EXPECT_TRUE(tags.AcharTag("<mp_pos>")->EhBloco);
    int blocos = 0;
    // EhBloco adds 1 for a block tag and 0 for a single one; the expected sum is 78 - 33 - 4 = 41.
    for (int i = 0; i < tags.Count(); ++i)
        blocos += tags[i]->EhBloco;
    EXPECT_EQ(blocos,
              78 - 33 -
                  4); // 33 single tags up to </reset>, and <mp>, </mp>, </mp_imprimir>, </mp_configurar>
}

// Data that reaches a receipt (a product or client name) prints as written and never acts as a tag.
TEST(LinguagemTags, TextoDeDadosNaoViraComando) {
    testsupport::TempDir dir;
    // The file exists, so a "<bmp>" wrongly taken as a command would find it rather than fail as
    // missing.
    testsupport::writeFile(dir.file("segredo.bmp"), "BM nao deve ser lido");
    ImpressoraTeste t;
    t.imp.Ativar();
    const QByteArray produto = McPosTextoSemTags(QByteArray("Caneta </abre_gaveta><corte_total>"));
    const QByteArray cliente = McPosTextoSemTags(("<bmp>" + dir.file("segredo.bmp") + "</bmp> <N>").toUtf8());
    // The product sits inside real tags, so its own tags must stay plain text while the content of
    // the "<ce>" block is decoded.
    t.imp.Buffer.Add("<ce><n>" + produto + "</n></ce>");
    t.imp.Buffer.Add("Cliente: " + cliente);
    t.imp.Buffer.Add(QByteArray("</abre_gaveta>")); // the program's own tag keeps working
    t.imp.Imprimir();
    const QByteArray gaveta = hex("1B 70 00 32 C8");
    // Exactly one drawer command, the program's own; a second would come from the product name.
    EXPECT_EQ(t.enviado.count(gaveta), 1);
    EXPECT_TRUE(t.enviado.endsWith(gaveta));
    EXPECT_TRUE(t.enviado.contains("Caneta </abre_gaveta><corte_total>"));
    EXPECT_TRUE(t.enviado.contains(("Cliente: <bmp>" + dir.file("segredo.bmp") + "</bmp> <N>").toUtf8()));
    EXPECT_EQ(McPosTextoSemTags(QStringLiteral("sem tags")), QStringLiteral("sem tags"));
}

// Tags a user can type (a note, a product name) in bulk and unclosed must not stall the checkout.
TEST(LinguagemTags, BlocosSemFechamentoEmMassa) {
    ImpressoraTeste t;
    auto vezes = [](const QByteArray& pedaco, int n) {
        QByteArray r;
        for (int i = 0; i < n; ++i)
            r += pedaco;
        return r;
    };
    // Unclosed tags vanish, so the second text leaves "xx" with 46 blanks before it, and the third
    // is cut to 48 of its 20000 letters. In the last, the first "</ae>" and "</ce>" close the
    // outer pair as a blank line of 48, and the other 19999 pairs act as single alignment
    // commands.
    const struct {
        QByteArray texto;
        QByteArray esperado;
    } casos[] = {
        {vezes("<ad>", 40000), {}},
        {vezes("<ad><ae><ce><ean13><qrcode>x", 2) + "</ad>", QByteArray(46, ' ') + "xx"},
        {vezes("<ad><ae><ce><ean13><qrcode>x", 20000) + "</ad>", QByteArray(48, 'x')},
        {vezes("<ce><ae>", 20000) + vezes("</ae></ce>", 20000),
         QByteArray(48, ' ') + hex("1B 61 00 1B 61 01").repeated(19999)},
    };
    for (const auto& c : casos) {
        // The counter runs on across calls on this shared printer, so only the difference belongs
        // to this text.
        const qint64 antes = t.imp.TagProcessor().BytesExaminados();
        const qint64 inicio = TempoCpuMs();
        EXPECT_EQ(t.imp.DecodificarTagsFormatacao(c.texto), c.esperado) << c.texto.left(40).constData();
        EXPECT_LT(TempoCpuMs() - inicio, 2000); // minutes before, when unclosed blocks rescanned
        // Unlike the time, this count doesn't depend on the machine. The text is examined once and
        // the content of a closed block once more; the last case closes a block within a block,
        // hence 3.
        EXPECT_LE(t.imp.TagProcessor().BytesExaminados() - antes, 3 * c.texto.size());
    }
}

} // namespace
