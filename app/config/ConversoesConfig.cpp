/*
 * Turns setting values into the text they are stored as, and back. Trimming, digit extraction and
 * Booleans are handed to TKdBase; strict integers and money are parsed here, where a pattern must
 * match before any digits are converted. KdConfig.cpp calls these on both its load and its store
 * paths.
 */
#include "app/config/ConversoesConfig.h"

// Kept apart from the headers of the data module: both name the connection type.
#include "app/base/KdBase.h"

#include <QRegularExpression>

namespace conversao {

QString AparaTexto(const QString& texto) {
    return TKdBase::AparaTexto(texto);
}
QString ExtrairNumeros(const QString& texto, bool permiteVazio) {
    return TKdBase::ExtrairNumeros(texto, permiteVazio);
}

int32_t ConverterInteiro(const QString& texto) {
    return TKdBase::ConverterInteiro(texto);
}

QString BoolParaTexto(bool valor) {
    return TKdBase::BoolParaTexto(valor);
}
bool TextoParaBool(const QString& texto) {
    return TKdBase::TextoParaBool(texto);
}

int TextoParaInteiro(const QString& texto) {
    // Leading blanks and a sign may come before the digits, but a blank after them is refused: "
    // 12" passes and "12 " raises.
    static const QRegularExpression inteiro(QStringLiteral("^ *[+-]?[0-9]+$"));
    bool ok = false;
    int v = 0;
    if (inteiro.match(texto).hasMatch())
        v = texto.trimmed().toInt(&ok);
    // Still false when the pattern failed and also when the number does not fit an int, so both
    // cases raise.
    if (!ok)
        throw EConvertError(QStringLiteral("\"%1\" não é um valor inteiro válido").arg(texto));
    return v;
}

QString MoedaParaTexto(Currency valor) {
    return TextoEscaladoCompacto(valor.raw(), 4);
}

Currency TextoParaMoeda(const QString& texto) {
    static const QRegularExpression numero(QStringLiteral("^ *([+-]?)([0-9]*)(?:,([0-9]*))? *$"));
    const auto m = numero.match(texto);
    const QString inteira = m.captured(2), decimais = m.captured(3);
    // At most 14 integer digits (the money type's range) and 18 digits in all (the exact integer).
    if (!m.hasMatch() || (inteira.isEmpty() && decimais.isEmpty()) || inteira.size() > 14 ||
        inteira.size() + decimais.size() > 18)
        throw EConvertError(QStringLiteral("\"%1\" não é um valor monetário válido").arg(texto));
    // "2,5" gives the digits "25" with one decimal place, so no floating point is involved.
    const int64_t v = (inteira + decimais).toLongLong();
    const Currency c = Currency::fromScaled(m.captured(1) == u"-" ? -v : v, int(decimais.size()));
    return c;
}

} // namespace conversao
