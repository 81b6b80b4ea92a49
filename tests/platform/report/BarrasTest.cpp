#include "platform/report/Barras.h"

#include <QPolygonF>

#include <algorithm>
#include <gtest/gtest.h>

using namespace relatorio;

TEST(RptBarras, AccessKeyGoesInCode128SubsetC) {
    const QByteArray chave("35241012345678000199550010000001231234567890");
    ASSERT_EQ(chave.size(), 44);
    const SimboloBarras c = GerarSimbolo(TipoBarras::Code128, chave);
    ASSERT_TRUE(c.valido) << c.erro.toStdString();
    // Subset C: start, 22 digit pairs, check character (11 modules each), stop (13), and quiet zones
    // of 10 modules on each side.
    EXPECT_DOUBLE_EQ(c.larguraModulos, 11 * 24 + 13 + 20);
    // 36 digits (contingency data) likewise: 18 pairs.
    const SimboloBarras c36 =
        GerarSimbolo(TipoBarras::Code128, QByteArray("352410123456780001995500100000012312"));
    ASSERT_TRUE(c36.valido);
    EXPECT_DOUBLE_EQ(c36.larguraModulos, 11 * 20 + 13 + 20);
    // The same length in letters needs subset B, one character per letter: twice as wide or more.
    const SimboloBarras b = GerarSimbolo(TipoBarras::Code128, QByteArray(44, 'A'));
    ASSERT_TRUE(b.valido);
    EXPECT_GT(b.larguraModulos, 2 * (c.larguraModulos - 20) - 20);
    EXPECT_FALSE(c.forma.isEmpty());
    EXPECT_GE(c.forma.boundingRect().left(), 0.0);
    EXPECT_LE(c.forma.boundingRect().right(), 1.0);
}

TEST(RptBarras, RejectsWhatTheSymbologyCannotHold) {
    EXPECT_FALSE(GerarSimbolo(TipoBarras::EAN13, "7891234567890").valido); // wrong check digit
    EXPECT_TRUE(GerarSimbolo(TipoBarras::EAN13, "7891234567895").valido);
    EXPECT_TRUE(GerarSimbolo(TipoBarras::EAN13, "789123456789").valido); // check digit added
    EXPECT_FALSE(GerarSimbolo(TipoBarras::Code39, "abc{}").valido);
    EXPECT_FALSE(GerarSimbolo(TipoBarras::Code128, QByteArray()).valido);
    const SimboloBarras qr = GerarSimbolo(TipoBarras::QRCode, "https://exemplo.gov.br/qrcode?p=1|2|3");
    ASSERT_TRUE(qr.valido);
    EXPECT_DOUBLE_EQ(qr.larguraModulos, qr.alturaModulos);
}

// Code 39 prints each character's three wide elements three times as wide as its narrow ones: *ABC* is five
// characters of 3 x 3 + 6 modules with a narrow gap between them, and quiet zones of 10 modules; every bar is
// one or three modules wide.
TEST(RptBarras, Code39WideElementsAreThreeNarrowOnes) {
    const SimboloBarras s = GerarSimbolo(TipoBarras::Code39, "ABC");
    ASSERT_TRUE(s.valido) << s.erro.toStdString();
    EXPECT_DOUBLE_EQ(s.larguraModulos, 5 * 15 + 4 + 20);
    QList<double> barras;
    for (const QPolygonF& p : s.forma.toFillPolygons())
        barras << p.boundingRect().width() * s.larguraModulos;
    std::sort(barras.begin(), barras.end());
    ASSERT_EQ(barras.size(), 5 * 5);
    int estreitas = 0, largas = 0;
    for (const double b : barras) {
        estreitas += qAbs(b - 1) < 1e-6;
        largas += qAbs(b - 3) < 1e-6;
    }
    EXPECT_EQ(estreitas + largas, 25) << "every bar one or three modules wide";
    EXPECT_GT(largas, 0);
    EXPECT_NEAR(s.forma.boundingRect().left() * s.larguraModulos, 10, 1e-6);
    EXPECT_NEAR((1 - s.forma.boundingRect().right()) * s.larguraModulos, 10, 1e-6);
}
