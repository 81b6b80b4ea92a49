#pragma once
// The answer to the consultation of the issuer's MDF-e not yet closed (retConsMDFeNaoEnc).
#include "mdfe/services/eventos/McMDFeEventoClass.h"

#include <QString>
#include <memory>

class TMcXmlNode;

namespace mdfe {

class TRetInfMDFeCollectionItem {
  public:
    QString chMDFe;
    QString nProt;
};
class TRetInfMDFeCollection : public TListaEventoMDFe<TRetInfMDFeCollectionItem> {};

class TRetConsMDFeNaoEnc {
  public:
    QString versao;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    // None until the first reading; every reading makes a new one.
    std::unique_ptr<TRetInfMDFeCollection> InfMDFe;
    QString XML;

    // Never raises: false for an empty or malformed text, or an environment code other than "1" or "2".
    bool LerXml();
    // The same from a parsed tree (the service's answer as its schema checked it).
    bool Ler(const TMcXmlNode& raiz);
};

} // namespace mdfe
