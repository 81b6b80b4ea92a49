#pragma once
// Requests and answers of the voiding of numbers (inutNFe) and the NFC-e CSC administration
// (admCscNFCe); the register lookup is the shared one (dfe/mensagens). Requests are plain text without
// declaration or whitespace; the answer readers return false instead of raising.
#include "dfe/mensagens/McDFeConsCad.h"
#include "dfe/xml/mcnSignature.h"
#include "nfe/model/conversao/mcnConversaoNFe.h"
#include "platform/core/DateTime.h"
#include "platform/dfeutil/McObjectList.h"

#include <QString>
#include <memory>

class TMcXmlNode;

namespace nfe {

// ---- voiding ----

class TRetInutNFe {
  public:
    QString versao;
    QString Id;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QString xJust;
    int cUF = 0;
    int ano = 0;
    QString CNPJ;
    int Modelo = 0;
    int Serie = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    TDateTime dhRecbto = 0;
    QString nProt;
    QString XmlRetorno;

    // Reads a bare retInutNFe or a document holding one.
    bool LerXml();
    // The same from the answer as its schema checked it (the service's RespostaLida).
    bool Ler(const TMcXmlNode& raiz);
};

class TinutNFe {
  public:
    TinutNFe();
    ~TinutNFe();
    TinutNFe(const TinutNFe&) = delete;
    TinutNFe& operator=(const TinutNFe&) = delete;

    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taProducao;
    int cUF = 0;
    int ano = 0;  // four digits or two; the writer keeps the two-digit form
    QString CNPJ; // CNPJ, or CPF in state 51
    int Modelo = 0;
    int Serie = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    QString xJust;
    QString ID;
    QString Versao;
    TRetInutNFe& RetInutNFe() { return *m_retInutNFe; }
    TSignature& signature() { return *m_signature; }

    QString GerarXML();

  private:
    std::unique_ptr<TRetInutNFe> m_retInutNFe;
    std::unique_ptr<TSignature> m_signature;
};

// ---- register lookup: the shared messages, also reached as nfe:: names ----

using ::TConsCad;
using ::TInfCadCollection;
using ::TInfCadCollectionItem;
using ::TRetConsCad;

// ---- NFC-e CSC administration ----

class TAdmCSCNFCe {
  public:
    QString Versao;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taProducao;
    TpcnIndOp indOp = TpcnIndOp::indOp1;
    QString raizCNPJ;
    int idCsc = 0;
    QString codigoCsc; // a secret: only in the request
    // The code group only for a revocation (indOp3).
    QString GerarXML() const;
};

class TRetdadosCscCollectionItem {
  public:
    int idCsc = 0;
    QString codigoCsc;
};
class TRetdadosCscCollection : public TMcObjectList<TRetdadosCscCollectionItem> {};

class TRetAdmCSCNFCe {
  public:
    QString versao;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taProducao;
    TpcnIndOp indOp = TpcnIndOp::indOp1;
    int cStat = 0;
    QString xMotivo;
    TRetdadosCscCollection dadosCsc;
    QString XmlRetorno;

    bool LerXml();
    // The same from the answer as its schema checked it (the service's RespostaLida).
    bool Ler(const TMcXmlNode& raiz);
};

} // namespace nfe
