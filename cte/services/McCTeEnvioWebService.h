#pragma once
// The CT-e generic sending: the written-once sending over the CT-e base; versaoDados carries the
// request root's versao, and only https addresses are taken.
#include "cte/services/McCTeException.h"
#include "cte/services/McCTeWebServices.h"
#include "dfe/soap/McDFeEnvioWebService.h"

namespace cte {

class TCTeEnvioWebService : public TDFeEnvioWebService<TCTeWebService, EMcCTeException> {
  public:
    explicit TCTeEnvioWebService(TMcCTe& owner);
    const char* ClassName() const override { return "TCTeEnvioWebService"; }
    void Clear() override;

  protected:
    TVersaoDoPedido VersaoDoPedido() const override { return TVersaoDoPedido::AtributoDaRaiz; }
};

} // namespace cte
