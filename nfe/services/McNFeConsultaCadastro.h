#pragma once
#include "dfe/soap/McDFeConsultaCadastro.h"
#include "nfe/services/McNFeWebServices.h"

#include <QStringList>

namespace nfe {

// The register lookup on the shared mechanism: NF-e layout 4.00 with Mato Grosso's form.
class TNFeConsultaCadastro : public TDFeConsultaCadastro<TNFeWebService> {
  public:
    explicit TNFeConsultaCadastro(TMcNFe& owner);
    ~TNFeConsultaCadastro() override;
    const char* ClassName() const override { return "TNFeConsultaCadastro"; }
    void Clear() override;

  protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosIntegrador() override;
    bool CorpoMT() const override;
    QStringList ElementosResultado() const override;
};

} // namespace nfe
