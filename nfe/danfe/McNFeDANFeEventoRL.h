#pragma once
// The base of the event report: one form per NF-e event over one A4 banded report, and the class
// operations that print or preview it, or save it as PDF to a file or a stream. The note whose key
// the event carries may go along; without it the report prints from the event alone.
#include "nfe/model/McNFeClasses.h"
#include "nfe/services/eventos/McNFeEnvEvento.h"
#include "platform/report/Relatorio.h"

#include <functional>
#include <memory>

class QIODevice;

namespace nfe {

class TMcNFeDANFeRL;

class TfrlDANFeEventoRL {
  public:
    using Fabrica = std::function<std::unique_ptr<TfrlDANFeEventoRL>(TMcNFeDANFeRL&,
                                                                     const nfe::TInfEventoCollectionItem&)>;

    TfrlDANFeEventoRL(TMcNFeDANFeRL& componente, const nfe::TInfEventoCollectionItem& evento);
    virtual ~TfrlDANFeEventoRL();
    TfrlDANFeEventoRL(const TfrlDANFeEventoRL&) = delete;
    TfrlDANFeEventoRL& operator=(const TfrlDANFeEventoRL&) = delete;

    relatorio::Relatorio& RLEvento() { return *m_relatorio; }
    TMcNFeDANFeRL& FComponente;
    const nfe::TInfEventoCollectionItem& FEvento;
    const TNFe* FNFe = nullptr;

    // The authority's registration moment moved from the offset it was read with to the event's, so
    // both moments of the print read on one clock.
    TDateTime RegistroNoFusoDoEvento() const;

    // Preview (MostraPreview) or print.
    static void Imprimir(const Fabrica& layout, TMcNFeDANFeRL& componente,
                         const nfe::TInfEventoCollectionItem& evento, const TNFe* nfe = nullptr);
    static void SalvarPDF(const Fabrica& layout, TMcNFeDANFeRL& componente,
                          const nfe::TInfEventoCollectionItem& evento, const QString& arquivo,
                          const TNFe* nfe = nullptr);
    static void SalvarPDF(const Fabrica& layout, TMcNFeDANFeRL& componente,
                          const nfe::TInfEventoCollectionItem& evento, QIODevice* stream,
                          const TNFe* nfe = nullptr);

  protected:
    std::unique_ptr<relatorio::Relatorio> m_relatorio;

  private:
    static std::unique_ptr<TfrlDANFeEventoRL> Criar(const Fabrica& layout, TMcNFeDANFeRL& componente,
                                                    const nfe::TInfEventoCollectionItem& evento);
    // Title and keywords of the PDF from the note, when there is one.
    void ConfigurarDocumentoPDF(const TNFe* nfe);
};

} // namespace nfe
