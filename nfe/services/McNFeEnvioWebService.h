#pragma once
// The NF-e generic sending: the written-once sending over the NF-e base, under the NF-e's own field
// names. versaoDados carries the first versao attribute of the request; the status it shows is set
// once, when it is made (a Clear sets the component idle again).
#include "dfe/soap/McDFeEnvioWebService.h"
#include "nfe/services/McNFeException.h"
#include "nfe/services/McNFeWebServices.h"

namespace nfe {

class TNFeEnvioWebService : public TDFeEnvioWebService<TNFeWebService, EMcNFeException> {
  public:
    explicit TNFeEnvioWebService(TMcNFe& owner);
    const char* ClassName() const override { return "TNFeEnvioWebService"; }

    QString& XmlPedido = XMLEnvio;
    QString& UrlPedido = URLEnvio;
    QString& VersaoDados = Versao;

  protected:
    TVersaoDoPedido VersaoDoPedido() const override { return TVersaoDoPedido::PrimeiroAtributo; }
    bool ExigirHttps() const override { return false; }
    bool ConferirCorpoVazio() const override { return true; }
};

} // namespace nfe
