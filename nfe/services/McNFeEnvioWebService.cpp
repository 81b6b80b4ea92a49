/*
 * Ties the generic sending to its owner and sets its status.
 */
#include "nfe/services/McNFeEnvioWebService.h"

namespace nfe {

TNFeEnvioWebService::TNFeEnvioWebService(TMcNFe& owner) : TDFeEnvioWebService(owner) {
    Status = TStatusNFe::stNFeEnvioWebService;
}

} // namespace nfe
