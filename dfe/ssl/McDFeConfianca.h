#pragma once
// Whether a signer's certificate can be trusted for a document received from outside: its chain
// to the trust store, its validity when the document was signed, and its holder.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

struct _xmlDoc;

struct TDFeConfianca {
    QString arquivoCA;                // extra trusted CAs (PEM) beside the system store; may be empty
    QDateTime dataAssinatura;         // when the document was signed
    QString documentoEmitente;        // issuer's CNPJ (root compared) or CPF (whole number compared)
    QList<QByteArray> intermediarios; // DER certificates that may complete the chain, not trusted

    // False with a Portuguese reason in `msgErro`.
    bool Verificar(const QByteArray& certificadoDer, QString& msgErro) const;
};

// Where a received document's signed element stands and which of its fields say when, by whom and for
// which key it was made. Paths are local names from the root ("cteProc/CTe/infCte") or from the
// signed element ("ide/dhEmi"), each step the first child of that name, as the readers take them.
struct TLeiauteRecebido {
    QString caminho;
    QStringList datas; // the first present gives the instant (its offset kept)
    QString emitente;  // the element holding the issuer's CNPJ or CPF; empty: the signed element
    QString chave;     // the field naming the document's key; empty: the digits of the element's Id
    QString tipo = {}; // the field naming an event's type (tpEvento); empty: none
};

// What the signed element itself says, read only once its signature verified.
struct TAssinadoRecebido {
    QString chave;
    QDateTime instante;
    QString emitente;
    QString tipo = {};
};

// Integrity and signer of a document from outside, every fact taken from the signed element and not
// from what a reader made of the text: the element at the layout's path is the one signed, the
// signature verifies with the layout's one certificate, which chains to the trust store, belongs to the
// issuer and was valid at the element's instant (compared as instants, offsets included). False with
// the reason in `msgErro`; `assinado` holds the signed element's facts when true.
// The check runs on OpenSSL and libxml2 with `arquivoCA` beside the system store (empty: the
// installation's).
bool ConferirRecebido(const QByteArray& xml, const TLeiauteRecebido& leiaute, const QString& arquivoCA,
                      TAssinadoRecebido& assinado, QString& msgErro);
// The same check of a document already parsed (a part of an answer, copied alone into a document of its
// own): the tree is read and verified as it stands, never written back to text.
bool ConferirRecebido(_xmlDoc* doc, const TLeiauteRecebido& leiaute, const QString& arquivoCA,
                      TAssinadoRecebido& assinado, QString& msgErro);
// What the signed element says, read without checking its signature: for a document the user chose to
// take unconfirmed, whose rules (the author of an event) still apply to what it says. False when the
// text holds no such element.
bool LerRecebido(const QByteArray& xml, const TLeiauteRecebido& leiaute, TAssinadoRecebido& lido);
bool LerRecebido(_xmlDoc* doc, const TLeiauteRecebido& leiaute, TAssinadoRecebido& lido);
