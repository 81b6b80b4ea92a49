#pragma once
// The base of the DAMDFE: one form per manifest over one A4 banded report, and the class operations
// that print a batch of manifests as one job (preview or printer), or save one as PDF to a file or a
// stream. The layout subclass holds the bands; the form only reads the manifest.
#include "mdfe/damdfe/McMDFeDAMDFeClass.h"
#include "mdfe/model/McMDFeClasses.h"
#include "platform/report/Relatorio.h"

#include <functional>
#include <memory>
#include <vector>

class QIODevice;

namespace mdfe {

class TfrlDAMDFeRL {
  public:
    using Fabrica = std::function<std::unique_ptr<TfrlDAMDFeRL>(TMcMDFeDAMDFeClass&, const TMDFe&)>;

    TfrlDAMDFeRL(TMcMDFeDAMDFeClass& componente, const TMDFe& mdfe);
    virtual ~TfrlDAMDFeRL();
    TfrlDAMDFeRL(const TfrlDAMDFeRL&) = delete;
    TfrlDAMDFeRL& operator=(const TfrlDAMDFeRL&) = delete;

    relatorio::Relatorio& RLMDFe() { return *m_relatorio; }
    TMcMDFeDAMDFeClass& FComponente;
    const TMDFe& FMDFe;

    // Every manifest in one job, each numbering its pages from 1; nothing for an empty list.
    static void Imprimir(const Fabrica& layout, TMcMDFeDAMDFeClass& componente,
                         const std::vector<const TMDFe*>& manifestos);
    static void SalvarPDF(const Fabrica& layout, TMcMDFeDAMDFeClass& componente, const TMDFe& mdfe,
                          const QString& arquivo);
    static void SalvarPDFStream(const Fabrica& layout, TMcMDFeDAMDFeClass& componente, const TMDFe& mdfe,
                                QIODevice* stream);

    // Scales the layout by NovaEscala when AlterarEscalaPadrao is set.
    void AjustarEscala();
    // Title and subject of the PDF from the manifest's number, emission and issuer.
    void AjustarInfoPDF();

  protected:
    std::unique_ptr<relatorio::Relatorio> m_relatorio;

  private:
    static std::unique_ptr<TfrlDAMDFeRL> Preparar(const Fabrica& layout, TMcMDFeDAMDFeClass& componente,
                                                  const TMDFe& mdfe);
};

} // namespace mdfe
