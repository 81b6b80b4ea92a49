/*
 * Checks the text side of the report engine: turning numbers, dates and strings into
 * Brazilian-style text, and measuring and wrapping text for a font. A table of mask, value and
 * expected string drives one parameterised test, while the separate tests cover Currency and
 * QVariant input, parsing text back into Currency, and MedidorTexto. The measuring tests compare
 * relations between widths, or a fresh QFontMetricsF, instead of exact pixel figures, so they hold
 * whichever font stands in for the requested one.
 */
#include "platform/report/Formatacao.h"
#include "platform/report/MedidorTexto.h"

#include <QDate>
#include <QFontMetricsF>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

using namespace relatorio;

// One row of the mask table. The strings are plain UTF-8 literals, which the test converts with
// fromUtf8 on both sides before comparing.
struct CasoMascara {
    const char* mascara;
    long double valor;
    const char* esperado;
};

// GoogleTest finds this overload through the argument's namespace and uses it to describe a
// failing row; without it the report would show the struct's raw bytes.
void PrintTo(const CasoMascara& c, std::ostream* os) {
    *os << '"' << c.mascara << "\" " << double(c.valor);
}

class RptMascaras : public ::testing::TestWithParam<CasoMascara> {};

TEST_P(RptMascaras, FormataNoPadraoBrasileiro) {
    const CasoMascara& c = GetParam();
    EXPECT_EQ(FormatarMascara(c.valor, QString::fromUtf8(c.mascara)), QString::fromUtf8(c.esperado))
        << c.mascara;
}

// The rows pin the less obvious rules. A tie rounds away from zero (2.5 gives 3, -2.5 gives -3),
// and a negative that rounds to zero loses its sign (-0.001 gives 0,00). A second section after
// the semicolon replaces the minus with its own marks, so -5 prints (5,00). The mask # prints
// nothing for zero, and an empty mask shows just the decimals the value has.
INSTANTIATE_TEST_SUITE_P(
    Tabela, RptMascaras,
    ::testing::Values(CasoMascara{"#,##0.00", 1234567.891L, "1.234.567,89"},
                      CasoMascara{",0.00", 1500.25L, "1.500,25"}, CasoMascara{"#,##0.0000", 2.5L, "2,5000"},
                      CasoMascara{"000,000,000", 58, "000.000.058"}, CasoMascara{"-,0.00", 3.5L, "-3,50"},
                      CasoMascara{"+,0.00", 0, "+0,00"}, CasoMascara{"R$ #,##0.00", -5, "-R$ 5,00"},
                      CasoMascara{"#,##0.00;(#,##0.00)", -5, "(5,00)"}, CasoMascara{"0", 2.5L, "3"},
                      CasoMascara{"0", -2.5L, "-3"}, CasoMascara{"0.##", 2.5L, "2,5"},
                      CasoMascara{"0.00", -0.001L, "0,00"}, CasoMascara{"#", 0, ""},
                      CasoMascara{"0.00 kg", 1.005L, "1,01 kg"}, CasoMascara{"", 2.5L, "2,5"},
                      CasoMascara{"", 3, "3"}),
    [](const ::testing::TestParamInfo<CasoMascara>& info) { return "caso" + std::to_string(info.index); });

TEST(RptFormatacao, CurrencyIsFormattedFromItsExactValue) {
    // 0.125 is exact in Currency; half away from zero gives 0,13 (a double 0.125 would too, but
    // 1.005 as a double is 1.00499... and the Currency value is not).
    EXPECT_EQ(FormatarMascara(Currency::fromRaw(1250), "0.00"), "0,13");
    // Raw units are ten-thousandths: 10050 is exactly 1.005, a true tie at the third decimal, so
    // it must round up to 1,01.
    EXPECT_EQ(FormatarMascara(Currency::fromRaw(10050), "0.00"), "1,01");
    EXPECT_EQ(FormatarMascara(Currency::fromRaw(-12345678900), "#,##0.00"), "-1.234.567,89");
    // FormatarValor picks the treatment from the type inside the QVariant: Currency and integers
    // follow the mask, a date without a mask prints as dd/mm/yyyy, text passes through with the
    // numeric mask ignored, and an invalid QVariant gives an empty string.
    EXPECT_EQ(FormatarValor(QVariant::fromValue(Currency::fromRaw(15000)), "#,##0.00"), "1,50");
    EXPECT_EQ(FormatarValor(QVariant(7), "#,##0.00"), "7,00");
    EXPECT_EQ(FormatarValor(QVariant(QDate(2026, 3, 9)), {}), "09/03/2026");
    EXPECT_EQ(FormatarValor(QVariant(QStringLiteral("texto")), "#,##0.00"), "texto");
    EXPECT_EQ(FormatarValor(QVariant(), "#,##0.00"), "");
    Currency c;
    // Parsing takes the Brazilian separators, a dot for thousands and a comma for decimals:
    // 1.234,56 becomes raw 12345600. Text that is no number is reported through the false result.
    EXPECT_TRUE(ValorComoCurrency(QVariant(QStringLiteral("1.234,56")), c));
    EXPECT_EQ(c, Currency::fromRaw(12345600));
    EXPECT_FALSE(ValorComoCurrency(QVariant(QStringLiteral("abc")), c));
}

TEST(RptMedidorTexto, MeasuresAndWrapsWithinTheWidth) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(10);
    const double curto = MedidorTexto::largura(QStringLiteral("abc"), f);
    const double longo = MedidorTexto::largura(QStringLiteral("abcabc"), f);
    EXPECT_GT(curto, 10);
    // Twice the text should take about twice the width; the pixel of tolerance leaves room for
    // rounding and for spacing where the two halves meet.
    EXPECT_NEAR(longo, 2 * curto, 1.0);
    QFont maior = f;
    maior.setPointSize(20);
    // Doubling the point size must double the width, within five per cent. A measurer that ignored
    // the size, or reused the 10 pt result, would return half of what is expected here.
    EXPECT_NEAR(MedidorTexto::largura(QStringLiteral("abc"), maior), 2 * curto, 0.05 * 2 * curto);
    // 10 pt at 96 dpi is about 13.3 px: a line is a little taller.
    EXPECT_GT(MedidorTexto::alturaLinha(f), 13);
    EXPECT_LT(MedidorTexto::alturaLinha(f), 20);

    // A fixed-pitch design font stays fixed-pitch where it is not installed.
    QFont console(QStringLiteral("Lucida Console"));
    console.setPointSize(7);
    // The narrowest and the widest letters must come out equally wide, which a proportional
    // substitute font would not give.
    EXPECT_DOUBLE_EQ(MedidorTexto::largura(QStringLiteral("iiii"), console),
                     MedidorTexto::largura(QStringLiteral("WWWW"), console));

    // The CR LF pair is an explicit break, so "fim" has to end up alone on the last line however
    // the first sentence wraps at 120 px.
    const QString texto =
        QStringLiteral("uma frase bem comprida que precisa quebrar em varias linhas\r\nfim");
    const QStringList linhas = MedidorTexto::quebrarLinhas(texto, f, 120, true);
    ASSERT_GT(linhas.size(), 3);
    EXPECT_EQ(linhas.last(), "fim");
    for (const QString& l : linhas)
        EXPECT_LE(MedidorTexto::largura(l, f), 120.0) << l.toStdString();
    // Joining the lines with blanks and collapsing repeated ones must give the sentence back,
    // which shows that wrapping neither drops, repeats nor reorders a word.
    EXPECT_EQ(linhas.join(u' ').simplified(), QString(texto).replace("\r\n", " ").simplified());
    // Without word wrap only the explicit breaks count; a word wider than the line is cut.
    EXPECT_EQ(MedidorTexto::quebrarLinhas(texto, f, 120, false).size(), 2);
    // Forty letters without a blank leave no place to wrap, so the word is cut at the 100 px
    // width. Joining the pieces with nothing between them must return all forty.
    const QStringList cortada = MedidorTexto::quebrarLinhas(QString(40, u'W'), f, 100, true);
    EXPECT_GT(cortada.size(), 1);
    EXPECT_EQ(cortada.join(QString()), QString(40, u'W'));
}

// Measures are kept per font: fonts that differ in one attribute only must never share them, whatever
// the order they are asked in.
TEST(RptMedidorTexto, KeptMeasuresMatchAFreshMeasureOfEachFont) {
    QFont base(QStringLiteral("Arial"));
    base.setPointSize(10);
    // Each further font starts as a copy of the base and changes one attribute through the
    // reference emplace_back returns. A cache key that left out size, weight, slant, spacing or
    // family would make two of these fonts share a measure.
    std::vector<QFont> fontes{base};
    fontes.emplace_back(base).setPointSize(11);
    fontes.emplace_back(base).setBold(true);
    fontes.emplace_back(base).setItalic(true);
    fontes.emplace_back(base).setLetterSpacing(QFont::AbsoluteSpacing, 2);
    fontes.emplace_back(base).setFamily(QStringLiteral("Courier New"));
    fontes.emplace_back(base).setPixelSize(20);
    const QStringList textos{QStringLiteral("Cliente 0001"), QStringLiteral("R$ 1.234,56"),
                             QStringLiteral("iiii"), QString()};
    // The second round asks again after all the fonts and texts have been measured, so it meets
    // the kept values where the first round had to fill them in. The same text is put to the fonts
    // one after another, which is the order most likely to expose a shared entry.
    for (int volta = 0; volta < 2; ++volta) {
        for (const QString& texto : textos) {
            for (const QFont& f : fontes) {
                // The reference is built on the same print font and device that MedidorTexto uses;
                // metrics taken for the screen could differ and make the exact comparison
                // meaningless.
                const QFontMetricsF novo(MedidorTexto::fonteDeImpressao(f), MedidorTexto::dispositivo());
                EXPECT_DOUBLE_EQ(MedidorTexto::largura(texto, f), novo.horizontalAdvance(texto))
                    << f.toString().toStdString() << " / " << texto.toStdString();
                // Line height is ascent plus descent plus leading, with a negative leading counted
                // as zero so that it cannot pull lines together.
                EXPECT_DOUBLE_EQ(MedidorTexto::alturaLinha(f),
                                 novo.ascent() + novo.descent() + qMax<qreal>(0.0, novo.leading()))
                    << f.toString().toStdString();
            }
        }
    }
}
