#pragma once
// The retInutCTe answer of the voiding of CT-e numbers. Read through the parser (outside input: no
// network, no DTD); LerXml answers false for a text it cannot read instead of raising.
#include "dfe/conversao/McDFeConversao.h"
#include "platform/core/DateTime.h"

#include <QString>

class TMcXmlNode;

namespace cte {

class TRetInutCTe {
  public:
    // The answer text (retInutCTe, or a document holding one such as ProcInutCTe).
    QString XmlRetorno;

    QString versao;
    QString Id; // of the request's infInut, when the text holds the request (ProcInutCTe)
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QString xJust;
    int cUF = 0;
    int ano = 0;
    QString CNPJ;
    int modelo = 0;
    int serie = 0;
    int nCTIni = 0;
    int nCTFin = 0;
    TDateTime dhRecbto = 0;
    QString nProt;

    // The range and protocol are read only for a granted voiding (102).
    bool LerXml();
    // The same from a parsed tree (the service's answer as its schema checked it).
    bool Ler(const TMcXmlNode& raiz);
};

} // namespace cte
