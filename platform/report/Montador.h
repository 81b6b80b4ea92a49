#pragma once
// Lays out a report chain into pages: runs the events, walks the records, places the bands by the
// rules of their kinds and breaks pages. Internal to the engine; layouts use Relatorio.
#include "platform/report/PaginaPreparada.h"

#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace relatorio {

class Banda;
class Relatorio;
class Resultado;
class Secao;

class Montador {
  public:
    explicit Montador(Relatorio& cabeca);
    // Fills the head's pages; false when no report of the chain printed.
    bool executar();
    // Told the count of pages made so far each time a page starts (the progress window).
    std::function<void(int)> aoIniciarPagina;

  private:
    struct BandaGerada {
        double altura = 0;
        std::vector<Elemento> elementos;
    };
    struct Total {
        Resultado* resultado;
        int nivel; // group level, -1 for the whole section
    };

    bool executarRelatorio(Relatorio& r);
    void executarCorpo(Secao& s);
    void abrirGrupos(Secao& s, int nivel);
    void fecharGrupos(Secao& s, int nivel);
    const std::vector<Total>& totais(Secao& s);

    void iniciarPagina();
    void fecharPagina();
    void quebrarPagina();
    void gerarFundo();
    void fecharNumeracao(size_t inicio);

    bool colocarBanda(Banda& b, bool permitirQuebra);
    bool passaRegra(const Banda& b) const;
    BandaGerada gerarBanda(Banda& b);
    double medirBanda(Banda& b);
    void emitir(BandaGerada& g, double y);
    static double acharCorte(const BandaGerada& g, double disponivel);
    static BandaGerada dividir(BandaGerada& g, double corte);
    void concluirBanda(Banda& b);

    double reservaRodapes();
    double reservaColunas(const Secao& s);
    bool cabeAntesDosRodapes(Banda& b);
    void marcarVez(const Banda& b);
    PaginaPreparada& pagina() { return m_paginas[size_t(m_indicePagina)]; }

    Relatorio& m_cabeca;
    std::vector<PaginaPreparada>& m_paginas;
    Relatorio* m_rel = nullptr;
    int m_indicePagina = -1;
    int m_contador = 0;
    double m_y = 0;
    double m_limite = 0;
    double m_inicioCorpo = 0;
    bool m_paginaAberta = false;
    // Where the page footers start on the open page: column footers end above it.
    double m_fundoCorpo = 0;
    // The open page's headers include a band printed once: the next page has more room for the body.
    bool m_unicasNaPagina = false;
    std::vector<Secao*> m_pilha;
    // Room kept on the open page for each open section's column footers.
    std::unordered_map<const Secao*, double> m_reservas;
    // Bands printed once (first page only) that have had their turn in this report.
    std::unordered_set<const Banda*> m_unicasFeitas;
    std::unordered_map<Secao*, std::vector<Total>> m_totais; // node-based: references stay valid
};

} // namespace relatorio
