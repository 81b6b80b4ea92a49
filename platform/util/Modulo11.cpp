#include "platform/util/Modulo11.h"

#include "platform/util/Digitos.h"

namespace util {

int Modulo11(QStringView digitos, int pesoInicial, int pesoFinal) {
    if (!SaoDigitos(digitos))
        return -1;
    int soma = 0;
    int peso = pesoInicial;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        soma += ValorDigito(digitos[i]) * peso;
        peso = (peso >= pesoFinal) ? pesoInicial : peso + 1;
    }
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

int Modulo11Alfanumerico(QStringView texto, int pesoInicial, int pesoFinal) {
    if (texto.isEmpty())
        return -1;
    int soma = 0;
    int peso = pesoInicial;
    for (qsizetype i = texto.size() - 1; i >= 0; --i) {
        const QChar c = texto[i];
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')))
            return -1;
        soma += (c.unicode() - u'0') * peso;
        peso = (peso >= pesoFinal) ? pesoInicial : peso + 1;
    }
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

int SomaPonderada(QStringView digitos, std::initializer_list<int> pesos) {
    if (digitos.size() != qsizetype(pesos.size()) || !SaoDigitos(digitos))
        return -1;
    int soma = 0;
    qsizetype i = 0;
    for (int p : pesos)
        soma += ValorDigito(digitos[i++]) * p;
    return soma;
}

} // namespace util
