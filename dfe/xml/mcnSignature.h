#pragma once
// The four texts of an enveloped XML signature that the document models carry.
#include "dfe/xml/mcnGerador.h"

#include <QString>
#include <libxml/tree.h>
#include <memory>

inline constexpr const char* kXmlDSigNamespace = "http://www.w3.org/2000/09/xmldsig#";
inline constexpr const char* kC14N10 = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
inline constexpr const char* kRsaSha1 = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
inline constexpr const char* kEnvelopedSignature = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";
inline constexpr const char* kSha1 = "http://www.w3.org/2000/09/xmldsig#sha1";

class TSignature {
  public:
    TSignature();
    ~TSignature();
    TSignature(const TSignature& outra);
    TSignature& operator=(const TSignature& outra);

    QString URI;
    QString DigestValue;
    QString SignatureValue;
    QString X509Certificate;

    TGerador& Gerador() { return *m_gerador; }
    // Writes the signature (RSA-SHA1, SHA-1) through the generator; true when no alert was recorded.
    bool GerarXml();
    void Assign(const TSignature& outra);
    // The three values a signature is made of are all there (an empty group is no signature).
    bool Preenchida() const {
        return !DigestValue.isEmpty() && !SignatureValue.isEmpty() && !X509Certificate.isEmpty();
    }
    // The four values read back from a signed document's text (the Reference URI and the first
    // DigestValue, SignatureValue and X509Certificate); absent ones become empty.
    void LerDoTextoAssinado(const QString& texto);
    // The same four values from a Signature element of a tree just signed, whose values are Base64 and
    // whose URI is written as it stands: what LerDoTextoAssinado would find in its serialised text.
    void LerDaAssinatura(xmlNodePtr assinatura);

  private:
    std::unique_ptr<TGerador> m_gerador;
};
