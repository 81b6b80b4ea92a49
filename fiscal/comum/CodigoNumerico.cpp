#include "fiscal/comum/CodigoNumerico.h"

#include "dfe/util/DFeUtil.h"

namespace fiscal {

int CodigoNumerico(int numero) {
    constexpr int kLimite = 100000000;
    int codigo = int((3LL * numero) % kLimite);
    // Codes of repeated or running digits, and the document number itself, are refused by the authority.
    while (codigo == 0 || !CodigoNumericoValido(codigo, numero, 8))
        codigo = (codigo + 1) % kLimite;
    return codigo;
}

} // namespace fiscal
