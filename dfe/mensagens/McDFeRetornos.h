#pragma once
// The batch messages shared by the NF-e, CT-e and MDF-e stacks, each given its document tag ("NFe",
// "CTe", "MDFe"): the batch answer, the receipt query and its answer with one protocol per document,
// and the generic proc element of a document with its protocol.
#include "dfe/conversao/McDFeConversao.h"
#include "dfe/xml/mcnGerador.h"
#include "platform/core/DateTime.h"
#include "platform/dfeutil/McObjectList.h"

#include <QString>
#include <QStringList>

class TMcXmlNode;

class TInfRec {
  public:
    QString nRec;
    TDateTime dhRecbto = 0;
    int tMed = 0; // seconds
};

// retEnvi + tag: the answer to a batch.
class TretEnvDFe {
  public:
    QString versao;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taProducao;
    int cStat = 0;
    int cUF = 0;
    QString verAplic;
    QString xMotivo;
    TInfRec infRec;
    QString TextoXml;

    // False for an empty or malformed text, or an environment other than "1"/"2".
    bool LerXml();
    // The same reading of the answer as the service parsed and checked it.
    bool Ler(const TMcXmlNode& raiz);
};

// consReci + tag: the query of a batch receipt.
class TConsReciDFe {
  public:
    TConsReciDFe(const QString& versao, const QString& atributoNamespace, const QString& tag)
        : Versao(versao), AtributoNamespace(atributoNamespace), Tag(tag) {}

    TGerador Gerador;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taProducao;
    QString nRec;
    QString Versao;
    QString AtributoNamespace;
    QString Tag;

    // Writes into Gerador; true when it recorded no alert (the text is there either way).
    bool GerarXML();
};

class TProtDFeCollectionItem {
  public:
    QString Id;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taProducao;
    QString verAplic;
    QString chDFe;
    TDateTime dhRecbto = 0;
    QString dhRecbtoOffset; // as written ("-04:00"); empty without one
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    QString XMLprotDFe; // the whole protocol element as received
    int cMsg = 0;
    QString xMsg;
};
class TProtDFeCollection : public TMcObjectList<TProtDFeCollectionItem> {};

// retConsReci + tag: the answer to a receipt query.
class TRetConsReciDFe {
  public:
    explicit TRetConsReciDFe(const QString& tag) : Tag(tag) {}

    QString TextoXml; // the answer, set before LerXml
    QString versao;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taProducao;
    QString verAplic;
    QString nRec;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    int cMsg = 0;
    QString xMsg;
    TProtDFeCollection ProtDFe;
    QString Tag;

    // Protocols are read only when the batch was processed (cStat 104), each kept with its element as the
    // checked tree holds it. False when the answer group is missing.
    bool Ler(const TMcXmlNode& resposta);
    // TextoXml parsed, then read as above; false too when the text is malformed or over the size cap.
    bool LerXml();
};

namespace dfe {

// What one family's proc element differs in.
struct TFormatoProc {
    QString tagDFe;  // "NFe", "CTe", "MDFe": names the document, its protocol and its key element
    QString tagProc; // "nfeProc", "cteProc" ...
    QString versao;
    QString atributoNamespace; // the namespace declaration as written: xmlns="..."
    bool declaracao = false;   // the proc text opens with the XML declaration
    bool versaoAntesDoNamespace = false;
    // The receipt moment carries its zone from this layout version on; empty: always.
    QString versaoMinimaFuso;
    // The family's protocol layout. Without infFisco (NF-e) the authority's message stands inside
    // infProt, whose Id is "ID" + nProt, and a situation answer gives the rebuilt protocol the moment and
    // number of its group and the rest from the whole answer. With it (CT-e) the message goes in infFisco
    // after infProt, the Id is the protocol's own (none when it has none), and a situation answer gives
    // every field from its group.
    bool infFisco = false;
    // Without infFisco: the Id is "ID" + nProt even when nProt already holds "ID" (the generic proc);
    // otherwise such an nProt is the Id as it stands (the NF-e's own).
    bool idSempreComPrefixo = false;
};

// The protocol of one document as fields hold it.
struct TCamposProtocolo {
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taProducao;
    QString verAplic;
    QString chDFe;
    TDateTime dhRecbto = 0;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    int cMsg = 0;
    QString xMsg;
    QString dhRecbtoOffset; // as read ("-04:00"); empty: the issuer state's offset
    QString Id = {};        // infProt's own Id, where the layout keeps it (infFisco)
};

// The key after Id="<tagDFe> in a document's text; empty when absent.
QString ChaveDoDocumento(const QString& xml, const QString& tagDFe);
// The text of each element `tag` (any namespace prefix) in document order, as received.
QStringList ElementosComoRecebidos(const QString& xml, const QString& tag);
// prot<DFe> built from the fields; the Id is "ID" + nProt (an nProt that already holds "ID" stays, unless
// idSempreComPrefixo), or the protocol's own with infFisco.
QString ProtocoloDosCampos(const TFormatoProc& f, const TCamposProtocolo& p);
// The protocol of `chave` cut from a receipt answer as received, given the Id it lacks (not with
// infFisco, whose layout keeps the protocol's own); empty when no protocol with a number names that key.
// `nProt` gets its number.
QString ProtocoloDoRecibo(const TFormatoProc& f, const QString& retorno, const QString& chave,
                          QString& nProt);
// prot<DFe> rebuilt from a situation answer: from the cancellation's group when the document was
// cancelled and the answer has one, else from the authorisation's (see TFormatoProc::infFisco).
QString ProtocoloDaSituacao(const TFormatoProc& f, const QString& retorno);
// The proc element: the document's element as it stands (from "<Tag xmlns" to its end tag), then the
// protocol. Empty when the document holds no such element or there is no protocol.
QString MontarProc(const TFormatoProc& f, const QString& documento, const QString& protocolo);

} // namespace dfe

// The proc element of any document family: the signed document followed by its protocol.
// The protocol's fields are its own (tpAmb, verAplic, chDFe, dhRecbto, nProt ...).
class TProcDFe : public dfe::TCamposProtocolo {
  public:
    TProcDFe(const QString& versao, const QString& atributoNamespace, const QString& tagProc,
             const QString& tagDFe)
        : Versao(versao), AtributoNamespace(atributoNamespace), TagProc(tagProc), TagDFe(tagDFe) {}

    QString Versao;
    QString AtributoNamespace;
    QString TagProc;
    QString TagDFe;
    QString PathDFe;
    QString PathRetConsReciDFe;
    QString PathRetConsSitDFe;
    QString XML_DFe;
    QString XML_Prot;

    // The proc text, without XML declaration; empty when the document or the protocol is missing.
    // Raises the base Exception (not a fiscal one) for a missing file or an empty key.
    QString GerarXML();

  private:
    dfe::TFormatoProc formato() const;
};
