#pragma once
// Money: a signed 64-bit count of ten-thousandths, exact in storage and sums.
#include <QString>
#include <compare>
#include <cstdint>

// A scaled integer (valor * 10^-escala) as the program writes numbers in text: a comma and no trailing
// zeros ("30", "2,5", "-0,0001").
QString TextoEscaladoCompacto(int64_t valor, int escala);

// Every operation that would leave the range of int64 ten-thousandths throws EOverflow
// (platform/core/Excecao.h): a wrapped total is a wrong total.
class Currency {
  public:
    static constexpr int64_t Escala = 10000;

    constexpr Currency() = default;
    constexpr Currency(int inteiro) : m_valor(int64_t(inteiro) * Escala) {}
    static constexpr Currency fromRaw(int64_t bruto) {
        Currency c;
        c.m_valor = bruto;
        return c;
    }
    // Rounds to the nearest ten-thousandth, ties to even, as the FPU store does. Not a number or a
    // value beyond the range throws.
    static Currency fromDouble(long double valor);
    // Exact conversion of a scaled integer (value * 10^-escala); rounds half-even below 4 decimals.
    static Currency fromScaled(int64_t valor, int escala);

    constexpr int64_t raw() const { return m_valor; }
    long double toLongDouble() const { return static_cast<long double>(m_valor) / Escala; }
    double toDouble() const { return static_cast<double>(toLongDouble()); }
    // Plain decimal text with a dot and four decimals ("-12.3400"); for logs and SQL literals only.
    QString toPlainString() const;

    Currency operator-() const;
    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    Currency operator*(Currency o) const;
    Currency operator/(Currency o) const;
    Currency& operator+=(Currency o) { return *this = *this + o; }
    Currency& operator-=(Currency o) { return *this = *this - o; }
    Currency& operator*=(Currency o) { return *this = *this * o; }
    Currency& operator/=(Currency o) { return *this = *this / o; }
    constexpr auto operator<=>(const Currency&) const = default;
    constexpr bool operator==(const Currency&) const = default;

  private:
    int64_t m_valor = 0;
};
