#include "dfe_reports/mdfe/McMDFeDAMDFeRL.h"

#include "dfe_reports/mdfe/DAMDFeLayout.h"
#include "dfe_reports/transporte/TransporteRL.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"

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
    transporte::AjustarEscala(FComponente, *m_relatorio);
}

void TfrlDAMDFeRL::AjustarInfoPDF() {
    const QString numero = transporte::NumeroFormatado(FMDFe.Ide.nMDF);
    relatorio::InfoDocumento& d = m_relatorio->documento();
    d.titulo = QStringLiteral("DAMDFe - MDFe nº ") + numero;
    d.assunto = QStringLiteral("Número:") + numero + QStringLiteral("; Data de emissão: ") +
                damdfe::FormatarDataHora(FMDFe.Ide.dhEmi, QStringLiteral("dd/MM/yyyy")) +
                QStringLiteral("; CNPJ: ") + FMDFe.Emit.CNPJCPF;
}

std::unique_ptr<TfrlDAMDFeRL> TfrlDAMDFeRL::Preparar(const Fabrica& layout, TMcMDFeDAMDFeClass& componente,
                                                     const TMDFe& mdfe) {
    std::unique_ptr<TfrlDAMDFeRL> f = layout(componente, mdfe);
    f->AjustarEscala();
    return f;
}

void TfrlDAMDFeRL::Imprimir(const Fabrica& layout, TMcMDFeDAMDFeClass& componente,
                            const std::vector<const TMDFe*>& manifestos) {
    if (manifestos.empty())
        return;
    // Every form lives until the job is done: the first report prints the ones chained to it.
    std::vector<std::unique_ptr<TfrlDAMDFeRL>> formularios;
    std::vector<relatorio::Relatorio*> relatorios;
    for (const TMDFe* m : manifestos) {
        if (!m)
            continue;
        formularios.push_back(Preparar(layout, componente, *m));
        relatorios.push_back(formularios.back()->m_relatorio.get());
    }
    const QString nome = formularios.empty() ? QString()
                                             : util::TextoId(formularios.back()->FMDFe.infMDFe.Id) +
                                                   QStringLiteral("-mdfe.pdf");
    transporte::ImprimirCadeia(componente, relatorios, nome);
}

void TfrlDAMDFeRL::SalvarPDF(const Fabrica& layout, TMcMDFeDAMDFeClass& componente, const TMDFe& mdfe,
                             const QString& arquivo) {
    std::unique_ptr<TfrlDAMDFeRL> f = Preparar(layout, componente, mdfe);
    f->AjustarInfoPDF();
    transporte::SalvarPDF(componente, *f->m_relatorio, arquivo);
}

void TfrlDAMDFeRL::SalvarPDFStream(const Fabrica& layout, TMcMDFeDAMDFeClass& componente, const TMDFe& mdfe,
                                   QIODevice* stream) {
    std::unique_ptr<TfrlDAMDFeRL> f = Preparar(layout, componente, mdfe);
    f->AjustarInfoPDF();
    transporte::SalvarPDF(componente, *f->m_relatorio, stream);
}

} // namespace mdfe
