/*
 * Turns notes into banded A4 reports and sends them to the printer, the preview or a PDF. A layout
 * factory supplies one form per note. For printing, the later reports hang from the first, which
 * alone receives the component's report settings and is run; a PDF always comes from a single
 * unchained form. In each path the scale is applied before those settings, and a PDF gets its
 * document information before the report is prepared.
 */
#include "nfe/danfe/McNFeDANFeRL.h"

#include "dfe/impressao/DFeReportFortes.h"
#include "nfe/danfe/DANFeLayout.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "platform/core/DateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"

#include <QIODevice>

namespace nfe {

// The form keeps references to the component and the note, not copies, so both must outlive it.
TfrlDANFeRL::TfrlDANFeRL(TMcNFeDANFeRL& componente, const TNFe& documento)
    : FDocumento(documento), FComponente(componente),
      m_relatorio(std::make_unique<relatorio::Relatorio>(QStringLiteral("RLNFe"))) {
    m_relatorio->pagina().papel = relatorio::TamanhoPapel::A4;
    m_relatorio->setLegendaVisualizacao(QStringLiteral("DANFe"));
}

TfrlDANFeRL::~TfrlDANFeRL() = default;

QString TfrlDANFeRL::NumeroDocumento(int numero, bool formatar) {
    if (!formatar)
        return QString::number(numero);
    // Zero padding to nine digits gives three full groups: 1234567 becomes 001234567, then
    // 001.234.567.
    const QString d = PadLeft(QString::number(numero), 9);
    return d.left(d.size() - 6) + u'.' + d.mid(d.size() - 6, 3) + u'.' + d.right(3);
}

void TfrlDANFeRL::AjustarEscala(TfrlDANFeRL& form) {
    if (form.FComponente.AlterarEscalaPadrao)
        form.m_relatorio->escalar(form.FComponente.NovaEscala, 96);
}

// Title and keywords share one number text, so they follow the same formatting setting: note 1234
// with formatting on reads 000.001.234 in both.
void TfrlDANFeRL::ConfigurarDocumentoPDF(TfrlDANFeRL& form) {
    const TNFe& n = form.FDocumento;
    const QString numero = NumeroDocumento(n.Ide.nNF, form.FComponente.FormatarNumeroDocumento);
    relatorio::InfoDocumento& d = form.m_relatorio->documento();
    d.titulo = QStringLiteral("DANFE - Nota fiscal nº ") + numero;
    d.autor = n.Emit.xNome;
    d.criador = TMcDFeReport::SistemaPadrao();
    d.palavrasChave = QStringLiteral("Número:") + numero + QStringLiteral("; Data de emissão: ") +
                      DateToQDate(n.Ide.dEmi).toString(QStringLiteral("dd/MM/yyyy")) +
                      QStringLiteral("; Destinatário: ") + n.Dest.xNome + QStringLiteral("; CNPJ: ") +
                      n.Dest.CNPJCPF + QStringLiteral("; Valor total: ") + danfe::Valor(n.Total.ICMSTot.vNF);
}

std::vector<std::unique_ptr<TfrlDANFeRL>>
TfrlDANFeRL::CriarCadeia(const Fabrica& layout, TMcNFeDANFeRL& componente, const std::vector<TNFe*>& notas) {
    std::vector<std::unique_ptr<TfrlDANFeRL>> forms;
    for (TNFe* n : notas) {
        forms.push_back(layout(componente, *n));
        TfrlDANFeRL& f = *forms.back();
        AjustarEscala(f);
        f.m_relatorio->setReiniciarNumeracao(true);
        f.FAjusteLarguraPDF = 0;
        // Each later report is attached to the first one, not to its predecessor. The link is a
        // raw pointer, so the returned vector must stay alive until the job has run.
        if (forms.size() > 1)
            forms.front()->m_relatorio->encadear(f.m_relatorio.get());
    }
    return forms;
}

void TfrlDANFeRL::Imprimir(const Fabrica& layout, TMcNFeDANFeRL& componente,
                           const std::vector<TNFe*>& notas) {
    // With no notes there is no first form, and the front() below would be undefined.
    if (notas.empty())
        return;
    const std::vector<std::unique_ptr<TfrlDANFeRL>> forms = CriarCadeia(layout, componente, notas);
    relatorio::Relatorio& primeiro = *forms.front()->m_relatorio;
    const relatorio::OpcoesImpressao opcoes = TDFeReportFortes::AjustarReport(primeiro, componente);
    if (componente.MostraPreview) {
        // The preview covers the whole chain but offers one default PDF name, taken from the last
        // note.
        primeiro.setArquivoPdfPadrao(util::TextoId(notas.back()->infNFe.ID) + QStringLiteral("-nfe.pdf"));
        primeiro.visualizar();
    } else {
        primeiro.imprimir(opcoes);
    }
}

void TfrlDANFeRL::SalvarPDF(const Fabrica& layout, TMcNFeDANFeRL& componente, const TNFe& nfe,
                            const QString& arquivo) {
    std::unique_ptr<TfrlDANFeRL> f = layout(componente, nfe);
    AjustarEscala(*f);
    TDFeReportFortes::AjustarReport(*f->m_relatorio, componente);
    // The report is saved under the name this call returns, not under the argument itself.
    const QString nome = TDFeReportFortes::AjustarFiltroPDF(*f->m_relatorio, componente, arquivo);
    ConfigurarDocumentoPDF(*f);
    f->FAjusteLarguraPDF = 10;
    // Nothing is written when preparation reports failure.
    if (f->m_relatorio->preparar())
        f->m_relatorio->salvarPdf(nome);
}

void TfrlDANFeRL::SalvarPDF(const Fabrica& layout, TMcNFeDANFeRL& componente, const TNFe& nfe,
                            QIODevice* stream) {
    std::unique_ptr<TfrlDANFeRL> f = layout(componente, nfe);
    AjustarEscala(*f);
    TDFeReportFortes::AjustarReport(*f->m_relatorio, componente);
    TDFeReportFortes::AjustarFiltroPDF(*f->m_relatorio, componente);
    ConfigurarDocumentoPDF(*f);
    f->FAjusteLarguraPDF = 10;
    // As with the file variant, a failed preparation writes nothing to the stream.
    if (f->m_relatorio->preparar())
        f->m_relatorio->salvarPdf(stream);
}

} // namespace nfe
