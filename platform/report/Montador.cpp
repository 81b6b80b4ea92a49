/*
 * Turns a chain of reports into finished pages in one pass over the records. For each report a
 * page is opened, the titles are placed, executarCorpo walks the records, calling itself for
 * sub-details, and the last page is closed. Bands of the body go through colocarBanda, which runs
 * their events, turns them into elements and breaks the page when they would pass the limit. The
 * steps share a cursor, m_y, and a lower limit, m_limite, lowered by the room kept for footers.
 * The stack m_pilha tells a new page which sections are open, so that their column headers repeat.
 */
#include "platform/report/Montador.h"

#include "platform/report/Relatorio.h"

#include <cmath>
#include <limits>

namespace relatorio {

namespace {

// Tolerance in pixels for position tests: without it, rounding in the millimetre conversions could
// push a band that fits exactly to the next page.
constexpr double Folga = 0.01;

// Horizontal lines count as indivisible, but having no height they never straddle a cut.
bool Divisivel(const Elemento& e) {
    if (e.tipo == Elemento::Tipo::Retangulo)
        return true;
    return e.tipo == Elemento::Tipo::Linha && std::abs(e.linha.x1() - e.linha.x2()) < Folga;
}

// A band added by an event during the walk is not visited in that walk, and a band already
// collected must stay alive until the walk ends.
template <class F> void ParaCadaBanda(const Secao& s, TipoBanda tipo, F&& funcao) {
    // Copy the pointers: an event may add bands while we walk.
    std::vector<Banda*> bandas;
    for (const auto& b : s.bandas())
        if (b->tipo() == tipo)
            bandas.push_back(b.get());
    for (Banda* b : bandas)
        funcao(*b);
}

// Controls inside a panel take the level of the band that holds the panel.
void ColetarTotais(const std::vector<std::unique_ptr<Controle>>& controles, int nivel,
                   std::vector<std::pair<Resultado*, int>>& saida) {
    for (const auto& c : controles) {
        if (auto* r = dynamic_cast<Resultado*>(c.get()))
            saida.push_back({r, nivel});
        if (auto* p = dynamic_cast<Painel*>(c.get()))
            ColetarTotais(p->controles(), nivel, saida);
    }
}

void ConcluirControles(const std::vector<std::unique_ptr<Controle>>& controles) {
    for (const auto& c : controles)
        c->concluirImpressao();
}

// Margins are zero because element positions already count from the paper's corner.
QPageLayout LayoutDaPagina(const ConfigPagina& cfg, double alturaPx) {
    const QMarginsF semMargens(0, 0, 0, 0);
    if (cfg.papel == TamanhoPapel::Personalizado || cfg.alturaIlimitada) {
        QSizeF mm = cfg.tamanhoMm();
        if (cfg.alturaIlimitada)
            mm.setHeight(PxParaMm(alturaPx));
        // The size in mm already has its sides swapped for landscape, so Portrait here prevents a
        // second swap. ExactMatch keeps Qt from replacing the size with a near standard one.
        return QPageLayout(QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                           QPageLayout::Portrait, semMargens);
    }
    const QPageSize::PageSizeId id = cfg.papel == TamanhoPapel::A5      ? QPageSize::A5
                                     : cfg.papel == TamanhoPapel::Carta ? QPageSize::Letter
                                                                        : QPageSize::A4;
    return QPageLayout(
        QPageSize(id),
        cfg.orientacao == Orientacao::Paisagem ? QPageLayout::Landscape : QPageLayout::Portrait, semMargens);
}

} // namespace

Montador::Montador(Relatorio& cabeca) : m_cabeca(cabeca), m_paginas(cabeca.m_paginas) {}

// Page numbers run on through the chain unless a report asks to restart. With 3 pages in the first
// report and 2 in a second that restarts, the pages read 1 to 3 of 3, then 1 to 2 of 2.
bool Montador::executar() {
    m_paginas.clear();
    m_contador = 0;
    bool algum = false;
    size_t inicioNumeracao = 0;
    for (Relatorio* r = &m_cabeca; r; r = r->m_proximo) {
        if (r != &m_cabeca && r->m_reiniciarNumeracao) {
            fecharNumeracao(inicioNumeracao);
            inicioNumeracao = m_paginas.size();
            m_contador = 0;
        }
        // The call stands left of the || so that the report runs even when an earlier one has
        // already printed.
        algum = executarRelatorio(*r) || algum;
    }
    fecharNumeracao(inicioNumeracao);
    return algum;
}

// Numbers in a run are consecutive from 1, so the last page's number is the run's total. A run
// that made no page is left alone.
void Montador::fecharNumeracao(size_t inicio) {
    if (inicio >= m_paginas.size())
        return;
    const int total = m_paginas.back().numero;
    for (size_t i = inicio; i < m_paginas.size(); ++i)
        m_paginas[i].total = total;
}

// State that belongs to one report is cleared here, while m_contador is kept, since the numbering
// may continue from the previous report.
bool Montador::executarRelatorio(Relatorio& r) {
    m_rel = &r;
    m_pilha.clear();
    m_totais.clear();
    m_reservas.clear();
    m_unicasFeitas.clear();
    r.m_numeroPagina = 0;
    r.m_paginaNoRelatorio = 0;
    r.m_quebraPedida = false;
    bool imprimir = true;
    // Runs before a page exists, so a cancelled report leaves no blank page behind.
    if (r.antesImprimirRelatorio)
        r.antesImprimirRelatorio(r, imprimir);
    if (!imprimir)
        return false;

    iniciarPagina();
    ParaCadaBanda(r, TipoBanda::Titulo, [&](Banda& b) { colocarBanda(b, true); });
    executarCorpo(r);
    fecharPagina();
    if (r.depoisImprimirRelatorio)
        r.depoisImprimirRelatorio(r);
    return true;
}

// The list is collected at first use and kept until the next report starts, so a total added to
// the section after that does not take part.
const std::vector<Montador::Total>& Montador::totais(Secao& s) {
    auto it = m_totais.find(&s);
    if (it != m_totais.end())
        return it->second;
    std::vector<std::pair<Resultado*, int>> achados;
    // The section's own bands get level -1, which no group opening resets; their totals run over
    // the whole section.
    for (const auto& b : s.bandas())
        ColetarTotais(b->controles(), -1, achados);
    for (size_t i = 0; i < s.grupos().size(); ++i) {
        for (const auto& b : s.grupos()[i]->cabecalhos())
            ColetarTotais(b->controles(), int(i), achados);
        for (const auto& b : s.grupos()[i]->rodapes())
            ColetarTotais(b->controles(), int(i), achados);
    }
    std::vector<Total> lista;
    for (auto [r, n] : achados)
        lista.push_back({r, n});
    return m_totais.emplace(&s, std::move(lista)).first->second;
}

// Page headers, titles and page footers of the main report are handled by the page and report
// steps. In a sub-detail those kinds print once, in the flow, before and after its records.
void Montador::executarCorpo(Secao& s) {
    const bool ehRelatorio = &s == m_rel;
    if (!ehRelatorio) {
        bool imprimir = true;
        if (s.antesImprimir)
            s.antesImprimir(s, imprimir);
        if (!imprimir)
            return;
        ParaCadaBanda(s, TipoBanda::CabecalhoPagina, [&](Banda& b) { colocarBanda(b, true); });
        ParaCadaBanda(s, TipoBanda::Titulo, [&](Banda& b) { colocarBanda(b, true); });
    }
    // A sub-detail runs again for each record of its parent, so its totals must start over each
    // time.
    for (const Total& t : totais(s))
        t.resultado->zerar();

    // The detail area opens: its column headers print now and again on every new page, and room is
    // kept at the foot of each page for its column footers.
    ParaCadaBanda(s, TipoBanda::CabecalhoColuna, [&](Banda& b) { colocarBanda(b, true); });
    // Pushed only after the headers are placed: if one of them breaks the page while the section
    // is on the stack, iniciarPagina would print them too, and they would appear twice.
    m_pilha.push_back(&s);
    // With a limit of 1000 and column footers of 30, rows stop at 970. The amount is kept in the
    // map because iniciarPagina works it out again for each new page.
    m_limite -= m_reservas[&s] = reservaColunas(s);

    const FonteDados* dados = s.m_dados;
    int registro = 0;
    // Advances to the next record. With a data source the row count ends the walk; a read callback
    // can end it too, and sees m_linha already set to the new row. With neither, the body runs
    // exactly once. The record number counts from 1, the row from 0.
    auto proximo = [&]() -> bool {
        ++registro;
        if (dados) {
            if (registro > dados->quantidade())
                return false;
            s.m_linha = registro - 1;
        }
        if (s.aoLerRegistro) {
            if (!s.aoLerRegistro(registro))
                return false;
        } else if (!dados && registro > 1) {
            return false;
        }
        s.m_registro = registro;
        return true;
    };

    const size_t niveis = s.grupos().size();
    std::vector<QVariant> anteriores(niveis);
    int linhaAnterior = -1;
    bool primeiro = true;
    s.m_linha = -1;
    s.m_registro = 0;
    while (proximo()) {
        std::vector<QVariant> chaves(niveis);
        for (size_t i = 0; i < niveis; ++i)
            chaves[i] = s.grupos()[i]->chave();
        if (primeiro) {
            abrirGrupos(s, 0);
        } else {
            // Finds the outermost group whose key changed; that one and those inside it close and
            // reopen. Going from keys (1, 7) to (2, 7) gives level 0, so the inner group restarts
            // although its own key is equal.
            int nivel = -1;
            for (size_t i = 0; i < niveis && nivel < 0; ++i)
                if (chaves[i] != anteriores[i])
                    nivel = int(i);
            if (nivel >= 0) {
                // Footers of the group that ended still read its last row.
                const int linha = s.m_linha;
                const int reg = s.m_registro;
                s.m_linha = linhaAnterior;
                s.m_registro = reg - 1;
                fecharGrupos(s, nivel);
                s.m_linha = linha;
                s.m_registro = reg;
                abrirGrupos(s, nivel);
            }
        }
        // Must follow abrirGrupos, which zeroes totals and would lose this record's value, and
        // precede the body, so that running totals include the current record.
        for (const Total& t : totais(s))
            t.resultado->acumular();
        // Walked from a copy, so that an event that changes the section's body does not disturb
        // the loop.
        const std::vector<Secao::ItemCorpo> corpo = s.corpo();
        for (const Secao::ItemCorpo& item : corpo) {
            if (item.banda)
                colocarBanda(*item.banda, true);
            else if (item.subDetalhe)
                executarCorpo(*item.subDetalhe);
        }
        // A new page asked after the record's last band (an AfterPrint, or a header band that keeps
        // listing rows) starts now, even on a page that holds only headers.
        if (m_rel->m_quebraPedida && !m_rel->pagina().alturaIlimitada) {
            // Cleared before the break, so that a new request made by events run during the break
            // is kept.
            m_rel->m_quebraPedida = false;
            quebrarPagina();
        }
        anteriores = chaves;
        linhaAnterior = s.m_linha;
        primeiro = false;
    }
    // When the read callback ended the walk, m_linha already points at the refused row; it goes
    // back so that the footers read the last accepted one. With no records, no group was opened
    // and none is closed.
    if (!primeiro) {
        s.m_linha = linhaAnterior;
        fecharGrupos(s, 0);
    }

    // Leaves the stack before the footers are placed. Otherwise a break caused by one of them
    // would make fecharPagina print the same footers and iniciarPagina repeat the headers of a
    // finished section.
    m_pilha.pop_back();
    // Gives the footers the room kept for them, in the amount worked out for the page now open.
    m_limite += m_reservas[&s];
    m_reservas.erase(&s);
    ParaCadaBanda(s, TipoBanda::RodapeColuna, [&](Banda& b) { colocarBanda(b, true); });
    ParaCadaBanda(s, TipoBanda::Resumo, [&](Banda& b) { colocarBanda(b, true); });
    if (!ehRelatorio) {
        ParaCadaBanda(s, TipoBanda::RodapePagina, [&](Banda& b) { colocarBanda(b, true); });
        if (s.depoisImprimir)
            s.depoisImprimir(s);
    }
}

// Opens from the given level inwards. Opening level 1 of three zeroes totals of levels 1 and 2,
// while those of level 0 and of the section (-1) keep running.
void Montador::abrirGrupos(Secao& s, int nivel) {
    for (size_t i = size_t(nivel); i < s.grupos().size(); ++i) {
        for (const Total& t : totais(s))
            if (t.nivel >= int(i))
                t.resultado->zerar();
        for (const auto& b : s.grupos()[i]->cabecalhos())
            colocarBanda(*b, true);
    }
}

// Innermost group first, the reverse of the opening order.
void Montador::fecharGrupos(Secao& s, int nivel) {
    for (int i = int(s.grupos().size()) - 1; i >= nivel; --i)
        for (const auto& b : s.grupos()[size_t(i)]->rodapes())
            colocarBanda(*b, true);
}

// ---------------------------------------------------------------- pages

void Montador::iniciarPagina() {
    // The order matters: page headers, then the room for page footers, then the column headers of
    // open sections, outermost first. Bands are placed here without permission to break, as a
    // break would start another page from inside this one.
    const ConfigPagina& cfg = m_rel->pagina();
    PaginaPreparada p;
    const QSizeF mm = cfg.tamanhoMm();
    p.larguraPx = MmParaPx(mm.width());
    p.alturaPx = cfg.alturaIlimitada ? 0 : MmParaPx(mm.height());
    p.layout = LayoutDaPagina(cfg, p.alturaPx);
    p.numero = ++m_contador;
    m_paginas.push_back(std::move(p));
    m_indicePagina = int(m_paginas.size()) - 1;
    m_paginaAberta = true;
    m_rel->m_numeroPagina = m_contador;
    ++m_rel->m_paginaNoRelatorio;
    if (aoIniciarPagina)
        aoIniciarPagina(int(m_paginas.size()));

    m_y = MmParaPx(cfg.margemSuperior);
    m_rel->m_posicao = m_y;
    m_unicasNaPagina = false;
    // An infinite limit stays infinite when footer room is taken off it.
    m_limite = cfg.alturaIlimitada ? std::numeric_limits<double>::infinity()
                                   : pagina().alturaPx - MmParaPx(cfg.margemInferior);
    // Headers printed once that this page has no room for above its footers (after one of them printed
    // here) keep their turn, in their order, for the next page.
    const double fundo = m_limite - reservaRodapes();
    bool adiar = false;
    ParaCadaBanda(*m_rel, TipoBanda::CabecalhoPagina, [&](Banda& b) {
        if (b.regraPagina() == RegraPagina::SomentePrimeiraPagina && !cfg.alturaIlimitada && b.visivel() &&
            passaRegra(b)) {
            // The first such header prints even if too tall, or it would wait forever. Once one is
            // put off, the later ones follow it, which keeps their order. With fundo at 1000 and
            // m_y at 700, a second one of 400 waits.
            adiar = adiar || (m_unicasNaPagina && m_y + medirBanda(b) > fundo + Folga);
            if (adiar)
                return;
        }
        colocarBanda(b, false);
    });
    // Measured again, because events of the headers just placed may have changed the footers.
    m_limite -= reservaRodapes();
    m_fundoCorpo = m_limite;
    const std::vector<Secao*> abertas = m_pilha;
    for (Secao* s : abertas) {
        ParaCadaBanda(*s, TipoBanda::CabecalhoColuna, [&](Banda& b) { colocarBanda(b, false); });
        // Comes after this section's headers and the outer sections' reserves, since
        // reservaColunas compares m_y with m_limite.
        m_limite -= m_reservas[s] = reservaColunas(*s);
    }
    // An m_y still at this mark means that the body is empty, which is how colocarBanda avoids
    // breaking a page again and again.
    m_inicioCorpo = m_y;
}

void Montador::fecharPagina() {
    // Column footers of open sections come first, innermost outwards, then the page footers, then
    // the background. At the report's end the stack is empty, as executarCorpo has already placed
    // the column footers.
    if (!m_paginaAberta)
        return;
    m_paginaAberta = false;
    const ConfigPagina& cfg = m_rel->pagina();
    // A column footer printed once that the page has no room for above its footers keeps its turn for
    // the next page.
    for (auto it = m_pilha.rbegin(); it != m_pilha.rend(); ++it)
        ParaCadaBanda(**it, TipoBanda::RodapeColuna, [&](Banda& b) {
            if (cabeAntesDosRodapes(b))
                colocarBanda(b, false);
        });

    // Footers are generated before any is positioned, because the first one's top depends on the
    // height of them all.
    std::vector<std::pair<Banda*, BandaGerada>> rodapes;
    double total = 0;
    ParaCadaBanda(*m_rel, TipoBanda::RodapePagina, [&](Banda& b) {
        if (!b.visivel() || !passaRegra(b))
            return;
        marcarVez(b);
        bool imprimir = true;
        if (b.antesImprimir)
            b.antesImprimir(b, imprimir);
        if (!imprimir || !b.visivel())
            return;
        BandaGerada g = gerarBanda(b);
        total += g.altura;
        rodapes.push_back({&b, std::move(g)});
    });
    // On A4 (about 1122.5 px high) with a 10 mm bottom margin (37.8 px) and footers of 40, the
    // first starts near 1044.7. On unlimited paper they follow the content.
    double y = cfg.alturaIlimitada ? m_y : pagina().alturaPx - MmParaPx(cfg.margemInferior) - total;
    for (auto& [b, g] : rodapes) {
        b->marcarImpressao(m_indicePagina, y);
        emitir(g, y);
        y += g.altura;
        concluirBanda(*b);
    }
    gerarFundo();
    // Only now is the height of unlimited paper known, so the layout made at the page's opening is
    // replaced. Content ending at 512.3 with a 5 mm margin gives 532.
    if (cfg.alturaIlimitada) {
        PaginaPreparada& p = pagina();
        p.alturaPx = std::ceil(qMax(y, m_y) + MmParaPx(cfg.margemInferior));
        p.layout = LayoutDaPagina(cfg, p.alturaPx);
    }
}

void Montador::gerarFundo() {
    const auto& fundo = m_rel->m_fundo.itens();
    if (fundo.empty())
        return;
    for (const auto& c : fundo)
        c->prepararImpressao(true);
    const ConfigPagina& cfg = m_rel->pagina();
    PaginaPreparada& p = pagina();
    const double altura = (cfg.alturaIlimitada ? p.alturaPx : MmParaPx(cfg.tamanhoMm().height())) -
                          MmParaPx(cfg.margemSuperior) - MmParaPx(cfg.margemInferior);
    std::vector<Colocacao> colocacoes;
    DisporControles(fundo, m_rel->larguraUtil(), altura, false, &colocacoes);
    std::vector<Elemento> elementos;
    for (const Colocacao& c : colocacoes)
        c.controle->gerar(c.ret, elementos);
    // The controls were laid out from the corner of the printable area; the margins move them to
    // paper coordinates.
    const QPointF origem(MmParaPx(cfg.margemEsquerda), MmParaPx(cfg.margemSuperior));
    for (Elemento& e : elementos) {
        e.ret.translate(origem);
        e.linha.translate(origem);
    }
    // Goes in front of the elements already on the page, so that the rest is drawn over it.
    p.elementos.insert(p.elementos.begin(), std::make_move_iterator(elementos.begin()),
                       std::make_move_iterator(elementos.end()));
    ConcluirControles(fundo);
}

// Changes m_y, m_limite and the current page, and may move the page list in memory, so callers
// must read them again and hold no reference to a page.
void Montador::quebrarPagina() {
    fecharPagina();
    iniciarPagina();
}

// Measuring does not run antesImprimir, so a visible footer that its event later cancels still has
// its room kept.
double Montador::reservaRodapes() {
    double total = 0;
    ParaCadaBanda(*m_rel, TipoBanda::RodapePagina, [&](Banda& b) {
        if (b.visivel() && passaRegra(b))
            total += medirBanda(b);
    });
    return total;
}

double Montador::reservaColunas(const Secao& s) {
    double total = 0;
    ParaCadaBanda(s, TipoBanda::RodapeColuna, [&](Banda& b) {
        if (!b.visivel() || !passaRegra(b))
            return;
        const double altura = medirBanda(b);
        // One printed once that this page cannot hold waits for the next page: the rows take the room.
        if (b.regraPagina() == RegraPagina::SomentePrimeiraPagina && m_y + total + altura > m_limite + Folga)
            return;
        total += altura;
    });
    return total;
}

// Called before antesImprimir, so a band cancelled by its event has used up its turn. One put off
// for lack of room is not marked.
void Montador::marcarVez(const Banda& b) {
    if (b.regraPagina() != RegraPagina::SomentePrimeiraPagina)
        return;
    m_unicasFeitas.insert(&b);
}

// True also for bands this test does not concern, leaving the decision to colocarBanda. The
// comparison uses m_fundoCorpo because m_limite has the column footers' own room already taken
// off.
bool Montador::cabeAntesDosRodapes(Banda& b) {
    if (b.regraPagina() != RegraPagina::SomentePrimeiraPagina || m_rel->pagina().alturaIlimitada ||
        !b.visivel() || !passaRegra(b))
        return true;
    return m_y + medirBanda(b) <= m_fundoCorpo + Folga;
}

// ---------------------------------------------------------------- bands

bool Montador::passaRegra(const Banda& b) const {
    switch (b.regraPagina()) {
    case RegraPagina::SomentePrimeiraPagina:
        // Printed once, at its first turn: on the first page, or on the next one when the first page
        // closed before the band's place (or had no room for it).
        return !m_unicasFeitas.count(&b);
    case RegraPagina::APartirDaSegundaPagina:
        // Counts this report's pages, not the printed number, which may continue from the previous
        // report.
        return m_rel->m_paginaNoRelatorio >= 2;
    case RegraPagina::TodasAsPaginas:
        break;
    }
    return true;
}

double Montador::medirBanda(Banda& b) {
    if (!b.cresce())
        return b.altura();
    for (const auto& c : b.controles())
        c->prepararImpressao(false);
    return DisporControles(b.controles(), m_rel->larguraUtil(), b.altura(), true, nullptr);
}

// Element positions are relative to the band's top-left corner until emitir moves them. The order
// of the list is background, controls, borders.
Montador::BandaGerada Montador::gerarBanda(Banda& b) {
    for (const auto& c : b.controles())
        c->prepararImpressao(true);
    const double largura = m_rel->larguraUtil();
    std::vector<Colocacao> colocacoes;
    BandaGerada g;
    g.altura = DisporControles(b.controles(), largura, b.altura(), b.cresce(), &colocacoes);
    const QRectF area(0, 0, largura, g.altura);
    if (b.corFundo().isValid() && b.corFundo().alpha() > 0) {
        Elemento fundo;
        fundo.tipo = Elemento::Tipo::Retangulo;
        fundo.ret = area;
        fundo.pincel = QBrush(b.corFundo());
        g.elementos.push_back(std::move(fundo));
    }
    for (const Colocacao& c : colocacoes)
        c.controle->gerar(c.ret, g.elementos);
    const Bordas& bordas = b.bordas();
    if (bordas.alguma()) {
        // The lines are moved in by half the pen's width so that the stroke stays inside the band:
        // a width of 2 draws along 1. The square caps fill the corners.
        const QPen caneta(bordas.cor, bordas.largura, bordas.estilo, Qt::SquareCap);
        const double m = bordas.largura / 2;
        const QRectF r = area.adjusted(m, m, -m, -m);
        auto linha = [&](QPointF a, QPointF z) {
            Elemento e;
            e.tipo = Elemento::Tipo::Linha;
            e.linha = QLineF(a, z);
            e.ret = QRectF(a, z).normalized();
            e.caneta = caneta;
            g.elementos.push_back(std::move(e));
        };
        if (bordas.topo)
            linha(r.topLeft(), r.topRight());
        if (bordas.fundo)
            linha(r.bottomLeft(), r.bottomRight());
        if (bordas.esquerda)
            linha(r.topLeft(), r.bottomLeft());
        if (bordas.direita)
            linha(r.topRight(), r.bottomRight());
    }
    return g;
}

void Montador::concluirBanda(Banda& b) {
    ConcluirControles(b.controles());
    if (b.depoisImprimir)
        b.depoisImprimir(b);
}

// Returns false if the band did not print. The event and the generation happen once, even when the
// band then moves or is split over several pages.
bool Montador::colocarBanda(Banda& b, bool permitirQuebra) {
    if (!b.visivel() || !passaRegra(b))
        return false;
    marcarVez(b);
    bool imprimir = true;
    if (b.antesImprimir)
        b.antesImprimir(b, imprimir);
    // Visibility is tested again because the event may have hidden the band.
    if (!imprimir || !b.visivel())
        return false;

    BandaGerada g = gerarBanda(b);
    const bool ilimitada = m_rel->pagina().alturaIlimitada;
    if (permitirQuebra) {
        const bool pedida = b.novaPaginaAntes() || m_rel->m_quebraPedida;
        m_rel->m_quebraPedida = false;
        // A request on a page whose body is still empty counts as met, which avoids a blank page.
        if (pedida && m_y > m_inicioCorpo + Folga)
            quebrarPagina();
    }
    if (b.alinharAoFundo() && !ilimitada) {
        if (permitirQuebra && m_y + g.altura > m_limite + Folga && m_y > m_inicioCorpo + Folga)
            quebrarPagina();
        // With a limit of 1000 and a height of 80 the band starts at 920. The cursor never moves
        // up, so nothing already placed is covered.
        m_y = qMax(m_y, m_limite - g.altura);
    }
    // Each pass cuts the band, moves it to a new page or gives up and lets it overflow. With 300
    // left here and 900 on later pages, a band of 1500 that no element hinders becomes 300, 900
    // and 300.
    while (permitirQuebra && !ilimitada && m_y + g.altura > m_limite + Folga) {
        if (b.podeDividir()) {
            const double corte = acharCorte(g, m_limite - m_y);
            // A smaller slice is not worth printing; the band moves whole instead.
            if (corte > 0.5) {
                BandaGerada resto = dividir(g, corte);
                emitir(g, m_y);
                quebrarPagina();
                g = std::move(resto);
                continue;
            }
        }
        // A page with nothing else: print it as it is, unless the page's headers include bands printed
        // once, which leave the next page more room.
        if (m_y <= m_inicioCorpo + Folga && !m_unicasNaPagina)
            break;
        quebrarPagina();
    }
    b.marcarImpressao(m_indicePagina, m_y);
    emitir(g, m_y);
    m_y += g.altura;
    m_rel->m_posicao = m_y;
    if (b.tipo() == TipoBanda::CabecalhoPagina && b.regraPagina() == RegraPagina::SomentePrimeiraPagina)
        m_unicasNaPagina = true;
    concluirBanda(b);
    return true;
}

// The elements are moved out, so a generated band can be emitted only once.
void Montador::emitir(BandaGerada& g, double y) {
    const double x = MmParaPx(m_rel->pagina().margemEsquerda);
    auto& destino = pagina().elementos;
    for (Elemento& e : g.elementos) {
        e.ret.translate(x, y);
        e.linha.translate(x, y);
        destino.push_back(std::move(e));
    }
    g.elementos.clear();
}

double Montador::acharCorte(const BandaGerada& g, double disponivel) {
    // The cut goes above any element it would slice (text lines, images, codes), so that those move
    // whole to the next page; frames and vertical lines are cut in two.
    double corte = disponivel;
    bool mudou = true;
    while (mudou && corte > 0) {
        mudou = false;
        for (const Elemento& e : g.elementos) {
            if (Divisivel(e))
                continue;
            if (e.ret.top() < corte - Folga && e.ret.bottom() > corte + Folga) {
                corte = e.ret.top();
                mudou = true;
            }
        }
    }
    return qMax(0.0, corte);
}

// Leaves the upper part in g and returns the rest, measured from the cut. Cutting a height of 200
// at 80 leaves 120, and a text at 90 to 110 lands at 10 to 30.
Montador::BandaGerada Montador::dividir(BandaGerada& g, double corte) {
    BandaGerada primeira;
    BandaGerada resto;
    primeira.altura = corte;
    resto.altura = g.altura - corte;
    for (Elemento& e : g.elementos) {
        if (e.ret.bottom() <= corte + Folga) {
            primeira.elementos.push_back(std::move(e));
        } else if (e.ret.top() >= corte - Folga) {
            e.ret.translate(0, -corte);
            e.linha.translate(0, -corte);
            resto.elementos.push_back(std::move(e));
        } else {
            // With a cut from acharCorte only rectangles and vertical lines get here, so x1 serves
            // for both ends of a line.
            Elemento baixo = e;
            e.ret.setBottom(corte);
            baixo.ret.setTop(corte);
            baixo.ret.translate(0, -corte);
            if (e.tipo == Elemento::Tipo::Linha) {
                const double x = e.linha.x1();
                const double topo = qMin(e.linha.y1(), e.linha.y2());
                const double fundo = qMax(e.linha.y1(), e.linha.y2());
                e.linha = QLineF(x, topo, x, corte);
                baixo.linha = QLineF(x, 0, x, fundo - corte);
            }
            primeira.elementos.push_back(std::move(e));
            resto.elementos.push_back(std::move(baixo));
        }
    }
    g = std::move(primeira);
    return resto;
}

} // namespace relatorio
