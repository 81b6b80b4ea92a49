#pragma once
// Small building blocks the DANFE layouts share: fonts, docked controls and money texts.
#include "platform/core/Currency.h"
#include "platform/report/Banda.h"
#include "platform/report/Controles.h"
#include "platform/report/Formatacao.h"
#include "platform/report/MedidorTexto.h"

#include <QFont>
#include <QString>
#include <cmath>

namespace nfe {

namespace danfe {

// Amounts with 2 decimals in the Brazilian form.
inline QString Valor(Currency v) {
    return relatorio::FormatarMascara(v, QStringLiteral(",0.00"));
}
inline QString Valor(double v) {
    return relatorio::FormatarMascara(static_cast<long double>(v), QStringLiteral(",0.00"));
}

// The layouts' sans-serif face (Arial where installed, a metric twin elsewhere).
inline QFont Fonte(int pontos, bool negrito = false, bool italico = false) {
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(pontos);
    f.setBold(negrito);
    f.setItalic(italico);
    return f;
}

// A control docked at the top of its band or panel: controls stack, hidden ones take no room.
template <class T, class Pai> T* Topo(Pai* pai, const QString& nome, double altura) {
    T* c = pai->template adicionar<T>(nome);
    c->setAlinhamento(relatorio::Alinhamento::Topo);
    c->setAltura(altura);
    return c;
}

template <class Pai> relatorio::Memo* MemoCentro(Pai* pai, const QString& nome, const QString& texto = {}) {
    relatorio::Memo* m = Topo<relatorio::Memo>(pai, nome, 11);
    m->setAlinhamentoTexto(relatorio::AlinhamentoTexto::Centro);
    m->setTexto(texto);
    return m;
}

// The smallest type a value printed in a fixed box shrinks to before it takes a second line.
inline constexpr int kFonteMinimaValor = 6;

// Amounts in narrow columns (instalments, payments, the simplified layout's invoice): a cut amount would read
// as another amount, so the largest the layout allows shrinks until it fits whole.
inline constexpr int kFonteMinimaValorEstreito = 4;

// An address's number and district print whole at every length the layout allows: their boxes take
// smaller type than other values before anything is cut (the street's end gives way first).
inline constexpr int kFonteMinimaEndereco = 4;

// A value as long as its layout allows keeps to its box: smaller type down to the minimum, then the lines
// the box has room for; what still does not fit is cut at the box's foot, never printed over a neighbour.
inline void CaberNaCaixa(relatorio::ControleTexto* t, int fonteMinima = kFonteMinimaValor) {
    t->setReduzirFonte(true, fonteMinima);
    t->setQuebraAutomatica(true);
}

// A label that sizes itself to its text does so while the text fits the width it was laid out with; a
// longer text keeps that width, fitted to it, so that it never covers the next column.
inline void AutoTamanhoNaLargura(relatorio::ControleTexto* t) {
    t->setAutoTamanho(std::ceil(relatorio::MedidorTexto::largura(t->texto(), t->fonte())) + 1 <=
                      t->largura());
}

// Shows a text control only when it holds text.
inline void MostrarSeTiver(relatorio::ControleTexto* c, const QString& texto) {
    c->setTexto(texto);
    c->setVisivel(!texto.trimmed().isEmpty());
}

} // namespace danfe

} // namespace nfe
