/*
 * Converts a tagged value to text, integer, scaled decimal, double, date-time or boolean. Each
 * tryTo method switches on the stored type and reports failure through its result, and the to
 * methods wrap them, either raising EVariantTypeCastError or falling back to zero. Integers,
 * booleans and money share m_inteiro, with money held as a count of ten-thousandths, while doubles
 * and date-times share m_flutuante. Texts are parsed by the helpers at the top, and
 * decimalEscalado also takes doubles, by way of their shortest decimal text, so that both round
 * alike.
 */
#include "platform/dfeutil/McVariant.h"

#include "platform/core/ArredondamentoEscrito.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McException.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a type is added.
QString nomeTipo(TMcVariant::Tipo t) {
    switch (t) {
    case TMcVariant::Tipo::Vazio:
        return QStringLiteral("Empty");
    case TMcVariant::Tipo::Texto:
        return QStringLiteral("String");
    case TMcVariant::Tipo::Inteiro:
        return QStringLiteral("Integer");
    case TMcVariant::Tipo::Inteiro64:
        return QStringLiteral("Int64");
    case TMcVariant::Tipo::Flutuante:
        return QStringLiteral("Double");
    case TMcVariant::Tipo::Moeda:
        return QStringLiteral("Currency");
    case TMcVariant::Tipo::DataHora:
        return QStringLiteral("Date");
    case TMcVariant::Tipo::Logico:
        return QStringLiteral("Boolean");
    }
    return {};
}

[[noreturn]] void falhaConversao(TMcVariant::Tipo de, const char* para) {
    throw EVariantTypeCastError(
        QStringLiteral("Não foi possível converter o valor do tipo (%1) para o tipo (%2)")
            .arg(nomeTipo(de), QString::fromLatin1(para)));
}

// Fifteen significant digits hide binary noise: 0.1 + 0.2 gives "0.3". When that form needs an
// exponent the value is written again with ten fixed places, so 1e15 becomes "1000000000000000"
// once its zeros are cut.
QString textoDouble(double v) {
    if (std::isnan(v) || std::isinf(v))
        return QString::number(v);
    QString s = QString::number(v, 'g', 15);
    if (s.contains(u'e'))
        s = QString::number(v, 'f', 10);
    // Zeros are cut only behind a decimal point; without this test 100 would turn into "1".
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    // A tiny negative such as -1e-11 rounds to "-0.0000000000" and arrives here as "-0".
    if (s == u"-0")
        s = QStringLiteral("0");
    return s;
}

// Exact decimal text of a scaled integer with trailing zeros dropped.
QString textoEscalado(int64_t valor, int casas) {
    const bool neg = valor < 0;
    // Negating in unsigned arithmetic also handles the smallest int64_t, whose magnitude does not
    // fit the signed type.
    uint64_t a = neg ? 0 - static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor);
    QString s = QString::number(a);
    // Pads until at least one digit is left for the integer part. With four places, 5 becomes
    // "00005" and then "0.0005"; -12500 becomes "-1.25".
    while (s.size() <= casas)
        s.prepend(u'0');
    QString inteira = s.left(s.size() - casas);
    QString frac = s.mid(s.size() - casas);
    while (frac.endsWith(u'0'))
        frac.chop(1);
    QString r = frac.isEmpty() ? inteira : inteira + u'.' + frac;
    return neg ? u'-' + r : r;
}

// The output is written only on success, and an empty text is a failure rather than zero.
bool textoInteiro(const QString& t, int64_t& saida) {
    bool ok = false;
    const qlonglong v = t.trimmed().toLongLong(&ok, 10);
    if (!ok)
        return false;
    saida = v;
    return true;
}

// "12,5" and "12.5" alike; the C locale never decides.
bool textoNumero(const QString& t, double& saida) {
    QString s = t.trimmed();
    if (s.isEmpty())
        return false;
    // A comma is taken as the separator only when there is no point. "1.234,5" keeps its comma and
    // is refused, not read with a grouping mark.
    if (!s.contains(u'.'))
        s.replace(u',', u'.');
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok)
        return false;
    saida = v;
    return true;
}

// Decimal text ('.' or ',' as separator, optional sign) to an integer count of 10^-casas,
// rounded half away from zero; exact, no floating point on the way. Read in place: the note
// writers call this for every value field, and copies would cost an allocation each.
template <typename Ch> bool decimalEscalado(const Ch* p, qsizetype n, int casas, __int128& saida) {
    const auto espaco = [](Ch c) { return QChar(char16_t(c)).isSpace(); };
    qsizetype i = 0;
    while (i < n && espaco(p[i]))
        ++i;
    while (n > i && espaco(p[n - 1]))
        --n;
    bool neg = false;
    if (i < n && (p[i] == Ch('-') || p[i] == Ch('+'))) {
        neg = p[i] == Ch('-');
        ++i;
    }
    // A ',' is the separator only in a text without '.'.
    Ch sep = Ch(',');
    for (qsizetype k = i; k < n; ++k)
        if (p[k] == Ch('.')) {
            sep = Ch('.');
            break;
        }
    // The integer part is [i, ponto) and the fraction starts at iniFrac, which equals n when there
    // is no separator.
    qsizetype ponto = i;
    while (ponto < n && p[ponto] != sep)
        ++ponto;
    const qsizetype iniFrac = ponto < n ? ponto + 1 : n;
    // No digit on either side, as in "", "-" or ",", is refused. One side is enough: ",5" and "5,"
    // are both numbers.
    if (ponto == i && iniFrac == n)
        return false;
    const auto digito = [](Ch c) { return c >= Ch('0') && c <= Ch('9'); };
    __int128 v = 0;
    int digitos = 0;
    // The limit of 30 digits, leading zeros included, keeps the sum inside __int128 and leaves
    // room for eight places after it, since 10^38 still fits.
    for (qsizetype k = i; k < ponto; ++k) {
        if (!digito(p[k]) || ++digitos > 30)
            return false;
        v = v * 10 + (p[k] - Ch('0'));
    }
    const qsizetype nFrac = n - iniFrac;
    // The whole fraction is checked, including digits beyond casas, so that "1.25x" fails even
    // when only two places are wanted.
    for (qsizetype k = 0; k < nFrac; ++k)
        if (!digito(p[iniFrac + k]))
            return false;
    // Places the text lacks count as zeros: "12,5" with four places gives 125000.
    for (int k = 0; k < casas; ++k)
        v = v * 10 + (k < nFrac ? p[iniFrac + k] - Ch('0') : 0);
    // The first dropped digit alone decides the rounding. It acts on the magnitude and the sign
    // comes afterwards, which makes halves go away from zero: "-0.125" with two places goes 12,
    // 13, -13.
    if (nFrac > casas && p[iniFrac + casas] >= Ch('5'))
        ++v;
    saida = neg ? -v : v;
    return true;
}

bool decimalEscalado(const QString& texto, int casas, __int128& saida) {
    return decimalEscalado(reinterpret_cast<const char16_t*>(texto.utf16()), texto.size(), casas, saida);
}

} // namespace

QString TMcVariant::toString() const {
    switch (m_tipo) {
    case Tipo::Vazio:
        return {};
    case Tipo::Texto:
        return m_texto;
    case Tipo::Inteiro:
    case Tipo::Inteiro64:
        return QString::number(m_inteiro);
    case Tipo::Flutuante:
        return textoDouble(m_flutuante);
    case Tipo::Moeda:
        return textoEscalado(m_inteiro, 4);
    case Tipo::Logico:
        return m_inteiro ? QStringLiteral("True") : QStringLiteral("False");
    case Tipo::DataHora:
        return DataHoraParaTextoBR(m_flutuante);
    }
    return {};
}

bool TMcVariant::tryToInt64(int64_t& saida) const {
    switch (m_tipo) {
    case Tipo::Vazio:
        saida = 0;
        return true;
    case Tipo::Inteiro:
    case Tipo::Inteiro64:
    case Tipo::Logico:
        saida = m_inteiro;
        return true;
    case Tipo::Texto:
        return textoInteiro(m_texto, saida);
    case Tipo::Flutuante:
    case Tipo::Moeda:
    // The text has 15 significant digits, so a double that misses a whole number only by binary
    // noise, such as 2.9999999999999996, still converts, to 3.
    case Tipo::DataHora:
        // Whole numbers only: the text of 3.7 is no integer.
        return textoInteiro(toString(), saida);
    }
    return false;
}

bool TMcVariant::tryToEscalado(int casas, __int128& saida) const {
    // The scale for the integer types; the other branches work out their own.
    __int128 pot = 1;
    for (int i = 0; i < casas; ++i)
        pot *= 10;
    switch (m_tipo) {
    case Tipo::Vazio:
        saida = 0;
        return true;
    case Tipo::Inteiro:
    case Tipo::Inteiro64:
    case Tipo::Logico:
        saida = static_cast<__int128>(m_inteiro) * pot;
        return true;
    case Tipo::Moeda: {
        // Four places held exactly; fewer places as the documents write money.
        __int128 v = m_inteiro;
        // The stored count already has four places, so only the extra ones are multiplied in: 1.25
        // is held as 12500 and gives 1250000 for six places.
        if (casas >= 4) {
            for (int i = 4; i < casas; ++i)
                v *= 10;
        } else {
            __int128 div = 1;
            for (int i = casas; i < 4; ++i)
                div *= 10;
            // The rounded Currency still counts ten-thousandths, so the division brings it to the
            // requested scale: 1.2345 with two places is 12345, rounded to 12300, divided by 100
            // to 123.
            v = ArredondarComoEscrito(Currency::fromRaw(static_cast<int64_t>(m_inteiro)), casas).raw() / div;
        }
        saida = v;
        return true;
    }
    case Tipo::Flutuante:
    case Tipo::DataHora:
        // The shortest text that reads back as the same double, then rounded as written: 12.345
        // gives 12.35 (the binary value just below would give 12.34).
        if (!std::isfinite(m_flutuante))
            return false;
        {
            // Shortest fixed notation, as QString::number(v, 'f', FloatingPointShortest) writes it.
            char buf[400];
            const auto r = std::to_chars(buf, buf + sizeof buf, m_flutuante, std::chars_format::fixed);
            if (r.ec != std::errc())
                return false;
            // The 30-digit limit of the parser applies here too, so a finite double of 1e30 or
            // more gives false.
            return decimalEscalado(buf, r.ptr - buf, casas, saida);
        }
    case Tipo::Texto:
        return decimalEscalado(m_texto, casas, saida);
    }
    return false;
}

bool TMcVariant::tryToDouble(double& saida) const {
    switch (m_tipo) {
    // A value with no type counts as zero, whereas an empty text goes to textoNumero and fails.
    case Tipo::Vazio:
        saida = 0;
        return true;
    case Tipo::Inteiro:
    case Tipo::Inteiro64:
    case Tipo::Logico:
        saida = static_cast<double>(m_inteiro);
        return true;
    case Tipo::Moeda:
        saida = Currency::fromRaw(m_inteiro).toDouble();
        return true;
    case Tipo::Flutuante:
    case Tipo::DataHora:
        saida = m_flutuante;
        return true;
    case Tipo::Texto:
        return textoNumero(m_texto, saida);
    }
    return false;
}

bool TMcVariant::tryToDateTime(TDateTime& saida) const {
    switch (m_tipo) {
    case Tipo::Vazio:
        saida = 0;
        return true;
    case Tipo::DataHora:
    case Tipo::Flutuante:
        saida = m_flutuante;
        return true;
    // Plain numbers are taken as a count of days, with the time in the fraction, the same form a
    // date-time is held in.
    case Tipo::Inteiro:
    case Tipo::Inteiro64:
        saida = static_cast<double>(m_inteiro);
        return true;
    case Tipo::Moeda:
        saida = Currency::fromRaw(m_inteiro).toDouble();
        return true;
    case Tipo::Texto: {
        const QString t = m_texto.trimmed();
        if (t.isEmpty())
            return false;
        // Parsed into a local so that a refused text leaves the caller's variable as it was.
        TDateTime d = 0;
        // Brazilian day-first for the program's own texts; a four-digit first part is the year.
        if (ParseDataHora(t, OrdemData::DMA, d) == ResultadoData::Ok) {
            saida = d;
            return true;
        }
        return false;
    }
    case Tipo::Logico:
        return false;
    }
    return false;
}

bool TMcVariant::tryToBool(bool& saida) const {
    switch (m_tipo) {
    case Tipo::Logico:
    case Tipo::Inteiro:
    case Tipo::Inteiro64:
    case Tipo::Moeda:
        saida = m_inteiro != 0;
        return true;
    case Tipo::Flutuante:
        saida = m_flutuante != 0;
        return true;
    case Tipo::Vazio:
        saida = false;
        return true;
    // Accepts true and false in either letter case, or a whole number where anything but zero is
    // true: "-1" is true, while "yes" and "1,5" are refused.
    case Tipo::Texto: {
        const QString t = m_texto.trimmed();
        if (t.compare(u"true", Qt::CaseInsensitive) == 0) {
            saida = true;
            return true;
        }
        if (t.compare(u"false", Qt::CaseInsensitive) == 0) {
            saida = false;
            return true;
        }
        int64_t n = 0;
        if (textoInteiro(t, n)) {
            saida = n != 0;
            return true;
        }
        return false;
    }
    case Tipo::DataHora:
        return false;
    }
    return false;
}

// An empty value converts to day zero without an exception; a boolean or an unparsable text raises
// it.
TDateTime TMcVariant::toDateTime() const {
    TDateTime d = 0;
    if (!tryToDateTime(d))
        falhaConversao(m_tipo, "Date");
    return d;
}

bool TMcVariant::toBool() const {
    bool b = false;
    if (!tryToBool(b))
        falhaConversao(m_tipo, "Boolean");
    return b;
}

// A failed conversion looks the same as a real zero, and a fraction is not cut: 3.7 gives 0, not
// 3. Callers that must tell these cases apart need tryToInt64.
int64_t TMcVariant::toInt64() const {
    int64_t v = 0;
    return tryToInt64(v) ? v : 0;
}

double TMcVariant::toDouble() const {
    double v = 0;
    return tryToDouble(v) ? v : 0.0;
}

// Goes through the exact decimal path with the four places Currency holds, so the text "12,34567"
// becomes 123457, that is 12.3457. A value that does not convert gives a default Currency.
Currency TMcVariant::toCurrency() const {
    __int128 v = 0;
    if (!tryToEscalado(4, v))
        return Currency();
    return Currency::fromRaw(static_cast<int64_t>(v));
}
