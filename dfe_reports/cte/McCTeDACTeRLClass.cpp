#include "dfe_reports/cte/McCTeDACTeRLClass.h"

#include "cte/services/McCTeException.h"
#include "dfe_reports/base/DFeReportFortes.h"
#include "dfe_reports/cte/McCTeDACTeRLRetrato.h"
#include "platform/dfeutil/McStrUtil.h"

#include <QStringList>

namespace cte {

namespace {

std::unique_ptr<TfrmDACTeRL> Retrato(TMcCTeDACTeRL& componente, const TCTe& cte) {
    return std::make_unique<TfrmDACTeRLRetrato>(componente, cte);
}

} // namespace

TfrmDACTeRL::Fabrica TMcCTeDACTeRL::Layout() const {
    // The A5 form joins here, by TamanhoPapel; every other paper prints the portrait A4.
    return Retrato;
}

std::vector<TCTe*> TMcCTeDACTeRL::Documentos(TCTe* cte) const {
    if (cte)
        return {cte};
    return CTesCarregados();
}

QString TMcCTeDACTeRL::NomeArquivoPDF(const TCTe& cte) {
    return ResolverArquivoPDF(OnlyNumber(cte.infCTe.Id) + QStringLiteral("-cte.pdf"));
}

void TMcCTeDACTeRL::ImprimirDACTE(TCTe* cte) {
    TfrmDACTeRL::Imprimir(Layout(), *this, Documentos(cte));
}

void TMcCTeDACTeRL::ImprimirDACTEPDF(TCTe* cte) {
    SetArquivoPDF({});
    for (TCTe* c : Documentos(cte)) {
        const QString arquivo = NomeArquivoPDF(*c);
        TfrmDACTeRL::SalvarPDF(Layout(), *this, *c, arquivo);
        SetArquivoPDF(arquivo);
    }
}

void TMcCTeDACTeRL::ImprimirDACTEPDF(QIODevice* stream, TCTe* cte) {
    if (!stream)
        throw EMcCTeException(QStringLiteral("AStream precisa estar definido"));
    for (TCTe* c : Documentos(cte)) {
        TDFeReportFortes::EsvaziarStream(stream);
        TfrmDACTeRL::SalvarPDFStream(Retrato, *this, *c, stream);
    }
}

} // namespace cte
