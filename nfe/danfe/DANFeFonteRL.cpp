/*
 * Builds fonts and labels for the A4 reports and moves a whole laid-out report to another face.
 * The first Aplicar walks bands, groups, panels and sub-details and records each control with the
 * font it has at that moment; later calls start from that record. The record holds plain pointers,
 * so the controls must outlive it, and it is not refreshed, so one object serves one report whose
 * controls are already in place.
 */
#include "nfe/danfe/DANFeFonteRL.h"

#include "platform/report/Banda.h"
#include "platform/report/Controles.h"
#include "platform/report/Secao.h"

#include <algorithm>

namespace nfe {

using namespace relatorio;

namespace danfe {

namespace {

QString Face(TNomeFonte nome) {
    switch (nome) {
    case TNomeFonte::nfCourierNew:
        return QStringLiteral("Courier New");
    case TNomeFonte::nfArial:
        return QStringLiteral("Arial");
    case TNomeFonte::nfTimesNewRoman:
        break;
    }
    return QStringLiteral("Times New Roman");
}

QFont::StyleHint Estilo(TNomeFonte nome) {
    switch (nome) {
    case TNomeFonte::nfCourierNew:
        return QFont::Monospace;
    case TNomeFonte::nfArial:
        return QFont::SansSerif;
    case TNomeFonte::nfTimesNewRoman:
        break;
    }
    return QFont::Serif;
}

// A panel is recorded first and then searched, because its children sit in its own list and not in
// the band's.
void Coletar(const std::vector<std::unique_ptr<Controle>>& controles,
             std::vector<std::pair<Controle*, QFont>>& saida) {
    for (const auto& c : controles) {
        saida.emplace_back(c.get(), c->fonte());
        if (auto* painel = dynamic_cast<Painel*>(c.get()))
            Coletar(painel->controles(), saida);
    }
}

void Coletar(const Secao& secao, std::vector<std::pair<Controle*, QFont>>& saida) {
    for (const auto& b : secao.bandas())
        Coletar(b->controles(), saida);
    for (const auto& g : secao.grupos()) {
        for (const auto& b : g->cabecalhos())
            Coletar(b->controles(), saida);
        for (const auto& b : g->rodapes())
            Coletar(b->controles(), saida);
    }
    for (const Secao::ItemCorpo& item : secao.corpo())
        if (item.subDetalhe)
            Coletar(*item.subDetalhe, saida);
}

} // namespace

QFont FonteRL(TNomeFonte nome, double pontos, bool negrito) {
    QFont f(Face(nome));
    f.setStyleHint(Estilo(nome));
    // The floor comes after the Courier reduction: 8 gives 7, while 4.5 gives 3.5 and is raised to
    // 4.
    if (nome == TNomeFonte::nfCourierNew)
        pontos -= 1;
    f.setPointSizeF(std::max(4.0, pontos));
    f.setBold(negrito);
    return f;
}

void FontesDoRelatorio::Aplicar(Relatorio& relatorio, TNomeFonte nome) {
    if (m_desenho.empty())
        Coletar(relatorio, m_desenho);
    // Works from the recorded font: a control drawn at 8 gets 7 in Courier however often this
    // runs, and its bold or italic stays.
    for (auto& [controle, desenho] : m_desenho) {
        QFont f = desenho;
        f.setFamily(Face(nome));
        f.setStyleHint(Estilo(nome));
        if (nome == TNomeFonte::nfCourierNew)
            f.setPointSizeF(std::max(4.0, desenho.pointSizeF() - 1));
        controle->setFonte(f);
    }
}

Rotulo* RotuloRL(Banda* b, const QString& nome, const QString& texto, double x, double y, double w, double h,
                 const QFont& f, AlinhamentoTexto a) {
    Rotulo* r = b->adicionar<Rotulo>(nome);
    r->setGeometria(x, y, w, h);
    r->setTexto(texto);
    r->setFonte(f);
    r->setAlinhamentoTexto(a);
    return r;
}

} // namespace danfe

} // namespace nfe
