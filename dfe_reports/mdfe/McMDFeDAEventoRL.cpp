#include "dfe_reports/mdfe/McMDFeDAEventoRL.h"

#include "dfe_reports/base/DFeReportFortes.h"
#include "dfe_reports/mdfe/DAMDFeLayout.h"

#include <QIODevice>

namespace mdfe {

TfrmMDFeDAEventoRL::TfrmMDFeDAEventoRL(TMcMDFeDAMDFeClass& componente, const TInfEventoCollectionItem& evento)
    : FComponente(componente), FEvento(evento),
      m_relatorio(std::make_unique<relatorio::Relatorio>(QStringLiteral("RLMDFeEvento"))) {
    m_relatorio->pagina().papel = relatorio::TamanhoPapel::A4;
    relatorio::InfoDocumento& d = m_relatorio->documento();
    d.autor = QStringLiteral("Mercanta - relatórios");
    d.criador = TMcDFeReport::SistemaPadrao();
}

TfrmMDFeDAEventoRL::~TfrmMDFeDAEventoRL() = default;

void TfrmMDFeDAEventoRL::AjustarEscala() {
    if (FComponente.AlterarEscalaPadrao)
        m_relatorio->escalar(FComponente.NovaEscala, 96);
}

void TfrmMDFeDAEventoRL::AjustarInfoPDF() {
    const TRetInfEvento& ret = FEvento.RetInfEvento;
    relatorio::InfoDocumento& d = m_relatorio->documento();
    d.titulo = QStringLiteral("DAMDFe EVENTO - MDFe %1").arg(ret.chMDFe);
    d.assunto = QStringLiteral("Número: %1; Data de emissão: %2; CNPJ: %3")
                    .arg(damdfe::FormatFloatBr(ret.nSeqEvento, QStringLiteral("000,000,000")),
                         damdfe::FormatarDataHora(ret.dhRegEvento, QStringLiteral("dd/MM/yyyy")),
                         FEvento.InfEvento.CNPJ);
}

std::unique_ptr<TfrmMDFeDAEventoRL> TfrmMDFeDAEventoRL::Criar(const Fabrica& layout,
                                                              TMcMDFeDAMDFeClass& componente,
                                                              const TInfEventoCollectionItem& evento) {
    std::unique_ptr<TfrmMDFeDAEventoRL> f = layout(componente, evento);
    f->AjustarEscala();
    TDFeReportFortes::AjustarMargem(*f->m_relatorio, componente);
    return f;
}

void TfrmMDFeDAEventoRL::Imprimir(const Fabrica& layout, TMcMDFeDAMDFeClass& componente,
                                  const TInfEventoCollectionItem& evento, const TMDFe* mdfe) {
    std::unique_ptr<TfrmMDFeDAEventoRL> f = Criar(layout, componente, evento);
    const relatorio::OpcoesImpressao opcoes = TDFeReportFortes::AjustarReport(componente);
    f->FMDFe = mdfe;
    if (componente.MostraPreview)
        f->m_relatorio->visualizar();
    else
        f->m_relatorio->imprimir(opcoes);
}

void TfrmMDFeDAEventoRL::SalvarPDF(const Fabrica& layout, TMcMDFeDAMDFeClass& componente,
                                   const TInfEventoCollectionItem& evento, const QString& arquivo,
                                   const TMDFe* mdfe) {
    std::unique_ptr<TfrmMDFeDAEventoRL> f = Criar(layout, componente, evento);
    TDFeReportFortes::AjustarReport(componente);
    const QString nome = TDFeReportFortes::AjustarFiltroPDF(componente, arquivo);
    f->FMDFe = mdfe;
    f->AjustarInfoPDF();
    if (f->m_relatorio->preparar())
        f->m_relatorio->salvarPdf(nome);
}

void TfrmMDFeDAEventoRL::SalvarPDFStream(const Fabrica& layout, TMcMDFeDAMDFeClass& componente,
                                         const TInfEventoCollectionItem& evento, QIODevice* stream,
                                         const TMDFe* mdfe) {
    std::unique_ptr<TfrmMDFeDAEventoRL> f = Criar(layout, componente, evento);
    TDFeReportFortes::AjustarReport(componente);
    f->FMDFe = mdfe;
    f->AjustarInfoPDF();
    if (f->m_relatorio->preparar())
        f->m_relatorio->salvarPdf(stream);
}

} // namespace mdfe
