#pragma once
// The numeric code of an access key, shared by every document family.
#include <QString>

namespace fiscal {

// A fresh numeric code for a document number, drawn from a cryptographic source: a code computed from
// the number would let anyone who knows the issuer's CNPJ, the month and a number find the key of any of
// its documents. Codes of repeated or running digits, and the number itself, are never drawn.
int CodigoNumerico(int numero);

// The code of a document that already has a key: its first build's code, so every later build (resend,
// consultation, reprint) gives the same key; a fresh code when the stored key is not this document's.
int CodigoNumericoDoDocumento(const QString& chaveGuardada, int modelo, int serie, int numero);

} // namespace fiscal
