#pragma once
// Finding fiscal documents and signatures in a text through the parser, by namespace and local name,
// so a prefixed spelling ("nfe:nfeProc", "ds:Signature") counts as any other. A document is cut out
// of the text as it stands, byte for byte, so a signed one stays verifiable.
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

struct _xmlNode;

namespace dfe::xml {

// What a family's documents are called: its namespace, the document ("NFe", "CTe", "MDFe") and the
// processed forms that carry it with its protocol ("nfeProc", "procNFe").
struct TNomesDocumento {
    QString ns;
    QString documento;
    QStringList processados;
};

// Every document of the text in order: a processed one whole (nothing when it holds no document, as a
// protocol alone), otherwise the bare document; any other element is looked into (a batch, a wrapper).
// An element without namespace counts as the family's (files written without xmlns). Several top-level
// elements are accepted (files that join notes).
// Namespace declarations a document inherits from an enclosing element are written on it, so the
// piece reads and verifies alone. Raises EMcDFeException past the input limits (size, DOCTYPE) and
// EMcXmlException when a document is not well-formed; markup broken outside every document ends the
// search with the documents found before it.
std::vector<QString> RecortarDocumentos(const QString& texto, const TNomesDocumento& nomes);

// The local name of the text's first element ("nfeProc" for "nfe:nfeProc"); empty when the text has
// none or does not parse up to it.
QString NomeLocalDaRaiz(QStringView texto);

// Whether a Signature element (XML-DSig namespace, or none) stands anywhere in the text. A text that
// does not parse counts up to the point where it fails.
bool ContemAssinaturaXml(QStringView texto);

// The text with every XML-DSig element written with a prefix ("ds:Signature", "ds:SignedInfo" ...)
// put back in the default namespace as signatures are made, through the parser: the prefixed
// declarations go and the Signature element declares the XML-DSig namespace itself. Nothing else of the
// text changes meaning, so the signature verifies again once its canonical form is unprefixed; a text
// without such a prefix is returned as it is. Raises EMcXmlException when the text is not well-formed.
QString AssinaturaSemPrefixo(const QString& texto);
// The same on a tree, in place, under `raiz`: true when something changed.
bool AssinaturaSemPrefixo(_xmlNode* raiz);

} // namespace dfe::xml
