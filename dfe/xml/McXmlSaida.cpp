/*
 * Copies a chunk handed over by libxml2 to the end of the destination array and returns its full
 * length, which reports success to the library.
 */
#include "dfe/xml/McXmlSaida.h"

#include <algorithm>
#include <cstring>

int McXmlAcrescentarSaida(void* destino, const char* dados, int tamanho) {
    auto* saida = static_cast<QByteArray*>(destino);
    const qsizetype antes = saida->size();
    if (saida->capacity() < antes + tamanho)
        saida->reserve(std::max(2 * saida->capacity(), antes + tamanho));
    saida->resize(antes + tamanho);
    std::memcpy(saida->data() + antes, dados, static_cast<size_t>(tamanho));
    return tamanho;
}
