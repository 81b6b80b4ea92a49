#include "platform/core/Currency.h"

#include <cmath>
#include <stdexcept>

namespace {
// Half-even division of a 128-bit numerator by a positive divisor.
int64_t dividirPar(__int128 num, __int128 den) {
    if (den < 0) { num = -num; den = -den; }
    __int128 q = num / den;
    __int128 r = num % den;
    __int128 dobro = (r < 0 ? -r : r) * 2;
    if (dobro > den || (dobro == den && (q % 2 != 0))) q += (num < 0) ? -1 : 1;
    return static_cast<int64_t>(q);
}
}  // namespace

Currency Currency::fromDouble(long double valor) {
    long double escalado = valor * Escala;
    return fromRaw(static_cast<int64_t>(std::nearbyintl(escalado)));
}

Currency Currency::fromScaled(int64_t valor, int escala) {
    if (escala == 4) return fromRaw(valor);
    if (escala < 4) {
        int64_t f = 1;
        for (int i = escala; i < 4; ++i) f *= 10;
        return fromRaw(valor * f);
    }
    __int128 d = 1;
    for (int i = 4; i < escala; ++i) d *= 10;
    return fromRaw(dividirPar(valor, d));
}

QString TextoEscaladoCompacto(int64_t v, int escala) {
    if (escala <= 0) return QString::number(v);
    const bool neg = v < 0;
    const uint64_t a = neg ? uint64_t(-(v + 1)) + 1 : uint64_t(v);
    uint64_t p = 1;
    for (int i = 0; i < escala; ++i) p *= 10;
    QString frac = QString::number(a % p).rightJustified(escala, u'0');
    while (frac.endsWith(u'0')) frac.chop(1);
    QString s = (neg ? QStringLiteral("-") : QString()) + QString::number(a / p);
    if (!frac.isEmpty()) s += u',' + frac;
    return s;
}

QString Currency::toPlainString() const {
    const bool neg = m_valor < 0;
    const uint64_t a = neg ? uint64_t(-(m_valor + 1)) + 1 : uint64_t(m_valor);
    return QStringLiteral("%1%2.%3")
        .arg(neg ? "-" : "")
        .arg(a / Escala)
        .arg(a % Escala, 4, 10, QLatin1Char('0'));
}

Currency Currency::operator*(Currency o) const {
    return fromRaw(dividirPar(static_cast<__int128>(m_valor) * o.m_valor, Escala));
}

Currency Currency::operator/(Currency o) const {
    if (o.m_valor == 0) throw std::domain_error("Divisão por zero");
    return fromRaw(dividirPar(static_cast<__int128>(m_valor) * Escala, o.m_valor));
}
