#include "dfe_reports/mdfe/McMDFeDAMDFeRL.h"

#include "dfe_reports/base/DFeReportFortes.h"
#include "dfe_reports/mdfe/DAMDFeLayout.h"
#include "platform/core/Excecao.h"

#include <QIODevice>

namespace mdfe {

TfrlDAMDFeRL::TfrlDAMDFeRL(TMcMDFeDAMDFeClass& componente, const TMDFe& mdfe)
    : FComponente(componente), FMDFe(mdfe),
      m_relatorio(std::make_unique<relatorio::Relatorio>(QStringLiteral("RLMDFe"))) {
    relatorio::ConfigPagina& p = m_relatorio->pagina();
    p.papel = relatorio::TamanhoPapel::A4;
    relatorio::InfoDocumento& d = m_relatorio->documento();
    d.autor = QStringLiteral("Mercanta - relatórios");
    d.criador = TMcDFeReport::SistemaPadrao();
}

TfrlDAMDFeRL::~TfrlDAMDFeRL() = default;

void TfrlDAMDFeRL::AjustarEscala() {
    if (FComponente.AlterarEscalaPadrao)
        m_relatorio->escalar(FComponente.NovaEscala, 96);
}

void TfrlDAMDFeRL::AjustarInfoPDF() {
    const QString numero = damdfe::FormatFloatBr(FMDFe.Ide.nMDF, QStringLiteral("000,000,000"));
    relatorio::InfoDocumento& d = m_relatorio->documento();
    d.titulo = QStringLiteral("DAMDFe - MDFe nº ") + numero;
    d.assunto = QStringLiteral("Número:") + numero + QStringLiteral("; Data de emissão: ") +
                damdfe::FormatarDataHora(FMDFe.Ide.dhEmi, QStringLiteral("dd/MM/yyyy")) +
                QStringLiteral("; CNPJ: ") + FMDFe.Emit.CNPJCPF;
}

void TfrlDAMDFeRL::Imprimir(const Fabrica& layout, TMcMDFeDAMDFeClass& componente,
                            const std::vector<const TMDFe*>& manifestos) {
    if (manifestos.empty())
        return;
    // Every form lives until the job is done: the master prints the reports chained to it.
    std::vector<std::unique_ptr<TfrlDAMDFeRL>> formularios;
    for (const TMDFe* m : manifestos) {
        if (!m)
            continue;
        std::unique_ptr<TfrlDAMDFeRL> f = layout(componente, *m);
        f->AjustarEscala();
        f->m_relatorio->setReiniciarNumeracao(true);
        formularios.push_back(std::move(f));
    }
    if (formularios.empty())
        throw Exception(QStringLiteral("Nenhum relatorio foi inicializado."));
    relatorio::Relatorio& mestre = *formularios.front()->m_relatorio;
    for (size_t i = 1; i < formularios.size(); ++i)
        mestre.encadear(formularios[i]->m_relatorio.get());
    const relatorio::OpcoesImpressao opcoes = TDFeReportFortes::AjustarReport(componente);
    TDFeReportFortes::AjustarMargem(mestre, componente);
    if (componente.MostraPreview)
        mestre.visualizar();
    else
        mestre.imprimir(opcoes);
}

void TfrlDAMDFeRL::SalvarPDF(const Fabrica& layout, TMcMDFeDAMDFeClass& componente, const TMDFe& mdfe,
                             const QString& arquivo) {
    std::unique_ptr<TfrlDAMDFeRL> f = layout(componente, mdfe);
    f->AjustarEscala();
    TDFeReportFortes::AjustarReport(componente);
    const QString nome = TDFeReportFortes::AjustarFiltroPDF(componente, arquivo);
    f->AjustarInfoPDF();
    if (f->m_relatorio->preparar())
        f->m_relatorio->salvarPdf(nome);
}

void TfrlDAMDFeRL::SalvarPDFStream(const Fabrica& layout, TMcMDFeDAMDFeClass& componente, const TMDFe& mdfe,
                                   QIODevice* stream) {
    std::unique_ptr<TfrlDAMDFeRL> f = layout(componente, mdfe);
    f->AjustarEscala();
    TDFeReportFortes::AjustarReport(componente);
    f->AjustarInfoPDF();
    if (f->m_relatorio->preparar())
        f->m_relatorio->salvarPdf(stream);
}

} // namespace mdfe
