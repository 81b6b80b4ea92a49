/*
 * Builds and searches the tree that describes a report. Each section owns its bands, groups and
 * sub-details and hands out plain pointers to them, which stay valid while the section lives.
 * Searches by name and rescaling go down the tree, while the font and the owning report are found
 * by climbing through the parents. Field values and group keys depend on the section's current
 * row.
 */
#include "platform/report/Secao.h"

#include "platform/report/Relatorio.h"

namespace relatorio {

Grupo::Grupo(Secao* secao, const QString& nome) : m_secao(secao), m_nome(nome) {}

// A key function wins over a field name when both are set. With a field, the key is read from the
// section's current row, so the result changes as the section moves through its records.
QVariant Grupo::chave() const {
    if (m_chave)
        return m_chave();
    return m_secao->valorCampo(m_campo);
}

// The band gets both the group and the group's section. It lives on the heap, so the returned
// pointer survives later growth of the vector.
Banda* Grupo::adicionarCabecalho(double altura, const QString& nome) {
    m_cabecalhos.push_back(std::make_unique<Banda>(TipoBanda::CabecalhoGrupo, altura, nome, m_secao, this));
    return m_cabecalhos.back().get();
}

Banda* Grupo::adicionarRodape(double altura, const QString& nome) {
    m_rodapes.push_back(std::make_unique<Banda>(TipoBanda::RodapeGrupo, altura, nome, m_secao, this));
    return m_rodapes.back().get();
}

Secao::Secao(const QString& nome, Secao* pai) : m_nome(nome), m_pai(pai) {}
// Defined here, where SubDetalhe is a complete type, as destroying the unique_ptr elements
// requires.
Secao::~Secao() = default;

Banda* Secao::adicionarBanda(TipoBanda tipo, double altura, const QString& nome) {
    m_bandas.push_back(std::make_unique<Banda>(tipo, altura, nome, this));
    Banda* b = m_bandas.back().get();
    // Only detail bands join the per-record sequence. Adding detail A, sub-detail S and detail B
    // leaves A, S, B in m_corpo, an order the separate lists could not give.
    if (tipo == TipoBanda::Detalhe)
        m_corpo.push_back({b, nullptr});
    return b;
}

SubDetalhe* Secao::adicionarSubDetalhe(const QString& nome) {
    m_subDetalhes.push_back(std::make_unique<SubDetalhe>(nome, this));
    SubDetalhe* s = m_subDetalhes.back().get();
    m_corpo.push_back({nullptr, s});
    return s;
}

Grupo* Secao::adicionarGrupo(const QString& campo, const QString& nome) {
    m_grupos.push_back(std::make_unique<Grupo>(this, nome));
    m_grupos.back()->setCampo(campo);
    return m_grupos.back().get();
}

Grupo* Secao::adicionarGrupo(std::function<QVariant()> chave, const QString& nome) {
    m_grupos.push_back(std::make_unique<Grupo>(this, nome));
    m_grupos.back()->setChave(std::move(chave));
    return m_grupos.back().get();
}

// Ignores case and returns the first match: own bands, then each group's headers and footers, then
// the sub-details in depth. With duplicate names, a band nearer the top therefore hides one in a
// sub-detail. Null when nothing matches.
Banda* Secao::banda(const QString& nome) const {
    auto igual = [&](const Banda* b) { return b->nome().compare(nome, Qt::CaseInsensitive) == 0; };
    for (const auto& b : m_bandas)
        if (igual(b.get()))
            return b.get();
    for (const auto& g : m_grupos) {
        for (const auto& b : g->cabecalhos())
            if (igual(b.get()))
                return b.get();
        for (const auto& b : g->rodapes())
            if (igual(b.get()))
                return b.get();
    }
    for (const auto& s : m_subDetalhes)
        if (Banda* b = s->banda(nome))
            return b;
    return nullptr;
}

// Follows the same order as banda(), leaving the comparison of names to each band.
Controle* Secao::controle(const QString& nome) const {
    for (const auto& b : m_bandas)
        if (Controle* c = b->controle(nome))
            return c;
    for (const auto& g : m_grupos) {
        for (const auto& b : g->cabecalhos())
            if (Controle* c = b->controle(nome))
                return c;
        for (const auto& b : g->rodapes())
            if (Controle* c = b->controle(nome))
                return c;
    }
    for (const auto& s : m_subDetalhes)
        if (Controle* c = s->controle(nome))
            return c;
    return nullptr;
}

QVariant Secao::valorCampo(const QString& campo) const {
    // m_linha is -1 until a row is current, so a field read that early gives an invalid QVariant
    // instead of asking for row -1.
    if (!m_dados || m_linha < 0)
        return {};
    return m_dados->valor(m_linha, campo);
}

// The nearest section with a font of its own decides; Arial 10 pt applies when none up to the root
// has one.
QFont Secao::fonte() const {
    if (m_fontePropria)
        return m_fonte;
    if (m_pai)
        return m_pai->fonte();
    QFont padrao(QStringLiteral("Arial"));
    padrao.setPointSizeF(10);
    return padrao;
}

Relatorio* Secao::relatorio() const {
    const Secao* s = this;
    while (s->m_pai)
        s = s->m_pai;
    // Null when the topmost section is not a Relatorio, so a caller with a detached section must
    // check.
    return dynamic_cast<Relatorio*>(const_cast<Secao*>(s));
}

// Factors accumulate: two calls with 1.25 scale by 1.5625.
void Secao::escalar(double fator) {
    // An inherited font is not touched here, since it is scaled in the section that set it. Fonts
    // sized in pixels have no positive point size and are skipped.
    if (m_fontePropria && m_fonte.pointSizeF() > 0)
        m_fonte.setPointSizeF(m_fonte.pointSizeF() * fator);
    for (const auto& b : m_bandas)
        b->escalar(fator);
    for (const auto& g : m_grupos) {
        for (const auto& b : g->cabecalhos())
            b->escalar(fator);
        for (const auto& b : g->rodapes())
            b->escalar(fator);
    }
    for (const auto& s : m_subDetalhes)
        s->escalar(fator);
}

} // namespace relatorio
