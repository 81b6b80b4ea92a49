/*
 * Takes one NF-e event from its data to a preview, a printer or a PDF. The three output functions
 * share one path: Criar checks the event, has the layout factory build the form and scales it,
 * then AjustarReport applies the component's settings to its report. The note is attached only
 * after that, so a layout can read FNFe when the report runs but not in its constructor. The form
 * holds the component and the event by reference, so both must outlive it; the output functions
 * destroy the form on return.
 */
#include "nfe/danfe/McNFeDANFeEventoRL.h"

#include "dfe/impressao/DFeReportFortes.h"
#include "nfe/danfe/DANFeLayout.h"
#include "nfe/danfe/McNFeDANFeRL.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/services/McNFeException.h"
#include "platform/core/DateTime.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"

#include <QIODevice>

namespace nfe {

TfrlDANFeEventoRL::TfrlDANFeEventoRL(TMcNFeDANFeRL& componente, const nfe::TInfEventoCollectionItem& evento)
    : FComponente(componente), FEvento(evento),
      m_relatorio(std::make_unique<relatorio::Relatorio>(QStringLiteral("RLEvento"))) {
    relatorio::ConfigPagina& p = m_relatorio->pagina();
    p.papel = relatorio::TamanhoPapel::A4;
    p.margemSuperior = p.margemInferior = p.margemEsquerda = p.margemDireita = 7;
    m_relatorio->setTitulo(QStringLiteral("Danfe Retrato "));
    m_relatorio->setLegendaVisualizacao(QStringLiteral("DANFe"));
    relatorio::InfoDocumento& d = m_relatorio->documento();
    d.autor = QStringLiteral("Mercanta - relatórios");
    d.criador = TMcDFeReport::SistemaPadrao();
}

TfrlDANFeEventoRL::~TfrlDANFeEventoRL() = default;

TDateTime TfrlDANFeEventoRL::RegistroNoFusoDoEvento() const {
    const nfe::TInfEvento& ev = FEvento.infEvento;
    const nfe::TRetInfEvento& ret = FEvento.RetInfEvento;
    // Both offsets go along with both moments, and the state comes from the event's own authority
    // code, so no note is needed here.
    return TMcDFeReport::NoFusoDaEmissao(ret.dhRegEvento, ret.dhRegEventoOffset, ev.dhEvento,
                                         ev.dhEventoOffset, CUFtoUF(ev.ObterCOrgao()));
}

std::unique_ptr<TfrlDANFeEventoRL> TfrlDANFeEventoRL::Criar(const Fabrica& layout, TMcNFeDANFeRL& componente,
                                                            const nfe::TInfEventoCollectionItem& evento) {
    const TInfEvento& lido = evento.infEvento;
    // The check comes before the factory call, so an event that fails it never reaches a layout.
    TMcDFeReport::ConferirEventoImprimivel<EMcNFeException>(lido.tpEvento, lido.Id, lido.chNFe);
    std::unique_ptr<TfrlDANFeEventoRL> f = layout(componente, evento);
    // The factory has already placed the controls by now, so scaling reaches the finished layout;
    // a layout that added controls later would leave them unscaled.
    if (componente.AlterarEscalaPadrao)
        f->m_relatorio->escalar(componente.NovaEscala, 96);
    return f;
}

void TfrlDANFeEventoRL::Imprimir(const Fabrica& layout, TMcNFeDANFeRL& componente,
                                 const nfe::TInfEventoCollectionItem& evento, const TNFe* nfe) {
    std::unique_ptr<TfrlDANFeEventoRL> f = Criar(layout, componente, evento);
    const relatorio::OpcoesImpressao opcoes = TDFeReportFortes::AjustarReport(*f->m_relatorio, componente);
    f->FNFe = nfe;
    if (componente.MostraPreview) {
        // Only the preview takes its title from the note's ID; without a note, or when printing,
        // the constructor's title stays.
        if (nfe)
            f->m_relatorio->setTitulo(util::TextoId(nfe->infNFe.ID));
        f->m_relatorio->visualizar();
    } else {
        f->m_relatorio->imprimir(opcoes);
    }
}

void TfrlDANFeEventoRL::ConfigurarDocumentoPDF(const TNFe* nfe) {
    FNFe = nfe;
    // Without the note the file carries no document information at all, not even the report's title.
    if (!nfe) {
        m_relatorio->documento().tituloDoRelatorio = false;
        return;
    }
    // The number follows the same FormatarNumeroDocumento option the component carries.
    const QString numero = TfrlDANFeRL::NumeroDocumento(nfe->Ide.nNF, FComponente.FormatarNumeroDocumento);
    relatorio::InfoDocumento& d = m_relatorio->documento();
    d.titulo = QStringLiteral("Evento - Nota fiscal nº ") + numero;
    d.palavrasChave = QStringLiteral("Número:") + numero + QStringLiteral("; Data de emissão: ") +
                      DateToQDate(nfe->Ide.dEmi).toString(QStringLiteral("dd/MM/yyyy")) +
                      QStringLiteral("; Destinatário: ") + nfe->Dest.xNome + QStringLiteral("; CNPJ: ") +
                      nfe->Dest.CNPJCPF + QStringLiteral("; Valor total: ") +
                      danfe::Valor(nfe->Total.ICMSTot.vNF);
}

void TfrlDANFeEventoRL::SalvarPDF(const Fabrica& layout, TMcNFeDANFeRL& componente,
                                  const nfe::TInfEventoCollectionItem& evento, const QString& arquivo,
                                  const TNFe* nfe) {
    std::unique_ptr<TfrlDANFeEventoRL> f = Criar(layout, componente, evento);
    TDFeReportFortes::AjustarReport(*f->m_relatorio, componente);
    // The file is saved under the name AjustarFiltroPDF returns, which need not equal arquivo.
    const QString nome = TDFeReportFortes::AjustarFiltroPDF(*f->m_relatorio, componente, arquivo);
    f->ConfigurarDocumentoPDF(nfe);
    // Saving depends on preparar(): when it returns false nothing is written and the function
    // simply returns.
    if (f->m_relatorio->preparar())
        f->m_relatorio->salvarPdf(nome);
}

void TfrlDANFeEventoRL::SalvarPDF(const Fabrica& layout, TMcNFeDANFeRL& componente,
                                  const nfe::TInfEventoCollectionItem& evento, QIODevice* stream,
                                  const TNFe* nfe) {
    std::unique_ptr<TfrlDANFeEventoRL> f = Criar(layout, componente, evento);
    TDFeReportFortes::AjustarReport(*f->m_relatorio, componente);
    // The returned name is not needed here, since the output goes to the caller's stream, which is
    // neither opened nor closed here.
    TDFeReportFortes::AjustarFiltroPDF(*f->m_relatorio, componente);
    f->ConfigurarDocumentoPDF(nfe);
    if (f->m_relatorio->preparar())
        f->m_relatorio->salvarPdf(stream);
}

} // namespace nfe
