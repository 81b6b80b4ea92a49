#pragma once
// The abstract printer of the DACTE, of the CT-e event report and of the number-voiding report: the
// settings the program sets before printing, the two-way link with one CT-e component, the PDF
// sub-folders of a document and the line-break marker of free texts. The concrete report overrides the
// print operations; here each raises.
#include "cte/model/conversao/pcteConversaoCTe.h"
#include "cte/services/McCTe.h"
#include "dfe/impressao/McDFeReport.h"

#include <QString>

#include <vector>

class QIODevice;

namespace cte {

class TMcCTeDACTEClass : public TMcDFeReport, public TMcCTeDACTEVinculo {
  public:
    TMcCTeDACTEClass() = default;

    // Only a CT-e component (Exception "DACTE deve ser do tipo TMcCTE" otherwise, the old link stays);
    // the component's DACTE becomes this printer. Null unlinks.
    void SetMcCTE(TMcDFe* componente);

    bool ImprimirHoraSaida = false;
    QString ImprimirHoraSaida_Hora;
    TMcTipoImpressao TipoDACTE = TMcTipoImpressao::tiSemGeracao;
    TMcTipoImpressao TipoImpressaoDACTE() const override { return TipoDACTE; }
    TpcnTamanhoPapel TamanhoPapel = TpcnTamanhoPapel::tpA4;
    // Printed in the protocol cell instead of the document's own protocol and its moment; empty, the
    // document's own.
    QString Protocolo;
    bool Cancelada = false;
    bool ExibeResumoCanhoto = false;
    bool EPECEnviado = false;
    TPosRecibo PosCanhoto = TPosRecibo::prCabecalho;
    TPosReciboLayout PosCanhotoLayout = TPosReciboLayout::prlPadrao;
    bool ImprimeDescPorc = false;

    // A null document means the documents loaded in the linked component.
    virtual void ImprimirDACTE(TCTe* cte = nullptr);
    virtual void ImprimirDACTEPDF(TCTe* cte = nullptr);
    virtual void ImprimirDACTEPDF(QIODevice* stream, TCTe* cte);
    void ImprimirEVENTO(TCTe* cte = nullptr) override;
    void ImprimirEVENTOPDF(TCTe* cte = nullptr) override;
    virtual void ImprimirEVENTOPDF(QIODevice* stream, TCTe* cte);
    virtual void ImprimirINUTILIZACAO(TCTe* cte = nullptr);
    virtual void ImprimirINUTILIZACAOPDF(TCTe* cte = nullptr);

    // The documents loaded in the linked component, in order: empty here, the concrete printer reads the
    // component's list; every operation takes a given document first.
    virtual std::vector<TCTe*> CTesCarregados() const;

    // The component's folder rule for the first loaded document (by its emission date when
    // EmissaoPathCTe, with the model's literal when AdicionarLiteral); the folder unchanged without a
    // component or a document.
    QString GetSeparadorPathPDF(const QString& pasta) override;
    // The component's line-break text; "|" without a component.
    QString GetQuebradeLinha() const;
    // "CTe", "CTeOS", "GTVe" by the document's model; model 0 takes the component's model name.
    QString LiteralModelo(int mod) const;
};

} // namespace cte
