#pragma once
// The base of the MDF-e event report: one form per event over one A4 banded report, and the class
// operations that preview or print it, or save it as PDF to a file or a stream. The manifest whose key
// the event carries may go along; without it the document and issuer bands are left out.
#include "mdfe/damdfe/McMDFeDAMDFeClass.h"
#include "mdfe/model/McMDFeClasses.h"
#include "mdfe/services/eventos/McMDFeEnvEvento.h"
#include "platform/report/Relatorio.h"

#include <functional>
#include <memory>

class QIODevice;

namespace mdfe {

class TfrmMDFeDAEventoRL {
  public:
    using Fabrica = std::function<std::unique_ptr<TfrmMDFeDAEventoRL>(TMcMDFeDAMDFeClass&,
                                                                      const TInfEventoCollectionItem&)>;

    TfrmMDFeDAEventoRL(TMcMDFeDAMDFeClass& componente, const TInfEventoCollectionItem& evento);
    virtual ~TfrmMDFeDAEventoRL();
    TfrmMDFeDAEventoRL(const TfrmMDFeDAEventoRL&) = delete;
    TfrmMDFeDAEventoRL& operator=(const TfrmMDFeDAEventoRL&) = delete;

    relatorio::Relatorio& RLMDFeEvento() { return *m_relatorio; }
    TMcMDFeDAMDFeClass& FComponente;
    const TInfEventoCollectionItem& FEvento;
    const TMDFe* FMDFe = nullptr;

    // Preview (MostraPreview) or print.
    static void Imprimir(const Fabrica& layout, TMcMDFeDAMDFeClass& componente,
                         const TInfEventoCollectionItem& evento, const TMDFe* mdfe = nullptr);
    static void SalvarPDF(const Fabrica& layout, TMcMDFeDAMDFeClass& componente,
                          const TInfEventoCollectionItem& evento, const QString& arquivo,
                          const TMDFe* mdfe = nullptr);
    static void SalvarPDFStream(const Fabrica& layout, TMcMDFeDAMDFeClass& componente,
                                const TInfEventoCollectionItem& evento, QIODevice* stream,
                                const TMDFe* mdfe = nullptr);

    // The authority's registration moment moved from the offset it was read with to the event's, so
    // both moments of the print read on one clock.
    TDateTime RegistroNoFusoDoEvento() const;

    void AjustarEscala();
    // Title and subject of the PDF from the authority's answer.
    void AjustarInfoPDF();

  protected:
    std::unique_ptr<relatorio::Relatorio> m_relatorio;

  private:
    static std::unique_ptr<TfrmMDFeDAEventoRL> Criar(const Fabrica& layout, TMcMDFeDAMDFeClass& componente,
                                                     const TInfEventoCollectionItem& evento,
                                                     const TMDFe* mdfe);
};

} // namespace mdfe
