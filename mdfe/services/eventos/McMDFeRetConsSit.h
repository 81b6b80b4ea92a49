#pragma once
// The answer to the consultation of one MDF-e's situation (retConsSitMDFe): its authorisation protocol,
// the infrastructure company's protocol and the events registered for it.
#include "dfe/mensagens/McDFeRetornos.h"
#include "mdfe/services/eventos/McMDFeProcInfraSA.h"
#include "mdfe/services/eventos/McMDFeRetEnvEvento.h"

#include <QString>
#include <memory>

namespace mdfe {

class TRetEventoMDFeCollectionItem {
  public:
    TRetEventoMDFe RetEventoMDFe;
};
class TRetEventoMDFeCollection : public TListaEventoMDFe<TRetEventoMDFeCollectionItem> {};

class TRetConsSitMDFe {
  public:
    explicit TRetConsSitMDFe(const QString& versao);

    QString versao;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QString chMDFe;
    TProcDFe protMDFe;
    // None until the first reading; every reading makes a new one.
    std::unique_ptr<TRetEventoMDFeCollection> procEventoMDFe;
    QString XMLprotMDFe;
    TProcInfraSA procInfraSA;
    QString XML;

    // Never raises: false for an empty or malformed text, or an environment code other than "1" or
    // "2"; what was read before the fault stays.
    bool LerXml();
    // The same reading of the answer as the service parsed and checked it.
    bool Ler(const TMcXmlNode& raiz);
};

} // namespace mdfe
