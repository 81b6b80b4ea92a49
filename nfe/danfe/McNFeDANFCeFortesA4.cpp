/*
 * Sends one note to the printer, the preview or a PDF, laid out with the A4 form. Each public
 * method first settles m_nfe and then calls executar with the summary flag, the output kind (0 for
 * printer or preview, 1 for PDF) and an optional stream. The note pointer is borrowed, not owned,
 * and stays set after the call.
 */
#include "nfe/danfe/McNFeDANFCeFortesA4.h"

#include "dfe/impressao/DFeReportFortes.h"
#include "nfe/danfe/McDANFCeFortesFrA4.h"
#include "platform/core/Excecao.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"

#include <QFileInfo>

namespace nfe {

namespace {

// This printer's own wording of the missing-component error (with its soft hyphen).
const QString kSemComponente = QStringLiteral("Componente McNFe não atribuí\u00ADdo");

} // namespace

// A note handed in needs no linked component; without one, the first loaded note is used, so the
// component's list is expected to hold at least one.
void TMcNFeDANFCeFortesA4::escolherNota(TNFe* nfe) {
    if (nfe) {
        m_nfe = nfe;
        return;
    }
    if (!McNFe())
        throw Exception(kSemComponente);
    m_nfe = &McNFe()->NotasFiscais().Items(0).NFe();
}

void TMcNFeDANFCeFortesA4::ImprimirDANFE(TNFe* nfe) {
    escolherNota(nfe);
    executar(false, 0, nullptr);
}

void TMcNFeDANFCeFortesA4::ImprimirDANFEResumido(TNFe* nfe) {
    escolherNota(nfe);
    executar(true, 0, nullptr);
}

void TMcNFeDANFCeFortesA4::ImprimirDANFEPDF(TNFe* nfe) {
    if (!McNFe())
        throw Exception(kSemComponente);
    // Cleared first because executar sets it only after a file is saved; after several notes it
    // names the last one saved.
    SetArquivoPDF({});
    if (nfe) {
        m_nfe = nfe;
        executar(false, 1, nullptr);
        return;
    }
    // The destructor puts the index back to 0 on leaving the loop, also when executar throws
    // halfway.
    struct Volta {
        int& indice;
        ~Volta() { indice = 0; }
    } volta{IndiceNotaAtual};
    for (int i = 0; i < McNFe()->NotasFiscais().Count(); ++i) {
        IndiceNotaAtual = i;
        m_nfe = &McNFe()->NotasFiscais().Items(i).NFe();
        executar(false, 1, nullptr);
    }
}

void TMcNFeDANFCeFortesA4::ImprimirDANFEPDFStream(QIODevice* stream, TNFe* nfe) {
    escolherNota(nfe);
    executar(false, 1, stream);
}

void TMcNFeDANFCeFortesA4::ImprimirDANFEResumidoPDF(TNFe* nfe) {
    escolherNota(nfe);
    executar(true, 1, nullptr);
}

void TMcNFeDANFCeFortesA4::ImprimirDANFEResumidoPDFStream(QIODevice* stream, TNFe* nfe) {
    escolherNota(nfe);
    executar(true, 1, stream);
}

void TMcNFeDANFCeFortesA4::executar(bool resumido, int tipoSaida, QIODevice* stream) {
    TfrmMcDANFCeFortesFrA4 form(*this);
    relatorio::Relatorio& rel = form.rlReportA4();
    if (AlterarEscalaPadrao)
        rel.escalar(NovaEscala, 96);
    form.TipoSaida = tipoSaida;
    form.Resumido = resumido;
    const relatorio::OpcoesImpressao opcoes = TDFeReportFortes::AjustarReport(rel, *this);

    QString titulo = NomeDocumento();
    if (titulo.isEmpty())
        titulo = util::TextoId(m_nfe->infNFe.ID) + (Cancelada ? QStringLiteral("-cancelado") : QString()) +
                 QStringLiteral("-nfe.xml");
    rel.setTitulo(titulo);
    form.PrepararDocumento(titulo);
    if (tipoSaida == 0) {
        if (MostraPreview)
            rel.visualizar();
        else
            rel.imprimir(opcoes);
        return;
    }
    if (!rel.preparar())
        return;
    // A stream takes the PDF directly: no file name is built and ArquivoPDF keeps its value.
    if (stream) {
        TDFeReportFortes::AjustarFiltroPDF(rel, *this);
        rel.salvarPdf(stream);
        return;
    }
    // The job title with its extension made ".pdf"; the folder is made when missing.
    const QString nome = QFileInfo(titulo).completeBaseName() + QStringLiteral(".pdf");
    // Only the last extension is dropped, so "123-nfe.xml" becomes "123-nfe.pdf".
    const QString arquivo = TDFeReportFortes::AjustarFiltroPDF(rel, *this, PathPDF() + nome);
    rel.salvarPdf(arquivo);
    SetArquivoPDF(arquivo);
}

} // namespace nfe
