#pragma once
// Forged copies of a genuinely signed fiscal document, the same for every family: what someone holding
// the document can make of it so that a reader of the layout's path would be handed content that was
// never signed, or signed by someone else. Each copy is the whole file as it would be loaded.
#include "tests/support/tls/KitTls.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace testsupport {

// The parts of a signed document: its opening tag, the signed element, the signature beside it.
struct TPartesAssinadas {
    QByteArray documento;  // the document alone, without the XML declaration
    QByteArray raiz;       // its element's name ("NFe", "CTe", "eventoCTe")
    QByteArray abertura;   // <CTe xmlns="...">
    QByteArray fecho;      // </CTe>
    QByteArray inf;        // the signed <infCte ...>...</infCte>
    QByteArray assinatura; // <Signature ...>...</Signature>
    QByteArray id;         // Id of the signed element

    TPartesAssinadas(const QByteArray& assinado, const QByteArray& elemento);
    // The signed element declaring its namespace itself, so its canonical form (and digest) stays the
    // same wherever it is moved.
    QByteArray InfComNs(const QByteArray& ns) const;
    // The signed element with `de` replaced by `para` under the Id given (the attribute so spelled).
    QByteArray Falso(const QByteArray& de, const QByteArray& para, const QByteArray& novoId,
                     const QByteArray& atributo = "Id") const;
    // Another Id of the same form: the signed one with its last digits changed.
    QByteArray OutroId() const;
};

// A genuine document and how its file is made.
struct TDocumentoGenuino {
    QByteArray assinado; // signed by its issuer with the test certificate "cliente", alone
    QByteArray elemento; // the signed element: "infCte", "infMDFe", "infEvento"
    QByteArray de, para; // a text of the signed content and what the forger wants read instead
    // The file of one or more documents as they travel (a processed form with the authority's answer,
    // or as they stand).
    std::function<QByteArray(const QByteArray& documentos)> envolver;
};

struct TFalsificacao {
    const char* nome;
    QByteArray arquivo;
};

// Every forgery of the document: its content changed; unsigned; a forged document read first; a forged
// signed element before the genuine; the genuine nested in a forged one (which xmlsec1, finding the
// signature and its Id anywhere, still verifies; the first `xmlsecVerifica` of the list); declared
// UTF-7 with the forged document in UTF-7 escapes; the forged-first file in UTF-16; forged content
// signed by an untrusted certificate carrying the issuer's certificate beside it; forged content
// signed by a signer nobody trusts under the issuer's CNPJ.
std::vector<TFalsificacao> Falsificacoes(const TDocumentoGenuino& genuino);
// The name of the forgery that xmlsec1 verifies.
inline constexpr const char* kFalsificacaoQueXmlsecVerifica = "embrulhado";

} // namespace testsupport
