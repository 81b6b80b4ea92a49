#include "dfe_reports/mdfe/McMDFeDAEventoRL.h"

#include "dfe/impressao/DFeReportFortes.h"
#include "dfe_reports/mdfe/DAMDFeLayout.h"
#include "dfe_reports/transporte/TransporteRL.h"
#include "mdfe/services/McMDFeException.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"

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
    transporte::AjustarEscala(FComponente, *m_relatorio);
}

TDateTime TfrmMDFeDAEventoRL::RegistroNoFusoDoEvento() const {
    const TInfEvento& ev = FEvento.InfEvento;
    const TRetInfEvento& ret = FEvento.RetInfEvento;
    return TMcDFeReport::NoFusoDaEmissao(ret.dhRegEvento, ret.dhRegEventoOffset, ev.dhEvento,
                                         ev.dhEventoOffset, CUFtoUF(ev.ObterCOrgao()));
}

void TfrmMDFeDAEventoRL::AjustarInfoPDF() {
    const TRetInfEvento& ret = FEvento.RetInfEvento;
    relatorio::InfoDocumento& d = m_relatorio->documento();
    d.titulo = QStringLiteral("DAMDFe EVENTO - MDFe %1").arg(ret.chMDFe);
    d.assunto = QStringLiteral("Número: %1; Data de emissão: %2; CNPJ: %3")
                    .arg(transporte::NumeroFormatado(ret.nSeqEvento),
                         damdfe::FormatarDataHora(RegistroNoFusoDoEvento(), QStringLiteral("dd/MM/yyyy")),
                         FEvento.InfEvento.CNPJ);
}

std::unique_ptr<TfrmMDFeDAEventoRL> TfrmMDFeDAEventoRL::Criar(const Fabrica& layout,
                                                              TMcMDFeDAMDFeClass& componente,
                                                              const TInfEventoCollectionItem& evento,
                                                              const TMDFe* mdfe) {
    const auto& lido = evento.InfEvento;
    TMcDFeReport::ConferirEventoImprimivel<EMcMDFeException>(lido.tpEvento, lido.Id, lido.chMDFe);
    std::unique_ptr<TfrmMDFeDAEventoRL> f = layout(componente, evento);
    f->AjustarEscala();
    f->FMDFe = mdfe;
    return f;
}

void TfrmMDFeDAEventoRL::Imprimir(const Fabrica& layout, TMcMDFeDAMDFeClass& componente,
                                  const TInfEventoCollectionItem& evento, const TMDFe* mdfe) {
    std::unique_ptr<TfrmMDFeDAEventoRL> f = Criar(layout, componente, evento, mdfe);
    transporte::ImprimirCadeia(componente, {f->m_relatorio.get()},
                               util::TextoId(evento.InfEvento.Id) + QStringLiteral("-procEventoMDFe.pdf"));
}

void TfrmMDFeDAEventoRL::SalvarPDF(const Fabrica& layout, TMcMDFeDAMDFeClass& componente,
                                   const TInfEventoCollectionItem& evento, const QString& arquivo,
                                   const TMDFe* mdfe) {
    std::unique_ptr<TfrmMDFeDAEventoRL> f = Criar(layout, componente, evento, mdfe);
    f->AjustarInfoPDF();
    transporte::SalvarPDF(componente, *f->m_relatorio, arquivo);
}

void TfrmMDFeDAEventoRL::SalvarPDFStream(const Fabrica& layout, TMcMDFeDAMDFeClass& componente,
                                         const TInfEventoCollectionItem& evento, QIODevice* stream,
                                         const TMDFe* mdfe) {
    std::unique_ptr<TfrmMDFeDAEventoRL> f = Criar(layout, componente, evento, mdfe);
    TDFeReportFortes::AjustarMargem(*f->m_relatorio, componente);
    f->AjustarInfoPDF();
    transporte::SalvarPDF(componente, *f->m_relatorio, stream);
}

} // namespace mdfe
