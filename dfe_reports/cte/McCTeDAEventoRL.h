#pragma once
// The base of the CT-e event report: one form per event over one A4 banded report, and the class
// operations that print or preview it, or save it as PDF to a file or a stream. The CT-e whose key the
// event carries may go along; without it the report prints from the event alone.
#include "cte/model/McCTeClasses.h"
#include "cte/services/eventos/McCTeEnvEvento.h"
#include "dfe/impressao/McDFeReport.h"
#include "platform/report/Relatorio.h"

#include <functional>
#include <memory>

class QIODevice;

namespace cte {

class TfrmCTeDAEventoRL {
  public:
    using Fabrica =
        std::function<std::unique_ptr<TfrmCTeDAEventoRL>(TMcDFeReport&, const TInfEventoCollectionItem&)>;

    TfrmCTeDAEventoRL(TMcDFeReport& componente, const TInfEventoCollectionItem& evento);
    virtual ~TfrmCTeDAEventoRL();
    TfrmCTeDAEventoRL(const TfrmCTeDAEventoRL&) = delete;
    TfrmCTeDAEventoRL& operator=(const TfrmCTeDAEventoRL&) = delete;

    relatorio::Relatorio& RLCTeEvento() { return *m_relatorio; }
    TMcDFeReport& FComponente;
    const TInfEventoCollectionItem& FEvento;
    const TCTe* FCTe = nullptr;
    // Picture printed behind the taker's data when it names an existing file.
    QString MarcadAgua;

    // The authority's registration moment moved from the offset it was read with to the event's, so
    // both moments of the print read on one clock.
    TDateTime RegistroNoFusoDoEvento() const;

    // Preview (MostraPreview) or print.
    static void Imprimir(const Fabrica& layout, TMcDFeReport& componente,
                         const TInfEventoCollectionItem& evento, const TCTe* cte = nullptr,
                         const QString& marcaDAgua = {});
    static void SalvarPDF(const Fabrica& layout, TMcDFeReport& componente,
                          const TInfEventoCollectionItem& evento, const QString& arquivo,
                          const TCTe* cte = nullptr, const QString& marcaDAgua = {});
    // Raises EMcCTeException "AStream precisa estar definido" without a stream; the stream is neither
    // rewound nor emptied.
    static void SalvarPDFStream(const Fabrica& layout, TMcDFeReport& componente,
                                const TInfEventoCollectionItem& evento, QIODevice* stream,
                                const TCTe* cte = nullptr, const QString& marcaDAgua = {});

  protected:
    std::unique_ptr<relatorio::Relatorio> m_relatorio;

  private:
    static std::unique_ptr<TfrmCTeDAEventoRL> Criar(const Fabrica& layout, TMcDFeReport& componente,
                                                    const TInfEventoCollectionItem& evento,
                                                    const QString& marcaDAgua);
    // Title and keywords of the PDF from the CT-e, when there is one.
    void ConfigurarDocumentoPDF(const TCTe* cte, const QString& prefixoTitulo);
};

} // namespace cte
