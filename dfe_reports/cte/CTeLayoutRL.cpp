/*
 * Makes the fonts and places the controls from which the CT-e report layouts are drawn. Each
 * control is created through the band's adicionar, which returns the pointer that is then
 * configured and handed to the caller. Celula joins the smaller pieces: it draws a Moldura and
 * sets two Rotulo labels inside it.
 */
#include "dfe_reports/cte/CTeLayoutRL.h"

#include "dfe_reports/transporte/TransporteRL.h"

namespace cte::layout {

using namespace relatorio;

namespace {

// The style hint picks a face of the same kind when the named one is not installed.
QFont Face(const QString& nome, QFont::StyleHint dica, double pontos, bool negrito) {
    QFont f(nome);
    f.setStyleHint(dica);
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

} // namespace

QFont Times(double pontos, bool negrito) {
    return Face(QStringLiteral("Times New Roman"), QFont::Serif, pontos, negrito);
}

QFont Arial(double pontos, bool negrito) {
    return Face(QStringLiteral("Arial"), QFont::SansSerif, pontos, negrito);
}

QFont Courier(double pontos, bool negrito) {
    return Face(QStringLiteral("Courier New"), QFont::Monospace, pontos, negrito);
}

relatorio::Rotulo* Rotulo(Banda* b, const QString& nome, const QString& texto, double x, double y, double w,
                          double h, const QFont& f, AlinhamentoTexto a) {
    relatorio::Rotulo* r = b->adicionar<relatorio::Rotulo>(nome);
    r->setGeometria(x, y, w, h);
    r->setFonte(f);
    r->setTexto(texto);
    r->setAlinhamentoTexto(a);
    transporte::NaCelula(*r, false);
    return r;
}

relatorio::Memo* Memo(Banda* b, const QString& nome, double x, double y, double w, double h, const QFont& f) {
    relatorio::Memo* m = b->adicionar<relatorio::Memo>(nome);
    m->setGeometria(x, y, w, h);
    m->setFonte(f);
    m->setQuebraAutomatica(true);
    return m;
}

Desenho* Moldura(Banda* b, double x, double y, double w, double h) {
    Desenho* d = b->adicionar<Desenho>();
    d->setForma(FormaDesenho::Retangulo);
    d->setGeometria(x, y, w, h);
    return d;
}

Desenho* Linha(Banda* b, const QString& nome, double x, double y, double w, double h, bool vertical) {
    Desenho* d = b->adicionar<Desenho>(nome);
    d->setForma(vertical ? FormaDesenho::LinhaVertical : FormaDesenho::LinhaHorizontal);
    d->setGeometria(x, y, w, h);
    return d;
}

relatorio::Rotulo* Celula(Banda* b, const QString& nome, const QString& legenda, double x, double y, double w,
                          double h, const QFont& fonteLegenda, const QFont& fonteValor, AlinhamentoTexto a) {
    Moldura(b, x, y, w, h);
    // Points to pixels at 96 per inch, plus 2 of room: a 6-point caption gets 6 * 96 / 72 + 2 =
    // 10. In a cell 26 high the value then starts at y + 11 and is 14 high, ending 1 above the
    // frame's lower edge.
    const double alturaLegenda = fonteLegenda.pointSizeF() * 96 / 72 + 2;
    transporte::NaCelula(*Rotulo(b, {}, legenda, x + 2, y + 1, w - 4, alturaLegenda, fonteLegenda), false);
    relatorio::Rotulo* valor =
        Rotulo(b, nome, {}, x + 2, y + 1 + alturaLegenda, w - 4, h - alturaLegenda - 2, fonteValor, a);
    // Replaces the one-line fit that Rotulo has already set.
    transporte::NaCelula(*valor);
    return valor;
}

} // namespace cte::layout
