#pragma once
// The authorisation protocol of a CT-e and the processed document built from the signed document and
// that protocol: cteProc, cteOSProc, GTVeProc or cteSimpProc, after the document's model. Every CT-e keeps
// one as its procCTe; a CT-e with nProt is written inside its processed-document element.
#include "dfe/conversao/McDFeConversao.h"
#include "dfe/mensagens/McDFeRetornos.h"
#include "dfe/xml/mcnGerador.h"
#include "platform/core/DateTime.h"

#include <QString>

namespace cte {

class TProcCTe {
  public:
    TGerador Gerador;
    QString PathCTe;
    QString PathRetConsReciCTe;
    QString PathRetConsSitCTe;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taProducao;
    QString verAplic;
    QString chCTe;
    TDateTime dhRecbto = 0;
    QString dhRecbtoOffset; // as read ("-04:00"); empty: the issuer state's offset
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    QString Id;
    QString Versao;
    int cMsg = 0;
    QString xMsg;
    QString XMLCTe;
    QString XMLProt;

    // Builds the processed document into Gerador.ArquivoFormatoXML from XMLCTe and XMLProt, or from the
    // document's file and the answer files or fields when both are empty. True only when a processed
    // document was built: otherwise the output is left empty and an alert says why.
    bool GerarXML();
};

} // namespace cte
