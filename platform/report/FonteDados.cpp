#include "platform/report/FonteDados.h"

namespace relatorio {

TabelaDados::TabelaDados(const QStringList& campos) {
    definirCampos(campos);
}

void TabelaDados::definirCampos(const QStringList& campos) {
    m_campos = campos;
    m_indice.clear();
    for (int i = 0; i < campos.size(); ++i)
        m_indice.insert(campos[i].toUpper(), i);
    for (auto& linha : m_linhas)
        linha.resize(campos.size());
}

int TabelaDados::adicionarLinha(const QVariantList& valores) {
    QVariantList linha = valores;
    linha.resize(m_campos.size());
    m_linhas.push_back(std::move(linha));
    return int(m_linhas.size()) - 1;
}

void TabelaDados::definir(int linha, const QString& campo, const QVariant& valor) {
    const int i = indice(campo);
    if (i < 0 || linha < 0 || linha >= quantidade())
        return;
    m_linhas[size_t(linha)][i] = valor;
}

QVariant TabelaDados::valor(int linha, const QString& campo) const {
    const int i = indice(campo);
    if (i < 0 || linha < 0 || linha >= quantidade())
        return {};
    return m_linhas[size_t(linha)][i];
}

} // namespace relatorio
