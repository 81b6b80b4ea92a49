#pragma once
// The authorisation protocol of an NF-e and the "nfeProc" built from the signed note and that
// protocol. Every note keeps one as its procNFe; a note with nProt is written inside "nfeProc".
#include "dfe/conversao/McDFeConversao.h"
#include "dfe/mensagens/McDFeRetornos.h"
#include "dfe/xml/mcnGerador.h"
#include "platform/core/DateTime.h"

#include <QString>

namespace nfe {

class TProcNFe {
  public:
    TGerador Gerador;
    QString PathNFe;
    QString PathRetConsReciNFe;
    QString PathRetConsSitNFe;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taProducao;
    QString verAplic;
    QString chNFe;
    TDateTime dhRecbto = 0;
    QString dhRecbtoOffset; // as read ("-04:00"); empty: the issuer state's offset
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    QString Versao;
    int cMsg = 0;
    QString xMsg;
    QString XML_NFe;
    QString XML_Prot;

    // Builds the nfeProc in Gerador.ArquivoFormatoXML from XML_NFe and XML_Prot, or from the note's
    // file and the answer files or fields when those are not given. False (and no text) while an
    // alert stands.
    bool GerarXML();

  private:
    dfe::TFormatoProc formato() const;
    void protocoloDoRecibo(const dfe::TFormatoProc& f);
};

} // namespace nfe
