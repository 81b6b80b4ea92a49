#include "platform/util/ChaveAcesso.h"

#include "platform/util/Digitos.h"
#include "platform/util/Modulo11.h"

namespace util {

int DigitoChaveAcesso(QStringView corpo) {
    if (corpo.size() != chave::TamanhoCorpo || !SaoDigitos(corpo))
        return -1;
    return Modulo11(corpo, 2, 9);
}

bool DigitoChaveAcessoConfere(QStringView chave) {
    if (chave.size() != chave::Tamanho || !SaoDigitos(chave))
        return false;
    return DigitoChaveAcesso(chave.first(chave::TamanhoCorpo)) == ValorDigito(chave[chave::TamanhoCorpo]);
}

QString ParteChave(QStringView chave, CampoChave campo) {
    if (chave.size() < campo.inicio + campo.tamanho)
        return {};
    return chave.mid(campo.inicio, campo.tamanho).toString();
}

} // namespace util
