#pragma once
// XML-signature back-end over libxml2: enveloped signatures (inclusive C14N 1.0 without comments),
// their verification, and validation against XSD schemas (each schema parsed once and kept).
#include "dfe/ssl/McDFeHandlesLibXml2.h"
#include "dfe/ssl/McDFeSSL.h"

#include <libxml/tree.h>

namespace dsig {
inline constexpr const char* NsXmlDsig = "http://www.w3.org/2000/09/xmldsig#";
inline constexpr const char* C14N10 = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
inline constexpr const char* Envelopada = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";
inline constexpr const char* RsaSha1 = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
inline constexpr const char* Sha1 = "http://www.w3.org/2000/09/xmldsig#sha1";
inline constexpr const char* RsaSha256 = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256";
inline constexpr const char* RsaSha512 = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha512";
inline constexpr const char* Sha256 = "http://www.w3.org/2001/04/xmlenc#sha256";
inline constexpr const char* Sha512 = "http://www.w3.org/2001/04/xmlenc#sha512";
} // namespace dsig

// The signature template, with empty DigestValue, SignatureValue and X509Certificate.
QByteArray MontarAssinatura(const QString& uri, bool incluirX509Data, const QString& idSignature,
                            TSSLDgst digest, const QString& idValorAssinatura);
// The value of the Id attribute found from the first "<tag" (double-quoted values only).
QString ObterURIAssinatura(const QByteArray& xml, const QString& tag, const QString& nomeAtributo);

class TDFeSSLXmlSignLibXml2 : public TDFeSSLXmlSignClass {
  public:
    explicit TDFeSSLXmlSignLibXml2(TDFeSSL* ssl) : TDFeSSLXmlSignClass(ssl) {}

    const char* ClassName() const override { return "TDFeSSLXmlSignLibXml2"; }
    QByteArray Assinar(const QByteArray& conteudoXML, const QString& docElement, const QString& infElement,
                       const QString& signatureNode, const QString& selectionNamespaces,
                       const QString& idSignature, const QString& nomeAtributoId,
                       const QString& idValorAssinatura) override;
    bool Validar(const QByteArray& conteudoXML, const QString& arqSchema, QString& msgErro) override;
    bool ValidarParte(const QByteArray& conteudoXML, const QString& arqSchema, QString& msgErro,
                      QStringList* ids = nullptr) override;
    bool ValidarArvore(xmlDocPtr doc, const QString& arqSchema, QString& msgErro) override;
    bool ValidarAssinatura(const QByteArray& conteudoXML, QString& msgErro, const QString& infElement,
                           const QString& signatureNode, const QString& selectionNamespaces,
                           const QString& idSignature, const QString& idValorAssinatura) override;
    QStringList CertificadosAssinatura(const QByteArray& conteudoXML, const QString& infElement) override;
    virtual void PadronizarNoAssinatura(QString& nome, QString& nameSpace);

    // Tree-level entries, for callers that already hold a libxml2 document (the XML document model).
    // Signs `doc` in place; `uri` is the Id of the signed element (empty signs the whole document).
    void AssinarDocumento(xmlDocPtr doc, const QString& uri, const QString& docElement,
                          const QString& infElement, const QString& idSignature = {},
                          const QString& idValorAssinatura = {});
    // `infElement` names the signed element, or better its path from the root ("NFe/infNFe",
    // "nfeProc/NFe/infNFe", "evento/infEvento"): the Reference must point at exactly that element.
    bool ValidarAssinaturaDocumento(xmlDocPtr doc, QString& msgErro, const QString& infElement);
    // The certificates of the signature ValidarAssinaturaDocumento checks (see CertificadosAssinatura).
    QStringList CertificadosAssinaturaDocumento(xmlDocPtr doc, const QString& infElement);
    bool ValidarDocumento(xmlDocPtr doc, const QString& arqSchema, QString& msgErro);
    // A writer's tree of one document (root `docElement`, its first child `infElement` with the Id the
    // signature refers to) signed in place as Assinar signs the text the writer gives of it: the same
    // Reference, canonical bytes, Signature and place. False, with nothing signed, where that text's
    // reading could differ: another root, a Reference the text signer would take from elsewhere, what
    // PrepararArvore refuses (the text may then have lost line feeds inside texts, which signing it drops
    // anyway).
    bool AssinarArvoreEscrita(xmlDocPtr doc, const QString& docElement, const QString& infElement);
    // A tree built in memory (a writer's) made what reading its written text gives: every element
    // without a namespace takes the default one declared above it and, with `comoAssinar`, text loses
    // its line feeds (and CDATA its line breaks) as Assinar drops them from the text before signing.
    // False when the tree holds what that reading would not give back as it stands (other node kinds,
    // control characters, text written unescaped): the caller then works on the text.
    static bool PrepararArvore(xmlNodePtr raiz, bool comoAssinar);
    // The signed document as Assinar returns it (UTF-8, with the declaration when asked).
    static QByteArray SerializarAssinado(xmlDocPtr doc, bool declaracao);

    // Parses text the way every operation here does: no network, no DTD, no entity expansion,
    // DOCTYPE refused. Null on failure, with the reason in `erro`.
    static dfe::libxml2::Doc LerXml(const QByteArray& xml, QString& erro);
    // Inclusive C14N 1.0 without comments of an element's subtree (whole document when null),
    // leaving out `excluido` and its subtree (the enveloped signature).
    static QByteArray Canonizar(xmlDocPtr doc, xmlNodePtr elemento, xmlNodePtr excluido = nullptr);
    // Always through libxml2's xmlC14NExecute: the reference the direct path matches byte for byte.
    static QByteArray CanonizarLibXml2(xmlDocPtr doc, xmlNodePtr elemento, xmlNodePtr excluido = nullptr);
    static xmlNodePtr EncontrarElemento(xmlNodePtr inicio, const QString& nome,
                                        const char* nameSpace = nullptr);
    // What a reader of the path takes from `raiz` ("NFe/infNFe", the first name being raiz's own): at
    // each step the first child of that local name; null when a step is missing.
    static xmlNodePtr ElementoNoCaminho(xmlNodePtr raiz, const QString& caminho);
    // How many documents AssinarArvoreEscrita signed since the process started (for checks of the road).
    static int AssinadosNaArvore();
    // Forgets every schema kept in memory (they are reloaded on next use).
    static void LimparSchemas();
    // How many times a schema file was parsed since the process started (for checks of the cache).
    static int LeiturasDeSchema();

  private:
    void Inicializar();
    xmlNodePtr EncontrarAssinatura(xmlDocPtr doc, const QString& infElement);
    // The signature that verification checks (beside the element the layout has it sign, which is
    // returned in `esperado`); null with the reason in `msgErro` when there is none.
    xmlNodePtr LocalizarAssinaturaVerificada(xmlDocPtr doc, const QString& infElement, xmlNodePtr& esperado,
                                             QString& msgErro);
};
