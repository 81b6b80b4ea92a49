/*
 * Gives a document's numeric code, keeping the stored key's when that key still fits.
 */
#include "fiscal/comum/CodigoNumerico.h"

#include "dfe/util/DFeUtil.h"

namespace fiscal {

int CodigoNumerico(int numero) {
    return GerarCodigoNumerico(numero, 8);
}

int CodigoNumericoDoDocumento(const QString& chaveGuardada, int modelo, int serie, int numero) {
    const QString chave = chaveGuardada.trimmed();
    // Offsets count from 0: model 20-21, series 22-24, number 25-33; any mismatch draws a new
    // code.
    if (ValidarChaveAcesso(chave) && chave.mid(20, 2).toInt() == modelo &&
        chave.mid(22, 3).toInt() == serie && chave.mid(25, 9).toInt() == numero) {
        const int codigo = chave.mid(35, 8).toInt();
        if (CodigoNumericoValido(codigo, numero, 8))
            return codigo;
    }
    return CodigoNumerico(numero);
}

} // namespace fiscal
