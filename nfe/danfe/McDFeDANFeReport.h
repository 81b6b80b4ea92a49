#pragma once
// Base of the DANFE printers: linked both ways to one NF-e component (the component's DANFE and the
// printer's McNFe), and the print operations the component and its notes call. The base prints
// nothing: each operation raises until a printer overrides it.
#include "nfe/services/McNFe.h"

#include <QString>

class TMcDFeDANFeReport : public TMcNFeDANFeVinculo {
  public:
    TMcDFeDANFeReport() = default;
    // Unlinks itself from its component, so the component never holds a dangling printer.
    ~TMcDFeDANFeReport() override;

    virtual const char* ClassName() const { return "TMcDFeDANFeReport"; }

    // Only an NF-e component (else EMcNFeException "McDANFE.NFE deve ser do tipo TMcNFe"); the
    // component's DANFE becomes this printer. Null unlinks.
    void SetMcNFe(TMcDFe* componente);

    TMcTipoImpressao TipoDANFE() const override { return m_tipoDANFE; }
    void SetTipoDANFE(TMcTipoImpressao v) { m_tipoDANFE = v; }

    void ImprimirDANFE(TNFe* nfe = nullptr) override;
    void ImprimirDANFECancelado(TNFe* nfe = nullptr) override;
    void ImprimirDANFEPDF(TNFe* nfe = nullptr) override;
    void ImprimirEVENTO(TNFe* nfe = nullptr) override;
    void ImprimirEVENTOPDF(TNFe* nfe = nullptr) override;

  protected:
    // "<operacao> não implementado em: <class>"
    [[noreturn]] void naoImplementado(const char* operacao) const;

  private:
    TMcTipoImpressao m_tipoDANFE = TMcTipoImpressao::tiRetrato;
};
