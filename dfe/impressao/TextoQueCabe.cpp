#include "dfe/impressao/TextoQueCabe.h"

#include "platform/report/Controles.h"

#include <algorithm>

namespace danfe {

namespace {

// The text with `cortes` characters taken off the ends of the shortenable parts, always from the longest
// one, so that the parts keep as much of themselves as they can and the result grows with fewer cuts.
QString Encurtado(const std::vector<ParteTexto>& partes, qsizetype cortes) {
    std::vector<qsizetype> tamanhos;
    tamanhos.reserve(partes.size());
    for (const ParteTexto& p : partes)
        tamanhos.push_back(p.texto.size());
    for (; cortes > 0; --cortes) {
        qsizetype maior = -1;
        for (size_t i = 0; i < partes.size(); ++i)
            if (partes[i].encurtavel && tamanhos[i] > 0 &&
                (maior < 0 || tamanhos[i] > tamanhos[size_t(maior)]))
                maior = qsizetype(i);
        if (maior < 0)
            break;
        --tamanhos[size_t(maior)];
    }
    QString texto;
    for (size_t i = 0; i < partes.size(); ++i) {
        QString parte = partes[i].texto.left(tamanhos[i]);
        // A word cut at a blank leaves no blank hanging before the next part.
        if (tamanhos[i] < partes[i].texto.size())
            while (parte.endsWith(u' '))
                parte.chop(1);
        texto += parte;
    }
    return texto;
}

} // namespace

QString TextoQueCabe(const relatorio::ControleTexto& caixa, const std::vector<ParteTexto>& partes) {
    const QString inteiro = Encurtado(partes, 0);
    if (caixa.cabeInteiro(inteiro))
        return inteiro;
    qsizetype lo = 1, hi = 0;
    for (const ParteTexto& p : partes)
        if (p.encurtavel)
            hi += p.texto.size();
    // Fewer cuts never fit better than more: the least that fits is found by halving.
    while (lo < hi) {
        const qsizetype meio = (lo + hi) / 2;
        if (caixa.cabeInteiro(Encurtado(partes, meio)))
            hi = meio;
        else
            lo = meio + 1;
    }
    return Encurtado(partes, hi);
}

} // namespace danfe
