/*
 * Prints NFC-e receipts on roll paper. Each public operation first chooses the note and then calls
 * executarRelatorio with the receipt kind, the summary flag, an optional stream and the output.
 * That method builds a fresh form for the job, applies the settings and sends the result to
 * preview, printer, stream or file. The chosen note stays in m_nfe, so it has to be set before
 * executarRelatorio runs.
 */
#include "nfe/danfe/McNFeDANFCeFortes.h"

#include "dfe/impressao/DFeReportFortes.h"
#include "nfe/danfe/McNFeDANFCeFortesFr.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/report/RelatorioTipos.h"
#include "platform/util/ChaveAcesso.h"

#include <cmath>

namespace nfe {

// The style hint makes Qt look for another fixed-pitch font where Lucida Console is not installed.
TMcNFeDANFCeFortes::TMcNFeDANFCeFortes() : FonteLinhaItem(QStringLiteral("Lucida Console")) {
    FonteLinhaItem.setPointSize(7);
    FonteLinhaItem.setStyleHint(QFont::Monospace);
}

TMcNFeDANFCeFortes::~TMcNFeDANFCeFortes() = default;

// Only the address is kept, and it remains after the job, so NFeAtual is valid only as long as the
// note itself.
void TMcNFeDANFCeFortes::escolherNota(TNFe* nfe) {
    m_nfe = &NotaParaImprimir(nfe);
}

int TMcNFeDANFCeFortes::LarguraPapelMm() const {
    // With the default 302 pixels: 302 / (96 / 25.4) = 79.9, rounded to 80 mm.
    return static_cast<int>(std::lround(LarguraBobina / (relatorio::PixelsPorPolegada / 25.4)));
}

void TMcNFeDANFCeFortes::ImprimirDANFE(TNFe* nfe) {
    escolherNota(nfe);
    executarRelatorio(Recibo::Venda, false, nullptr, Saida::Impressora);
}

void TMcNFeDANFCeFortes::ImprimirDANFECancelado(TNFe* nfe) {
    escolherNota(nfe);
    executarRelatorio(Recibo::Cancelamento, false, nullptr, Saida::Impressora);
}

void TMcNFeDANFCeFortes::ImprimirDANFEResumido(TNFe* nfe) {
    escolherNota(nfe);
    executarRelatorio(Recibo::Venda, true, nullptr, Saida::Impressora);
}

void TMcNFeDANFCeFortes::ImprimirDANFEPDF(TNFe* nfe) {
    // Drops the previous job's path, so that a job that saves nothing does not leave an old file
    // name behind.
    SetArquivoPDF({});
    if (nfe) {
        escolherNota(nfe);
        executarRelatorio(Recibo::Venda, false, nullptr, Saida::PDF);
        return;
    }
    if (!McNFe())
        escolherNota(nullptr); // raises the missing-component error
    // The destructor puts the index back to 0 when the loop ends and also when a note raises
    // midway.
    struct Volta {
        int& indice;
        ~Volta() { indice = 0; }
    } volta{IndiceNotaAtual};
    for (int i = 0; i < McNFe()->NotasFiscais().Count(); ++i) {
        IndiceNotaAtual = i;
        m_nfe = &McNFe()->NotasFiscais().Items(i).NFe();
        executarRelatorio(Recibo::Venda, false, nullptr, Saida::PDF);
    }
}

void TMcNFeDANFCeFortes::ImprimirDANFEPDFStream(QIODevice* stream, TNFe* nfe) {
    escolherNota(nfe);
    executarRelatorio(Recibo::Venda, false, stream, Saida::PDF);
}

void TMcNFeDANFCeFortes::ImprimirDANFEResumidoPDF(TNFe* nfe) {
    escolherNota(nfe);
    executarRelatorio(Recibo::Venda, true, nullptr, Saida::PDF);
}

void TMcNFeDANFCeFortes::ImprimirDANFEResumidoPDFStream(QIODevice* stream, TNFe* nfe) {
    escolherNota(nfe);
    executarRelatorio(Recibo::Venda, true, stream, Saida::PDF);
}

// An event prints as the cancellation receipt.
void TMcNFeDANFCeFortes::ImprimirEVENTO(TNFe* nfe) {
    ImprimirDANFECancelado(nfe);
}

void TMcNFeDANFCeFortes::ImprimirEVENTOPDF(TNFe* nfe) {
    escolherNota(nfe);
    executarRelatorio(Recibo::Cancelamento, false, nullptr, Saida::PDF);
}

void TMcNFeDANFCeFortes::ImprimirEVENTOPDFStream(QIODevice* stream, TNFe* nfe) {
    escolherNota(nfe);
    executarRelatorio(Recibo::Cancelamento, false, stream, Saida::PDF);
}

void TMcNFeDANFCeFortes::executarRelatorio(Recibo recibo, bool resumido, QIODevice* stream, Saida saida) {
    // The form lives for this one job; rel refers into it and must not be kept beyond this method.
    TMcNFeDANFCeFortesFr form(*this);
    form.TipoSaida = static_cast<int>(saida);
    relatorio::Relatorio& rel = recibo == Recibo::Cancelamento ? form.rlCancelamento() : form.rlVenda();
    // ImprimeItens off makes every receipt a summary, even when the operation did not ask for one.
    form.Resumido = resumido || !ImprimeItens;
    const relatorio::OpcoesImpressao opcoes = TDFeReportFortes::AjustarReport(rel, *this);

    const QString chave = util::TextoId(m_nfe->infNFe.ID);
    // The given document name wins; otherwise the title is built from the access key, with
    // "-cancelado" added for a cancellation.
    QString titulo = NomeDocumento();
    if (titulo.isEmpty())
        titulo = chave + (recibo == Recibo::Cancelamento ? QStringLiteral("-cancelado") : QString()) +
                 QStringLiteral("-nfe.xml");
    rel.setTitulo(titulo);
    relatorio::ConfigPagina& pagina = rel.pagina();
    // Continuous paper is one page as tall as the receipt; cut sheets take the receipt page by page.
    pagina.definirPersonalizado(LarguraPapelMm(), 297);
    pagina.alturaIlimitada = FormularioContinuo;
    TDFeReportFortes::AjustarMargem(rel, *this);
    // Scaling follows the page size and margins, so it acts on a page that is already set up.
    if (AlterarEscalaPadrao)
        rel.escalar(NovaEscala, 96);
    form.PrepararDocumento(rel, titulo);

    if (saida == Saida::Impressora) {
        if (MostraPreview)
            rel.visualizar();
        else
            rel.imprimir(opcoes);
        return;
    }
    if (!rel.preparar())
        return;
    // A null stream falls through to the file branch. Output to a stream leaves ArquivoPDF
    // untouched.
    if (stream) {
        TDFeReportFortes::AjustarFiltroPDF(rel, *this);
        rel.salvarPdf(stream);
        return;
    }
    // The folder is made when missing: the default "pdf" folder does not exist on a new installation.
    const QString arquivo = TDFeReportFortes::AjustarFiltroPDF(
        rel, *this,
        PathPDF() + (NomeDocumento().isEmpty() ? chave + QStringLiteral("-nfe.pdf") : NomeDocumento()));
    rel.salvarPdf(arquivo);
    // Recorded only after saving, so a raised error does not publish the path. When several notes
    // are saved in a row, the last one's path remains.
    SetArquivoPDF(arquivo);
}

} // namespace nfe
