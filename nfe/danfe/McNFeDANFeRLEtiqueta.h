#pragma once
// The label DANFE: an NF-e on a label 110 mm wide whose height follows the content, to be stuck on the
// package: the issuer with the note's number, series and date, the key with its barcode and the
// protocol, the recipient with the status messages, and the additional data. No items, no totals.
#include "nfe/danfe/McNFeDANFeRL.h"

#include <memory>

namespace nfe {

class TfrlDANFeRLEtiqueta : public TfrlDANFeRL {
  public:
    TfrlDANFeRLEtiqueta(TMcNFeDANFeRL& componente, const TNFe& documento);
    ~TfrlDANFeRLEtiqueta() override;

  private:
    struct Campos;
    void montar();
    void RLNFeBeforePrint();

    std::unique_ptr<Campos> m_c;
};

} // namespace nfe
