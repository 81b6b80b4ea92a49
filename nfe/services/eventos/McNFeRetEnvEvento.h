#pragma once
// Reads what comes back from, or goes into, the NF-e event service: the answer retEnvEvento, a stored
// procEventoNFe, a request envEvento, a bare evento, or an NFeDFe document holding an event. Never
// raises: the result tells whether the whole text was read.
#include "dfe/xml/mcnSignature.h"
#include "nfe/services/eventos/McNFeEventoClass.h"

#include <QString>
#include <cstdint>

class TMcXmlNode;

namespace nfe {

class TRetInfEventoCollectionItem {
  public:
    TRetInfEvento RetInfEvento;
};
class TRetInfEventoCollection : public TListaEvento<TRetInfEventoCollectionItem> {};

class TRetEventoNFe {
  public:
    int64_t idLote = 0;
    QString versao;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taProducao;
    QString verAplic;
    int cStat = 0;
    int cOrgao = 0;
    QString xMotivo;
    TRetInfEventoCollection retEvento;
    TInfEvento infEvento;
    TSignature signature;
    QString XmlRetorno;

    // Nothing is cleared first: a second call appends further answers.
    bool LerXml();
    // The same from a parsed tree: an answer as its schema checked it (the service's RespostaLida), or an
    // event the answer lists.
    bool Ler(const TMcXmlNode& raiz);

  private:
    void lerRetorno(const TMcXmlNode& no);
    void lerResposta(const TMcXmlNode& no, TRetInfEvento& r);
    void lerEvento(const TMcXmlNode* inf);
    void lerDetalhe(const TMcXmlNode& no);
};

// Every field of the detail, list items and nested groups included.
void CopiarDetEvento(const TDetEvento& origem, TDetEvento& destino);

} // namespace nfe
