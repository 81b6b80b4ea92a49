#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Texto.h"

#include <gtest/gtest.h>

TEST(Currency, ExactSumsAndHalfEvenProducts) {
    Currency soma;
    for (int i = 0; i < 3; ++i) soma += Currency::fromRaw(1000);  // 0.10
    EXPECT_EQ(soma, Currency::fromRaw(3000));
    EXPECT_EQ(Currency::fromRaw(5) * Currency::fromRaw(5000), Currency::fromRaw(2));   // 0.00025 -> 0.0002
    EXPECT_EQ(Currency::fromRaw(15) * Currency::fromRaw(5000), Currency::fromRaw(8));  // 0.00075 -> 0.0008
    EXPECT_EQ(Currency(10) / Currency(3), Currency::fromRaw(33333));
    EXPECT_EQ(Currency::fromScaled(123456, 5), Currency::fromRaw(12346));
    EXPECT_EQ(Currency::fromScaled(125, 2), Currency::fromRaw(12500));
    EXPECT_EQ(Currency::fromDouble(0.1L + 0.2L), Currency::fromRaw(3000));
    EXPECT_EQ(Currency::fromRaw(-123400).toPlainString(), "-12.3400");
}

TEST(DateTime, RoundTripsAndEmpty) {
    EXPECT_EQ(DateToQDate(2.0), QDate(1900, 1, 1));
    EXPECT_EQ(QDateToDateTime(QDate(2026, 12, 14)), 46370.0);
    const QDateTime dt(QDate(2024, 2, 29), QTime(13, 45, 30));
    EXPECT_EQ(DateTimeToQDateTime(QDateTimeToDateTime(dt)), dt);
    EXPECT_FALSE(DateTimeToQDateTime(DataHoraVazia).isValid());
    EXPECT_TRUE(DataVazia(QDateTimeToDateTime(QDateTime())));
}

TEST(Texto, Win1252Edge) {
    EXPECT_EQ(Utf8ParaWin1252(QString::fromUtf8("ação €")), QByteArray("a\xE7\xE3o \x80"));
    EXPECT_EQ(Win1252ParaUtf8(QByteArray("a\xE7\xE3o \x80")), QString::fromUtf8("ação €"));
    // Outside the code page: the base letter, else '?'.
    EXPECT_EQ(Utf8ParaWin1252(QString::fromUtf8("Łő☃")), QByteArray("?o?"));
}
