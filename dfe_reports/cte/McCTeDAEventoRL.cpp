#include "dfe_reports/cte/McCTeDAEventoRL.h"

#include "cte/services/McCTeException.h"
#include "dfe/impressao/DFeReportFortes.h"
#include "dfe_reports/cte/CTeInfoPDF.h"
#include "platform/dfeutil/McDateTime.h"

#include <QIODevice>

namespace cte {

TfrmCTeDAEventoRL::TfrmCTeDAEventoRL(TMcDFeReport& componente, const TInfEventoCollectionItem& evento)
    : FComponente(componente), FEvento(evento),
      m_relatorio(std::make_unique<relatorio::Relatorio>(QStringLiteral("RLCTeEvento"))) {
    relatorio::ConfigPagina& p = m_relatorio->pagina();
    p.papel = relatorio::TamanhoPapel::A4;
    p.margemSuperior = p.margemInferior = p.margemEsquerda = p.margemDireita = 7;
    m_relatorio->setTitulo(QStringLiteral("DACTe CC"));
    relatorio::InfoDocumento& d = m_relatorio->documento();
    d.autor = QStringLiteral("Mercanta - relatórios");
    d.criador = TMcDFeReport::SistemaPadrao();
}

TfrmCTeDAEventoRL::~TfrmCTeDAEventoRL() = default;

TDateTime TfrmCTeDAEventoRL::RegistroNoFusoDoEvento() const {
    const TInfEvento& ev = FEvento.InfEvento;
    const TRetInfEvento& ret = FEvento.RetInfEvento;
    return TMcDFeReport::NoFusoDaEmissao(ret.dhRegEvento, ret.dhRegEventoOffset, ev.dhEvento,
                                         ev.dhEventoOffset, CUFtoUF(ev.ObterCOrgao()));
}

std::unique_ptr<TfrmCTeDAEventoRL> TfrmCTeDAEventoRL::Criar(const Fabrica& layout, TMcDFeReport& componente,
                                                            const TInfEventoCollectionItem& evento,
                                                            const QString& marcaDAgua) {
    const auto& lido = evento.InfEvento;
    TMcDFeReport::ConferirEventoImprimivel<EMcCTeException>(lido.tpEvento, lido.Id, lido.chCTe);
    std::unique_ptr<TfrmCTeDAEventoRL> f = layout(componente, evento);
    f->MarcadAgua = marcaDAgua;
    if (componente.AlterarEscalaPadrao)
        f->m_relatorio->escalar(componente.NovaEscala, 96);
    return f;
}

void TfrmCTeDAEventoRL::ConfigurarDocumentoPDF(const TCTe* cte, const QString& prefixoTitulo) {
    FCTe = cte;
    // Without the CT-e the file carries no document information at all, not even the report's title.
    if (cte)
        PreencherInfoPDF(m_relatorio->documento(), *cte, prefixoTitulo);
    else
        m_relatorio->documento().tituloDoRelatorio = false;
}

void TfrmCTeDAEventoRL::Imprimir(const Fabrica& layout, TMcDFeReport& componente,
                                 const TInfEventoCollectionItem& evento, const TCTe* cte,
                                 const QString& marcaDAgua) {
    std::unique_ptr<TfrmCTeDAEventoRL> f = Criar(layout, componente, evento, marcaDAgua);
    const relatorio::OpcoesImpressao opcoes = TDFeReportFortes::AjustarReport(*f->m_relatorio, componente);
    TDFeReportFortes::AjustarMargem(*f->m_relatorio, componente);
    f->FCTe = cte;
    if (componente.MostraPreview)
        f->m_relatorio->visualizar();
    else
        f->m_relatorio->imprimir(opcoes);
}

void TfrmCTeDAEventoRL::SalvarPDF(const Fabrica& layout, TMcDFeReport& componente,
                                  const TInfEventoCollectionItem& evento, const QString& arquivo,
                                  const TCTe* cte, const QString& marcaDAgua) {
    std::unique_ptr<TfrmCTeDAEventoRL> f = Criar(layout, componente, evento, marcaDAgua);
    TDFeReportFortes::AjustarMargem(*f->m_relatorio, componente);
    TDFeReportFortes::AjustarReport(*f->m_relatorio, componente);
    const QString nome = TDFeReportFortes::AjustarFiltroPDF(*f->m_relatorio, componente, arquivo);
    f->ConfigurarDocumentoPDF(cte, QStringLiteral("DACTE - Conhecimento nº "));
    if (f->m_relatorio->preparar())
        f->m_relatorio->salvarPdf(nome);
}

void TfrmCTeDAEventoRL::SalvarPDFStream(const Fabrica& layout, TMcDFeReport& componente,
                                        const TInfEventoCollectionItem& evento, QIODevice* stream,
                                        const TCTe* cte, const QString& marcaDAgua) {
    // Checked before any form is made, as the MDF-e event report does: nothing is written.
    if (!stream)
        throw EMcCTeException(QStringLiteral("AStream precisa estar definido"));
    std::unique_ptr<TfrmCTeDAEventoRL> f = Criar(layout, componente, evento, marcaDAgua);
    TDFeReportFortes::AjustarReport(*f->m_relatorio, componente);
    TDFeReportFortes::AjustarFiltroPDF(*f->m_relatorio, componente);
    f->ConfigurarDocumentoPDF(cte, QStringLiteral("Evento - Nota fiscal nº "));
    if (f->m_relatorio->preparar())
        f->m_relatorio->salvarPdf(stream);
}

} // namespace cte
