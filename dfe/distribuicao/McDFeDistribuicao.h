#pragma once
// Distribution of documents by NSU, for every family: the distDFeInt request and the retDistDFeInt
// answer with its docZip items unpacked and read, named by the component's folders.
//
// Every docZip is untrusted: it is decoded and inflated under a cap per document and per answer, an
// item that cannot be read is skipped and named in Falhas (the rest of the batch is still handled),
// and file names keep only the digits of a key or event id of the exact length. A summary, an event or
// a document with its protocol is read only when it is of the schema its docZip announces and, with an
// owner, passes that schema of the owner's folder; otherwise it is such a failed item, with the reason.
#include "dfe/base/McDFe.h"
#include "dfe/conversao/McDFeConversao.h"
#include "dfe/ssl/McDFeConfianca.h"
#include "platform/core/Currency.h"

#include <QStringList>
#include <functional>
#include <vector>

class TMcXmlNode;
struct _xmlDoc;

// The request; shared by the three stacks through the names given to the constructor.
class TDistDFeInt {
  public:
    TDistDFeInt(const QString& versao, const QString& atributoNamespace, const QString& grupo,
                const QString& grupoChave, const QString& elementoChave, bool comCUFAutor)
        : versao(versao), AtributoNamespace(atributoNamespace), Grupo(grupo), GrupoChave(grupoChave),
          ElementoChave(elementoChave), ComCUFAutor(comCUFAutor) {}

    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    int cUFAutor = 0;
    QString CNPJCPF;
    QString ultNSU;
    QString NSU;
    QString chDFe;
    QString versao;
    QString AtributoNamespace;
    QString Grupo;
    QString GrupoChave;
    QString ElementoChave;
    bool ComCUFAutor = true;

    QString GerarXML() const;
    // A whole number of up to 15 digits (anything else counts as 0), zero-padded to 15.
    static QString FormatarNSU(const QString& nsu);
};

struct TresDFe {
    QString chDFe;
    QString CNPJCPF;
    QString xNome;
    QString IE;
    TDateTime dhEmi = 0;
    TTipoNFe tpNF = TTipoNFe::tnSaida;
    Currency vNF;
    QString digVal;
    TDateTime dhRecbto = 0;
    QString nProt;
    TSituacaoDFe cSitDFe = TSituacaoDFe::snAutorizado;
};

struct TresEvento {
    int cOrgao = 0;
    QString CNPJCPF;
    QString chDFe;
    TDateTime dhEvento = 0;
    TMcTipoEvento tpEvento = TMcTipoEvento::teNaoMapeado;
    int nSeqEvento = 0;
    QString xEvento;
    TDateTime dhRecbto = 0;
    QString nProt;
};

struct TDetEventoEmit {
    QString CNPJ;
    QString IE;
    QString xNome;
};

// The CT-e an NF-e event reports (the carrier's "CT-e autorizado" on the note it carries).
struct TDetEventoCTe {
    QString chCTe;
    TModal modal = TModal::mdRodoviario;
    TDateTime dhEmi = 0;
    QString nProt;
    TDateTime dhRecbto = 0;
};

// One exported item of an export registration event.
struct TitensAverbadosCollectionItem {
    TDateTime dhEmbarque = 0;
    TDateTime dhAverbacao = 0;
    QString nDue;
    int nItem = 0;
    int nItemDue = 0;
    double qItem = 0;
    int motAlteracao = 0;
};

struct TprocEvento_DetEvento {
    QString versao;
    QString descEvento;
    QString nProt;
    QString xJust;
    QString xCorrecao;
    int tpAutor = 0;
    QString verAplic;
    TDetEventoCTe CTe;
    TDetEventoEmit Emit; // "emit" is a Qt keyword
    std::vector<TitensAverbadosCollectionItem> itensAverbados;
};

struct TprocEvento_RetInfEvento {
    QString Id;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
    QString chDFe;
    TMcTipoEvento tpEvento = TMcTipoEvento::teNaoMapeado;
    QString xEvento;
    int nSeqEvento = 0;
    QString CNPJDest;
    TDateTime dhRegEvento = 0;
    QString nProt;
};

struct TprocEvento {
    QString Id;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString CNPJCPF;
    QString chDFe;
    TDateTime dhEvento = 0;
    TMcTipoEvento tpEvento = TMcTipoEvento::teNaoMapeado;
    int nSeqEvento = 0;
    QString verEvento;
    TprocEvento_DetEvento detEvento;
    TprocEvento_RetInfEvento RetInfEvento;
};

struct TdocZipCollectionItem {
    QString NSU;
    TSchemaDFe schema = TSchemaDFe::schresNFe;
    QString InfZip;
    TresDFe resDFe;
    TresEvento resEvento;
    TprocEvento procEvento;
    QString XML;
    // Folder, "/" and file name; empty when the item has no safe name.
    QString NomeArq;
    // Why an event's signature could not be confirmed (an unknown chain, a certificate that is not its
    // author's) while what it says is right: kept for the caller to decide, as a purchase file is, and
    // never written as one of ours.
    QString NaoConfirmado;
};

class TRetDistDFeInt {
  public:
    // `owner` names the folders (may be null: no names); `tpDFe` is "NFe", "CTe" or "MDFe".
    TRetDistDFeInt(TMcDFe* owner, const QString& tpDFe) : tpDFe(tpDFe), m_owner(owner) {}

    QString versao;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    TDateTime dhResp = 0;
    // The last NSU handled: the answer's, or, when reading stopped early, that of the last item read,
    // so the next query starts after it and nothing is jumped over.
    QString ultNSU;
    QString maxNSU;
    std::vector<TdocZipCollectionItem> docZip;
    // One line per item that could not be read ("NSU 000000000000012: reason"); such items are
    // kept in docZip without XML.
    QStringList Falhas;
    QString XML;
    QString tpDFe;
    QString XmlRetorno;

    // Whether a downloaded event (its proc element, the root of `doc`) may be kept: empty, or why not.
    // Run on the tree the item was read from; an event refused is a failed item with that reason, never
    // listed nor stored; one whose signature alone could not be confirmed gets `NaoConfirmado`. The
    // service sets it for the events it stores; none: every event read is kept.
    std::function<QString(TdocZipCollectionItem& item, _xmlDoc* doc)> ConferirEvento;
    // The same for a document with its protocol: `caminho` is where its signed element stands from the root
    // ("nfeProc/NFe/infNFe"), `chaveProtocolo` the key its protocol names. A refusal is a failed item; a
    // signature that cannot be confirmed gets `NaoConfirmado`. None: every document read is kept.
    std::function<QString(TdocZipCollectionItem& item, _xmlDoc* doc, const QString& caminho,
                          const QString& chaveProtocolo)>
        ConferirDocumento;

    // Caps on what one docZip and the whole answer may inflate to.
    qsizetype LimiteDocumento = 10 * 1024 * 1024;
    qsizetype LimiteLote = 64 * 1024 * 1024;

    // False when the answer is empty or unreadable, or reading stopped on the answer's cap.
    bool LerXml();
    // The same from the answer as its schema checked it (the service's RespostaLida).
    bool Ler(const TMcXmlNode& raiz);
    // Folder and file name of an item by its schema, from the data read; empty when it has none or
    // the data would not make a safe name.
    QString NomeArquivo(const TdocZipCollectionItem& item) const;
    QString PastaArquivo(const TdocZipCollectionItem& item) const;

  private:
    void lerDocumento(TdocZipCollectionItem& item, const QByteArray& xml);
    TMcDFe* m_owner;
};

// Decodes Base64 (strictly) and inflates the gzip stream, stopping past `limite` bytes; raises
// EMcDFeException naming the fault.
QByteArray DescompactarDocZip(const QByteArray& base64, qsizetype limite);
// The gzip stream (RFC 1952) of the data, as the synchronous receptions take a document.
QByteArray CompactarGzip(const QByteArray& dados);

// Whether a downloaded document with its protocol may be kept: empty, or why not. The protocol and the
// signed element must name the item's key; the signature must verify by a certificate the trust store
// knows and that belongs to the issuer (`leiaute`, the family's). One whose signature alone cannot be
// confirmed gets `NaoConfirmado` (no file is written of it; its caller may ask its user).
QString ConferirDocumentoDistribuido(TdocZipCollectionItem& item, _xmlDoc* doc,
                                     const TLeiauteRecebido& leiaute, const QString& chaveProtocolo,
                                     const QString& arquivoCA);

// Writes a document received from outside, once it passed its check, as `nome` in `pasta`: never over a
// file that holds another document (the first is kept byte for byte: false, with why in `motivo`); a
// file that already holds this document (the same signature, or the same unsigned summary) is kept as it
// is. True when the file holds the document afterwards.
bool GravarRecebido(TMcDFe& owner, const QString& pasta, const QString& nome, const QByteArray& xml,
                    QString& motivo, bool manterConteudo = false);
// The same for a road that has no failure list of its own: a refusal goes to the component's log.
bool GravarRecebido(TMcDFe& owner, const QString& pasta, const QString& nome, const QByteArray& xml,
                    bool manterConteudo = false);
// Only the check of GravarRecebido: empty when `xml` may be written at `caminho` (or is there already).
QString ConferirArquivoRecebido(const QString& caminho, const QByteArray& xml);

// Stores the documents of an answer the one way every family does. Each item with XML and a safe name
// (NomeArquivo) gets the folder `pasta` gives it (an empty one: the family keeps no file of it); the
// file must lie under the download root (DownloadDFe.PathDownload, else PathSalvar), or the item is
// passed over and named in the answer's Falhas. Its NomeArq becomes folder + "/" + name, `listar` hears
// of it, and it is saved there when `salvar` says so (GravarRecebido: an item that would replace another
// document is a failed item, named in Falhas). Items are handled one by one: a save that fails
// raises, and the earlier ones stay saved and listed.
void GuardarDocumentosDistribuidos(TMcDFe& owner, TRetDistDFeInt& ret,
                                   const std::function<QString(const TdocZipCollectionItem&)>& pasta,
                                   const std::function<bool(const TdocZipCollectionItem&)>& salvar,
                                   const std::function<void(const TdocZipCollectionItem&)>& listar);
