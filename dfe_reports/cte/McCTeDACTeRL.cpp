/*
 * Runs a DACTE layout for one or several CT-e. A factory makes the concrete form, Preparar adjusts
 * its scale, and the report is then either chained with others and printed, or written as a PDF
 * once its document information is set. Forms own their reports while the chain works on plain
 * pointers to them, so the forms must live until printing returns. The CT-e and the component are
 * held by reference and must outlive the form.
 */
#include "dfe_reports/cte/McCTeDACTeRL.h"

#include "dfe_reports/cte/McCTeDACTeRLClass.h"
#include "dfe_reports/transporte/TransporteRL.h"
#include "platform/core/DateTime.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/util/ChaveAcesso.h"

namespace cte {

TfrmDACTeRL::TfrmDACTeRL(TMcCTeDACTeRL& componente, const TCTe& cte)
    : FCTe(cte), FDACTe(componente),
      m_relatorio(std::make_unique<relatorio::Relatorio>(QStringLiteral("RLCTe"))) {
    FormCreate();
}

TfrmDACTeRL::~TfrmDACTeRL() = default;

TDateTime TfrmDACTeRL::RecebimentoNoFusoDaEmissao() const {
    return TMcDFeReport::NoFusoDaEmissao(FCTe.procCTe.dhRecbto, FCTe.procCTe.dhRecbtoOffset, FCTe.ide.dhEmi,
                                         FCTe.ide.dhEmiOffset, CUFtoUF(FCTe.ide.cUF));
}

// Empties the rows but defines the fields only when there are none, so a second call just clears
// the table.
void TfrmDACTeRL::FormCreate() {
    m_documentos.limpar();
    if (m_documentos.campos().isEmpty())
        m_documentos.definirCampos({QStringLiteral("TIPO_1"), QStringLiteral("CNPJCPF_1"),
                                    QStringLiteral("DOCUMENTO_1"), QStringLiteral("TIPO_2"),
                                    QStringLiteral("CNPJCPF_2"), QStringLiteral("DOCUMENTO_2")},
                                   {15, 70, 43, 15, 70, 43});
}

std::unique_ptr<TfrmDACTeRL> TfrmDACTeRL::Preparar(const Fabrica& layout, TMcCTeDACTeRL& componente,
                                                   const TCTe& cte) {
    std::unique_ptr<TfrmDACTeRL> f = layout(componente, cte);
    // The scale can be set only after the factory returns, because the report is created by the
    // form's constructor.
    transporte::AjustarEscala(componente, *f->m_relatorio);
    return f;
}

std::vector<std::unique_ptr<TfrmDACTeRL>>
TfrmDACTeRL::CriarCadeia(const Fabrica& layout, TMcCTeDACTeRL& componente, const std::vector<TCTe*>& ctes) {
    std::vector<std::unique_ptr<TfrmDACTeRL>> forms;
    std::vector<relatorio::Relatorio*> relatorios;
    for (TCTe* c : ctes) {
        forms.push_back(Preparar(layout, componente, *c));
        relatorios.push_back(forms.back()->m_relatorio.get());
    }
    // relatorios keeps the order of ctes, so the first CT-e's report heads the chain.
    transporte::Encadear(relatorios);
    return forms;
}

void TfrmDACTeRL::Imprimir(const Fabrica& layout, TMcCTeDACTeRL& componente, const std::vector<TCTe*>& ctes) {
    if (ctes.empty())
        return;
    const std::vector<std::unique_ptr<TfrmDACTeRL>> forms = CriarCadeia(layout, componente, ctes);
    std::vector<relatorio::Relatorio*> relatorios;
    for (const auto& f : forms)
        relatorios.push_back(f->m_relatorio.get());
    // One job has one file name, taken from the last CT-e of the list; the return for an empty
    // list above is what makes back() valid.
    transporte::ImprimirCadeia(componente, relatorios,
                               util::TextoId(ctes.back()->infCTe.Id) + QStringLiteral("-cte.pdf"));
}

void TfrmDACTeRL::SalvarPDF(const Fabrica& layout, TMcCTeDACTeRL& componente, const TCTe& cte,
                            const QString& arquivo) {
    std::unique_ptr<TfrmDACTeRL> f = Preparar(layout, componente, cte);
    // The document information must be in the report before SalvarPDF writes it out.
    f->ConfigurarDocumentoPDF();
    transporte::SalvarPDF(componente, *f->m_relatorio, arquivo);
}

void TfrmDACTeRL::SalvarPDFStream(const Fabrica& layout, TMcCTeDACTeRL& componente, const TCTe& cte,
                                  QIODevice* stream) {
    std::unique_ptr<TfrmDACTeRL> f = Preparar(layout, componente, cte);
    f->ConfigurarDocumentoPDF();
    transporte::SalvarPDF(componente, *f->m_relatorio, stream);
}

void TfrmDACTeRL::ConfigurarDocumentoPDF() {
    const QString numero = transporte::NumeroFormatado(FCTe.ide.nCT);
    relatorio::InfoDocumento& d = m_relatorio->documento();
    d.titulo = QStringLiteral("DACTE - Conhecimento nº ") + numero;
    d.autor = FCTe.Emit.xNome;
    d.criador = TMcDFeReport::SistemaPadrao();
    d.palavrasChave = QStringLiteral("Número:") + numero + QStringLiteral("; Data de emissão: ") +
                      DateToQDate(FCTe.ide.dhEmi).toString(QStringLiteral("dd/MM/yyyy")) +
                      QStringLiteral("; Destinatário: ") + FCTe.dest.xNome + QStringLiteral("; CNPJ: ") +
                      FCTe.dest.CNPJCPF;
}

// A name in toma4 wins over toma03. With toma4 unnamed and toma03 at tmRecebedor, for example, the
// result is receb.xNome.
QString TfrmDACTeRL::NomeTomador(const TCTe& cte) {
    if (!cte.ide.toma4.xNome.isEmpty())
        return cte.ide.toma4.xNome;
    switch (cte.ide.toma03.toma) {
    case TpcteTomador::tmRemetente:
        return cte.rem.xNome;
    case TpcteTomador::tmExpedidor:
        return cte.exped.xNome;
    case TpcteTomador::tmRecebedor:
        return cte.receb.xNome;
    case TpcteTomador::tmDestinatario:
        return cte.dest.xNome;
    default:
        return {};
    }
}

// The taker comes from NomeTomador, so nothing follows the TOMADOR label when that finds no name.
QString TfrmDACTeRL::ResumoCanhoto() const {
    return QStringLiteral("EMIT: ") + FCTe.Emit.xNome + QStringLiteral(" - ") + QStringLiteral("EMISSÃO: ") +
           DateToQDate(FCTe.ide.dhEmi).toString(QStringLiteral("dd/MM/yyyy")) +
           QStringLiteral("  -  TOMADOR: ") + NomeTomador(FCTe) + QStringLiteral(" - VALOR A RECEBER: R$ ") +
           FDACTe.FormatarValorUnitario(FCTe.vPrest.vRec.toDouble());
}

} // namespace cte
