#pragma once
// Text helpers of the fiscal utility units.
#include <QString>

// Trims what the layouts count as blank at both ends: every character up to the space.
QString TrimMc(const QString& texto);
// Accents removed through Windows-1252 (À..Æ -> A, Ç -> C ... ÷ -> /, Ø -> 0); then every
// character outside 32..126 other than backspace, line feed and carriage return becomes a blank.
QString TiraAcentos(const QString& texto);
QString OnlyNumber(const QString& texto);
QString OnlyAlphaNum(const QString& texto);
bool SoDigitos(const QString& texto); // false for the empty text
// CR LF and lone CR become LF; then LF becomes the replacement unless it is LF itself.
QString ChangeLineBreak(const QString& texto, const QString& quebra);
// The characters special to XML written as entities, or (decodificar) entities turned back.
QString ParseText(const QString& texto, bool decodificar = false);
// Pads on the left with a character to a length (never cuts).
QString PadLeft(const QString& texto, int tamanho, QChar c = u'0');

// Decimal text of a scaled integer (valor * 10^-casas) with exactly 'casas' places.
QString FormatarEscalado(__int128 valor, int casas, QChar separador);
