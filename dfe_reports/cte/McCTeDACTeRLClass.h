#pragma once
// The printer of the DACTE over the banded report engine: the print, preview and PDF operations over a
// given CT-e or the documents of the linked CT-e component. Each operation makes its forms, runs them
// and frees them; the printer keeps only its settings and the last PDF names.
#include "cte/dacte/McCTeDACTEClass.h"
#include "cte/services/eventos/McCTeEnvEvento.h"
#include "cte/services/pcteInutCTe.h"
#include "dfe_reports/cte/McCTeDACTeRL.h"

#include <QString>

#include <utility>
#include <vector>

namespace cte {

class TMcCTeDACTeRL : public TMcCTeDACTEClass {
  public:
    TMcCTeDACTeRL() = default;

    bool PrintDialog = true; // kept for the program's settings; the operations do not read it
    // A picture file shown behind the document data of the portrait DACTE when the file exists.
    QString MarcadAgua;

    // One job for the CT-e, or for every loaded CT-e in order, each numbered from page 1.
    void ImprimirDACTE(TCTe* cte = nullptr) override;
    // One PDF per CT-e; ArquivoPDF() ends with the last name. Without a CT-e, each loaded document's
    // entry records its PDF's name (NomeArqPDF).
    void ImprimirDACTEPDF(TCTe* cte = nullptr) override;
    // Always the portrait form; the stream is emptied before each CT-e, so it ends holding the last one.
    // A null stream raises EMcCTeException "AStream precisa estar definido".
    void ImprimirDACTEPDF(QIODevice* stream, TCTe* cte) override;
    // The events of the component's batch, each in its own job: with the given CT-e, else with the
    // loaded one of its key (or alone).
    void ImprimirEVENTO(TCTe* cte = nullptr) override;
    // One PDF per event; ArquivoPDF() ends with every name, one a line (CR LF between them).
    void ImprimirEVENTOPDF(TCTe* cte = nullptr) override;
    // The event of the given (or only) CT-e's key into the stream; with CT-e loaded and none given, each
    // event with its own CT-e, the stream emptied before each. A null stream raises EMcCTeException.
    void ImprimirEVENTOPDF(QIODevice* stream, TCTe* cte) override;
    // The voiding report of the component's voiding request (InutCTe); the CT-e, when given, only names
    // the PDF. Without a linked component nothing is printed.
    void ImprimirINUTILIZACAO(TCTe* cte = nullptr) override;
    // "<voiding Id digits>-procInutCTe.pdf" (or NomeDocumento), which ArquivoPDF() then holds.
    void ImprimirINUTILIZACAOPDF(TCTe* cte = nullptr) override;

    // The form of the chosen paper for a CT-e (A5 or the portrait A4).
    TfrmDACTeRL::Fabrica Layout() const;
    // The CT-e documents of the linked component, in list order; none without a component.
    std::vector<TCTe*> CTesCarregados() const override;
    // The CT-e an operation works on: the given one, else every loaded one.
    std::vector<TCTe*> Documentos(TCTe* cte) const;
    // The events of the linked component's batch, in order; none without a component.
    std::vector<const TInfEventoCollectionItem*> Eventos() const;
    // The full name of a CT-e's PDF: "<key>-cte.pdf" in PathPDF, or NomeDocumento when set.
    QString NomeArquivoPDF(const TCTe& cte);
    // "<event Id digits>-procEventoCTe.pdf" in PathPDF, or NomeDocumento when set.
    QString NomeArquivoPDF(const TInfEventoCollectionItem& evento);
    // "<Id digits>-procInutCTe.pdf" in PathPDF, or NomeDocumento when set.
    QString NomeArquivoPDF(const TinutCTe& inutilizacao);

  private:
    std::vector<std::pair<const TInfEventoCollectionItem*, TCTe*>> EventosComCTe(TCTe* cte) const;
    // Writes the CT-e's DACTE under its name, which ArquivoPDF() then holds; the name.
    QString SalvarDACTEPDF(TCTe& cte);
};

} // namespace cte
