#pragma once
// The banded report: page, bands, records, and its outputs (PDF file or stream, printer, preview).
//
// Preparing runs the report's events once and lays out every page; page counts ("fl. 1/2") are
// filled in when the pages are drawn. Reports chained with encadear() print as one job, each from a
// new page; with reiniciarNumeracao a chained report numbers its pages from 1 and counts only its
// own pages.
#include "platform/report/PaginaPreparada.h"
#include "platform/report/RelatorioTipos.h"
#include "platform/report/Secao.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QPrintPreviewDialog;
class QPrinter;
class QWidget;

namespace relatorio {

struct OpcoesImpressao {
    QString impressora; // empty: the default printer; a name not installed keeps the default
    int copias = 1;     // 0 leaves the printer's own count
    bool mostrarDialogo = false;
};

class Relatorio : public Secao {
  public:
    using EventoAntes = std::function<void(Relatorio&, bool& imprimir)>;
    using EventoDepois = std::function<void(Relatorio&)>;

    explicit Relatorio(const QString& nome = {});
    ~Relatorio() override;

    ConfigPagina& pagina() { return m_pagina; }
    const ConfigPagina& pagina() const { return m_pagina; }
    InfoDocumento& documento() { return m_documento; }
    const InfoDocumento& documento() const { return m_documento; }
    // Job title (print queue, preview caption unless the layout sets its own) and the text of system field
    // Titulo.
    const QString& titulo() const { return m_titulo; }
    void setTitulo(const QString& t) { m_titulo = t; }
    // The preview window's caption when the layout gives one (the job title otherwise).
    const QString& legendaVisualizacao() const { return m_legendaVisualizacao; }
    void setLegendaVisualizacao(const QString& l) { m_legendaVisualizacao = l; }
    // File name the preview suggests when the user saves the PDF (the title when empty).
    void setArquivoPdfPadrao(const QString& arquivo) { m_arquivoPdfPadrao = arquivo; }
    // Name the preview's save chooser gives the PDF type.
    void setNomeFiltroPdf(const QString& nome) { m_nomeFiltroPdf = nome; }
    // Progress window while pages are prepared, and while the PDF is written (off by default; shown
    // only in a program with widgets on a desktop, never modal).
    bool mostrarProgresso() const { return m_mostrarProgresso; }
    void setMostrarProgresso(bool m) { m_mostrarProgresso = m; }
    bool mostrarProgressoPdf() const { return m_mostrarProgressoPdf; }
    void setMostrarProgressoPdf(bool m) { m_mostrarProgressoPdf = m; }

    // Report-level events, around the whole report (before any page: numeroPagina() is 0).
    EventoAntes antesImprimirRelatorio;
    EventoDepois depoisImprimirRelatorio;

    // Chaining: appends a report at the end of this chain (not owned).
    void encadear(Relatorio* proximo);
    Relatorio* proximo() const { return m_proximo; }
    bool reiniciarNumeracao() const { return m_reiniciarNumeracao; }
    void setReiniciarNumeracao(bool r) { m_reiniciarNumeracao = r; }

    // --- while preparing (for the events) ---
    // Page being made, in this report's numbering; 0 before the first page.
    int numeroPagina() const { return m_numeroPagina; }
    // Page being made counted from this report's first page (page rules of the bands use it).
    int paginaNoRelatorio() const { return m_paginaNoRelatorio; }
    bool primeiraPagina() const { return m_paginaNoRelatorio == 1; }
    // Asks for a new page before the next band (from a band's BeforePrint: before that band).
    void novaPagina() { m_quebraPedida = true; }
    // Where the next band goes, in report pixels from the paper's top edge.
    double posicaoVertical() const { return m_posicao; }
    // Page background (watermarks): controls drawn behind everything on each page, placed from the
    // top-left margin corner; they are laid out when the page closes, so events may move them.
    template <class T> T* adicionarFundo(const QString& nome = {}) {
        return m_fundo.adicionar<T>(nullptr, nullptr, nome);
    }
    const std::vector<std::unique_ptr<Controle>>& controlesDeFundo() const { return m_fundo.itens(); }

    // Width and height between the margins, in report pixels.
    double larguraUtil() const;
    double alturaUtil() const;

    // Rescales the whole layout (positions, sizes and fonts) by novaEscala / escalaAtual, as a form
    // designed at one resolution is shown at another.
    void escalar(int novaEscala, int escalaAtual = 96);
    void escalar(double fator) override;

    // --- outputs ---
    // Prepares this report and those chained after it. False when nothing was printed (an event
    // cancelled the report); the pages stay available until the next preparation.
    bool preparar();
    const std::vector<PaginaPreparada>& paginas() const { return m_paginas; }
    // Writes the pages as PDF, preparing first unless preparar() was just called (the pages of one
    // preparation serve one output); an Exception with a Portuguese message when the report has no
    // page or the file cannot be written (nothing is left behind then).
    void salvarPdf(const QString& arquivo);
    // The PDF into a stream (opened for writing when closed), written at the stream's position.
    void salvarPdf(QIODevice* destino);
    // Draws the prepared pages on a printer already set up (full-page coordinates).
    void imprimirEm(QPrinter& impressora);
    // Prints on a printer chosen by name, with copies (duplex off); prepares first unless preparar()
    // was just called. An Exception when the printer cannot be opened.
    void imprimir(const OpcoesImpressao& opcoes = {});
    // Shows the modal preview (preparing likewise), from which the user prints or saves.
    void visualizar(QWidget* pai = nullptr);
    // The name a PDF is saved under: ".pdf" added when the name does not end with it.
    static QString NomeArquivoPdf(const QString& arquivo);
    // The preview window over prepared pages, not shown (visualizar shows it modally).
    std::unique_ptr<QPrintPreviewDialog> criarVisualizador(QPrinter& impressora, QWidget* pai = nullptr);

  private:
    friend class Montador;
    QByteArray gerarPdf();

    ConfigPagina m_pagina;
    InfoDocumento m_documento;
    QString m_titulo;
    QString m_legendaVisualizacao;
    QString m_arquivoPdfPadrao;
    QString m_nomeFiltroPdf = QStringLiteral("Documento PDF");
    Relatorio* m_proximo = nullptr;
    bool m_reiniciarNumeracao = false;
    bool m_mostrarProgresso = false;
    bool m_mostrarProgressoPdf = false;
    int m_numeroPagina = 0;
    int m_paginaNoRelatorio = 0;
    double m_posicao = 0;
    ListaControles m_fundo;
    bool m_quebraPedida = false;
    bool m_preparado = false;
    std::vector<PaginaPreparada> m_paginas;
};

} // namespace relatorio
