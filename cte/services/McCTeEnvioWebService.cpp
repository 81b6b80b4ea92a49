/*
 * Gives the generic CT-e sending its own status, applied at construction and after a reset.
 */
#include "cte/services/McCTeEnvioWebService.h"

namespace cte {

TCTeEnvioWebService::TCTeEnvioWebService(TMcCTe& owner) : TDFeEnvioWebService(owner) {
    TCTeEnvioWebService::Clear();
}

void TCTeEnvioWebService::Clear() {
    TDFeEnvioWebService::Clear();
    Status = TStatusCTe::stcEnvioWebService;
}

} // namespace cte
