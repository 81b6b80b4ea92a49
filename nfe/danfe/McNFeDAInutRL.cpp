/*
 * Runs one print or PDF job for a voided-range report. Each static operation goes through Criar,
 * which has the factory build the concrete form, then scales it and attaches the optional note.
 * The component's settings are applied next, and the report goes to preview, printer, file or
 * stream. The PDF operations also call PrepararPDF before the report is prepared. The form keeps
 * plain references to the component and the request, so both must outlive it; the form itself dies
 * when the operation returns.
 */
#include "nfe/danfe/McNFeDAInutRL.h"

#include "dfe/impressao/DFeReportFortes.h"
#include "nfe/danfe/McNFeDANFeRL.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "platform/core/DateTime.h"
#include "platform/report/Banda.h"

#include <QIODevice>

namespace nfe {

// The report exists before a derived constructor runs, so a layout can add its bands from its own
// constructor.
TfrmNFeDAInutRL::TfrmNFeDAInutRL(TMcNFeDANFeRL& componente, TinutNFe& inutilizacao)
    : FComponente(componente), FInutNFe(inutilizacao),
      m_relatorio(std::make_unique<relatorio::Relatorio>(QStringLiteral("RLNFeInut"))) {
    m_relatorio->pagina().papel = relatorio::TamanhoPapel::A4;
    relatorio::InfoDocumento& d = m_relatorio->documento();
    d.autor = QStringLiteral("Mercanta - relatórios");
    d.criador = TMcDFeReport::SistemaPadrao();
}

TfrmNFeDAInutRL::~TfrmNFeDAInutRL() = default;

std::unique_ptr<TfrmNFeDAInutRL> TfrmNFeDAInutRL::Criar(const Fabrica& layout, TMcNFeDANFeRL& componente,
                                                        TinutNFe& inutilizacao, const TNFe* nfe) {
    // The factory must return a form, since it is used at once. Scaling waits until the layout has
    // placed its controls.
    std::unique_ptr<TfrmNFeDAInutRL> f = layout(componente, inutilizacao);
    if (componente.AlterarEscalaPadrao)
        f->m_relatorio->escalar(componente.NovaEscala, 96);
    // Set after construction: a layout's constructor still sees a null FNFe.
    f->FNFe = nfe;
    return f;
}

void TfrmNFeDAInutRL::Imprimir(const Fabrica& layout, TMcNFeDANFeRL& componente, TinutNFe& inutilizacao,
                               const TNFe* nfe) {
    std::unique_ptr<TfrmNFeDAInutRL> f = Criar(layout, componente, inutilizacao, nfe);
    relatorio::OpcoesImpressao opcoes = TDFeReportFortes::AjustarReport(*f->m_relatorio, componente);
    // Overrides whatever the component's settings gave, so this report prints without a dialog.
    opcoes.mostrarDialogo = false;
    if (componente.MostraPreview)
        f->m_relatorio->visualizar();
    else
        f->m_relatorio->imprimir(opcoes);
}

void TfrmNFeDAInutRL::PrepararPDF() {
    if (FNFe) {
        const QString numero = TfrlDANFeRL::NumeroDocumento(FNFe->Ide.nNF, true);
        relatorio::InfoDocumento& d = m_relatorio->documento();
        d.titulo = QStringLiteral("Inutilização - Nota fiscal nº ") + numero;
        d.palavrasChave = QStringLiteral("Número:") + numero + QStringLiteral("; Data de emissão: ") +
                          DateToQDate(FNFe->Ide.dEmi).toString(QStringLiteral("dd/MM/yyyy")) +
                          QStringLiteral("; Destinatário: ") + FNFe->Dest.xNome + QStringLiteral("; CNPJ: ") +
                          FNFe->Dest.CNPJCPF;
    } else {
        // Without the note the file carries no document information at all, not even the report's title.
        m_relatorio->documento().tituloDoRelatorio = false;
    }
    // The cast gives null for controls that are not drawings, and other shapes keep their pen.
    // Imprimir does not come through here, so printed frames keep the layout's own width.
    for (const auto& b : m_relatorio->bandas())
        for (const auto& c : b->controles())
            if (auto* d = dynamic_cast<relatorio::Desenho*>(c.get());
                d && d->forma() == relatorio::FormaDesenho::Retangulo)
                d->setCaneta(1);
}

void TfrmNFeDAInutRL::SalvarPDF(const Fabrica& layout, TMcNFeDANFeRL& componente, TinutNFe& inutilizacao,
                                const QString& arquivo, const TNFe* nfe) {
    std::unique_ptr<TfrmNFeDAInutRL> f = Criar(layout, componente, inutilizacao, nfe);
    TDFeReportFortes::AjustarReport(*f->m_relatorio, componente);
    // The file is written under the name this call returns, not under the argument as received.
    const QString nome = TDFeReportFortes::AjustarFiltroPDF(*f->m_relatorio, componente, arquivo);
    f->PrepararPDF();
    if (f->m_relatorio->preparar())
        f->m_relatorio->salvarPdf(nome);
}

void TfrmNFeDAInutRL::SalvarPDF(const Fabrica& layout, TMcNFeDANFeRL& componente, TinutNFe& inutilizacao,
                                QIODevice* stream, const TNFe* nfe) {
    std::unique_ptr<TfrmNFeDAInutRL> f = Criar(layout, componente, inutilizacao, nfe);
    TDFeReportFortes::AjustarReport(*f->m_relatorio, componente);
    TDFeReportFortes::AjustarFiltroPDF(*f->m_relatorio, componente);
    f->PrepararPDF();
    // Nothing is written when preparation fails. The stream is neither closed nor deleted here; it
    // stays the caller's.
    if (f->m_relatorio->preparar())
        f->m_relatorio->salvarPdf(stream);
}

} // namespace nfe
