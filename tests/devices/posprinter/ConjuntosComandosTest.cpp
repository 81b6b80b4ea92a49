// The command sets of the other printer families: one table of golden bytes per class, the status and
// information reads against a printer played on a pseudo-terminal, and a whole receipt per model kept
// under test-artifacts (escpos/ for the ESC/POS families, printer/<model>/ for the others).
#include "devices/posprinter/McEscBematech.h"
#include "devices/posprinter/McEscDaruma.h"
#include "devices/posprinter/McEscPosDerivados.h"
#include "tests/devices/posprinter/ImpressoraPty.h"
#include "tests/devices/posprinter/ImpressoraTeste.h"

#include <gtest/gtest.h>

#include <QDir>

#include <functional>

namespace {

using M = TMcPosPrinterModelo;
using F = TMcPosTipoFonte;
using S = TMcPosTipoStatus;

// One row of a golden-byte table. The operation runs against a printer and its result is compared
// with the expected bytes; the name is used only to label a failure.
struct CasoBytes {
    const char* nome;
    // Takes the printer by reference, so a row can change settings such as Alinhamento before it
    // asks for the bytes, and it returns the bytes instead of sending them.
    std::function<QByteArray(TMcPosPrinter&)> operacao;
    QByteArray esperado;
};

// Runs a class's table, each case on a fresh printer of that model.
void conferir(M modelo, const std::vector<CasoBytes>& casos) {
    for (const CasoBytes& c : casos) {
        // Built inside the loop because many operations leave settings behind in the printer. In
        // the Diebold table one row sets Alinhamento to 1 and the next expects the left-aligned
        // byte 30; a shared printer would give it 31.
        ImpressoraTeste t(modelo);
        // Both sides become spaced hex, so a mismatch prints as readable bytes. EXPECT lets the
        // remaining rows run after a failure.
        EXPECT_EQ(c.operacao(t.imp).toHex(' '), c.esperado.toHex(' '))
            << NomeModelo(modelo).toStdString() << ": " << c.nome;
    }
}

// The message an operation raises, empty when it does not.
QString erroDe(const std::function<void()>& f) {
    // Catches nothing but Exception: any other type leaves this helper and fails the test through
    // the framework. An empty result means that nothing was raised, so a comparison with a message
    // also fails when the operation succeeds.
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

// Returns a reference to the command set behind the printer, so tests can change or inspect it in
// place, or cast it to a concrete class as the Daruma and receipt tests do.
TMcPosPrinterClass& set(TMcPosPrinter& p) {
    return p.PosPrinterClass();
}

// The pointer to member picks which field of the command table to read, so one helper serves them
// all. A row that expects {} states that the model has no such command.
QByteArray campo(TMcPosPrinter& p, QByteArray TMcPosComandos::*c) {
    return set(p).Cmd.*c;
}

// Stores the three settings in the printer and then builds the command. They remain set
// afterwards, which lets the long Daruma QR row read the module width back from the printer.
QByteArray qr(TMcPosPrinter& p, int tipo, int modulo, int nivel, const QByteArray& dados) {
    p.ConfigQRCode.SetTipo(tipo);
    p.ConfigQRCode.SetLarguraModulo(modulo);
    p.ConfigQRCode.SetErrorLevel(nivel);
    return set(p).ComandoQrCode(dados);
}

// The key codes go in unconverted, so the character '1' (49) and the number 1 are different
// inputs. Some sets accept digits, others want the raw pair 1 and 0, and the rows cover both.
QByteArray logo(TMcPosPrinter& p, uint8_t k1, uint8_t k2, uint8_t fx = 1, uint8_t fy = 1) {
    p.ConfigLogo = {false, k1, k2, fx, fy};
    return set(p).ComandoLogo();
}

// The styles already on are loaded first, because sets that use ESC ! send one byte holding
// several styles at once: turning one on or off has to repeat the others, or the printer would
// drop them.
QByteArray fonte(TMcPosPrinter& p, TMcPosFonte atual, F tipo, bool ligar) {
    p.FonteStatus = atual;
    return set(p).ComandoFonte(tipo, ligar);
}

// Mind the order: the parameters are on, off, inverted, while the structure is filled with
// inverted first.
QByteArray gaveta(TMcPosPrinter& p, int num, uint8_t on, uint8_t off, bool invertido = false) {
    p.ConfigGaveta = {invertido, on, off};
    return set(p).ComandoGaveta(num);
}

// Height and width default to 0, which the command set replaces with its own defaults: the rows
// that pass neither expect width 02 and height 32 hex (50).
QByteArray barras(TMcPosPrinter& p, const QByteArray& tag, const QByteArray& codigo, int altura = 0,
                  int largura = 0, bool mostrar = false) {
    p.ConfigBarras = {mostrar, altura, largura, 0};
    return set(p).ComandoCodBarras(tag, codigo);
}

// A 8 x 1 image with every dot set: one slice, one byte per column (an image shorter than a slice).
// One dot tall, eight wide: ESC * 33 announces 8 columns of 3 bytes, and each column sends its 3 (the dot on
// top).
const QByteArray kFatia = hex("1B 2A 21 08 00") + hex("80 00 00").repeated(8);

// The logo rows read the two key codes as decimal digits: '1','5' is 15 and is capped at 9,
// '0','3' is 3, and two spaces give 0. The code128c row expects the plain digits with length 04
// and no subset prefix in front of them.
TEST(ConjuntosComandos, Diebold) {
    conferir(
        M::ppEscDiebold,
        {{"DesligaExpandido", [](auto& p) { return campo(p, &TMcPosComandos::DesligaExpandido); },
          hex("1B 21 00")},
         {"LigaItalico", [](auto& p) { return campo(p, &TMcPosComandos::LigaItalico); }, hex("1B 34")},
         {"DesligaItalico", [](auto& p) { return campo(p, &TMcPosComandos::DesligaItalico); }, hex("1B 35")},
         {"QR centrado",
          [](auto& p) {
              // Alignment travels inside this model's QR command: the eighth byte is 31 when
              // centred and 30 at the left, which the next row picks out with mid(7, 1). Further
              // on, the length 05 00 is the 2 data bytes plus 3 bytes of parameters.
              p.Alinhamento = 1;
              return qr(p, 2, 4, 1, "AB");
          },
          hex("1B 28 6B 03 00 31 42 31 1B 28 6B 03 00 31 43 04 1B 28 6B 03 00 31 45 31 "
              "1B 28 6B 05 00 31 50 30 41 42 1B 28 6B 03 00 31 51 30")},
         {"QR a esquerda", [](auto& p) { return qr(p, 2, 4, 1, "AB").mid(7, 1); }, hex("30")},
         {"logo 15 limitado a 9", [](auto& p) { return logo(p, '1', '5'); }, hex("1D 30 39 09")},
         {"logo 03", [](auto& p) { return logo(p, '0', '3'); }, hex("1D 30 39 03")},
         {"logo sem numero", [](auto& p) { return logo(p, 32, 32); }, hex("1D 30 39 00")},
         {"code128c sem subconjunto", [](auto& p) { return barras(p, "<code128c>", "1234"); },
          hex("1D 77 02 1D 68 32 1D 48 00 1D 6B 49 04 31 32 33 34")},
         {"info sem perguntar", [](auto& p) { return set(p).LerInfo(); }, "Fabricante=Diebold\r\n"}});
    // A separate printer for checks that are not byte strings. The tag list and the command
    // builders are independent: <code128c> is listed as unsupported here, yet the row above calls
    // the builder directly and still gets a barcode.
    ImpressoraTeste t(M::ppEscDiebold);
    EXPECT_TRUE(set(t.imp).TagsNaoSuportadas.contains("<code128c>"));
    EXPECT_FALSE(set(t.imp).TagsNaoSuportadas.contains("<i>"));
    EXPECT_TRUE(t.envios.isEmpty());
}

// The QR command starts with blocks of 8 bytes, so offset 7 is the type and offset 15 the module
// width. Type 2 is sent as 00 and type 1 as 01; a module of 1 is raised to 02, while 5 goes out
// unchanged.
TEST(ConjuntosComandos, CustomPos) {
    conferir(
        M::ppCustomPos,
        {{"CorteTotal", [](auto& p) { return campo(p, &TMcPosComandos::CorteTotal); }, hex("1B 69")},
         {"CorteParcial", [](auto& p) { return campo(p, &TMcPosComandos::CorteParcial); }, hex("1B 6D")},
         {"sem Beep", [](auto& p) { return campo(p, &TMcPosComandos::Beep); }, {}},
         {"sem condensado", [](auto& p) { return campo(p, &TMcPosComandos::LigaCondensado); }, {}},
         {"sem modo pagina", [](auto& p) { return campo(p, &TMcPosComandos::LigaModoPagina); }, {}},
         {"QR", [](auto& p) { return qr(p, 2, 1, 3, "AB"); },
          hex("1D 28 6B 03 00 31 41 00 1D 28 6B 03 00 31 42 02 1D 28 6B 03 00 31 45 03 "
              "1D 28 6B 05 00 31 50 31 41 42 1D 28 6B 03 00 31 51 31")},
         {"QR modelo 1",
          [](auto& p) { return qr(p, 1, 5, 0, "A").mid(7, 1) + qr(p, 1, 5, 0, "A").mid(15, 1); },
          hex("01 05")},
         {"italico", [](auto& p) { return fonte(p, {}, F::ftItalico, true); }, hex("1B 21 40")},
         {"condensado com negrito e invertido",
          [](auto& p) {
              // Condensed (01) is added to the bold already on (08), giving 09. Inverted has no
              // bit in that byte, so it is sent again as its own command, 1D 42 01.
              return fonte(p, {F::ftNegrito, F::ftInvertido}, F::ftCondensado, true);
          },
          hex("1B 21 09 1D 42 01")},
         {"fonte B como Epson", [](auto& p) { return fonte(p, {}, F::ftFonteB, true); }, hex("1B 4D 01")},
         {"modo pagina vazio", [](auto& p) { return set(p).ComandoConfiguraModoPagina(); }, {}},
         {"imagem em colunas", [](auto& p) { return set(p).ComandoImprimirImagemRasterStr(hex("FF"), 8, 1); },
          hex("1B 33 10") + kFatia + hex("0A 1B 32")},
         {"logo legado", [](auto& p) { return logo(p, 1, 0); }, hex("1C 70 01 00")}});
    // Operations that must raise are checked outside the table, since conferir does not catch: an
    // exception from one row would end the test and skip the rows after it.
    ImpressoraTeste t(M::ppCustomPos);
    EXPECT_EQ(erroDe([&] { logo(t.imp, 'A', 'B'); }), "Custom apenas aceitas KeyCode1=1, KeyCode2=0");
    EXPECT_EQ(erroDe([&] { set(t.imp).ComandoGravarLogoRasterStr(hex("FF"), 8, 1); }),
              "Comando GravarLogoRasterStr ainda não suportado na CustomPos");
    EXPECT_EQ(erroDe([&] { set(t.imp).ComandoApagarLogo(); }),
              "Comando ApagarLogo ainda não suportado na CustomPos");
    EXPECT_TRUE(set(t.imp).TagsNaoSuportadas.contains("</beep>"));
    EXPECT_TRUE(set(t.imp).TagsNaoSuportadas.contains("</mp_configurar>"));
    EXPECT_FALSE(set(t.imp).TagsNaoSuportadas.contains("</i>"));
}

// UTF-8 expects just the 1C 2E prefix, with no page selection after it. In the drawer rows the
// fourth byte is the inverted flag, and drawer 2 yields the same third byte as drawer 1. The image
// matches the CustomPos one except for the line feed 0A before 1B 32.
TEST(ConjuntosComandos, Star) {
    conferir(M::ppEscPosStar,
             {{"Beep", [](auto& p) { return campo(p, &TMcPosComandos::Beep); }, hex("1B 1D 07 01 02 05")},
              {"pagina 850", [](auto& p) { return set(p).ComandoPaginaCodigo(TMcPosPaginaCodigo::pc850); },
               hex("1C 2E 1B 74 02")},
              {"pagina UTF8", [](auto& p) { return set(p).ComandoPaginaCodigo(TMcPosPaginaCodigo::pcUTF8); },
               hex("1C 2E")},
              {"gaveta 200", [](auto& p) { return gaveta(p, 1, 50, 200); }, hex("10 14 01 00 06")},
              {"gaveta invertida, numero ignorado", [](auto& p) { return gaveta(p, 2, 50, 62, true); },
               hex("10 14 01 01 02")},
              {"imagem sem avanco de linha",
               [](auto& p) { return set(p).ComandoImprimirImagemRasterStr(hex("FF"), 8, 1); },
               hex("1B 33 10") + kFatia + hex("1B 32")},
              {"QR como Epson", [](auto& p) { return qr(p, 2, 3, 0, "A").left(9); },
               hex("1D 28 6B 04 00 31 41 32 00")}});
}

// In the QR command the level is a letter, 0 giving 4C (L) and 2 giving 51 (Q). A module of 12 is
// capped at 08, and the data length follows low byte first, 02 00 for AB.
TEST(ConjuntosComandos, ZJiang) {
    conferir(M::ppEscZJiang,
             {{"CorteTotal", [](auto& p) { return campo(p, &TMcPosComandos::CorteTotal); }, hex("1D 56 01")},
              {"Beep", [](auto& p) { return campo(p, &TMcPosComandos::Beep); }, hex("1B 42 01 03")},
              {"sem ImprimePagina", [](auto& p) { return campo(p, &TMcPosComandos::ImprimePagina); }, {}},
              {"QR modulo 12 nivel 0", [](auto& p) { return qr(p, 2, 12, 0, "AB"); },
               hex("1B 5A 00 4C 08 02 00 41 42")},
              {"QR nivel 2", [](auto& p) { return qr(p, 2, 3, 2, "A").mid(3, 2); }, hex("51 03")}});
    ImpressoraTeste t(M::ppEscZJiang);
    EXPECT_EQ(erroDe([&] { logo(t.imp, 'A', 'B'); }), "EscZJiang apenas aceitas KeyCode1=1, KeyCode2=0");
    EXPECT_TRUE(set(t.imp).TagsNaoSuportadas.contains("<mp_espaco>"));
}

// Every field of a command table, so two tables compare as a whole.
QByteArrayList campos(const TMcPosComandos& c) {
    // Keep this list in step with TMcPosComandos: a field left out here could differ between two
    // models and the comparison would still pass. The order is free, as both tables go through the
    // same list.
    return {c.Beep,
            c.AlinhadoCentro,
            c.AlinhadoDireita,
            c.AlinhadoEsquerda,
            c.CorteParcial,
            c.DesligaAlturaDupla,
            c.DesligaInvertido,
            c.DesligaModoPagina,
            c.EspacoEntreLinhasPadrao,
            c.ImprimePagina,
            c.LigaAlturaDupla,
            c.LigaInvertido,
            c.FonteNormal,
            c.LigaCondensado,
            c.CorteTotal,
            c.EspacoEntreLinhas,
            c.LigaExpandido,
            c.DesligaCondensado,
            c.DesligaExpandido,
            c.DesligaItalico,
            c.DesligaNegrito,
            c.DesligaSublinhado,
            c.FonteA,
            c.FonteB,
            c.LigaItalico,
            c.LigaModoPagina,
            c.LigaNegrito,
            c.LigaSublinhado,
            c.PuloDeLinha,
            c.PuloDePagina,
            c.Zera};
}

TEST(ConjuntosComandos, GPrinterSoMudaOBeep) {
    ImpressoraTeste g(M::ppEscGPrinter), e(M::ppEscPosEpson);
    EXPECT_EQ(set(g.imp).Cmd.Beep, hex("1B 42 01 03"));
    // A copy by value, so replacing its beep with the Epson one leaves the GPrinter set untouched.
    // After that replacement, a difference in any listed field is an error.
    TMcPosComandos c = set(g.imp).Cmd;
    c.Beep = set(e.imp).Cmd.Beep;
    EXPECT_EQ(campos(c), campos(set(e.imp).Cmd));
    EXPECT_EQ(set(g.imp).TagsNaoSuportadas, set(e.imp).TagsNaoSuportadas);
    EXPECT_EQ(qr(g.imp, 2, 4, 1, "xyz"), qr(e.imp, 2, 4, 1, "xyz"));
}

// The QR level is sent plus one, 3 as 04 and 0 as 01, and a module of 16 is capped at 0E (14).
// Offsets 6 and 7 of the command hold the module and the level.
TEST(ConjuntosComandos, Datecs) {
    conferir(M::ppEscDatecs,
             {{"Beep", [](auto& p) { return campo(p, &TMcPosComandos::Beep); }, hex("07")},
              {"QR nivel 3", [](auto& p) { return qr(p, 2, 16, 3, "AB"); },
               hex("1D 53 00 1D 51 06 0E 04 02 00 41 42")},
              {"QR nivel 0", [](auto& p) { return qr(p, 2, 5, 0, "A").mid(6, 2); }, hex("05 01")}});
    ImpressoraTeste t(M::ppEscDatecs);
    EXPECT_EQ(erroDe([&] { set(t.imp).ComandoApagarLogo(); }),
              "EscDatecs apenas aceitas KeyCode1=1, KeyCode2=0");
}

// Rows that expect {} pin down operations that this model answers with no bytes instead of an
// exception. Font B with bold on gives 09, that is 08 for bold plus 01.
TEST(ConjuntosComandos, Sunmi) {
    conferir(M::ppEscSunmi,
             {{"Zera", [](auto& p) { return campo(p, &TMcPosComandos::Zera); }, hex("1B 40 1B 4D 00")},
              {"Beep", [](auto& p) { return campo(p, &TMcPosComandos::Beep); }, hex("1B 1D 07 31 02 05")},
              {"sem condensado", [](auto& p) { return campo(p, &TMcPosComandos::DesligaCondensado); }, {}},
              {"QR", [](auto& p) { return qr(p, 1, 6, 2, "AB"); },
               hex("1D 28 6B 04 00 31 41 00 00 1D 28 6B 03 00 31 43 06 1D 28 6B 03 00 31 45 32 "
                   "1D 28 6B 05 00 31 50 30 41 42 1D 28 6B 03 00 31 51 30")},
              {"pagina 1252", [](auto& p) { return set(p).ComandoPaginaCodigo(TMcPosPaginaCodigo::pc1252); },
               hex("1C 2E 1B 74 10")},
              {"fonte B e o bit 0", [](auto& p) { return fonte(p, {F::ftNegrito}, F::ftFonteB, true); },
               hex("1B 21 09")},
              {"italico desligado",
               [](auto& p) {
                   // Italic is in the current styles but is the one being turned off, so it must
                   // vanish from the byte while expanded keeps its bit, 20.
                   return fonte(p, {F::ftItalico, F::ftExpandido}, F::ftItalico, false);
               },
               hex("1B 21 20")},
              {"logo vazio", [](auto& p) { return logo(p, 'A', 'B'); }, {}},
              {"gravar logo vazio",
               [](auto& p) { return set(p).ComandoGravarLogoRasterStr(hex("FF"), 8, 1); },
               {}},
              {"imagem sem avanco de linha",
               [](auto& p) { return set(p).ComandoImprimirImagemRasterStr(hex("FF"), 8, 1); },
               hex("1B 33 10") + kFatia + hex("1B 32")}});
    ImpressoraTeste t(M::ppEscSunmi);
    // The logo builders return nothing for this model, so the tags that lead to them have to be
    // listed as unsupported too. The tag is streamed to show which one failed.
    for (const char* tag : {"</logo>", "<logo_kc1>", "<logo_kc2>", "<logo_fatorx>", "<logo_fatory>"})
        EXPECT_TRUE(set(t.imp).TagsNaoSuportadas.contains(tag)) << tag;
}

// In both drawer rows the last byte is the greater of the two times given: C8 (200) from 50 and
// 200, D2 (210) from 210 and 200. In the logo rows the digits '4','2' become 2A (42), letters fall
// back to 01, and the final byte adds 1 for double width and 2 for double height.
TEST(ConjuntosComandos, Bematech) {
    conferir(
        M::ppEscBematech,
        {{"FonteNormal", [](auto& p) { return campo(p, &TMcPosComandos::FonteNormal); },
          hex("1B 21 00 1B 48 1B 35")},
         {"FonteB", [](auto& p) { return campo(p, &TMcPosComandos::FonteB); }, hex("1B 0F")},
         {"CorteTotal", [](auto& p) { return campo(p, &TMcPosComandos::CorteTotal); }, hex("1B 77")},
         {"Beep", [](auto& p) { return campo(p, &TMcPosComandos::Beep); }, hex("1B 28 41 04 00 01 02 01 00")},
         {"negrito", [](auto& p) { return fonte(p, {}, F::ftNegrito, true); }, hex("1B 45")},
         {"QR", [](auto& p) { return qr(p, 2, 4, 2, "AB"); }, hex("1D 6B 51 02 08 00 01 02 00 41 42")},
         {"pagina 1252", [](auto& p) { return set(p).ComandoPaginaCodigo(TMcPosPaginaCodigo::pc1252); }, {}},
         {"pagina UTF8", [](auto& p) { return set(p).ComandoPaginaCodigo(TMcPosPaginaCodigo::pcUTF8); },
          hex("1B 74 08")},
         {"pagina 437", [](auto& p) { return set(p).ComandoPaginaCodigo(TMcPosPaginaCodigo::pc437); },
          hex("1B 74 03")},
         {"gaveta 2", [](auto& p) { return gaveta(p, 2, 50, 200); }, hex("1B 80 C8")},
         {"gaveta 1", [](auto& p) { return gaveta(p, 1, 210, 200); }, hex("1B 76 D2")},
         {"inicializa", [](auto& p) { return set(p).ComandoInicializa(); },
          hex("1B 32 1B 74 02 1D F9 20 00")},
         {"code128c sem subconjunto", [](auto& p) { return barras(p, "<code128c>", "1234"); },
          hex("1D 77 02 1D 68 32 1D 48 00 1D 6B 49 04 31 32 33 34")},
         {"logo 42", [](auto& p) { return logo(p, '4', '2'); }, hex("1C 70 2A 00")},
         {"logo 4", [](auto& p) { return logo(p, '4', 0, 2, 2); }, hex("1C 70 04 03")},
         {"logo sem numero", [](auto& p) { return logo(p, 'A', 'B', 2, 1); }, hex("1C 70 01 01")},
         {"gravar logo 1",
          [](auto& p) {
              // Recording wants the number 1, not the character. The size 08 00 01 00 calls for 8
              // x 1 x 8 = 64 data bytes: eight columns of 80, then 56 zero bytes.
              p.ConfigLogo = {false, 1, 0, 1, 1};
              return set(p).ComandoGravarLogoRasterStr(hex("FF"), 8, 1);
          },
          hex("1C 71 01 08 00 01 00") + hex("80").repeated(8) + QByteArray(56, '\0')}});
    ImpressoraTeste t(M::ppEscBematech);
    // The character '1' is 49, so recording refuses it, although printing a logo with this model
    // does accept digit characters.
    t.imp.ConfigLogo = {false, '1', 0, 1, 1};
    EXPECT_EQ(erroDe([&] { set(t.imp).ComandoGravarLogoRasterStr(hex("FF"), 8, 1); }),
              "Bematech apenas aceitas KeyCode1=1, KeyCode2=0");
    // Compares the whole list, order included, so adding or moving an unsupported tag for this
    // model means changing this line.
    EXPECT_EQ(set(t.imp).TagsNaoSuportadas, (QStringList{"<msi>", "<code128c>", "<mp>"}));
}

// The first command carries the module at offset 3 and the type at offset 5; offset 9, in the
// second command, is the level as a letter, 1 giving 4D (M) and 0 giving 4C (L). The data follows
// the prefix 41 2C and ends with a zero byte.
TEST(ConjuntosComandos, Elgin) {
    conferir(
        M::ppEscVox,
        {{"QR", [](auto& p) { return qr(p, 2, 4, 1, "AB"); },
          hex("1D 6F 00 04 00 02 1D 6B 0B 4D 41 2C 41 42 00")},
         {"QR nivel 0", [](auto& p) { return qr(p, 1, 3, 0, "A").mid(3, 3) + qr(p, 1, 3, 0, "A").mid(9, 1); },
          hex("03 00 01 4C")},
         {"gaveta", [](auto& p) { return gaveta(p, 2, 50, 200); }, hex("1B 76 6E C8")},
         {"herda a Bematech", [](auto& p) { return set(p).ComandoInicializa(); },
          hex("1B 32 1B 74 02 1D F9 20 00")}});
    ImpressoraTeste t(M::ppEscVox);
    EXPECT_EQ(set(t.imp).ModeloStr, "EscElgin");
    // The key code 2 is refused with a message that names Bematech, because this set inherits the
    // check along with the initialisation.
    t.imp.ConfigLogo = {false, 2, 0, 1, 1};
    EXPECT_EQ(erroDe([&] { set(t.imp).ComandoApagarLogo(); }),
              "Bematech apenas aceitas KeyCode1=1, KeyCode2=0");
}

// Where this model has no command, the builder returns nothing or, for the QR code, the bare text,
// so the content still reaches the paper.
TEST(ConjuntosComandos, EpsonP2) {
    conferir(
        M::ppEscEpsonP2,
        {{"Zera", [](auto& p) { return campo(p, &TMcPosComandos::Zera); }, hex("1B 40 0F")},
         {"EspacoEntreLinhas", [](auto& p) { return set(p).ComandoEspacoEntreLinhas(30); }, hex("1B 30 1E")},
         {"FonteNormal", [](auto& p) { return campo(p, &TMcPosComandos::FonteNormal); }, hex("0F")},
         {"expandido", [](auto& p) { return fonte(p, {}, F::ftExpandido, false); }, hex("1B 57 30")},
         {"sem corte", [](auto& p) { return campo(p, &TMcPosComandos::CorteTotal); }, {}},
         {"QR e o texto", [](auto& p) { return set(p).ComandoQrCode("AB"); }, "AB"},
         {"gaveta nada", [](auto& p) { return set(p).ComandoGaveta(1); }, {}}});
    ImpressoraTeste t(M::ppEscEpsonP2);
    for (const char* tag :
         {"<ean8>",     "<ean13>",        "<std>",         "<inter>",  "<code11>",  "<code39>",
          "<code93>",   "<code128>",      "<upca>",        "<upce>",   "<codabar>", "<msi>",
          "<code128a>", "<code128b>",     "<code128c>",    "<qrcode>", "<ad>",      "<ae>",
          "<ce>",       "</abre_gaveta>", "<abre_gaveta>", "</beep>"})
        EXPECT_TRUE(set(t.imp).TagsNaoSuportadas.contains(tag)) << tag;
    // an unsupported block prints its content without the effect
    EXPECT_EQ(t.imp.DecodificarTagsFormatacao("<ce>X</ce><ean13>123</ean13>"), QByteArray("X123"));
}

TEST(ConjuntosComandos, Daruma) {
    // The mode digit is the 31st of the 40 characters after 1B C6; the other 39 are X. The same
    // command is expected at the end of the initialisation.
    const QByteArray config1 = hex("1B C6") + QByteArray(30, 'X') + "1" + QByteArray(9, 'X');
    // Longer than 255 bytes on purpose, so that the length needs its high byte: 300 data bytes
    // plus module and level make 302, sent as 2E 01.
    const QByteArray longo(300, 'q');
    // The barcode rows show both limits: height 30 rises to 32 hex (50) and 250 drops to C8 (200),
    // while width 1 becomes 02 and 9 becomes 05. The byte after the height shows the digits, and a
    // zero ends the data. In the short QR, module 9 is sent as 07.
    conferir(
        M::ppEscDaruma,
        {{"configura", [](auto&) { return TMcEscDaruma::ComandoConfiguraDaruma('1'); }, config1},
         {"FonteNormal", [](auto& p) { return campo(p, &TMcPosComandos::FonteNormal); }, hex("1B 21 00 12")},
         {"centro", [](auto& p) { return campo(p, &TMcPosComandos::AlinhadoCentro); }, hex("1B 6A 01")},
         {"italico", [](auto& p) { return fonte(p, {}, F::ftItalico, true); }, hex("1B 34 01")},
         {"inicializa sem configurar", [](auto& p) { return set(p).ComandoInicializa(); },
          hex("1B 32") + config1},
         {"barras limites baixos", [](auto& p) { return barras(p, "<ean13>", "789", 30, 1, true); },
          hex("1B 62 01 02 32 01 37 38 39 00")},
         {"barras limites altos", [](auto& p) { return barras(p, "<code128c>", "12", 250, 9); },
          hex("1B 62 05 05 C8 00 31 32 00")},
         {"barras padrao", [](auto& p) { return barras(p, "<code11>", "1"); },
          hex("1B 62 0B 02 32 00 31 00")},
         {"upce sem comando", [](auto& p) { return barras(p, "<upce>", "123"); }, "123"},
         {"QR curto", [](auto& p) { return qr(p, 2, 9, 2, "AB"); }, hex("1B 81 04 00 07 51 41 42")},
         {"QR longo",
          [longo](auto& p) {
              // Build the command before reading the width: the bytes carry module 03 as given,
              // yet the setting must read 4 afterwards.
              const QByteArray r = qr(p, 2, 3, 0, longo);
              return r.left(6) + QByteArray::number(p.ConfigQRCode.LarguraModulo());
          },
          hex("1B 81 2E 01 03 4D") + "4"},
         {"gaveta", [](auto& p) { return set(p).ComandoGaveta(2); }, hex("1B 70")},
         {"logo", [](auto& p) { return set(p).ComandoLogo(); }, hex("16 08 16 09")}});
    ImpressoraTeste t(M::ppEscDaruma);
    EXPECT_DOUBLE_EQ(set(t.imp).RazaoColunaFonte.Condensada, 0.8421);
}

// ---- status and information, against a printer on a pseudo-terminal ----

struct CasoLeitura {
    // One printer to play: the model, what it replies, and the status and information text that
    // must come out of those replies.
    M modelo;
    // Keyed by the exact bytes of the query. Leaving a query out plays a printer that stays silent
    // on it, which is how the failure rows are made.
    QMap<QByteArray, QByteArray> respostas;
    TMcPosStatus status;
    QByteArray info;
};

class LeituraPty : public ::testing::TestWithParam<CasoLeitura> {};

// Answers to the Epson status queries of a printer with nothing to report (drawer closed).
QMap<QByteArray, QByteArray> comStatusEpson(QMap<QByteArray, QByteArray> r) {
    // 12 is an answer with just its fixed bits set, and 16 adds bit 2, the drawer signal. The map
    // arrives by value, so the caller's copy is unchanged, and insert replaces an answer already
    // given for the same query.
    r.insert(hex("10 04 01"), hex("16"));
    r.insert(hex("10 04 02"), hex("12"));
    r.insert(hex("10 04 04"), hex("12"));
    return r;
}

TEST_P(LeituraPty, StatusEInformacoes) {
    const CasoLeitura& c = GetParam();
    // Declared before the printer, so it is destroyed after it and the port's other end outlives
    // its user.
    ImpressoraPty pty(c.respostas);
    TMcPosPrinter imp;
    imp.SetModelo(c.modelo);
    imp.SetPorta(pty.caminho);
    imp.Ativar();
    // Bits() turns both sets of flags into plain values, so an extra flag fails the test just as a
    // missing one does.
    EXPECT_EQ(imp.LerStatusImpressora().Bits(), c.status.Bits());
    EXPECT_EQ(QString::fromLatin1(set(imp).LerInfo()), QString::fromLatin1(c.info));
    imp.Desativar();
}

// Some replies are padded on purpose. The Sunmi strings are built one byte longer than their text,
// so they include the closing zero, which must not show in the information; the Datecs serial has
// blanks around it that must go. In Daruma's 1B E5 reply, offset 8 is the cutter, offset 11 the
// column setting and offset 39 the code page.
INSTANTIATE_TEST_SUITE_P(
    Conjuntos, LeituraPty,
    ::testing::Values(
        // Bematech: printing, paper low, drawer closed (bit 4 set), cover closed (bit 7 set); cutter bit
        // clear
        CasoLeitura{M::ppEscBematech,
                    {{hex("1D F8 31"), hex("04 92 00 00 00")},
                     {hex("1D F9 27 00"), QByteArray("MP-4200 TH")},
                     {hex("1D F9 27 03"), QByteArray("010")}},
                    {S::stImprimindo, S::stPoucoPapel},
                    "Modelo=MP-4200 TH\r\nFirmware=010\r\nGuilhotina=1\r\n"},
        // one status byte only: a reading error and nothing else
        CasoLeitura{M::ppEscBematech, {{hex("1D F8 31"), hex("FF")}}, {S::stErroLeitura}, ""},
        // Elgin: online, paper out, drawer open, cover closed, paper low
        CasoLeitura{
            M::ppEscVox, {{hex("05"), hex("1F")}}, {S::stSemPapel, S::stGavetaAberta, S::stPoucoPapel}, ""},
        // Star: near end on the first byte, drawer open on the second
        CasoLeitura{M::ppEscPosStar,
                    {{hex("1D 72 01"), hex("01")}, {hex("1D 72 02"), hex("01")}},
                    {S::stPoucoPapel, S::stGavetaAberta},
                    ""},
        // Daruma: both status bytes, and the identification with 34 columns
        CasoLeitura{M::ppEscDaruma,
                    {{hex("05"), hex("31")},
                     {hex("1D 05"), hex("91")},
                     {hex("1B C7"), QByteArray("1.05\r")},
                     {hex("1B C3"), QByteArray("20001\r")},
                     {hex("1B E5"), QByteArray("xxxxxxxx1xx2") + QByteArray(27, 'y') + "8\r"}},
                    {S::stImprimindo, S::stSemPapel, S::stPoucoPapel, S::stGavetaAberta},
                    "Fabricante=Daruma\r\nFirmware=1.05\r\nModelo=20001\r\nGuilhotina=1\r\nColunas="
                    "34\r\nCodPage=8\r\n"},
        CasoLeitura{M::ppCustomPos,
                    comStatusEpson({{hex("1D 49 03"), QByteArray("1.10")},
                                    {hex("1D 49 01"), hex("8E")},
                                    {hex("1D 49 FF"), hex("02 29")},
                                    {hex("1D 49 02"), hex("02")}}),
                    {},
                    "Fabricante=CUSTOM\r\nFirmware=1.10\r\nModelo=Q3X\r\nGuilhotina=1\r\n"},
        // an unknown first answer is the model, made readable
        CasoLeitura{M::ppCustomPos,
                    comStatusEpson({{hex("1D 49 01"), hex("07")}}),
                    {},
                    "Fabricante=CUSTOM\r\nModelo=[7]\r\n"},
        CasoLeitura{M::ppEscDatecs,
                    comStatusEpson({{hex("1B 5A"), QByteArray("DPP-250               1.2")},
                                    {hex("1B 4E"), QByteArray(" 0042 ")}}),
                    {},
                    "Fabricante=Datecs\r\nFirmware=1.2\r\nModelo=DPP-250\r\nSerial=0042\r\nGuilhotina=0\r\n"},
        CasoLeitura{M::ppEscSunmi,
                    comStatusEpson({{hex("1D 49 41"), QByteArray("1.0", 4)},
                                    {hex("1D 49 42"), QByteArray("SUNMI", 6)},
                                    {hex("1D 49 43"), QByteArray("V2-nT", 6)},
                                    {hex("1D 49 44"), QByteArray("S1", 3)}}),
                    {},
                    "Firmware=1.0\r\nFabricante=SUNMI\r\nModelo=V2-nT\r\nSerial=S1\r\nGuilhotina=1\r\n"},
        // no firmware answer: nothing else is asked
        CasoLeitura{M::ppEscSunmi, comStatusEpson({}), {}, ""},
        // nothing answers: the status queries fail, the information does not ask
        CasoLeitura{M::ppEscDiebold, {}, {S::stErroLeitura}, "Fabricante=Diebold\r\n"}));

// Activation asks the Daruma for its model and columns and then picks the mode, the condensed
// ratio and the column count. Model 20001 gets mode 0, ratio 0.75 and 34 columns; 20000 gets mode
// 1, 0.8421 and 52; with neither answer the result is mode 1, 0.8421 and 48.
TEST(ConjuntosComandos, DarumaConfiguraNaAtivacao) {
    struct Caso {
        QByteArray modelo;
        QByteArray colunas;
        char modo;
        double razao;
        int colunasFinal;
    } casos[] = {{"20001", "2", '0', 0.75, 34}, {"20000", "1", '1', 0.8421, 52}, {"", "", '1', 0.8421, 48}};
    for (const Caso& c : casos) {
        QMap<QByteArray, QByteArray> r{{hex("1B C7"), QByteArray("1.0\r")}};
        // An empty field registers no reply, so the third case tests the fallback for a printer
        // that reports just its firmware.
        if (!c.modelo.isEmpty())
            r.insert(hex("1B C3"), c.modelo + "\r");
        // Eleven characters come first, which puts the column setting at offset 11, where it is
        // read.
        if (!c.colunas.isEmpty())
            r.insert(hex("1B E5"), QByteArray("xxxxxxxx1xx") + c.colunas + "\r");
        ImpressoraPty pty(r);
        TMcPosPrinter imp;
        imp.SetModelo(M::ppEscDaruma);
        imp.SetPorta(pty.caminho);
        imp.Ativar();
        // The cast is unchecked and is valid because the model was set to ppEscDaruma above.
        auto& d = static_cast<TMcEscDaruma&>(set(imp));
        EXPECT_TRUE(d.Configurado);
        EXPECT_DOUBLE_EQ(d.RazaoColunaFonte.Condensada, c.razao);
        EXPECT_EQ(imp.ColunasFonteNormal, c.colunasFinal);
        // The mode command has to be the last thing sent by the activation, hence a comparison
        // with the end of the stream.
        EXPECT_TRUE(pty.esperarFim(TMcEscDaruma::ComandoConfiguraDaruma(c.modo))
                        .endsWith(TMcEscDaruma::ComandoConfiguraDaruma(c.modo)))
            << c.modelo.constData();
        // configured: the initialisation no longer carries the mode command
        EXPECT_EQ(set(imp).ComandoInicializa(), hex("1B 32"));
        imp.Desativar();
    }
    // a file port is not configured: every initialisation carries mode 1
    testsupport::TempDir dir;
    // Declared after the directory, so it is destroyed first, while its file's folder still
    // exists; this printer is not deactivated by hand.
    TMcPosPrinter imp;
    imp.SetModelo(M::ppEscDaruma);
    imp.SetPorta(dir.file("d.prn"));
    imp.Ativar();
    EXPECT_FALSE(static_cast<TMcEscDaruma&>(set(imp)).Configurado);
    imp.Imprimir("x");
    // The file is read with the printer still active, so the bytes must have reached it by the
    // time Imprimir returns.
    EXPECT_TRUE(testsupport::readFile(dir.file("d.prn"))
                    .startsWith(hex("1B 32") + TMcEscDaruma::ComandoConfiguraDaruma('1')));
}

// ---- one receipt per model, kept for inspection ----

TEST(ConjuntosComandos, ReciboDeCadaModelo) {
    // A model is covered only if it is listed here, so a new command set has to be added by hand.
    const M modelos[] = {M::ppEscDiebold,  M::ppCustomPos,  M::ppEscPosStar, M::ppEscZJiang,
                         M::ppEscGPrinter, M::ppEscDatecs,  M::ppEscSunmi,   M::ppEscBematech,
                         M::ppEscVox,      M::ppEscEpsonP2, M::ppEscDaruma};
    // One text serves all these models because an unsupported tag still prints its content: it
    // mixes styles, alignment, a barcode, a QR code and the cut.
    const QByteArray recibo =
        "<ce><e>MERCADO EXEMPLO</e></ce>\n<n>1 Arroz 5kg</n><ad>25,90</ad>\n"
        "<code128>7891234567895</code128>\n<qrcode>https://exemplo.com.br/nfce?p=1</qrcode>\n"
        "</corte_total>";
    for (M m : modelos) {
        testsupport::TempDir dir;
        TMcPosPrinter imp;
        imp.SetModelo(m);
        imp.SetPorta(dir.file("r.prn"));
        imp.Ativar();
        imp.Imprimir(recibo);
        imp.Desativar();
        const QByteArray b = testsupport::readFile(dir.file("r.prn"));
        TMcPosPrinterClass& s = set(imp);
        // Compares the first two bytes alone, for example 1B 32 for Bematech, so this checks that
        // the receipt opens with the initialisation, not its full content.
        EXPECT_TRUE(b.startsWith(s.ComandoInicializa().left(2))) << s.ModeloStr.toStdString();
        EXPECT_TRUE(b.contains("MERCADO EXEMPLO"));
        // Some models, such as the EpsonP2, have no cut command, and searching for an empty string
        // would succeed without proving anything.
        if (!s.Cmd.CorteTotal.isEmpty()) {
            EXPECT_TRUE(b.contains(s.Cmd.CorteTotal)) << s.ModeloStr.toStdString();
        }
        if (!s.TagsNaoSuportadas.contains("<qrcode>")) {
            // The expected command is built after printing, from the printer's current settings,
            // so these must equal the ones in force when the code was printed. Diebold puts the
            // alignment in its command, for instance, so moving the tag inside <ce> could break
            // the match.
            EXPECT_TRUE(b.contains(s.ComandoQrCode("https://exemplo.com.br/nfce?p=1")))
                << s.ModeloStr.toStdString();
        }
        // The pointer form of the cast gives null for a set not derived from TMcEscPosEpson, where
        // the reference form would throw. The result decides how the receipt is stored.
        const bool escpos = dynamic_cast<TMcEscPosEpson*>(&s) != nullptr;
        if (escpos) {
            GuardarRecibo(s.ModeloStr, b);
        } else {
            QFile f(testsupport::artifactsDir(QStringLiteral("printer/") + s.ModeloStr) +
                    QStringLiteral("/recibo.bin"));
            // ASSERT leaves the whole test, so a file that cannot be opened also stops the models
            // after this one. Truncate replaces the receipt of an earlier run.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(b);
        }
    }
}

} // namespace
