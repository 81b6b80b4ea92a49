#pragma once
// The abstract printer of the DAMDFE and of the MDF-e event report: the settings the program sets before
// printing, the two-way link with one MDF-e component, the PDF sub-folders of a manifest and the
// line-break marker of free texts. The concrete report overrides the print operations; here each raises.
#include "dfe/impressao/McDFeReport.h"
#include "mdfe/services/McMDFe.h"

#include <QFlags>
#include <QString>

class QIODevice;

namespace mdfe {

enum class TDadosExtrasMDFe : unsigned { deValorTotal = 1, deRelacaoDFe = 2 };
using TConjuntoDadosExtrasMDFe = QFlags<TDadosExtrasMDFe>;

class TMcMDFeDAMDFeClass : public TMcDFeReport, public TMcMDFeDAMDFeVinculo {
  public:
    TMcMDFeDAMDFeClass() = default;

    // Only an MDF-e component (Exception "DAMDFe deve ser do tipo TMcMDFe" otherwise, the old link
    // stays); the component's DAMDFE becomes this printer. Null unlinks.
    void SetMcMDFe(TMcDFe* componente);

    bool ImprimeHoraSaida = false;
    QString ImprimeHoraSaida_Hora;
    TMcTipoImpressao TipoDAMDFe = TMcTipoImpressao::tiSemGeracao;
    QString Protocolo; // printed instead of the manifest's own
    bool Cancelada = false;
    bool Encerrado = false;
    TConjuntoDadosExtrasMDFe ImprimeDadosExtras{TDadosExtrasMDFe::deValorTotal,
                                                TDadosExtrasMDFe::deRelacaoDFe};
    bool ExibirMunicipioDescarregamento = false;

    void ImprimirDAMDFe(TMDFe* mdfe = nullptr) override;
    void ImprimirDAMDFePDF(TMDFe* mdfe = nullptr) override;
    void ImprimirDAMDFePDF(QIODevice* stream, TMDFe* mdfe) override;
    void ImprimirEVENTO(TMDFe* mdfe = nullptr) override;
    void ImprimirEVENTOPDF(TMDFe* mdfe = nullptr) override;
    void ImprimirEVENTOPDF(QIODevice* stream, TMDFe* mdfe) override;

    // The component's folder rule for the first manifest (by its emission date when EmissaoPathMDFe);
    // the folder unchanged without a component or a manifest.
    QString GetSeparadorPathPDF(const QString& pasta) override;
    // The component's line-break text; "|" without a component.
    QString GetQuebradeLinha() const;
};

} // namespace mdfe
