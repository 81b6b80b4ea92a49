#pragma once
// The two small requests of the MDF-e consultations: the situation of one manifest by its access key
// (consSitMDFe) and the issuer's manifests not yet closed (consMDFeNaoEnc).
#include "dfe/conversao/McDFeConversao.h"

#include <QString>

namespace mdfe {

class TConsSitMDFe {
  public:
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taProducao;
    QString chMDFe;
    QString Versao;

    // The request on one line. A key that is not exactly 44 digits raises EMcMDFeException before
    // anything is written: it would otherwise travel unchecked into the message.
    QString GerarXML() const;
};

class TConsMDFeNaoEnc {
  public:
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taProducao;
    QString CNPJCPF; // written without its mask: a CPF when digits only and at most 11, else a CNPJ
    QString Versao;

    QString GerarXML() const;
};

} // namespace mdfe
