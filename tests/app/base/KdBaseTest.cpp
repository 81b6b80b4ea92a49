/*
 * Pins the exact results of the shared helpers in TKdBase, from rounding and money texts through
 * masks, text cleaning, dates and document checks to tax codes and dialogs. Most tests run a table
 * of inputs and expected results through one static function and print the input when a row fails.
 * The same rules show up in several groups: rounding decides the money texts, and the letters left
 * out of a document are also refused by its key filter. Only the CFOP settings reader and the
 * dialog fake involve state, and both are local to their test.
 */
#include "app/base/KdBase.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Texto.h"

#include <gtest/gtest.h>

#include <limits>

#include <QDate>
#include <QRegularExpression>
#include <cmath>
#include <string_view>

// GoogleTest finds PrintTo through the namespace of its argument, so the function must sit where
// QString is declared, even in a Qt built with its own namespace. Without it a failed comparison
// would not show the text in readable form.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// ---- rounding
// ---------------------------------------------------------------------------------------------------

struct CasoArredondar {
    // Kept as int so the rows stay plain numbers; it is narrowed to uint8_t at the call.
    int casas;
    double valor;
    // Compared bit for bit, so a last digit such as the one in 0.30000000000000004 is part of the
    // expectation.
    double esperado;
};

// Exact halves go to the even neighbour: with no decimals 2.5 gives 2, 3.5 gives 4 and -2.5 gives
// -2. With decimals the binary value counts, not the decimal text: 2.675 is stored slightly below
// the half and gives 2.67, while 33.335 is stored slightly above it and gives 33.34. For 0.35 with
// one decimal, N is 3 and D is 0.1, and their product as a double is 0.30000000000000004.
TEST(KdBaseArredondar, RegraDoEstendidoPorDoubleDePasso) {
    const CasoArredondar casos[] = {
        {2, 2.675, 2.67},
        {2, 2.665, 2.66},
        {2, 0.125, 0.12},
        {2, 1.005, 1.0},
        {2, 33.335, 33.34},
        {2, 10.005, 10.01},
        {2, -1.235, -1.24},
        {0, 2.5, 2},
        {0, 3.5, 4},
        {0, -2.5, -2},
        {0, 0.5, 0},
        {0, 1.5, 2},
        {2, 0.0, 0.0},
        {3, 1.0005, 1.0},
        {1, 0.25, 0.2},
        // The product N x D is stored as it comes out of the extended unit, not as the nearest decimal;
        // these results were checked against an exact-rational emulation of the 64-bit-mantissa steps.
        {4, 1.23456, 1.2346000000000001},
        {1, 0.35, 0.30000000000000004},
        {10, 1.0 / 3.0, 0.33333333330000003},
        {1, -999.95, -999.9000000000001},
        {2, -1234.565, -1234.57},
    };
    // EXPECT_EQ is deliberate here: a tolerance would accept the nearest decimal and no longer
    // tell the two ways of storing the product apart.
    for (const auto& c : casos)
        EXPECT_EQ(TKdBase::Arredondar(uint8_t(c.casas), c.valor), c.esperado) << c.casas << " " << c.valor;
}

TEST(KdBaseArredondar, MaisDeDezCasasLevanta) {
    // Written as try and catch because the message is checked too; FAIL() reports the case where
    // nothing is thrown.
    try {
        TKdBase::Arredondar(11, 1.0);
        FAIL();
    } catch (const Exception& e) {
        // The whole text is compared, so any change to the wording of the message has to be made
        // here as well.
        EXPECT_EQ(e.Message(), u"Não é permitido precisão para arrendoamento maior que 10!"_qs);
    }
    // The money text has the same limit as the rounding; ten decimals are still accepted, as rows
    // in both tables show.
    EXPECT_THROW(TKdBase::FormatarValor(11, false, 1.0), Exception);
}

TEST(KdBaseArredondar, DivisaoEParcelas) {
    // Starts at a value no case expects, so a call that leaves the difference unwritten is
    // noticed.
    double dif = -1;
    // 100 in 3 parts gives 33.33 each; three of them make 99.99, and the missing 0.01 comes back
    // in dif.
    EXPECT_DOUBLE_EQ(TKdBase::DividirParcelas(dif, 2, 100, 3), 33.33);
    EXPECT_DOUBLE_EQ(dif, 0.01);
    EXPECT_DOUBLE_EQ(TKdBase::DividirParcelas(dif, 2, 10, 3), 3.33);
    EXPECT_DOUBLE_EQ(dif, 0.01);
    // A total of zero must also reset dif, which still holds 0.01 from the call before.
    EXPECT_EQ(TKdBase::DividirParcelas(dif, 2, 0, 3), 0.0);
    EXPECT_EQ(dif, 0.0);
    // A zero divisor gives 0 instead of infinity or an exception.
    EXPECT_EQ(TKdBase::Dividir(2, 5, 0), 0.0);
    // The instalments always add up to the total once the difference is put into one of them.
    for (double total : {99.99, 100.0, 0.05, 1234.56}) {
        for (int q = 1; q <= 12; ++q) {
            // The tolerance only absorbs binary noise from the multiplication and addition; it is
            // far below one cent, so a lost cent still fails.
            const double p = TKdBase::DividirParcelas(dif, 2, total, q);
            EXPECT_NEAR(p * q + dif, total, 1e-9) << total << "/" << q;
        }
    }
}

// ---- money texts
// ----------------------------------------------------------------------------------------------

TEST(KdBaseFormatarValor, SeparadoresBrasileiros) {
    // Doubles follow the rounding rule of Arredondar, so 2.675 reads 2,67 and 2.5 without decimals
    // reads 2. A negative value that rounds to zero loses its sign (-0.001 reads 0,00), and NaN
    // reads as zero. The thousands dot appears only when asked for and when there are more than
    // three whole digits.
    struct Caso {
        int casas;
        bool milhar;
        double valor;
        const char* esperado;
    } casos[] = {
        {2, true, 9876543.219, "9.876.543,22"},
        {0, false, 2.5, "2"},
        {3, false, 0, "0,000"},
        {10, false, 1, "1,0000000000"},
        {2, true, 9876.5, "9.876,50"},
        {2, false, 9876.5, "9876,50"},
        {2, true, -1234.565, "-1.234,57"},
        {2, true, 123, "123,00"},
        {0, true, 1000000, "1.000.000"},
        {2, false, -0.001, "0,00"},
        {4, false, 0.00005, "0,0000"},
        {6, true, 1234.5, "1.234,500000"},
        {2, false, 2.675, "2,67"},
        {1, true, -999.95, "-999,9"},
        {2, false, std::nan(""), "0,00"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TKdBase::FormatarValor(uint8_t(c.casas), c.milhar, c.valor), QString::fromUtf8(c.esperado))
            << c.valor;
}

// An amount reads as it is stored and sent: half away from zero, the one money rule (a stored 1,2250 is
// charged 1,23 and must not read 1,22).
TEST(KdBaseFormatarValor, Currency) {
    // The raw number counts ten-thousandths: 98765432150 is 9.876.543,2150 and 98765432250 is
    // 9.876.543,2250. Rounding to even would show ,22 for both; half away from zero gives ,22 and
    // ,23.
    EXPECT_EQ(TKdBase::FormatarValor(2, true, Currency::fromRaw(98765432150)), u"9.876.543,22"_qs);
    EXPECT_EQ(TKdBase::FormatarValor(2, true, Currency::fromRaw(98765432250)), u"9.876.543,23"_qs);
    EXPECT_EQ(TKdBase::FormatarValor(2, false, Currency::fromRaw(-12345)), u"-1,23"_qs);
    // The constructor takes whole units, unlike fromRaw, and decimals beyond the four stored ones
    // are filled with zeros.
    EXPECT_EQ(TKdBase::FormatarValor(6, false, Currency(7)), u"7,000000"_qs);
    const struct {
        // Amount in ten-thousandths: 6250 is 0,6250 and rounds to 0,63, while 49 is 0,0049 and
        // rounds to 0,00.
        int64_t bruto;
        int casas;
        const char* esperado;
    } meios[] = {{6250, 2, "0,63"},  {-6250, 2, "-0,63"},
                 {12250, 2, "1,23"}, {50, 2, "0,01"},
                 {-50, 2, "-0,01"},  {49, 2, "0,00"},
                 {25, 3, "0,003"},   {5000, 0, "1"},
                 {-15000, 0, "-2"},  {std::numeric_limits<int64_t>::max(), 2, "922337203685477,58"}};
    // The largest int64_t guards the rounding against overflow: adding half a step to the raw
    // number before dividing would wrap round instead of giving ,58.
    for (const auto& m : meios)
        EXPECT_EQ(TKdBase::FormatarValor(uint8_t(m.casas), false, Currency::fromRaw(m.bruto)),
                  QString::fromLatin1(m.esperado))
            << m.bruto << " a " << m.casas;
}

// The text is read with a comma as the decimal mark and blanks around it ignored. A dot makes it
// unreadable, even as a thousands separator, so a text already formatted as 9.876,50 cannot be
// passed through again: it gives 0,00. Unreadable, empty and infinite input all give zero with the
// decimals asked for.
TEST(KdBaseFormatarValor, Texto) {
    EXPECT_EQ(TKdBase::FormatarValorTexto(u"9876,5"_qs, 2, true), u"9.876,50"_qs);
    EXPECT_EQ(TKdBase::FormatarValorTexto(u"9.876,50"_qs, 2, true), u"0,00"_qs);
    EXPECT_EQ(TKdBase::FormatarValorTexto(u"12.5"_qs, 2, false), u"0,00"_qs);
    EXPECT_EQ(TKdBase::FormatarValorTexto(u""_qs, 2, false), u"0,00"_qs);
    EXPECT_EQ(TKdBase::FormatarValorTexto(u"  -3,5 "_qs, 1, false), u"-3,5"_qs);
    EXPECT_EQ(TKdBase::FormatarValorTexto(u"abc"_qs, 0, false), u"0"_qs);
    EXPECT_EQ(TKdBase::FormatarValorTexto(u"inf"_qs, 2, false), u"0,00"_qs);
}

// ---- masks
// ----------------------------------------------------------------------------------------------------

TEST(KdBaseMascaras, CEPDocumentoTelefone) {
    // The number is filled with zeros to eight digits before the dash goes in, so the leading zero
    // lost in an integer comes back.
    EXPECT_EQ(TKdBase::FormatarCEP(8765432), u"08765-432"_qs);
    EXPECT_EQ(TKdBase::FormatarCEP(86020000), u"86020-000"_qs);
    // Only the first eight characters are used, so the ninth digit drops off the end.
    EXPECT_EQ(TKdBase::FormatarCEP(123456789), u"12345-678"_qs);
    // The sign takes one of the eight places: -1234 becomes -00001234, is cut to -0000123 and then
    // split after the fifth character.
    EXPECT_EQ(TKdBase::FormatarCEP(-1234), u"-0000-123"_qs);
    // A CEP kept as text is shown as its number: none is the CEP of 0.
    EXPECT_EQ(TKdBase::FormatarCEP(u"01001000"_qs), u"01001-000"_qs);
    EXPECT_EQ(TKdBase::FormatarCEP(QString()), u"00000-000"_qs);
    // An existing mask is taken off first. Eleven characters get the CPF mask and fourteen the
    // CNPJ mask, letters included; the five characters of the last case give an empty text.
    EXPECT_EQ(TKdBase::FormatarCNPJ_CPF(u"529.982.247-25"_qs), u"529.982.247-25"_qs);
    EXPECT_EQ(TKdBase::FormatarCNPJ_CPF(u"11222333000181"_qs), u"11.222.333/0001-81"_qs);
    EXPECT_EQ(TKdBase::FormatarCNPJ_CPF(u"12ABC345/01DE-35"_qs), u"12.ABC.345/01DE-35"_qs);
    EXPECT_EQ(TKdBase::FormatarCNPJ_CPF(u"98765"_qs), QString());
    // The layout depends on the number of digits: 8 or 9 without an area code, 10 or 11 with one,
    // after a leading zero is dropped. The 0800 number keeps its own layout; by the count alone,
    // its eleven digits would lose the zero and read as area code 80.
    const char* fones[][2] = {
        {"32987654", "3298-7654"},
        {"998765432", "99876-5432"},
        {"4332987654", "(43) 3298-7654"},
        {"04332987654", "(43) 3298-7654"},
        {"43998765432", "(43) 99876-5432"},
        {"043998765432", "(43) 99876-5432"},
        {"0800 765 4321", "0800 765 4321"},
        {"(43) 9 9876-5432", "(43) 99876-5432"},
        {"987", ""},
        {"", ""},
    };
    for (auto& f : fones)
        EXPECT_EQ(TKdBase::FormatarFone(QString::fromUtf8(f[0])), QString::fromUtf8(f[1])) << f[0];
    // What windows and prints show: the mask, else the digits of any number the layouts take (6 to 14).
    const char* mostrados[][2] = {
        {"43998765432", "(43) 99876-5432"},         {"987654", "987654"}, {"5511933334444", "5511933334444"},
        {"+55 (11) 93333-44445", "55119333344445"}, {"98765", ""},        {"551193333444456", ""}};
    // Numbers outside the range give an empty text and are not cut to fit: 98765 has five digits,
    // and the last row has fifteen.
    for (auto& f : mostrados)
        EXPECT_EQ(TKdBase::FormatarFoneOuDigitos(QString::fromUtf8(f[0])), QString::fromUtf8(f[1])) << f[0];
}

// ---- text
// ----------------------------------------------------------------------------------------------------

TEST(KdBaseTexto, Limpeza) {
    // The ampersand becomes E, the quote is dropped and the blanks at the ends go.
    EXPECT_EQ(TKdBase::LimparTexto(u"  A  &  B\"  "_qs, false), u"A E B"_qs);
    // Pairs of blanks are replaced in a single pass, so three blanks leave two. The line feed is
    // removed without a blank in its place, and the carriage return stays.
    EXPECT_EQ(TKdBase::LimparTexto(u"a   b\nc\rd"_qs, true), u"A  BC\rD"_qs);
    // The upper-case option changes only the plain letters; ç and ã stay as they are.
    EXPECT_EQ(TKdBase::LimparTexto(u"ação¨"_qs, true), u"AçãO"_qs);
    EXPECT_EQ(TKdBase::RemoverAcentos(u"Ação nº 5"_qs, true), u"ACAO N 5"_qs);
    // What Windows-1252 stores beyond the layouts' characters (" " to "ÿ") comes out as plain characters,
    // one row per kind; every one of those 27 characters comes out inside the layouts' range.
    const char16_t* tipografia[][2] = {{u"RUA A – B — C", u"RUA A - B - C"},
                                       {u"D’OESTE ‘X’ ‚Y", u"D'OESTE 'X' 'Y"},
                                       {u"“LOJA” „Z“", u"LOJA Z"},
                                       {u"ETC…", u"ETC..."},
                                       {u"• ITEM ‹1›", u"- ITEM <1>"},
                                       {u"10€ 5‰ MARCA™", u"10EUR 5%o MARCATM"},
                                       {u"Šž Œœ Ÿ ƒ ˆ˜ †‡", u"Sz OEoe Y f ^~ ++"}};
    for (const auto& t : tipografia)
        EXPECT_EQ(TKdBase::LimparTexto(QString::fromUtf16(t[0]), false), QString::fromUtf16(t[1]))
            << QString::fromUtf16(t[0]).toStdString();
    // Accepts characters from the blank to U+00FF and is anchored at both ends, so one character
    // outside the range fails the whole text.
    static const QRegularExpression leiaute(QStringLiteral("^[ -\\x{FF}]*$"));
    // These 32 bytes are where Windows-1252 departs from Latin-1; five of them have no character
    // assigned. The letter A on both sides keeps the character away from the ends, where trimming
    // could remove it and hide a missing replacement.
    for (int b = 0x80; b <= 0x9F; ++b) {
        const QString c = Win1252ParaUtf8(QByteArray(1, char(b)));
        EXPECT_TRUE(leiaute.match(TKdBase::LimparTexto(u'A' + c + u'A', false)).hasMatch()) << b;
    }
    // Not every mark is folded: ñ stays as it is, ª becomes A and the bar is removed without a
    // blank in its place.
    EXPECT_EQ(TKdBase::RemoverAcentos(u"Crème|brûlée ñ ª"_qs, false), u"Cremebrulee ñ A"_qs);
    EXPECT_EQ(TKdBase::LimparDocumento(u"12.ABC.345/01DE-35"_qs), u"12ABC34501DE35"_qs);
    // F, I, O, Q and U are dropped in either case, along with punctuation, but a blank stays.
    // FiltrarTeclaDocumento refuses o and Q in the same way.
    EXPECT_EQ(TKdBase::LimparDocumento(u"fiq-ou 1"_qs), u" 1"_qs);
    // The flag decides what a text without digits gives: empty when true, "0" when false.
    EXPECT_EQ(TKdBase::ExtrairNumeros(u"abc"_qs, true), QString());
    EXPECT_EQ(TKdBase::ExtrairNumeros(u"abc"_qs, false), u"0"_qs);
    EXPECT_EQ(TKdBase::ConverterInteiro(u"R$ 9.876"_qs), 9876);
    EXPECT_EQ(TKdBase::ConverterInteiro(u"sem"_qs), 0);
    // Eleven digits do not fit the integer, and that raises an error instead of wrapping or giving
    // 0.
    EXPECT_THROW(TKdBase::ConverterInteiro(u"99999999999"_qs), EConvertError);
    EXPECT_EQ(TKdBase::PreencherEsquerda(u"7"_qs, u"0"_qs, 3), u"007"_qs);
    // The filler goes in whole until the length is reached, so the result can be longer than
    // asked: 7, ab7, abab7 has five characters for a length of 4.
    EXPECT_EQ(TKdBase::PreencherEsquerda(u"7"_qs, u"ab"_qs, 4), u"abab7"_qs);
    // An empty filler can never reach the length, so the text comes back unchanged.
    EXPECT_EQ(TKdBase::PreencherEsquerda(u"7"_qs, u""_qs, 4), u"7"_qs);
    // The filling is capped, so a request for 500 characters stops at 102.
    EXPECT_EQ(TKdBase::PreencherEsquerda(u"7"_qs, u"0"_qs, 500).size(), 102);
}

TEST(KdBaseTexto, Utf8) {
    EXPECT_EQ(TKdBase::ContarCaracteres(u"ação"_qs), 4);
    // Counts code points: the emoji takes two UTF-16 units, so size() would say 4.
    EXPECT_EQ(TKdBase::ContarCaracteres(u"a😀b"_qs), 3);
    // Positions start at 1. A start of 0 counts as 1, a start past the end gives an empty text,
    // and a count that is too long stops at the end.
    EXPECT_EQ(TKdBase::CopiarTexto(u"ação"_qs, 2, 2), u"çã"_qs);
    EXPECT_EQ(TKdBase::CopiarTexto(u"ação"_qs, 0, 2), u"aç"_qs);
    EXPECT_EQ(TKdBase::CopiarTexto(u"ação"_qs, 9, 2), QString());
    EXPECT_EQ(TKdBase::CopiarTexto(u"ação"_qs, 3, 99), u"ão"_qs);
    EXPECT_EQ(TKdBase::RemoverFinal(u"ação"_qs, 1), u"açã"_qs);
    // Upper case character by character (a letter whose upper case is two stays); the trim takes the
    // listed marks at the ends only, not every space the Unicode tables know.
    const std::pair<QString, QString> maiusculas[] = {
        {u"ação"_qs, u"AÇÃO"_qs}, {u"straße"_qs, u"STRAßE"_qs}, {u"ﬁm"_qs, u"ﬁM"_qs}, {u"𐐨x"_qs, u"𐐀X"_qs}};
    // The last row needs surrogate pairs to be joined before conversion; going unit by unit would
    // leave 𐐨 unchanged.
    for (const auto& [texto, esperado] : maiusculas)
        EXPECT_EQ(TKdBase::ConverterMaiusculas(texto), esperado) << texto.toStdString();
    const std::pair<QString, QString> aparados[] = {
        {QString::fromUtf16(u"\u00A0\uFEFF\t x y \u200E\u2007\r\n"), u"x y"_qs},
        {QString::fromUtf16(u"\u0085\u2026x\u009F"), u"x"_qs},
        {QString::fromUtf16(u"\u2003x\u3000"), QString::fromUtf16(u"\u2003x\u3000")},
        {QString::fromUtf16(u"\u2028x \u2029"), QString::fromUtf16(u"\u2028x \u2029")}};
    // QString::trimmed() is no substitute: it would strip the em space U+2003, which must stay,
    // and leave the ellipsis U+2026, which must go.
    for (const auto& [texto, esperado] : aparados)
        EXPECT_EQ(TKdBase::AparaTexto(texto), esperado) << texto.toStdString();
    EXPECT_TRUE(TKdBase::EstaVazio(u" \t\r\n"_qs));
    EXPECT_FALSE(TKdBase::EstaVazio(u" a"_qs));
}

TEST(KdBaseTexto, DatasEFormasGravadas) {
    // Noon is used on purpose, since the start and the end of the month must both replace the time
    // of day. February 2024 also checks the leap day.
    const TDateTime dia = QDateToDateTime(QDate(2024, 2, 10)) + 0.5;
    EXPECT_EQ(DateTimeToQDateTime(TKdBase::InicioDoMes(dia)), QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
    EXPECT_EQ(DateTimeToQDateTime(TKdBase::FimDoMes(dia)),
              QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)));
    // December checks that finding the end of the month by way of the next one survives the change
    // of year.
    EXPECT_EQ(DateTimeToQDateTime(TKdBase::FimDoMes(QDateToDateTime(QDate(2023, 12, 31)))),
              QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 999)));
    EXPECT_EQ(TKdBase::ExtrairMes(dia), 2);
    EXPECT_EQ(TKdBase::ExtrairAno(dia), 2024);
    EXPECT_EQ(TKdBase::BoolParaTexto(true), u"TRUE"_qs);
    // Only the word itself counts, in any case and with blanks around it; 1 and SIM are false.
    EXPECT_TRUE(TKdBase::TextoParaBool(u" True "_qs));
    EXPECT_FALSE(TKdBase::TextoParaBool(u"1"_qs));
    EXPECT_FALSE(TKdBase::TextoParaBool(u"SIM"_qs));
    EXPECT_EQ(TKdBase::BoolParaInteiro(true), 1);
    // A number outside the known connection types falls back to 0 instead of to the nearest limit.
    EXPECT_EQ(TKdBase::LimitarTipoConexao(7), 0);
    EXPECT_EQ(TKdBase::LimitarTipoConexao(-1), 0);
    EXPECT_EQ(TKdBase::LimitarTipoConexao(3), 3);
    EXPECT_EQ(TKdBase::ParaTipoConexao(2), TTipoConexao::tcRedeLocal);
    EXPECT_EQ(EscolherTexto(false, u"a"_qs, u"b"_qs), u"b"_qs);
}

// ---- validation
// ------------------------------------------------------------------------------------------------

TEST(KdBaseValidacao, EANChaveDocumentosEmail) {
    // Digits are weighted 1 and 3 in turn: 22 + 3 x 17 = 73, and 7 more reach the next multiple of
    // ten, which is the check digit.
    EXPECT_TRUE(TKdBase::ValidarEAN13(u"7891000315507"_qs));
    EXPECT_TRUE(TKdBase::ValidarEAN13(u"  7891000315507 "_qs));
    EXPECT_FALSE(TKdBase::ValidarEAN13(u"7891000315508"_qs));
    EXPECT_FALSE(TKdBase::ValidarEAN13(u"789100031550"_qs));
    EXPECT_FALSE(TKdBase::ValidarEAN13(u"78910003155070"_qs));
    // Multi-byte text is counted and read as its UTF-8 bytes (a byte that is not a digit counts as 0).
    // Each text is handed over without its terminator and followed by other characters, so reading
    // characters past its end would change the answer.
    struct CasoEAN {
        // Views a string literal, so the characters outlive the QString that fromRawData lays over
        // them without copying.
        std::u16string_view dados;
        // Length handed over, in UTF-16 units; it is shorter than dados so that stray characters
        // follow the text.
        qsizetype tamanho;
        bool valido;
    };
    // First row: three bytes worth 0, then 1 to 9 and 5. The odd places add up to 20 and the even
    // ones to 25, so 20 + 75 = 95 and the check digit is 5.
    const CasoEAN casosEAN[] = {
        {u"€123456789577", 11, true},  // 3 + 10 bytes: digits from the fourth byte on
        {u"€123456789677", 11, false}, // wrong check digit
        {u"€€€€012345678", 5, true},   // 12 bytes worth 0, then "0"
        {u"€€€€00", 6, false},         // 14 bytes
    };
    for (const CasoEAN& c : casosEAN)
        EXPECT_EQ(TKdBase::ValidarEAN13(
                      QString::fromRawData(reinterpret_cast<const QChar*>(c.dados.data()), c.tamanho)),
                  c.valido)
            << QString::fromRawData(reinterpret_cast<const QChar*>(c.dados.data()), c.tamanho).toStdString();

    // Only the first 43 digits are used; the last one is a placeholder that the test replaces with
    // the digit it works out.
    const QString chave = u"35250111222333000181550010000001231876543210"_qs;
    // Digit computed by hand: weights 4,3,2,9... from the left.
    EXPECT_TRUE(TKdBase::ValidarChaveAcesso(chave.left(43) + QString::number([&] {
                                                // Seen from the right the weights run from 2 to 9
                                                // and start again; with 43 digits that puts a 4 on
                                                // the first one.
                                                static const int p[] = {4, 3, 2, 9, 8, 7, 6, 5};
                                                int s = 0;
                                                for (int i = 0; i < 43; ++i)
                                                    s += (chave[i].unicode() - '0') * p[i % 8];
                                                // For this key the sum is 555, the remainder 5 and
                                                // the digit 6. Remainders 0 and 1 would give 11 and
                                                // 10, which are not single digits, so they become 0.
                                                return s % 11 < 2 ? 0 : 11 - s % 11;
                                            }()),
                                            false));
    EXPECT_TRUE(TKdBase::ValidarChaveAcesso(QString(), true));
    EXPECT_FALSE(TKdBase::ValidarChaveAcesso(QString(), false));
    EXPECT_FALSE(TKdBase::ValidarChaveAcesso(chave.left(43), false));
    // Only a text with nothing of a key is empty; a malformed key is not.
    EXPECT_TRUE(TKdBase::ValidarChaveAcesso(u" . "_qs, true));
    EXPECT_FALSE(TKdBase::ValidarChaveAcesso(u"12345"_qs, true));
    EXPECT_FALSE(TKdBase::ValidarChaveAcesso(chave.left(43), true));

    EXPECT_TRUE(TKdBase::ValidarCNPJ_CPF(u"11.222.333/0001-81"_qs, false));
    EXPECT_TRUE(TKdBase::ValidarCNPJ_CPF(u"529.982.247-25"_qs, false));
    // Letters count as their character code minus 48, so A is worth 17. The first sum is 459,
    // remainder 8, digit 3; the second is 424, remainder 6, digit 5.
    EXPECT_TRUE(TKdBase::ValidarCNPJ_CPF(u"12.ABC.345/01DE-35"_qs, false));
    EXPECT_FALSE(TKdBase::ValidarCNPJ_CPF(u"11.222.333/0001-82"_qs, false));
    EXPECT_TRUE(TKdBase::ValidarCNPJ_CPF(u""_qs, true));
    EXPECT_FALSE(TKdBase::ValidarCNPJ_CPF(u""_qs, false));

    // The state may be in lower case and the mask is ignored. Weights 9 down to 2 give 119,
    // remainder 9, so the check digit is 2.
    EXPECT_TRUE(TKdBase::ValidarIE(u"251.040.852"_qs, u"sc"_qs, false));
    EXPECT_TRUE(TKdBase::ValidarIE(u"  "_qs, u"SC"_qs, true));
    // ISENTO is not a valid number here, although DefinirIndIEDest gives it a code of its own.
    EXPECT_FALSE(TKdBase::ValidarIE(u"ISENTO"_qs, u"SC"_qs, false));
    // The flag lets only a blank text through; a wrong check digit still fails.
    EXPECT_FALSE(TKdBase::ValidarIE(u"251.040.853"_qs, u"SC"_qs, true));

    EXPECT_FALSE(TKdBase::ValidarEmail(u"a@b"_qs, false));
    EXPECT_TRUE(TKdBase::ValidarEmail(u"a.b@"_qs, false));
    EXPECT_TRUE(TKdBase::ValidarEmail(u""_qs, true));
    EXPECT_FALSE(TKdBase::ValidarEmail(u""_qs, false));
}

// Each filter returns the character to put in the field, or QChar(0) to swallow the key. The dot
// becomes a comma because that is the decimal mark the texts are read with. Backspace has to pass,
// or the user could not correct an entry.
TEST(KdBaseValidacao, FiltrosDeTecla) {
    EXPECT_EQ(TKdBase::FiltrarTeclaValor(u'.'), QChar(u','));
    EXPECT_EQ(TKdBase::FiltrarTeclaValor(u'-'), QChar(u'-'));
    EXPECT_EQ(TKdBase::FiltrarTeclaNumero(u'-'), QChar(0));
    EXPECT_EQ(TKdBase::FiltrarTeclaNumero(u'.'), QChar(u','));
    EXPECT_EQ(TKdBase::FiltrarTeclaNumero(u'\b'), QChar(u'\b'));
    EXPECT_EQ(TKdBase::FiltrarTeclaNumero(u'a'), QChar(0));
    EXPECT_EQ(TKdBase::FiltrarTeclaDocumento(u'o'), QChar(0));
    EXPECT_EQ(TKdBase::FiltrarTeclaDocumento(u'Q'), QChar(0));
    EXPECT_EQ(TKdBase::FiltrarTeclaDocumento(u'x'), QChar(u'x'));
    EXPECT_EQ(TKdBase::FiltrarTeclaDocumento(u'7'), QChar(u'7'));
    EXPECT_EQ(TKdBase::FiltrarTeclaDocumento(u'.'), QChar(0));
}

// ---- tax codes and scales
// ---------------------------------------------------------------------------------------

TEST(KdBaseCFOPCST, Tabela) {
    struct Caso {
        bool automatico;
        // As the rows show, destino 1 is the same state and 2 another one; tipoNF 1 is an exit and
        // 0 an entry. The model matters too: 5656 gets CST 500 in model 65 and 61 in model 55.
        int crt, cfop, cst, destino, tipoNF, modelo, cfopEsperado, cstEsperado;
    } casos[] = {
        {false, 1, 5405, 60, 2, 1, 55, 5405, 60}, // adjustment off
        {true, 1, 5102, 0, 1, 1, 65, 5102, 103},  // Simples, exit, inside the state
        {true, 1, 5405, 0, 1, 1, 65, 5405, 500},
        {true, 1, 5656, 0, 1, 1, 65, 5656, 500},
        {true, 1, 5656, 0, 1, 1, 55, 5656, 61},
        {true, 1, 5102, 0, 2, 0, 55, 2102, 102}, // Simples, entry from another state
        {true, 1, 5405, 0, 2, 0, 55, 2403, 102},
        {true, 3, 5102, 102, 2, 1, 55, 6102, 0}, // normal regime, exit to another state
        {true, 3, 5405, 60, 2, 1, 55, 6404, 60},
        {true, 3, 5655, 0, 2, 1, 55, 6656, 61},
        {true, 3, 5910, 103, 1, 1, 55, 5102, 0}, // special CFOP first, then the other steps
        {true, 3, 5910, 0, 1, 1, 55, 5910, 0},
        {true, 1, 5910, 0, 1, 1, 55, 5910, 103},
        {true, 4, 6403, 0, 1, 1, 55, 5405, 500},
    };
    for (const auto& c : casos) {
        // Reset for every row, so a result left over from the row before cannot pass for this one.
        int cfop = 0, cst = 0;
        TKdBase::AjustarCFOPCST({c.automatico, c.crt}, c.cfop, c.cst, c.destino, c.tipoNF, c.modelo, cfop,
                                cst);
        // The first digit follows the operation: 5102 becomes 6102 on an exit to another state and
        // 2102 on an entry from one. Some codes change further, as 5405 becomes 6404 or 2403.
        EXPECT_EQ(cfop, c.cfopEsperado) << c.cfop << "/" << c.cst;
        EXPECT_EQ(cst, c.cstEsperado) << c.cfop << "/" << c.cst;
    }
    // Through the settings hook.
    TKdBase base;
    int cfop = 0, cst = 0;
    // Without a settings reader the object behaves as if the adjustment were off, and the code
    // stays 5102.
    base.AjustarCFOPCST(5102, 0, 2, 1, 55, cfop, cst);
    EXPECT_EQ(cfop, 5102);
    // The reader supplies the flag and the tax regime that the static version takes as its first
    // argument.
    base.DefinirLeitorConfigCFOP([] { return TConfigCFOP{true, 3}; });
    base.AjustarCFOPCST(5102, 0, 2, 1, 55, cfop, cst);
    EXPECT_EQ(cfop, 6102);
}

TEST(KdBaseCFOPCST, IndicadorIEeBalancas) {
    // CPF without a state registration gives 9, a valid registration 1, ISENTO 2, and no document
    // at all 0.
    EXPECT_EQ(TKdBase::DefinirIndIEDest(QString(), u"52998224725"_qs, QString(), u"SC"_qs), 9);
    EXPECT_EQ(TKdBase::DefinirIndIEDest(u"11222333000181"_qs, QString(), u"251040852"_qs, u"SC"_qs), 1);
    EXPECT_EQ(TKdBase::DefinirIndIEDest(u"11222333000181"_qs, QString(), u"ISENTO"_qs, u"SC"_qs), 2);
    EXPECT_EQ(TKdBase::DefinirIndIEDest(QString(), QString(), QString(), u"SC"_qs), 0);
    const QStringList modelos = TKdBase::ListarModelosBalanca();
    // ASSERT stops the test here, since the lines below index up to 36 and would read past the end
    // of a shorter list.
    ASSERT_EQ(modelos.size(), 37);
    EXPECT_EQ(modelos[0], u"Nenhum"_qs);
    EXPECT_EQ(modelos[20], u"Toledo9091_8530_8540"_qs);
    EXPECT_EQ(modelos[36], u"Siciliano"_qs);
    // The model number is the position in the list, so inserting a name in the middle would change
    // the meaning of the numbers after it. Anything outside 0 to 36 raises an error and does not
    // fall back to Nenhum.
    EXPECT_EQ(TKdBase::ConverterModeloBalanca(0), 0);
    EXPECT_EQ(TKdBase::ConverterModeloBalanca(36), 36);
    EXPECT_THROW(TKdBase::ConverterModeloBalanca(37), Exception);
    EXPECT_THROW(TKdBase::ConverterModeloBalanca(-1), Exception);
}

TEST(KdBaseDialogos, AvisoEConfirmacaoPelaPortaUnica) {
    // The fake takes the calls without being passed to them, so it must exist before the first
    // one.
    DialogosFalsos f;
    // Only one answer is queued: the warning does not use it up, the first question takes it, and
    // the second finds none and counts as a no.
    f.respostas << true;
    TKdBase::MostrarAviso(u"x"_qs);
    EXPECT_TRUE(TKdBase::Confirmar(u"y?"_qs));
    EXPECT_FALSE(TKdBase::Confirmar(u"z?"_qs));
    EXPECT_EQ(f.avisos, QStringList{u"x"_qs});
    EXPECT_EQ(f.perguntas, (QStringList{u"y?"_qs, u"z?"_qs}));
}

} // namespace
