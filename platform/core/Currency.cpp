#include "platform/core/Currency.h"

#include "platform/core/ArredondamentoEscrito.h"

#include "platform/core/Excecao.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {
[[noreturn]] void foraDoLimite(const char* operacao) {
    throw EOverflow(QStringLiteral("Valor fora do limite de moeda (%1)").arg(QLatin1String(operacao)));
}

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
    const uint64_t a = neg ? uint64_t(-(v + 1)) + 1 : uint64_t(v);
    uint64_t p = 1;
    for (int i = 0; i < escala; ++i)
        p *= 10;
    QString frac = QString::number(a % p).rightJustified(escala, u'0');
    while (frac.endsWith(u'0'))
        frac.chop(1);
    QString s = (neg ? QStringLiteral("-") : QString()) + QString::number(a / p);
    if (!frac.isEmpty())
        s += u',' + frac;
    return s;
}

Currency ArredondarComoEscrito(Currency valor, int casas) {
    if (casas >= 4)
        return valor;
    __int128 passo = 1;
    for (int i = std::max(casas, 0); i < 4; ++i)
        passo *= 10;
    const __int128 v = valor.raw();
    const __int128 a = ((v < 0 ? -v : v) + passo / 2) / passo * passo;
    return Currency::fromRaw(caber(v < 0 ? -a : a, "arredondamento"));
}

QString Currency::toPlainString() const {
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
