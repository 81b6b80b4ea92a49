#pragma once
// A band of a report section: a horizontal strip with controls, printed by the rules of its kind.
//
// Kinds, in printing order: page header (top of every page), title (once, on the first page),
// column header (top of the detail area of every page), group header (when the group key changes),
// detail (once per record, followed by the section's sub-details), group footer, column footer (end
// of the detail area of every page), summary (once, after the last record) and page footer (bottom
// of every page). Inside a sub-detail, page header and title print once before its records and page
// footer once after its summary.
#include "platform/report/Controles.h"

#include <QColor>
#include <QFont>
#include <functional>

namespace relatorio {

class Grupo;
class Relatorio;
class Secao;

enum class TipoBanda {
    CabecalhoPagina,
    Titulo,
    CabecalhoColuna,
    CabecalhoGrupo,
    Detalhe,
    RodapeGrupo,
    RodapeColuna,
    Resumo,
    RodapePagina
};

// SomentePrimeiraPagina: printed once, at the band's first turn (on the next page when the first had no
// room for it or closed before its place).
enum class RegraPagina { TodasAsPaginas, SomentePrimeiraPagina, APartirDaSegundaPagina };

class Banda {
  public:
    using EventoAntes = std::function<void(Banda&, bool& imprimir)>;
    using EventoDepois = std::function<void(Banda&)>;

    Banda(TipoBanda tipo, double altura, const QString& nome, Secao* secao, Grupo* grupo = nullptr);
    Banda(const Banda&) = delete;
    Banda& operator=(const Banda&) = delete;

    const QString& nome() const { return m_nome; }
    TipoBanda tipo() const { return m_tipo; }
    // A layout may turn a header into a footer before printing (stubs printed at the page foot).
    void setTipo(TipoBanda t) { m_tipo = t; }

    double altura() const { return m_altura; }
    void setAltura(double h) { m_altura = h; }
    bool visivel() const { return m_visivel; }
    void setVisivel(bool v) { m_visivel = v; }
    // Grows to hold controls that grew (on by default).
    bool cresce() const { return m_cresce; }
    void setCresce(bool c) { m_cresce = c; }
    // May be split across pages where it does not fit (between lines of text).
    bool podeDividir() const { return m_podeDividir; }
    void setPodeDividir(bool d) { m_podeDividir = d; }
    // Printed at the bottom of the page's free area (above the page footers).
    bool alinharAoFundo() const { return m_alinharAoFundo; }
    void setAlinharAoFundo(bool a) { m_alinharAoFundo = a; }
    // Starts a new page before it prints (unless the page has nothing but its headers yet).
    bool novaPaginaAntes() const { return m_novaPaginaAntes; }
    void setNovaPaginaAntes(bool n) { m_novaPaginaAntes = n; }
    RegraPagina regraPagina() const { return m_regra; }
    void setRegraPagina(RegraPagina r) { m_regra = r; }

    QColor corFundo() const { return m_corFundo; } // invalid: transparent
    void setCorFundo(const QColor& c) { m_corFundo = c; }
    Bordas& bordas() { return m_bordas; }
    const Bordas& bordas() const { return m_bordas; }

    // Own font, or the section's; controls without a font of their own take it.
    QFont fonte() const;
    void setFonte(const QFont& f) {
        m_fonte = f;
        m_fontePropria = true;
    }

    template <class T> T* adicionar(const QString& nome = {}) {
        return m_controles.adicionar<T>(nullptr, this, nome);
    }
    // A control of this band by name, panels searched too.
    Controle* controle(const QString& nome) const { return m_controles.procurar(nome); }
    template <class T> T* controle(const QString& nome) const { return dynamic_cast<T*>(controle(nome)); }
    const std::vector<std::unique_ptr<Controle>>& controles() const { return m_controles.itens(); }

    Secao* secao() const { return m_secao; }
    Grupo* grupo() const { return m_grupo; }
    Relatorio* relatorio() const;

    EventoAntes antesImprimir;
    EventoDepois depoisImprimir;

    // Where it printed last (page index in the job, top in report pixels from the paper's edge);
    // -1 before it ever printed.
    int paginaImpressa() const { return m_paginaImpressa; }
    double topoImpresso() const { return m_topoImpresso; }
    void marcarImpressao(int pagina, double topo) {
        m_paginaImpressa = pagina;
        m_topoImpresso = topo;
    }

    void escalar(double fator);

  private:
    QString m_nome;
    TipoBanda m_tipo;
    double m_altura;
    bool m_visivel = true;
    bool m_cresce = true;
    bool m_podeDividir = false;
    bool m_alinharAoFundo = false;
    bool m_novaPaginaAntes = false;
    RegraPagina m_regra = RegraPagina::TodasAsPaginas;
    QColor m_corFundo;
    Bordas m_bordas;
    QFont m_fonte;
    bool m_fontePropria = false;
    ListaControles m_controles;
    Secao* m_secao;
    Grupo* m_grupo;
    int m_paginaImpressa = -1;
    double m_topoImpresso = 0;
};

} // namespace relatorio
