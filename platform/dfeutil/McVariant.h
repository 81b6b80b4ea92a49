#pragma once
// The tagged value that the XML writers take and the readers return: a text, a 32- or 64-bit
// integer, a floating value, money, a date-time (days since 1899-12-30) or a boolean.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <cstdint>

class TMcVariant {
  public:
    enum class Tipo { Vazio, Texto, Inteiro, Inteiro64, Flutuante, Moeda, DataHora, Logico };

    TMcVariant() = default;
    TMcVariant(const QString& texto) : m_tipo(Tipo::Texto), m_texto(texto) {}
    TMcVariant(const char* texto) : m_tipo(Tipo::Texto), m_texto(QString::fromUtf8(texto)) {}
    TMcVariant(int valor) : m_tipo(Tipo::Inteiro), m_inteiro(valor) {}
    TMcVariant(long valor) : m_tipo(Tipo::Inteiro64), m_inteiro(valor) {}
    TMcVariant(long long valor) : m_tipo(Tipo::Inteiro64), m_inteiro(valor) {}
    TMcVariant(double valor) : m_tipo(Tipo::Flutuante), m_flutuante(valor) {}
    TMcVariant(Currency valor) : m_tipo(Tipo::Moeda), m_inteiro(valor.raw()) {}
    TMcVariant(bool valor) : m_tipo(Tipo::Logico), m_inteiro(valor ? 1 : 0) {}
    // TDateTime is a double, so date-times are made by name.
    static TMcVariant DataHora(TDateTime valor) {
        TMcVariant v;
        v.m_tipo = Tipo::DataHora;
        v.m_flutuante = valor;
        return v;
    }

    Tipo tipo() const { return m_tipo; }
    bool isVazio() const { return m_tipo == Tipo::Vazio; }

    // The value as text: integers in decimal, numbers with '.' and no needless zeros,
    // booleans "True"/"False", date-times as dd/MM/yyyy[ hh:mm:ss] (never from the locale).
    QString toString() const;
    // Whole numbers; a text must be an integer (optional sign, digits). False when it is not one.
    bool tryToInt64(int64_t& saida) const;
    // Exact decimal as an integer count of 10^-casas (rounded half away from zero).
    bool tryToEscalado(int casas, __int128& saida) const;
    // A number (money and integers exactly, texts with '.' or ',' as separator).
    bool tryToDouble(double& saida) const;
    // Date-time: a date-time, a number of days, or a text the date parser accepts.
    bool tryToDateTime(TDateTime& saida) const;
    bool tryToBool(bool& saida) const;

    // As above, raising EVariantTypeCastError when the value does not convert.
    TDateTime toDateTime() const;
    bool toBool() const;
    int64_t toInt64() const; // 0 when it does not convert
    double toDouble() const; // 0 when it does not convert
    Currency toCurrency() const;

    // Raw holders, for callers that switch on tipo().
    const QString& texto() const { return m_texto; }

  private:
    Tipo m_tipo = Tipo::Vazio;
    QString m_texto;
    int64_t m_inteiro = 0;
    double m_flutuante = 0.0;
};
