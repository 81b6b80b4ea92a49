#pragma once
// Whether a signer's certificate can be trusted for a document received from outside: its chain
// to the trust store, its validity when the document was signed, and its holder.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

struct TDFeConfianca {
    QString arquivoCA;                // extra trusted CAs (PEM) beside the system store; may be empty
    QDateTime dataAssinatura;         // when the document was signed
    QString documentoEmitente;        // issuer's CNPJ (root compared) or CPF (whole number compared)
    QList<QByteArray> intermediarios; // DER certificates that may complete the chain, not trusted

    // False with a Portuguese reason in `msgErro`.
    bool Verificar(const QByteArray& certificadoDer, QString& msgErro) const;
};
