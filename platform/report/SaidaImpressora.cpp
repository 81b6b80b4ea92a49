// Printer and preview outputs of the report (Qt Print Support).
#include "platform/core/Dialogos.h"
#include "platform/core/Excecao.h"
#include "platform/core/KdSistemaUI.h"
#include "platform/report/Relatorio.h"

#include <QAction>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolBar>

namespace relatorio {

// Draws from m_paginas without preparing anything, so the preview can call it repeatedly without
// running the report's events again. With no pages it leaves the printer untouched.
void Relatorio::imprimirEm(QPrinter& impressora) {
    if (m_paginas.empty())
        return;
    impressora.setFullPage(true);
    // The first page's layout must be set before the painter begins, because begin() already
    // starts that page.
    impressora.setPageLayout(m_paginas.front().layout);
    QPainter pintor;
    if (!pintor.begin(&impressora))
        throw Exception(QStringLiteral("Não foi possível iniciar a impressão"));
    for (size_t i = 0; i < m_paginas.size(); ++i) {
        if (i > 0) {
            // A new layout applies to the next page started, so it is set before newPage(); pages
            // of different sizes or orientations can then share one job.
            impressora.setPageLayout(m_paginas[i].layout);
            impressora.newPage();
        }
        DesenharPagina(pintor, m_paginas[i], impressora.logicalDpiX(), impressora.logicalDpiY());
    }
    pintor.end();
}

namespace {

// Runs before the print dialog, so the dialog opens with these values and the user's changes to
// them are kept.
void ConfigurarImpressora(QPrinter& impressora, const OpcoesImpressao& opcoes, const QString& titulo) {
    if (!opcoes.impressora.isEmpty() && opcoes.impressora != impressora.printerName()) {
        // A name that is not installed keeps the current printer.
        if (!QPrinterInfo::printerInfo(opcoes.impressora).isNull())
            impressora.setPrinterName(opcoes.impressora);
    }
    impressora.setDuplex(QPrinter::DuplexNone);
    if (opcoes.copias > 0 && impressora.copyCount() != opcoes.copias)
        impressora.setCopyCount(opcoes.copias);
    impressora.setDocName(titulo);
}

} // namespace

// Examples: "nota" gives "nota.pdf", "nota.xml" gives "nota.pdf", "nota.v1" gives "nota.v1.pdf",
// and "NOTA.PDF" is unchanged. An empty name stays empty, so callers can still tell that there is
// none.
QString Relatorio::NomeArquivoPdf(const QString& arquivo) {
    if (arquivo.isEmpty() || arquivo.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return arquivo;
    // A document's PDF is named after its XML: the XML's extension gives way to the PDF's.
    if (arquivo.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive))
        return arquivo.chopped(4) + QStringLiteral(".pdf");
    return arquivo + QStringLiteral(".pdf");
}

void Relatorio::imprimir(const OpcoesImpressao& opcoes) {
    if (!m_preparado)
        preparar();
    if (m_paginas.empty())
        return;
    QPrinter impressora(QPrinter::HighResolution);
    ConfigurarImpressora(impressora, opcoes, m_titulo);
    if (opcoes.mostrarDialogo) {
        QPrintDialog dialogo(&impressora);
        // Cancelling returns before m_preparado is cleared, so the pages just prepared still serve
        // the next output.
        if (dialogo.exec() != QDialog::Accepted)
            return;
    }
    imprimirEm(impressora);
    // These pages have served their output; the next one prepares again with fresh data.
    m_preparado = false;
}

// The dialog keeps a pointer to the printer and its handlers capture this report, so both must
// outlive the returned window.
std::unique_ptr<QPrintPreviewDialog> Relatorio::criarVisualizador(QPrinter& impressora, QWidget* pai) {
    impressora.setDocName(m_titulo);
    auto dialogo = std::make_unique<QPrintPreviewDialog>(&impressora, pai);
    const QString legenda = m_legendaVisualizacao.isEmpty() ? m_titulo : m_legendaVisualizacao;
    dialogo->setWindowTitle(legenda.isEmpty() ? QStringLiteral("Visualização") : legenda);
    // Emitted whenever the preview has to build its pages, and again when the user prints; both
    // draw the same prepared pages.
    QObject::connect(dialogo.get(), &QPrintPreviewDialog::paintRequested, dialogo.get(),
                     [this](QPrinter* p) { imprimirEm(*p); });
    // Besides printing, the preview saves the same pages as PDF.
    if (auto* barra = dialogo->findChild<QToolBar*>()) {
        QAction* salvar = barra->addAction(QStringLiteral("Salvar PDF"));
        salvar->setObjectName(QStringLiteral("acaoSalvarPdf"));
        // A raw pointer, because the unique_ptr is moved out to the caller. As the connection's
        // context object, the window also ends the connection when it is destroyed.
        QPrintPreviewDialog* janela = dialogo.get();
        QObject::connect(salvar, &QAction::triggered, janela, [this, janela] {
            // Through the file-chooser door: a name typed without an extension gets ".pdf" before the
            // overwrite question is asked.
            QString arquivo = m_arquivoPdfPadrao.isEmpty() ? m_titulo : m_arquivoPdfPadrao;
            // Only an XML name is converted for the suggestion; another name or title is offered
            // as it is.
            if (arquivo.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive))
                arquivo = NomeArquivoPdf(arquivo);
            // arquivo goes in as the suggested name and is read afterwards as the chosen one; a
            // cancelled chooser or an empty name saves nothing.
            if (!TKdSistemaUI::atual().SalvarArquivoDe(janela, QStringLiteral("Salvar PDF"),
                                                       m_nomeFiltroPdf + QStringLiteral("|*.pdf"),
                                                       QStringLiteral("pdf"), arquivo) ||
                arquivo.isEmpty())
                return;
            arquivo = NomeArquivoPdf(arquivo);
            try {
                m_preparado = true; // the pages on screen, not a new preparation
                salvarPdf(arquivo);
            } catch (const Exception& e) {
                // The failure is reported here because an exception must not escape into Qt's
                // event loop; the preview stays open.
                Dialogos::atual().MostrarAviso(e.Message());
            }
        });
    }
    return dialogo;
}

void Relatorio::visualizar(QWidget* pai) {
    if (!m_preparado)
        preparar();
    if (m_paginas.empty())
        return;
    // Declared before the dialog so that it is destroyed after it.
    QPrinter impressora(QPrinter::HighResolution);
    auto dialogo = criarVisualizador(impressora, pai);
    dialogo->exec();
    // Cleared only once the window closes, since repaints and saves made from it use the same
    // pages.
    m_preparado = false;
}

} // namespace relatorio
