#pragma once
// The answer to the consultation of one CT-e's situation (retConsSitCTe): its authorisation protocol,
// the cancellation group of the layouts that still carry it, and the events registered for it.
#include "cte/services/eventos/McCTeRetEnvEvento.h"
#include "dfe/mensagens/McDFeRetornos.h"

#include <QString>
#include <memory>

namespace cte {

class TRetCancCTe {
  public:
    QString versao; // not filled by the reader
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taProducao;
    TDateTime dhRecbto = 0;
    int cStat = 0;
    int cUF = 0;
    QString chCTe;
    QString verAplic;
    QString nProt;
    QString xMotivo;
};

class TRetEventoCTeCollectionItem {
  public:
    TRetEventoCTe RetEventoCTe;
};
class TRetEventoCTeCollection : public TListaEventoCTe<TRetEventoCTeCollectionItem> {};

class TRetConsSitCTe {
  public:
    explicit TRetConsSitCTe(const QString& versao);

    QString versao;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    TDateTime dhRecbto = 0;
    QString chCTe;
    TProcDFe protCTe;
    TRetCancCTe RetCancCTe;
    QString nRec;
    QString XMLprotCTe;
    // None until the first reading; every reading makes a new one.
    std::unique_ptr<TRetEventoCTeCollection> procEventoCTe;
    QString XML;

    // Never raises: false for an empty or malformed text, or a protocol whose environment is neither
    // "1" nor "2"; what was read before the fault stays.
    bool LerXml();
    // The same reading of the answer as the service parsed and checked it.
    bool Ler(const TMcXmlNode& raiz);
};

} // namespace cte
