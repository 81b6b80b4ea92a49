#pragma once
// The service status messages of every family: consStatServ with the family's suffix and its answer.
#include "dfe/conversao/McDFeConversao.h"
#include "platform/core/DateTime.h"

#include <QString>

class TMcXmlNode;

// consStatServ (+ suffix of the family): the status request.
class TConsStatServ {
  public:
    TConsStatServ(const QString& versao, const QString& atributoNamespace, const QString& sufixoTag,
                  bool incluirCUF)
        : Versao(versao), AtributoNamespace(atributoNamespace), SufixoTag(sufixoTag), IncluirCUF(incluirCUF) {
    }
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    int cUF = 0;
    QString Versao;
    QString AtributoNamespace;
    QString SufixoTag;
    bool IncluirCUF = true;
    QString GerarXML() const;
};

// retConsStatServ: the status answer.
class TRetConsStatServ {
  public:
    explicit TRetConsStatServ(const QString& tag = {}) : Tag(tag) {}
    QString versao;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    TDateTime dhRecbto = 0;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QString verAplic;
    int tMed = 0;
    TDateTime dhRetorno = 0;
    QString xObs;
    QString Tag;
    QString TextoXml;
    // The answer as parsed and checked (the service's RespostaLida).
    bool Ler(const TMcXmlNode& raiz);
    // TextoXml parsed, then read as above; false for an empty or unreadable text; never raises.
    bool LerXml();
};
