/*
 * Keeps a table of variants in memory, where definirCampos fixes the column order that rows, sizes
 * and the upper-cased name index share, and both reading and writing a cell go from name to
 * position.
 */
#include "platform/report/FonteDados.h"

namespace relatorio {

TabelaDados::TabelaDados(const QStringList& campos) {
    definirCampos(campos);
}

void TabelaDados::definirCampos(const QStringList& campos, const QList<int>& tamanhos) {
    m_campos = campos;
    m_tamanhos = tamanhos;
    // Sizes left out become 0, that is unbounded, so noTamanho can index this list with any field
    // position.
    m_tamanhos.resize(campos.size());
    m_indice.clear();
    for (int i = 0; i < campos.size(); ++i)
        m_indice.insert(campos[i].toUpper(), i);
    // Existing cells stay by position, not by name, and are not cut to the new sizes.
    for (auto& linha : m_linhas)
        linha.resize(campos.size());
}

int TabelaDados::adicionarLinha(const QVariantList& valores) {
    QVariantList linha = valores;
    // Surplus values are dropped.
    linha.resize(m_campos.size());
    for (int i = 0; i < linha.size(); ++i)
        linha[i] = noTamanho(i, linha[i]);
    m_linhas.push_back(std::move(linha));
    return int(m_linhas.size()) - 1;
}

void TabelaDados::definir(int linha, const QString& campo, const QVariant& valor) {
    const int i = indice(campo);
    if (i < 0 || linha < 0 || linha >= quantidade())
        return;
    m_linhas[size_t(linha)][i] = noTamanho(i, valor);
}

QVariant TabelaDados::noTamanho(int campo, const QVariant& valor) const {
    const int tamanho = m_tamanhos[campo];
    if (tamanho > 0 && valor.typeId() == QMetaType::QString)
        return valor.toString().left(tamanho);
    return valor;
}

QVariant TabelaDados::valor(int linha, const QString& campo) const {
    const int i = indice(campo);
    if (i < 0 || linha < 0 || linha >= quantidade())
        return {};
    return m_linhas[size_t(linha)][i];
}

} // namespace relatorio
