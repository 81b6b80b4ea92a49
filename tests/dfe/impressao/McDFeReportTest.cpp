// The printer base: its defaults, the PDF folder and name rules, the number formats, and what it
// applies to a report of the engine.
#include "dfe/impressao/McDFeReport.h"
#include "dfe/impressao/DFeReportFortes.h"
#include "platform/core/Excecao.h"
#include "platform/report/Controles.h"
#include "platform/report/MedidorTexto.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace relatorio;

namespace {

// Checks the printer settings object, then the static helpers that carry those settings into a
// report. The first tests use a TMcDFeReport alone and fix its defaults, range limits, path
// splitting and number texts. The later ones pass it with a Relatorio to TDFeReportFortes, which
// both changes the report and returns a value, so both sides are examined. The font and column
// tests compare widths measured with MedidorTexto, and the last test moves times between offsets.
QString pastaApp() {
    return QCoreApplication::applicationDirPath() + u'/';
}

TEST(McDFeReport, DefaultsOfANewPrinter) {
    TMcDFeReport r;
    EXPECT_TRUE(r.MostraPreview);
    EXPECT_TRUE(r.MostraStatus);
    EXPECT_FALSE(r.MostraSetup);
    EXPECT_EQ(r.NumCopias(), 1);
    EXPECT_DOUBLE_EQ(r.MargemSuperior, 8);
    EXPECT_DOUBLE_EQ(r.MargemInferior, 8);
    EXPECT_DOUBLE_EQ(r.MargemEsquerda, 6);
    EXPECT_DOUBLE_EQ(r.MargemDireita, 5.1);
    EXPECT_EQ(r.NovaEscala, 96);
    EXPECT_EQ(r.CasasDecimais.qCom(), 2);
    EXPECT_EQ(r.CasasDecimais.vUnCom(), 2);
    EXPECT_EQ(r.CasasDecimais.Aliquota(), 2);
    EXPECT_FALSE(r.Sistema.isEmpty());
    EXPECT_TRUE(r.ExpandeLogoMarcaConfig.Esticar);
    EXPECT_EQ(r.IndiceNotaAtual, 0);
}

TEST(McDFeReport, PdfFolderAndNameRules) {
    TMcDFeReport r;
    // With nothing set, the folder is "pdf/" under the application's own.
    EXPECT_EQ(r.PathPDF(), pastaApp() + QStringLiteral("pdf/"));

    // A path ending in a file name is split: the blanks around it go, "/notas/" becomes the folder
    // and "x.pdf" the document name.
    r.SetPathPDF(QStringLiteral("  /notas/x.pdf "));
    EXPECT_EQ(r.PathPDF(), QStringLiteral("/notas/"));
    EXPECT_EQ(r.NomeDocumento(), QStringLiteral("x.pdf"));

    // The split works from the name's side too. A folder in the name replaces the one set before,
    // and the missing ".pdf" is added.
    r.SetNomeDocumento(QStringLiteral("/outros/nota"));
    EXPECT_EQ(r.PathPDF(), QStringLiteral("/outros/"));
    EXPECT_EQ(r.NomeDocumento(), QStringLiteral("nota.pdf"));

    // Empty and blank values are ignored, so the earlier folder and name survive instead of
    // falling back to the defaults.
    r.SetPathPDF(QString());
    r.SetNomeDocumento(QStringLiteral("   "));
    EXPECT_EQ(r.PathPDF(), QStringLiteral("/outros/"));
    EXPECT_EQ(r.NomeDocumento(), QStringLiteral("nota.pdf"));

    // The last part has no extension here, so it counts as a folder and gains the closing slash.
    r.SetPathPDF(QStringLiteral("/sem/barra"));
    EXPECT_EQ(r.PathPDF(), QStringLiteral("/sem/barra/"));
}

TEST(McDFeReport, CopiesAndDecimalsAreKeptInRange) {
    TMcDFeReport r;
    r.SetNumCopias(3);
    // A negative count is dropped, not clamped: the 3 stays. Zero is a valid value of its own.
    r.SetNumCopias(-1);
    EXPECT_EQ(r.NumCopias(), 3);
    r.SetNumCopias(0);
    EXPECT_EQ(r.NumCopias(), 0);
    // Decimals, unlike copies, are clamped to the nearest limit: 7 becomes 4 for the quantity, 12
    // becomes 10 for the unit value and -3 becomes 0 for the rate.
    r.CasasDecimais.SetqCom(7);
    r.CasasDecimais.SetvUnCom(12);
    r.CasasDecimais.SetAliquota(-3);
    EXPECT_EQ(r.CasasDecimais.qCom(), 4);
    EXPECT_EQ(r.CasasDecimais.vUnCom(), 10);
    EXPECT_EQ(r.CasasDecimais.Aliquota(), 0);
}

TEST(McDFeReport, NumberFormats) {
    struct Caso {
        const char* nome;
        double valor;
        bool forcar;
        int casas;
        const char* esperado;
    };
    // The flag matters for whole numbers: 3 gives "3" without it and "3,00" with it. A positive
    // fraction is filled to the set decimals either way, so 2.5 gives "2,50". The last row fixes
    // the unforced negative, which keeps only the decimals it has.
    const Caso casos[] = {
        {"integral plain", 3, false, 2, "3"},
        {"integral forced", 3, true, 2, "3,00"},
        {"thousands", 1500.25, true, 2, "1.500,25"},
        {"fraction not forced", 2.5, false, 2, "2,50"},
        {"three decimals", 1.2345, true, 3, "1,235"},
        {"no decimals", 7.6, true, 0, "8"},
        {"negative with fraction", -2.5, false, 2, "-2,5"},
    };
    for (const Caso& c : casos) {
        // A new printer for each row, so one row's decimals cannot leak into the next.
        TMcDFeReport r;
        r.CasasDecimais.SetqCom(c.casas);
        EXPECT_EQ(r.FormatarQuantidade(c.valor, c.forcar), QString::fromUtf8(c.esperado)) << c.nome;
    }
    TMcDFeReport r;
    // In mask mode the text follows the mask, not the decimal count. The mask is written with a
    // point for the decimals, while the result uses the comma.
    r.CasasDecimais.Formato = TDetFormato::tdetMascara;
    r.CasasDecimais.MaskvUnCom = QStringLiteral(",0.000");
    EXPECT_EQ(r.FormatarValorUnitario(1.5), QStringLiteral("1,500"));
    // Back in this mode the decimal count rules again: 4 decimals turn 18 into "18,0000", zeros
    // included.
    r.CasasDecimais.Formato = TDetFormato::tdetInteger;
    r.CasasDecimais.SetAliquota(4);
    EXPECT_EQ(r.FormatarAliquota(18), QStringLiteral("18,0000"));
}

TEST(DFeReportFortes, PrinterOptionsFollowTheSettings) {
    TMcDFeReport r;
    r.Impressora = QStringLiteral("Termica");
    r.SetNumCopias(2);
    r.MostraSetup = true;
    Relatorio rel;
    // Works in two directions: the progress setting is written into the report, while printer,
    // copies and dialog come back in the returned options.
    OpcoesImpressao o = TDFeReportFortes::AjustarReport(rel, r);
    EXPECT_TRUE(rel.mostrarProgresso()) << "the progress window follows MostraStatus";
    EXPECT_EQ(o.impressora, QStringLiteral("Termica"));
    EXPECT_EQ(o.copias, 2);
    EXPECT_FALSE(o.mostrarDialogo) << "no print dialog while the preview is on";
    // MostraSetup has been true since the start, so turning the preview off is what lets the
    // dialog appear in the next call.
    r.MostraPreview = false;
    r.SetNumCopias(0);
    r.MostraStatus = false;
    o = TDFeReportFortes::AjustarReport(rel, r);
    EXPECT_FALSE(rel.mostrarProgresso());
    EXPECT_TRUE(o.mostrarDialogo);
    EXPECT_EQ(o.copias, 0) << "0 copies leave the printer untouched";
    // The printer name was set once, before the first call, and the second call must return none.
    EXPECT_TRUE(o.impressora.isEmpty());

    // Margins need this separate call. The values expected are the defaults of a new printer.
    TDFeReportFortes::AjustarMargem(rel, r);
    EXPECT_DOUBLE_EQ(rel.pagina().margemDireita, 5.1);
    EXPECT_DOUBLE_EQ(rel.pagina().margemSuperior, 8);
}

TEST(DFeReportFortes, PdfFileNames) {
    TMcDFeReport r;
    Relatorio rel;
    // A bare name is trimmed and placed in the application's folder, not in its "pdf/" subfolder.
    EXPECT_EQ(TDFeReportFortes::AjustarFiltroPDF(rel, r, QStringLiteral(" nota.pdf ")),
              pastaApp() + QStringLiteral("nota.pdf"));
    EXPECT_TRUE(rel.mostrarProgressoPdf()) << "the PDF's progress window follows MostraStatus";
    r.MostraStatus = false;
    // Leaving the name out is allowed and still applies the progress setting, whereas the blank
    // name passed below raises.
    TDFeReportFortes::AjustarFiltroPDF(rel, r);
    EXPECT_FALSE(rel.mostrarProgressoPdf()) << "a stream's PDF too";
    try {
        TDFeReportFortes::AjustarFiltroPDF(rel, r, QStringLiteral("  "));
        // FAIL records the failure and returns from the test without throwing, so the catch below
        // cannot swallow it.
        FAIL() << "an empty name must raise";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Erro ao gerar PDF. Arquivo não informado"));
    }
    QTemporaryDir tmp;
    // Neither a nor a/b exists yet. Both must be created by the call, and a full path comes back
    // unchanged.
    const QString arquivo = tmp.filePath(QStringLiteral("a/b/nota.pdf"));
    EXPECT_EQ(TDFeReportFortes::AjustarFiltroPDF(rel, r, arquivo), arquivo);
    EXPECT_TRUE(QDir(tmp.filePath(QStringLiteral("a/b"))).exists());
    // A folder under a file cannot be made.
    QFile bloqueio(tmp.filePath(QStringLiteral("arquivo")));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    try {
        // "arquivo" is a regular file, so "arquivo/x" cannot be created beneath it.
        TDFeReportFortes::AjustarFiltroPDF(rel, r, tmp.filePath(QStringLiteral("arquivo/x/nota.pdf")));
        FAIL() << "an impossible folder must raise";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Erro ao gerar PDF. Diretório: "))) << e.what();
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral(" não pode ser criado")));
    }
}

TEST(DFeReportFortes, LogoFromFileOrDataAndItsPlacement) {
    QTemporaryDir tmp;
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString arquivo = tmp.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(img.save(arquivo));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();

    Imagem imagem(QStringLiteral("imgLogo"));
    EXPECT_TRUE(TDFeReportFortes::CarregarLogo(imagem, arquivo));
    EXPECT_FALSE(imagem.vazia());
    // The same parameter accepts a file path or the image itself in Base64.
    EXPECT_TRUE(TDFeReportFortes::CarregarLogo(imagem, QString::fromLatin1(bytes.toBase64())));
    EXPECT_FALSE(TDFeReportFortes::CarregarLogo(imagem, QStringLiteral("não é uma imagem")));
    // A failed load also empties the image, so the logo loaded before does not remain.
    EXPECT_TRUE(imagem.vazia());
    EXPECT_FALSE(TDFeReportFortes::CarregarLogo(imagem, QStringLiteral("  ")));

    imagem.setGeometria(5, 6, 70, 40);
    TExpandeLogoMarcaConfig config;
    TDFeReportFortes::AjustarLogo(imagem, config);
    EXPECT_EQ(imagem.geometria(), QRectF(5, 6, 70, 40)) << "all four 0: the layout's place stays";
    config.Largura = 100;
    config.Dimensionar = true;
    TDFeReportFortes::AjustarLogo(imagem, config);
    // One value other than 0 is enough for all four to apply, zeros included: the old 5, 6 and 40
    // become 0 and only the width is 100.
    EXPECT_EQ(imagem.geometria(), QRectF(0, 0, 100, 0));
    EXPECT_TRUE(imagem.proporcional());
}

TEST(DFeReportFortes, FontShrinksUntilTheTextFitsButNotBelowTheMinimum) {
    Memo memo(QStringLiteral("lURLConsulta"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(9);
    memo.setFonte(f);
    memo.setLargura(200);
    memo.setTexto(QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta"));
    TDFeReportFortes::ReduzirFonteAteCaber(memo, 5);
    const int tamanho = memo.fonte().pointSize();
    EXPECT_LT(tamanho, 9);
    EXPECT_LE(MedidorTexto::largura(memo.texto(), memo.fonte()), 200);
    QFont maior = memo.fonte();
    maior.setPointSize(tamanho + 1);
    EXPECT_GT(MedidorTexto::largura(memo.texto(), maior), 200) << "the largest size that fits";

    // The first reduction left a smaller font in the memo, so it is reset to 9 points to start
    // again.
    memo.setFonte(f);
    memo.setLargura(20);
    // A width of 20 is far too narrow for this address, so the minimum has to end the reduction.
    TDFeReportFortes::ReduzirFonteAteCaber(memo, 5);
    EXPECT_EQ(memo.fonte().pointSize(), 5);
}

TEST(DFeReportFortes, ColumnsSpreadToTheWidestTextBelowTheWidth) {
    QFont f(QStringLiteral("Lucida Console"));
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(7);
    const QString texto = QStringLiteral("#|Cód|Descrição|Qtd|Un|Vl Unit.|Vl Total");
    for (int largura : {60, 150, 250, 400}) {
        const QString r = TDFeReportFortes::PreencherColunas(texto, largura, f);
        EXPECT_FALSE(r.contains(u'|'));
        // Each bar gives way to at least one blank, so the text never gets shorter.
        EXPECT_GE(r.size(), texto.size());
        // When the width is too small even for single blanks, the text comes back at its original
        // length and may exceed the width.
        if (r.size() > texto.size()) {
            EXPECT_LT(MedidorTexto::largura(r, f), largura) << largura;
        }
        // One character more would reach the width, which proves that the result is the longest
        // that stays below it.
        EXPECT_GE(MedidorTexto::largura(TDFeReportFortes::DistribuirColunas(texto, r.size() + 1), f), largura)
            << largura;
    }
    // Three letters in 9 places leave 6 blanks, 3 for each gap. In 8 places there are 5, and the
    // odd one goes to the first gap.
    EXPECT_EQ(TDFeReportFortes::DistribuirColunas(QStringLiteral("a|b|c"), 9), QStringLiteral("a   b   c"));
    EXPECT_EQ(TDFeReportFortes::DistribuirColunas(QStringLiteral("a|b|c"), 8), QStringLiteral("a   b  c"));
}

// Every time of a print on the emission's clock: the offset each moment was read with moves it there;
// two empty offsets are the same clock, a zero date stays zero.
TEST(McDFeReport, TimesOnTheEmissionsClock) {
    const auto em = [](int h, int m, int s) {
        return QDateTimeToDateTime(QDateTime(QDate(2026, 3, 10), QTime(h, m, s)));
    };
    const TDateTime emissao = em(21, 55, 23);
    struct Caso {
        TDateTime valor;
        const char* offset;
        const char* offsetEmissao;
        TDateTime esperado;
    };
    // The shift is the emission's offset minus the value's own: from -03:00 to +00:00 adds three
    // hours, 18:55:37 to 21:55:37, and from -04:00 to -03:00 adds one.
    const Caso casos[] = {
        {em(18, 55, 37), "-03:00", "+00:00", em(21, 55, 37)},
        {em(21, 55, 37), "+00:00", "-03:00", em(18, 55, 37)},
        {em(17, 55, 37), "-04:00", "-03:00", em(18, 55, 37)},
        {em(18, 55, 37), "-03:00", "-03:00", em(18, 55, 37)},
        {em(18, 55, 37), "", "", em(18, 55, 37)},
        {0, "-03:00", "+00:00", 0},
    };
    for (const Caso& c : casos) {
        const TDateTime r =
            TMcDFeReport::NoFusoDaEmissao(c.valor, QString::fromLatin1(c.offset), emissao,
                                          QString::fromLatin1(c.offsetEmissao), QStringLiteral("SP"));
        // Compared as calendar times, because arithmetic on fractions of a day can differ in the
        // last bits.
        EXPECT_EQ(DateTimeToQDateTime(r), DateTimeToQDateTime(c.esperado))
            << c.offset << " " << c.offsetEmissao;
    }
}

} // namespace
