#include "platform/report/Barras.h"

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
