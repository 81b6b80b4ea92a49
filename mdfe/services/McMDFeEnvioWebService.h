#pragma once
// The MDF-e generic sending: the written-once sending over the MDF-e base; the caller gives the
// version for versaoDados (it survives a Clear), and only https addresses are taken.
#include "dfe/soap/McDFeEnvioWebService.h"
#include "mdfe/services/McMDFeException.h"
#include "mdfe/services/McMDFeWebServices.h"

namespace mdfe {

class TMDFeEnvioWebService : public TDFeEnvioWebService<TMDFeWebService, EMcMDFeException> {
  public:
    explicit TMDFeEnvioWebService(TMcMDFe& owner);
    const char* ClassName() const override { return "TMDFeEnvioWebService"; }
    void Clear() override;

  protected:
    TVersaoDoPedido VersaoDoPedido() const override { return TVersaoDoPedido::DadaPeloChamador; }
};

} // namespace mdfe
