#pragma once
// Display masks of the report fields ("#,##0.00", ",0.00", "000,000,000", "R$ #,##0.00"), always in the
// Brazilian form (decimal ",", thousands "."), whatever the process locale.
#include "platform/core/Currency.h"

#include <QString>
#include <QVariant>

namespace relatorio {

// Formats a number with a mask: "0" forces a digit, "#" an optional one, "," anywhere in the integer
// part turns thousands grouping on, "." marks the decimals; characters before and after the digit
// placeholders (and text in quotes) are copied; "a;b;c" gives the masks of positive, negative and zero
// values. Rounding is half away from zero, on the exact value. An empty mask writes the value with
// its significant decimals only.
QString FormatarMascara(Currency valor, const QString& mascara);
QString FormatarMascara(long double valor, const QString& mascara);

// Text of a field value: numbers and Currency through the mask; dates as dd/MM/yyyy, date-times
// as dd/MM/yyyy hh:mm:ss and times as hh:mm:ss unless the mask (a Qt date format) says otherwise;
// anything else as text.
QString FormatarValor(const QVariant& valor, const QString& mascara);

// Reads a numeric QVariant (Currency, integers, floating point or a Brazilian/plain numeric text)
// as Currency; false when it is not a number.
bool ValorComoCurrency(const QVariant& valor, Currency& saida);

} // namespace relatorio
