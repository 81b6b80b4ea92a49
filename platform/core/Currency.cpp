/*
 * Does money arithmetic on raw counts of ten-thousandths, widening products and scaled numerators
 * to 128 bits so that rounding happens once, on the exact value. Two roundings live side by side:
 * the * and / operators and the conversions settle ties to even, while the ComoEscrito functions
 * settle them away from zero. Results that could leave 64 bits meet a range check that throws
 * instead of wrapping. Swapping one division helper for the other therefore changes stored
 * amounts.
 */
#include "platform/core/Currency.h"

#include "platform/core/ArredondamentoEscrito.h"

#include "platform/core/Excecao.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace {
[[noreturn]] void foraDoLimite(const char* operacao) {
    throw EOverflow(QStringLiteral("Valor fora do limite de moeda (%1)").arg(QString::fromUtf8(operacao)));
}

// Must come before a 128-bit result is narrowed, because the cast alone would silently drop the
// high bits.
int64_t caber(__int128 v, const char* operacao) {
    if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min())
        foraDoLimite(operacao);
    return static_cast<int64_t>(v);
}

// Half-even division of a 128-bit numerator by a 128-bit divisor.
__int128 dividirPar(__int128 num, __int128 den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    __int128 r = num % den;
    // Division truncates toward zero, so twice the remainder's size against the divisor tells
    // whether to step one further from zero. 25/10 is a tie with even q = 2 and stays 2; 35/10 has
    // q = 3 and becomes 4; -35/10 becomes -4.
    __int128 dobro = (r < 0 ? -r : r) * 2;
    if (dobro > den || (dobro == den && (q % 2 != 0)))
        q += (num < 0) ? -1 : 1;
    return q;
}
} // namespace

Currency Currency::fromDouble(long double valor) {
    const long double escalado = std::nearbyintl(valor * Escala);
    // 2^63 is exact in long double; the cast is only defined strictly inside the range.
    constexpr long double limite = 9223372036854775808.0L;
    // The negated test also catches NaN, for which every comparison is false.
    if (!(escalado < limite && escalado >= -limite))
        foraDoLimite("conversão de número real");
    return fromRaw(static_cast<int64_t>(escalado));
}

Currency Currency::fromScaled(int64_t valor, int escala) {
    if (escala == 4)
        return fromRaw(valor);
    if (escala < 4) {
        if (valor == 0)
            return Currency();
        __int128 r = valor;
        // Checking at each step makes a non-zero value throw long before 128 bits could overflow,
        // however negative escala is. 25 with escala 1 is multiplied three times into raw 25000,
        // which is 2.5.
        for (int i = escala; i < 4; ++i)
            r = caber(r * 10, "conversão de número escalado");
        return fromRaw(static_cast<int64_t>(r));
    }
    // Beyond 38 decimals every int64 rounds to zero.
    if (escala > 38)
        return Currency();
    __int128 d = 1;
    for (int i = 4; i < escala; ++i)
        d *= 10;
    return fromRaw(static_cast<int64_t>(dividirPar(valor, d)));
}

QString TextoEscaladoCompacto(int64_t v, int escala) {
    if (escala <= 0)
        return QString::number(v);
    const bool neg = v < 0;
    // Adding 1 before the negation and again after it gives the magnitude of the smallest int64,
    // which has no positive counterpart.
    const uint64_t a = neg ? uint64_t(-(v + 1)) + 1 : uint64_t(v);
    uint64_t p = 1;
    for (int i = 0; i < escala; ++i)
        p *= 10;
    // Padding keeps the leading zeros: -1 at escala 4 gives "0001" and so "-0,0001", while 25000
    // gives "5000", trimmed to "2,5".
    QString frac = QString::number(a % p).rightJustified(escala, u'0');
    while (frac.endsWith(u'0'))
        frac.chop(1);
    QString s = (neg ? QStringLiteral("-") : QString()) + QString::number(a / p);
    if (!frac.isEmpty())
        s += u',' + frac;
    return s;
}

namespace {
// num / den (den > 0) rounded half away from zero. Amounts almost always fit 64 bits, where the division
// is the processor's own instead of the 128-bit library call.
__int128 dividirLonge(__int128 num, __int128 den) {
    const __int128 absoluto = num < 0 ? -num : num;
    constexpr __int128 limite = std::numeric_limits<int64_t>::max();
    // Half the divisor is added before truncating: 6550 / 100 is 6600 / 100 = 66. In the short
    // branch both terms are at most 2^63 - 1 and one is halved, so the sum fits uint64.
    const __int128 a = absoluto <= limite && den <= limite
                           ? __int128((uint64_t(absoluto) + uint64_t(den) / 2) / uint64_t(den))
                           : (absoluto + den / 2) / den;
    return num < 0 ? -a : a;
}

__int128 potencia10(int n) {
    static constexpr int64_t kPotencias[] = {1,           10,           100,          1000,      10000,
                                             100000,      1000000,      10000000,     100000000, 1000000000,
                                             10000000000, 100000000000, 1000000000000};
    if (n >= 0 && n < int(std::size(kPotencias)))
        return kPotencias[n];
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}
} // namespace

Currency ArredondarComoEscrito(Currency valor, int casas) {
    if (casas >= 4)
        return valor;
    const __int128 passo = potencia10(4 - std::max(casas, 0));
    // A value already at those places (most amounts) is itself.
    if (valor.raw() % int64_t(passo) == 0)
        return valor;
    // 3.0050 is raw 30050: 300.5 steps of 100 become 301, so raw 30100. Rounding up near the limit
    // can leave the range, hence the check.
    return Currency::fromRaw(caber(dividirLonge(valor.raw(), passo) * passo, "arredondamento"));
}

Currency ProdutoComoEscrito(Currency a, Currency b, int casas, int64_t divisor) {
    casas = std::clamp(casas, 0, 4);
    if (divisor == 0)
        throw std::domain_error("Divisão por zero");
    // The exact product is in units of 10^-8; one unit of the result is 10^(8 - casas) of them.
    __int128 num = static_cast<__int128>(a.raw()) * b.raw();
    __int128 den = potencia10(8 - casas) * divisor;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // 0.5 x 1.25 to 2 places: 5000 x 12500 = 62500000, over 10^6 is 62.5, rounded to 63, times 100
    // is raw 6300, or 0.63.
    return Currency::fromRaw(caber(dividirLonge(num, den) * potencia10(4 - casas), "multiplicação"));
}

Currency TotalComoEscrito(Currency valor, Currency qtd, Currency desconto, int casas) {
    casas = std::clamp(casas, 0, 4);
    // The discount is scaled by 10000 to match the product's 10^-8 units. With 0.5 x 1.25 less
    // 0.0050 the exact 0.62 stays 0.62; rounding the product to 0.63 first would leave 0.625 and
    // end at 0.63.
    const __int128 exato = static_cast<__int128>(valor.raw()) * qtd.raw() -
                           static_cast<__int128>(desconto.raw()) * Currency::Escala;
    return Currency::fromRaw(
        caber(dividirLonge(exato, potencia10(8 - casas)) * potencia10(4 - casas), "multiplicação"));
}

long double QuocienteComoEscrito(Currency a, Currency b, int casas) {
    if (b.raw() == 0)
        return 0;
    casas = std::clamp(casas, 0, 10);
    // (a.raw / b.raw) * 10^casas: a.raw < 2^63 and 10^10 < 2^34, so the numerator fits in 128 bits.
    __int128 num = static_cast<__int128>(a.raw()) * potencia10(casas);
    __int128 den = b.raw();
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // The scales of a and b cancel, so only casas remains to be divided out: 10 / 3 to 2 places is
    // 333 / 100.
    return static_cast<long double>(dividirLonge(num, den)) / static_cast<long double>(potencia10(casas));
}

Currency ArredondarRealComoEscrito(long double valor, int casas) {
    if (!std::isfinite(valor) || std::fabs(valor) >= 1e15L)
        return ArredondarComoEscrito(Currency::fromDouble(valor), casas); // throws: beyond the range
    casas = std::clamp(casas, 0, 4);
    // The decimal value: the binary value to its eighth place, ties there being noise of the base-2 form.
    const __int128 oitavas = static_cast<__int128>(std::nearbyintl(valor * 1e8L));
    return Currency::fromRaw(
        caber(dividirLonge(oitavas, potencia10(8 - casas)) * potencia10(4 - casas), "arredondamento"));
}

QString Currency::toPlainString() const {
    // The sign is kept apart because the whole part of -0.0050 is 0 and would lose it.
    const bool neg = m_valor < 0;
    const uint64_t a = neg ? uint64_t(-(m_valor + 1)) + 1 : uint64_t(m_valor);
    return QStringLiteral("%1%2.%3")
        .arg(neg ? "-" : "")
        .arg(a / Escala)
        .arg(a % Escala, 4, 10, QLatin1Char('0'));
}

Currency Currency::operator-() const {
    if (m_valor == std::numeric_limits<int64_t>::min())
        foraDoLimite("troca de sinal");
    return fromRaw(-m_valor);
}

Currency Currency::operator+(Currency o) const {
    int64_t r = 0;
    if (__builtin_add_overflow(m_valor, o.m_valor, &r))
        foraDoLimite("soma");
    return fromRaw(r);
}

Currency Currency::operator-(Currency o) const {
    int64_t r = 0;
    if (__builtin_sub_overflow(m_valor, o.m_valor, &r))
        foraDoLimite("subtração");
    return fromRaw(r);
}

Currency Currency::operator*(Currency o) const {
    // |a*b| < 2^126: the product itself always fits in 128 bits.
    return fromRaw(caber(dividirPar(static_cast<__int128>(m_valor) * o.m_valor, Escala), "multiplicação"));
}

Currency Currency::operator/(Currency o) const {
    if (o.m_valor == 0)
        throw std::domain_error("Divisão por zero");
    return fromRaw(caber(dividirPar(static_cast<__int128>(m_valor) * Escala, o.m_valor), "divisão"));
}
