/*
 * Turns one CT-e voiding request into a report that is previewed, printed or saved as PDF. Both
 * class operations pass through Criar, which has a layout factory build the form and then applies
 * the component's scale and margins. They then adjust the report settings and produce the output,
 * and the form is destroyed when the call returns.
 */
#include "dfe_reports/cte/McCTeDAInutRL.h"

#include "dfe/impressao/DFeReportFortes.h"
#include "dfe_reports/cte/CTeInfoPDF.h"
#include "platform/report/Banda.h"
#include "platform/report/Controles.h"

namespace cte {

// Component and voiding request are kept as references, so both must outlive the form.
TfrmCTeDAInutRL::TfrmCTeDAInutRL(TMcDFeReport& componente, TinutCTe& inutilizacao)
    : FComponente(componente), FInutCTe(inutilizacao),
      m_relatorio(std::make_unique<relatorio::Relatorio>(QStringLiteral("RLCTeInut"))) {
    m_relatorio->pagina().papel = relatorio::TamanhoPapel::A4;
    m_relatorio->setNomeFiltroPdf(QStringLiteral("Documento  PDF"));
    m_tabela.definirCampos({QStringLiteral("CODIGO")});
    m_tabela.adicionarLinha({QStringLiteral("1")});
    // The report gets the address of a member table. The table is declared before m_relatorio, so
    // it is destroyed after it; keep that order.
    m_relatorio->setFonteDados(&m_tabela);
    relatorio::InfoDocumento& d = m_relatorio->documento();
    d.autor = QStringLiteral("Mercanta - relatórios");
    d.criador = TMcDFeReport::SistemaPadrao();
}

TfrmCTeDAInutRL::~TfrmCTeDAInutRL() = default;

// The factory's result is used at once, so it must return a form. FCTe is set last and is still
// null while the layout's constructor runs.
std::unique_ptr<TfrmCTeDAInutRL> TfrmCTeDAInutRL::Criar(const Fabrica& layout, TMcDFeReport& componente,
                                                        TinutCTe& inutilizacao, const TCTe* cte) {
    std::unique_ptr<TfrmCTeDAInutRL> f = layout(componente, inutilizacao);
    if (componente.AlterarEscalaPadrao)
        f->m_relatorio->escalar(componente.NovaEscala, 96);
    TDFeReportFortes::AjustarMargem(*f->m_relatorio, componente);
    f->FCTe = cte;
    return f;
}

void TfrmCTeDAInutRL::Imprimir(const Fabrica& layout, TMcDFeReport& componente, TinutCTe& inutilizacao,
                               const TCTe* cte) {
    std::unique_ptr<TfrmCTeDAInutRL> f = Criar(layout, componente, inutilizacao, cte);
    // Only direct printing uses the returned options.
    const relatorio::OpcoesImpressao opcoes = TDFeReportFortes::AjustarReport(*f->m_relatorio, componente);
    if (componente.MostraPreview)
        f->m_relatorio->visualizar();
    else
        f->m_relatorio->imprimir(opcoes);
}

void TfrmCTeDAInutRL::SalvarPDF(const Fabrica& layout, TMcDFeReport& componente, TinutCTe& inutilizacao,
                                const QString& arquivo, const TCTe* cte) {
    std::unique_ptr<TfrmCTeDAInutRL> f = Criar(layout, componente, inutilizacao, cte);
    TDFeReportFortes::AjustarReport(*f->m_relatorio, componente);
    const QString nome = TDFeReportFortes::AjustarFiltroPDF(*f->m_relatorio, componente, arquivo);
    // Frames print one pixel wide in the file.
    for (const auto& b : f->m_relatorio->bandas())
        for (const auto& c : b->controles())
            if (auto* d = dynamic_cast<relatorio::Desenho*>(c.get());
                d && d->forma() == relatorio::FormaDesenho::Retangulo)
                d->setCaneta(1);
    // The file's information names a CT-e only when one is given; without it the file has no title.
    if (cte)
        PreencherInfoPDF(f->m_relatorio->documento(), *cte,
                         QStringLiteral("Inutilização - Conhecimento nº "));
    else
        f->m_relatorio->documento().tituloDoRelatorio = false;
    // The file is written only when preparation succeeds.
    if (f->m_relatorio->preparar())
        f->m_relatorio->salvarPdf(nome);
}

} // namespace cte
