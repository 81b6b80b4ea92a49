/*
 * Adapts the generic sending to the MDF-e component by giving it its own status.
 */
#include "mdfe/services/McMDFeEnvioWebService.h"

namespace mdfe {

TMDFeEnvioWebService::TMDFeEnvioWebService(TMcMDFe& owner) : TDFeEnvioWebService(owner) {
    TMDFeEnvioWebService::Clear();
}

void TMDFeEnvioWebService::Clear() {
    // The base clears first, so that the status set next is the one that remains.
    TDFeEnvioWebService::Clear();
    Status = TStatusMDFe::stmEnvioWebService;
}

} // namespace mdfe
