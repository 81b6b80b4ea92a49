#include "platform/core/ArredondamentoEscrito.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Memoria.h"
#include "platform/core/Texto.h"

#include "platform/core/Excecao.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include <unistd.h>

TEST(Currency, ExactSumsAndHalfEvenProducts) {
    Currency soma;
    for (int i = 0; i < 3; ++i)
        soma += Currency::fromRaw(1000); // 0.10
    EXPECT_EQ(soma, Currency::fromRaw(3000));
    EXPECT_EQ(Currency::fromRaw(5) * Currency::fromRaw(5000), Currency::fromRaw(2));  // 0.00025 -> 0.0002
    EXPECT_EQ(Currency::fromRaw(15) * Currency::fromRaw(5000), Currency::fromRaw(8)); // 0.00075 -> 0.0008
    EXPECT_EQ(Currency(10) / Currency(3), Currency::fromRaw(33333));
    EXPECT_EQ(Currency::fromScaled(123456, 5), Currency::fromRaw(12346));
    EXPECT_EQ(Currency::fromScaled(125, 2), Currency::fromRaw(12500));
    EXPECT_EQ(Currency::fromDouble(0.1L + 0.2L), Currency::fromRaw(3000));
    EXPECT_EQ(Currency::fromRaw(-123400).toPlainString(), "-12.3400");
}

// Every way of making a value beyond int64 ten-thousandths is refused, and the last value that still
// fits is kept exactly.
// Money as the documents write it: half away from zero on the exact ten-thousandths, where the
// program's half-even rounding of a double gives 3.00 for 3.005.
TEST(Currency, RoundedAsWrittenHalfAwayFromZero) {
    const struct {
        int64_t bruto;
        int casas;
        int64_t esperado;
    } casos[] = {{6550, 2, 6600},
                 {30050, 2, 30100},
                 {100050, 2, 100100},
                 {6549, 2, 6500},
                 {-50, 2, -100},
                 {-49, 2, 0},
                 {25000, 0, 30000},
                 {15000, 0, 20000},
                 {12345, 3, 12350},
                 {12345, 4, 12345},
                 {0, 2, 0},
                 {std::numeric_limits<int64_t>::max() - 5000, 2, std::numeric_limits<int64_t>::max() - 5007}};
    for (const auto& c : casos)
        EXPECT_EQ(ArredondarComoEscrito(Currency::fromRaw(c.bruto), c.casas).raw(), c.esperado)
            << c.bruto << " " << c.casas;
}

// The one money rounding reaches products, line totals, quotients and values only a double can carry:
// each is exact before it is rounded half away from zero (0.5 x 1.25 = 0.625 is 0.63, where the base
// helper's binary step gives 0.62).
TEST(Currency, ProductsAndQuotientsRoundedAsWritten) {
    const auto M = [](int64_t bruto) { return Currency::fromRaw(bruto); };
    const struct {
        int64_t a, b;
        int casas;
        int64_t divisor, esperado;
    } produtos[] = {{5000, 12500, 2, 1, 6300},     // 0.625
                    {-5000, 12500, 2, 1, -6300},   // -0.625
                    {2010000, 50, 2, 1, 10100},    // 201 x 0.005 = 1.005
                    {10005, 10001, 4, 1, 10006},   // 1.00060005
                    {185750, 10000, 2, 100, 1900}, // 18.575 % of 1
                    {4950, 10000, 2, 100, 0},      // 0.00495
                    {30000, 13350, 2, 1, 40100}};  // 4.005
    for (const auto& c : produtos)
        EXPECT_EQ(ProdutoComoEscrito(M(c.a), M(c.b), c.casas, c.divisor).raw(), c.esperado)
            << c.a << " x " << c.b;
    // 9 999 999 999 x 92 234 is beyond what money holds: an error, never a wrapped value.
    EXPECT_THROW(ProdutoComoEscrito(Currency(999999999) * Currency(10), Currency(92234)), EOverflow);
    EXPECT_EQ(TotalComoEscrito(M(10005), M(10001), M(10056)).raw(), 0);      // -0.00499995
    EXPECT_EQ(TotalComoEscrito(M(100000), M(10000), M(100050)).raw(), -100); // -0.005
    EXPECT_EQ(TotalComoEscrito(M(22500), M(5000), Currency()).raw(), 11300);
    EXPECT_EQ(QuocienteComoEscrito(M(10100), M(2010000), 4), 0.005L); // 1.01 / 201
    EXPECT_EQ(QuocienteComoEscrito(M(10000), M(30000), 10), 0.3333333333L);
    EXPECT_EQ(QuocienteComoEscrito(M(20000), M(30000), 2), 0.67L);
    EXPECT_EQ(QuocienteComoEscrito(M(10000), Currency(), 2), 0.0L);
    EXPECT_EQ(ArredondarRealComoEscrito(2.675L).raw(), 26800); // the double below 2.675 is its decimal
    EXPECT_EQ(ArredondarRealComoEscrito(0.625L).raw(), 6300);
    EXPECT_EQ(ArredondarRealComoEscrito(-1.235L).raw(), -12400);
    EXPECT_EQ(ArredondarRealComoEscrito(1.0049999L).raw(), 10000);
    EXPECT_EQ(ArredondarRealComoEscrito(3.33335L, 4).raw(), 33334);
}

// The roundings take the processor's 64-bit division where the exact value fits it and the 128-bit one
// beyond: on both sides of that edge (products around 2^63 ten-thousandths of ten-thousandths, amounts at
// the ends of the money range, either sign) each result is the exact value rounded half away from zero,
// or an overflow error where that leaves the money range.
TEST(Currency, RoundingsExactOnBothSidesOfTheSixtyFourBitEdge) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    const auto potencia = [](int n) {
        __int128 p = 1;
        while (n-- > 0)
            p *= 10;
        return p;
    };
    // num / den rounded half away from zero, times `volta`; nothing when beyond int64.
    const auto esperado = [](__int128 num, __int128 den, __int128 volta) -> std::optional<int64_t> {
        const __int128 a = ((num < 0 ? -num : num) + den / 2) / den * volta;
        const __int128 r = num < 0 ? -a : a;
        if (r > std::numeric_limits<int64_t>::max() || r < std::numeric_limits<int64_t>::min())
            return std::nullopt;
        return static_cast<int64_t>(r);
    };
    const int64_t fatores[] = {3037000499, 3037000500, 3037000501, 96038388, 96038389, 1, 5000, 9999, 10000};
    for (int64_t a : fatores)
        for (int64_t b : fatores)
            for (int sinal : {1, -1})
                for (int casas = 0; casas <= 4; ++casas)
                    for (int64_t divisor : {int64_t(1), int64_t(100)}) {
                        const __int128 exato = static_cast<__int128>(a) * b * sinal;
                        const auto e = esperado(exato, potencia(8 - casas) * divisor, potencia(4 - casas));
                        const Currency ca = Currency::fromRaw(a * sinal), cb = Currency::fromRaw(b);
                        if (e)
                            EXPECT_EQ(ProdutoComoEscrito(ca, cb, casas, divisor).raw(), *e)
                                << a << " " << b << " " << sinal << " " << casas << " " << divisor;
                        else
                            EXPECT_THROW(ProdutoComoEscrito(ca, cb, casas, divisor), EOverflow);
                        if (divisor != 1)
                            continue;
                        // The line total with a discount that moves the exact value across the edge.
                        const __int128 comDesconto = exato - static_cast<__int128>(a) * Currency::Escala;
                        const auto t = esperado(comDesconto, potencia(8 - casas), potencia(4 - casas));
                        if (t)
                            EXPECT_EQ(TotalComoEscrito(ca, cb, Currency::fromRaw(a), casas).raw(), *t);
                        else
                            EXPECT_THROW(TotalComoEscrito(ca, cb, Currency::fromRaw(a), casas), EOverflow);
                    }
    for (int64_t bruto : {kMax, kMax - 49, kMax - 50, kMax - 5807, kMin, kMin + 49, kMin + 50, kMin + 5808,
                          int64_t(-1), int64_t(-50), int64_t(50), int64_t(12345678)})
        for (int casas = 0; casas <= 4; ++casas) {
            const auto e = esperado(bruto, potencia(4 - casas), potencia(4 - casas));
            if (e)
                EXPECT_EQ(ArredondarComoEscrito(Currency::fromRaw(bruto), casas).raw(), *e)
                    << bruto << " " << casas;
            else
                EXPECT_THROW(ArredondarComoEscrito(Currency::fromRaw(bruto), casas), EOverflow);
        }
}

TEST(Currency, OverflowIsAnErrorNotAWrappedValue) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    const Currency max = Currency::fromRaw(kMax);
    const Currency min = Currency::fromRaw(kMin);
    struct Caso {
        const char* nome;
        std::function<Currency()> conta;
        bool estoura;
        int64_t esperado;
    };
    const Caso casos[] = {
        {"sum past the top", [&] { return max + Currency::fromRaw(1); }, true, 0},
        {"sum to the top", [&] { return Currency::fromRaw(kMax - 1) + Currency::fromRaw(1); }, false, kMax},
        {"difference past the bottom", [&] { return min - Currency::fromRaw(1); }, true, 0},
        {"difference to the bottom", [&] { return Currency::fromRaw(kMin + 1) - Currency::fromRaw(1); },
         false, kMin},
        {"accumulated sum",
         [&] {
             Currency c = max;
             c += Currency::fromRaw(1);
             return c;
         },
         true, 0},
        {"accumulated difference",
         [&] {
             Currency c = min;
             c -= Currency::fromRaw(1);
             return c;
         },
         true, 0},
        {"negating the bottom", [&] { return -min; }, true, 0},
        {"product of two large prices", [&] { return Currency(1000000) * Currency(1000000000); }, true, 0},
        {"product that fits", [&] { return Currency(3000000) * Currency(300000000); }, false,
         9000000000000000000},
        {"product times minus one at the bottom", [&] { return min * Currency(-1); }, true, 0},
        {"quotient by a tiny divisor", [&] { return max / Currency::fromRaw(1); }, true, 0},
        {"quotient that fits", [&] { return Currency::fromRaw(kMax) / Currency(1); }, false, kMax},
        {"double beyond the range", [] { return Currency::fromDouble(1e15L); }, true, 0},
        {"negative double beyond the range", [] { return Currency::fromDouble(-1e15L); }, true, 0},
        {"double that fits", [] { return Currency::fromDouble(9e14L); }, false, 9000000000000000000},
        {"infinity", [] { return Currency::fromDouble(std::numeric_limits<long double>::infinity()); }, true,
         0},
        {"not a number", [] { return Currency::fromDouble(std::nanl("")); }, true, 0},
        {"scaled integer widened past the top", [&] { return Currency::fromScaled(kMax / 100 + 1, 2); }, true,
         0},
        {"scaled integer widened to fit", [] { return Currency::fromScaled(-92233720368547758, 2); }, false,
         -9223372036854775800},
        {"scaled zero with any scale", [] { return Currency::fromScaled(0, -100); }, false, 0},
        {"scaled integer with a negative scale", [] { return Currency::fromScaled(1, -15); }, true, 0},
        {"many decimals round to zero", [&] { return Currency::fromScaled(kMax, 60); }, false, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.estoura) {
            try {
                c.conta();
                ADD_FAILURE() << "no error";
            } catch (const EOverflow& e) {
                EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Valor fora do limite"))) << e.what();
            }
        } else {
            EXPECT_EQ(c.conta().raw(), c.esperado);
        }
    }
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

// Only a-z and A-Z change case: accented letters, digits and symbols stay as they are.
TEST(Texto, AsciiCaseChangesLeaveEverythingElse) {
    EXPECT_EQ(MaiusculasAscii(QString::fromUtf8("select 'ação' from t_1 where ñ=ÿ")),
              QString::fromUtf8("SELECT 'AçãO' FROM T_1 WHERE ñ=ÿ"));
    EXPECT_EQ(MinusculasAscii(QString::fromUtf8("ÁGUA Mineral 1L")), QString::fromUtf8("Água mineral 1l"));
    EXPECT_EQ(MaiusculaAscii(u'z'), QChar(u'Z'));
    EXPECT_EQ(MaiusculaAscii(QChar(0x00E7)), QChar(0x00E7));
    EXPECT_EQ(MaiusculaAscii(u'{'), QChar(u'{'));
}

// The program's allocator settings are taken, and do what they are for: a buffer of some megabytes lives
// in the heap instead of a mapping of its own, and freeing it at the heap's top does not hand the memory
// back (the break does not move), so the next one needs no system call.
TEST(Memoria, LargeBuffersStayInTheHeapAndTheHeapIsNotTrimmed) {
    ASSERT_TRUE(Memoria::ManterHeap());

    static const char kNoInicio = 0; // the heap lies above the program's data, the mappings far above both
    for (const size_t tamanho : {size_t(1) << 20, size_t(8) << 20, size_t(24) << 20}) {
        SCOPED_TRACE(tamanho);
        auto bloco = std::make_unique<char[]>(tamanho);
        bloco[tamanho - 1] = 1;
        const char* fim = static_cast<const char*>(sbrk(0));
        EXPECT_GT(bloco.get(), &kNoInicio);
        EXPECT_LT(bloco.get() + tamanho, fim + 1);
        bloco.reset();
        EXPECT_EQ(static_cast<const char*>(sbrk(0)), fim);
    }
}
