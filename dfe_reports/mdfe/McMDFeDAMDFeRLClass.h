#pragma once
// The printer of the DAMDFE and of the MDF-e event report over the banded report engine: the print,
// preview and PDF operations over a given manifest or the manifests of the linked MDF-e component, and
// over the events of an event batch, each paired with the loaded manifest of its key. Each operation
// makes its forms, runs them and frees them; the printer keeps only its settings and the last PDF names.
#include "mdfe/damdfe/McMDFeDAMDFeClass.h"
#include "mdfe/services/eventos/McMDFeEnvEvento.h"

#include <QString>

#include <vector>

namespace mdfe {

class TMcMDFeDAMDFeRL : public TMcMDFeDAMDFeClass {
  public:
    TMcMDFeDAMDFeRL() = default;

    bool PrintDialog = true; // kept for the program's settings; the operations do not read it
    // The event batch the event operations print (not owned); while null, the linked component's batch.
    TEventoMDFe* EventoMDFe = nullptr;

    // One job for the manifest, or for every loaded manifest in order, each numbered from page 1.
    void ImprimirDAMDFe(TMDFe* mdfe = nullptr) override;
    // One PDF per manifest; ArquivoPDF() ends with the last name.
    void ImprimirDAMDFePDF(TMDFe* mdfe = nullptr) override;
    // The stream is emptied before each manifest, so it ends holding the last one. A null stream raises
    // EMcMDFeException "AStream precisa estar definido".
    void ImprimirDAMDFePDF(QIODevice* stream, TMDFe* mdfe) override;
    // Each event of the batch in its own job: with the given manifest, else with the loaded one of its key.
    void ImprimirEVENTO(TMDFe* mdfe = nullptr) override;
    // One PDF per event; ArquivoPDF() ends with every name, one a line (CR LF between them).
    void ImprimirEVENTOPDF(TMDFe* mdfe = nullptr) override;
    // The event of the given (or only) manifest's key into the stream; with manifests loaded and none
    // given, each event with its own manifest, the stream emptied before each.
    void ImprimirEVENTOPDF(QIODevice* stream, TMDFe* mdfe) override;

    // The manifests of the linked component, in list order.
    std::vector<TMDFe*> ManifestosCarregados() const;
    // The events of the batch, in order; none without a batch or a component.
    std::vector<const TInfEventoCollectionItem*> Eventos() const;
    // "<key>-mdfe.pdf" and "<event Id digits>-procEventoMDFe.pdf" in PathPDF, or NomeDocumento when set.
    QString NomeArquivoPDF(const TMDFe& mdfe);
    QString NomeArquivoPDF(const TInfEventoCollectionItem& evento);

  private:
    std::vector<TMDFe*> Documentos(TMDFe* mdfe) const;
    std::vector<std::pair<const TInfEventoCollectionItem*, TMDFe*>> EventosComManifestos(TMDFe* mdfe) const;
};

} // namespace mdfe
