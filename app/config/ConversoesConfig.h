#pragma once
// The text forms the settings store their values in. The trims and Boolean rules are the base helper
// object's own; the integer and money conversions are strict, as the settings need them.
#include "platform/core/Currency.h"

#include <QString>

#include <cstdint>

namespace conversao {
// Leading and trailing blanks, control characters and no-break spaces (TKdBase.AparaTexto).
QString AparaTexto(const QString& texto);
// The digits 0 to 9 only; with permiteVazio a text without digits gives an empty text, otherwise "0".
QString ExtrairNumeros(const QString& texto, bool permiteVazio);
// The number its digits form; no digit gives 0.
int32_t ConverterInteiro(const QString& texto);
QString BoolParaTexto(bool valor);
// True only for "TRUE", after trimming and upper-casing.
bool TextoParaBool(const QString& texto);
// A signed decimal integer; anything else raises EConvertError.
int TextoParaInteiro(const QString& texto);
// Money as the settings store it: no thousands separator, a comma, no trailing zeros ("30", "2,5").
QString MoedaParaTexto(Currency valor);
// The reverse, strict: raises EConvertError for a text that is not such a number.
Currency TextoParaMoeda(const QString& texto);
} // namespace conversao
