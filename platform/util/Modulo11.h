#pragma once
// The modulo-11 check digit used by the fiscal keys and many registrations.
#include <QStringView>

namespace util {

// Walks the digits from the rightmost, weighting them pesoInicial, pesoInicial+1 ... pesoFinal and back to
// pesoInicial; r = sum mod 11; the digit is 11 - r, or 0 when r is 0 or 1. -1 when a character is not a digit
// or the text is empty.
int Modulo11(QStringView digitos, int pesoInicial = 2, int pesoFinal = 9);

// The same over the characters 0-9 and A-Z, each worth its ASCII code minus 48 (the alphanumeric CNPJ's
// rule, also in the access keys): equal to Modulo11 for digits. -1 for any other character or an empty text.
int Modulo11Alfanumerico(QStringView texto, int pesoInicial = 2, int pesoFinal = 9);

// Plain weighted sum of digits against a weight table applied from the left (weights.size() digits).
// -1 when a character is not a digit or the sizes differ.
int SomaPonderada(QStringView digitos, std::initializer_list<int> pesos);

} // namespace util
