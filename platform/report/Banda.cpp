/*
 * Resolves a band's font and report through its section, and scales the band together with its
 * controls.
 */
#include "platform/report/Banda.h"

#include "platform/report/Secao.h"

namespace relatorio {

Banda::Banda(TipoBanda tipo, double altura, const QString& nome, Secao* secao, Grupo* grupo)
    : m_nome(nome), m_tipo(tipo), m_altura(altura), m_secao(secao), m_grupo(grupo) {}

QFont Banda::fonte() const {
    if (m_fontePropria)
        return m_fonte;
    return m_secao ? m_secao->fonte() : QFont();
}

Relatorio* Banda::relatorio() const {
    return m_secao ? m_secao->relatorio() : nullptr;
}

void Banda::escalar(double fator) {
    m_altura *= fator;
    // Only a font of the band's own is scaled; an inherited one is read from the section at each
    // call.
    if (m_fontePropria && m_fonte.pointSizeF() > 0)
        m_fonte.setPointSizeF(m_fonte.pointSizeF() * fator);
    for (const auto& c : m_controles.itens())
        c->escalar(fator);
}

} // namespace relatorio
