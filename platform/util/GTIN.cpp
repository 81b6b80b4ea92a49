/*
 * Computes and checks the last digit of 8, 12, 13 or 14-digit codes.
 */
#include "platform/util/GTIN.h"

#include "platform/util/Digitos.h"

namespace util {

int DigitoGTIN(QStringView corpo) {
    if (!SaoDigitos(corpo))
        return -1;
    int soma = 0;
    // Weights run from the right, so one rule serves every length: 1234567 sums to 60 and gives 0.
    int peso = 3;
    for (qsizetype i = corpo.size() - 1; i >= 0; --i) {
        soma += ValorDigito(corpo[i]) * peso;
        peso = (peso == 3) ? 1 : 3;
    }
    return (10 - soma % 10) % 10;
}

bool ValidarGTIN(QStringView codigo) {
    const auto n = codigo.size();
    if (n != 8 && n != 12 && n != 13 && n != 14)
        return false;
    if (!SaoDigitos(codigo))
        return false;
    return DigitoGTIN(codigo.first(n - 1)) == ValorDigito(codigo[n - 1]);
}

} // namespace util
