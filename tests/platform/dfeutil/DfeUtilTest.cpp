/*
 * Checks the date, text, decimal and owning-list helpers with GoogleTest, mostly by setting
 * results against literal expected values. The state offsets run as a parameterised suite, one run
 * for each table row. The time zone mode sits in one global object shared by the whole process, so
 * the tests that change it copy it first and assign the copy back at the end. The list test
 * follows ownership through a counter that its items raise and lower.
 */
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McObjectList.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/dfeutil/McVariant.h"

#include "tests/platform/dfeutil/ImprimirQt.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// The time parts default to zero, so dh(2024, 5, 10) is midnight at the start of that day.
TDateTime dh(int a, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return CodificarDataHora(QDate(a, m, d), QTime(h, mi, s));
}

// Counts its live instances in an int that belongs to the test: the constructor adds one, the
// destructor takes one away. The int must outlive the instances, and they must not be copied,
// because an implicit copy would not add one but would still subtract.
struct Contado {
    explicit Contado(int* vivos) : m_vivos(vivos) { ++*m_vivos; }
    ~Contado() { --*m_vivos; }
    int* m_vivos;
};

// The state offsets come from the system's tzdata, so the 2019 end of Brazilian summer time and
// the older summer rules both hold.
struct CasoFuso {
    const char* uf;
    TDateTime momento;
    const char* offset;
    // Held apart from the offset because one does not follow from the other: in January 2018
    // "-03:00" is summer time in MS and standard time in BA.
    bool verao;
};

class DfeUtilFusoTest : public ::testing::TestWithParam<CasoFuso> {};

// Streaming the state into the message tells which row failed.
TEST_P(DfeUtilFusoTest, OffsetEVerao) {
    const auto& c = GetParam();
    EXPECT_EQ(OffsetUTCDoEstado(QString::fromLatin1(c.uf), c.momento), QString::fromLatin1(c.offset)) << c.uf;
    EXPECT_EQ(HorarioDeVerao(QString::fromLatin1(c.uf), c.momento), c.verao) << c.uf;
}

// Rows that share a moment separate the states' rules: on 15 January 2018 SP stands at -02:00 in
// summer time while BA stays at -03:00 without it.
INSTANTIATE_TEST_SUITE_P(
    Estados, DfeUtilFusoTest,
    ::testing::Values(CasoFuso{"SP", dh(2024, 5, 10, 14, 30), "-03:00", false},
                      CasoFuso{"SP", dh(2024, 1, 15, 12, 0), "-03:00", false}, // no summer time since 2019
                      CasoFuso{"SP", dh(2018, 1, 15, 12, 0), "-02:00", true},  // summer 2017/2018
                      CasoFuso{"RJ", dh(2016, 12, 1, 8, 0), "-02:00", true},
                      CasoFuso{"AM", dh(2024, 5, 10, 14, 30), "-04:00", false},
                      CasoFuso{"AM", dh(2018, 1, 15, 12, 0), "-04:00", false}, // Amazonas kept no summer time
                      CasoFuso{"AC", dh(2024, 5, 10, 14, 30), "-05:00", false},
                      CasoFuso{"AC", dh(2018, 1, 15, 12, 0), "-05:00", false},
                      CasoFuso{"MS", dh(2018, 1, 15, 12, 0), "-03:00", true},
                      CasoFuso{"BA", dh(2018, 1, 15, 12, 0), "-03:00", false},
                      CasoFuso{"RN", dh(2024, 5, 10, 14, 30), "-03:00", false},
                      CasoFuso{"RR", dh(2024, 5, 10, 14, 30), "-04:00", false}));

TEST(DfeUtilDataHora, DateTimeWithTimeZoneSegueOModo) {
    // A copy by value, not a reference, so the changes below leave it untouched and it can restore
    // the global object.
    TTimeZoneConf antes = TimeZoneConfGlobal();
    TimeZoneConfGlobal().SetModo(TTimeZoneModoDeduzir::tzPCN);
    // The moment is a wall-clock time. The offset is appended to it without moving the hour, so
    // 14:30 stays 14:30 for -03:00, -05:00 and -04:00 alike.
    const TDateTime t = dh(2024, 5, 10, 14, 30);
    EXPECT_EQ(DateTimeWithTimeZone(t, 35), QStringLiteral("2024-05-10T14:30:00-03:00"));
    // 25 characters: 10 for the date, 1 for the T, 8 for the time and 6 for the offset.
    EXPECT_EQ(DateTimeWithTimeZone(t, 13).size(), 25);
    EXPECT_EQ(DateTimeWithTimeZone(t, QStringLiteral("AC")), QStringLiteral("2024-05-10T14:30:00-05:00"));
    // In manual mode the configured text wins over the state, so code 35, which gave -03:00 above,
    // now gives -04:00.
    TimeZoneConfGlobal().SetModo(TTimeZoneModoDeduzir::tzManual);
    TimeZoneConfGlobal().SetTimeZoneStr(QStringLiteral("-04:00"));
    EXPECT_EQ(DateTimeWithTimeZone(t, 35), QStringLiteral("2024-05-10T14:30:00-04:00"));
    EXPECT_THROW(TimeZoneConfGlobal().SetTimeZoneStr(QStringLiteral("3h")), EMcException);
    // EXPECT_ macros carry on after a failed check, so the restore is still reached. An ASSERT_
    // above would return early and leave manual mode on for the tests that follow.
    TimeZoneConfGlobal() = antes;
}

// The offset a document's date-time was written with: kept as read, so writing it back names the same
// moment whatever the machine's zone; a date the program made (no offset read) follows the mode.
TEST(DfeUtilDataHora, OffsetLidoVoltaComAData) {
    // An offset counts only after a time: "2024-05-10-03:00" gives none. Z reads as +00:00, and a
    // fraction, a blank in place of the T, missing seconds and surrounding blanks do not hide the
    // offset.
    const struct {
        const char* texto;
        const char* offset;
    } casos[] = {{"2024-05-10T14:30:00-04:00", "-04:00"},
                 {"2024-05-10T14:30:00+00:00", "+00:00"},
                 {"2024-05-10T14:30:00Z", "+00:00"},
                 {"2024-05-10T14:30:00.123-05:00", "-05:00"},
                 {"2024-05-10 14:30:00-02:00", "-02:00"},
                 {" 2024-05-10T14:30-03:00 ", "-03:00"},
                 {"2024-05-10T14:30:00", ""},
                 {"2024-05-10", ""},
                 {"2024-05-10-03:00", ""},
                 {"", ""}};
    for (const auto& c : casos)
        EXPECT_EQ(OffsetUTCDoTexto(QString::fromLatin1(c.texto)), QString::fromLatin1(c.offset)) << c.texto;

    TTimeZoneConf antes = TimeZoneConfGlobal();
    TimeZoneConfGlobal().SetModo(TTimeZoneModoDeduzir::tzPCN);
    const TDateTime t = dh(2024, 5, 10, 14, 30);
    // The offset that was read wins over the state code, which alone would give -03:00 here.
    EXPECT_EQ(DateTimeWithTimeZone(t, QStringLiteral("-04:00"), 35),
              QStringLiteral("2024-05-10T14:30:00-04:00"));
    // With no offset read, the state code decides again: -03:00 for 35 and -05:00 for 12.
    EXPECT_EQ(DateTimeWithTimeZone(t, QString(), 35), QStringLiteral("2024-05-10T14:30:00-03:00"));
    EXPECT_EQ(DateTimeWithTimeZone(t, QString(), 12), QStringLiteral("2024-05-10T14:30:00-05:00"));
    TimeZoneConfGlobal() = antes;
}

TEST(DfeUtilDataHora, TabelaDeEstados) {
    EXPECT_EQ(CUFtoUF(35), QStringLiteral("SP"));
    EXPECT_EQ(CUFtoUF(90), QStringLiteral("DF"));
    EXPECT_EQ(CUFtoUF(91), QStringLiteral("DF"));
    EXPECT_EQ(CUFtoUF(99), QString());
    EXPECT_EQ(UFtoCUF(QStringLiteral("pr")), 41);
    int n = 0;
    // Codes 90 and 91 also answer DF, as checked above. Counting them would bring the total to 29
    // instead of 27.
    for (int c = 0; c < 100; ++c)
        if (c != 90 && c != 91 && !CUFtoUF(c).isEmpty()) {
            ++n;
            EXPECT_FALSE(FusoDoEstado(CUFtoUF(c)).isEmpty());
        }
    // 26 states and the Federal District. A state added to the table without a time zone fails
    // inside the loop.
    EXPECT_EQ(n, 27);
}

// A service's log writes every moment whole, midnight with its time; no moment, no text.
TEST(DfeUtilDataHora, DataHoraDoLog) {
    // Zero stands for no moment. The whole part of the value is the day and the fraction the time,
    // so .5 is noon.
    const struct {
        TDateTime valor;
        const char* texto;
    } casos[] = {{0, ""}, {46000, "09/12/2025 00:00:00"}, {46000.5, "09/12/2025 12:00:00"}};
    for (const auto& c : casos)
        EXPECT_EQ(DataHoraDoLog(c.valor), QString::fromLatin1(c.texto)) << c.texto;
}

TEST(DfeUtilDataHora, ParseDataHora) {
    TDateTime d = 0;
    // The offset is dropped without converting the time: 08:07:06-03:00 comes back as 08:07:06.
    // ASSERT stops the test here because the next line reads d.
    ASSERT_EQ(ParseDataHora(QStringLiteral("2024-02-05T08:07:06-03:00"), OrdemData::AMD, d),
              ResultadoData::Ok);
    EXPECT_EQ(DateTimeTodh(d), QStringLiteral("2024-02-05T08:07:06"));
    ASSERT_EQ(ParseDataHora(QStringLiteral("2024-02-05 08:07:06.123Z"), OrdemData::AMD, d),
              ResultadoData::Ok);
    EXPECT_EQ(DateTimeTodh(d), QStringLiteral("2024-02-05T08:07:06"));
    // The order argument settles texts that could be read two ways: 05/02 as DMA and 02/05 as MDA
    // are both 5 February.
    ASSERT_EQ(ParseDataHora(QStringLiteral("05/02/2024"), OrdemData::DMA, d), ResultadoData::Ok);
    EXPECT_EQ(DateTimeTodh(d), QStringLiteral("2024-02-05T00:00:00"));
    ASSERT_EQ(ParseDataHora(QStringLiteral("02/05/2024"), OrdemData::MDA, d), ResultadoData::Ok);
    EXPECT_EQ(DateTimeTodh(d), QStringLiteral("2024-02-05T00:00:00"));
    ASSERT_EQ(ParseDataHora(QStringLiteral("20240205"), OrdemData::AMD, d), ResultadoData::Ok);
    EXPECT_EQ(DateTimeTodh(d), QStringLiteral("2024-02-05T00:00:00"));
    // Two kinds of refusal: zeros or words count as no date at all, while 30 February is a date
    // that does not exist.
    EXPECT_EQ(ParseDataHora(QStringLiteral("0000-00-00"), OrdemData::AMD, d), ResultadoData::SemData);
    EXPECT_EQ(ParseDataHora(QStringLiteral("abc"), OrdemData::AMD, d), ResultadoData::SemData);
    EXPECT_EQ(ParseDataHora(QStringLiteral("2024-02-30"), OrdemData::AMD, d), ResultadoData::Invalida);
}

TEST(DfeUtilTexto, TiraAcentosEFiltros) {
    // One character goes out for each one that comes in, so Æ gives a single A and the length is
    // kept. Ø becomes the digit 0, not the letter O.
    EXPECT_EQ(TiraAcentos(QStringLiteral("ÀÁÂÃÄÅÆ Ç ÈÉÊË ÌÍÎÏ Ð Ñ ÒÓÔÕÖ × Ø ÙÚÛÜ Ý Þ ß")),
              QStringLiteral("AAAAAAA C EEEE IIII D N OOOOO x 0 UUUU Y b B"));
    EXPECT_EQ(TiraAcentos(QStringLiteral("àáâãäåæ ç èéêë ìíîï ð ñ òóôõö ÷ ø ùúûü ý þ ÿ")),
              QStringLiteral("aaaaaaa c eeee iiii o n ooooo / 0 uuuu y b y"));
    // Outside 32..126 a blank, except backspace, line feed and carriage return.
    EXPECT_EQ(TiraAcentos(QStringLiteral("a\tb\r\nc€º")), QStringLiteral("a b\r\nc  "));
    // "\r\n" counts as one break, so three breaks give three separators and no empty piece.
    EXPECT_EQ(ChangeLineBreak(QStringLiteral("a\r\nb\rc\nd"), QStringLiteral(";")),
              QStringLiteral("a;b;c;d"));
    EXPECT_EQ(OnlyAlphaNum(QStringLiteral("123.456.789-09")), QStringLiteral("12345678909"));
    EXPECT_EQ(ParseText(QStringLiteral("a<b & \"c\"")), QStringLiteral("a&lt;b &amp; &quot;c&quot;"));
    // Entities are decoded in a single pass: "&amp;lt;" ends as "&lt;" and is not decoded again
    // into "<".
    EXPECT_EQ(ParseText(QStringLiteral("a&lt;b &amp;lt;"), true), QStringLiteral("a<b &lt;"));
}

TEST(DfeUtilTexto, FormatarEscalado) {
    EXPECT_EQ(FormatarEscalado(98750, 2, u'.'), QStringLiteral("987.50"));
    // -5 with two places needs zeros filled in, and the sign must survive although the whole part
    // is zero.
    EXPECT_EQ(FormatarEscalado(-5, 2, u','), QStringLiteral("-0,05"));
    EXPECT_EQ(FormatarEscalado(0, 10, u'.'), QStringLiteral("0.0000000000"));
}

TEST(DfeUtilVariant, DecimaisExatos) {
    __int128 v = 0;
    // A raw Currency carries four decimals. At two places 12.3456 is 1234.56 hundredths, which
    // rounds to 1235.
    ASSERT_TRUE(TMcVariant(Currency::fromRaw(123456)).tryToEscalado(2, v)); // 12.3456
    EXPECT_EQ(static_cast<long long>(v), 1235);
    ASSERT_TRUE(TMcVariant(Currency::fromRaw(-5)).tryToEscalado(3, v)); // -0.0005 half away from zero
    EXPECT_EQ(static_cast<long long>(v), -1);
    // Going to more places is exact: 0.0015 times 10^10 is 15000000.
    ASSERT_TRUE(TMcVariant(Currency::fromRaw(15)).tryToEscalado(10, v));
    EXPECT_EQ(static_cast<long long>(v), 15000000LL);
    ASSERT_TRUE(TMcVariant(12.3).tryToEscalado(2, v));
    EXPECT_EQ(static_cast<long long>(v), 1230);
    ASSERT_TRUE(TMcVariant(1.005).tryToEscalado(2, v)); // as written, not as the binary value below it
    EXPECT_EQ(static_cast<long long>(v), 101);
    // The double nearest to -2.675 lies slightly closer to zero, so rounding the binary value
    // would give -267.
    ASSERT_TRUE(TMcVariant(-2.675).tryToEscalado(2, v));
    EXPECT_EQ(static_cast<long long>(v), -268);
    // The scaled value has 25 digits, too many for a long long, so it is checked as text instead
    // of through a cast.
    ASSERT_TRUE(TMcVariant(QStringLiteral("123456789012345.123456789")).tryToEscalado(10, v));
    EXPECT_EQ(FormatarEscalado(v, 10, u'.'), QStringLiteral("123456789012345.1234567890"));
    ASSERT_TRUE(TMcVariant(QStringLiteral("1,5")).tryToEscalado(2, v));
    EXPECT_EQ(static_cast<long long>(v), 150);
    EXPECT_FALSE(TMcVariant(QStringLiteral("abc")).tryToEscalado(2, v));
    int64_t i = 0;
    // A fraction is refused, not cut off; 3.0 passes because nothing is lost.
    EXPECT_FALSE(TMcVariant(3.7).tryToInt64(i));
    EXPECT_TRUE(TMcVariant(3.0).tryToInt64(i));
    EXPECT_EQ(i, 3);
    EXPECT_EQ(TMcVariant(Currency::fromRaw(123400)).toString(), QStringLiteral("12.34"));
    EXPECT_THROW(TMcVariant(QStringLiteral("x")).toDateTime(), EVariantTypeCastError);
}

// A double reads as the shortest text Qt writes for it, whatever route the reader takes; texts are
// read in place with the same rules (blanks around, sign, ',' only without '.').
TEST(DfeUtilVariant, DecimaisComoOTextoMaisCurto) {
    const double valores[] = {0.0,   -0.0,    0.1 + 0.2, 12.345,  1e20,    -1e-7,  5e-324, 123456.789,
                              2.675, 1.0 / 3, 99.995,    0.00005, 4.35e15, 7.0e-3, 1e30};
    // The expected value comes from the text route. At 10 places 1e30 would need 10^40, more than
    // an __int128 holds (about 1.7 x 10^38), so both routes must also agree on whether the read
    // succeeds.
    for (double d : valores)
        for (int casas : {0, 2, 4, 10}) {
            __int128 porValor = 0, porTexto = 0;
            const bool lido = TMcVariant(d).tryToEscalado(casas, porValor);
            EXPECT_EQ(lido, TMcVariant(QString::number(d, 'f', QLocale::FloatingPointShortest))
                                .tryToEscalado(casas, porTexto))
                << d;
            EXPECT_TRUE(!lido || porValor == porTexto) << d << " casas " << casas;
        }
    // Refused rows carry 0 as a filler that is not compared. "0.125" is 12.5 hundredths and rounds
    // away from zero to 13.
    const struct {
        const char* texto;
        bool lido;
        long long centesimos;
    } textos[] = {{" -1.5 ", true, -150}, {"+.5", true, 50},     {"7,", true, 700},   {"1,234.5", false, 0},
                  {"1,2,3", false, 0},    {".", false, 0},       {"-", false, 0},     {"1e5", false, 0},
                  {"0.125", true, 13},    {"-0.125", true, -13}, {"12.3.4", false, 0}};
    for (const auto& t : textos) {
        __int128 v = 0;
        EXPECT_EQ(TMcVariant(QString::fromLatin1(t.texto)).tryToEscalado(2, v), t.lido) << t.texto;
        if (t.lido) {
            EXPECT_EQ(static_cast<long long>(v), t.centesimos) << t.texto;
        }
    }
}

TEST(DfeUtilObjectList, PossuiELiberaItens) {
    int vivos = 0;
    {
        // The list lives in its own scope so that its destructor runs before the last check on
        // vivos.
        TMcObjectList<Contado> lista;
        lista.New(&vivos);
        lista.Add(std::make_unique<Contado>(&vivos));
        lista.New(&vivos);
        EXPECT_EQ(lista.Count(), 3);
        EXPECT_EQ(vivos, 3);
        lista.Delete(1);
        EXPECT_EQ(vivos, 2);
        // Two items remain after the Delete, so index 2 is one past the end.
        EXPECT_THROW(lista.GetItem(2), EMcException);
        EXPECT_THROW(lista.Delete(-1), EMcException);
        lista.Clear();
        EXPECT_EQ(vivos, 0);
        // Puts an item back after Clear, so that leaving the scope has something to release.
        lista.New(&vivos);
    }
    EXPECT_EQ(vivos, 0);
}

} // namespace
