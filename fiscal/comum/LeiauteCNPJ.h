#pragma once
// Which documents the carried layouts let an issuer whose CNPJ has letters issue. The CT-e and CT-e OS
// 4.00 layouts take such a CNPJ; the NF-e/NFC-e 4.00 layouts carried (a CNPJ of 14 digits) and the MDF-e
// 3.00 document layout (an Id of 44 digits) do not yet, and the NF-e/NFC-e take none in any party's CNPJ
// either. Such a document is refused before it is numbered, stored or signed, with what the operator can
// act on instead of a schema's own text.
#include <QString>

namespace fiscal {

// Empty when a document of the model (55, 65, 57, 67, 58) can be issued by the CNPJ; otherwise the
// message naming the document that cannot yet be issued for it.
QString EmissaoRecusadaPeloLeiaute(int modelo, const QString& cnpjEmitente);
// Empty when a party of a document of the model may have the CNPJ; otherwise the message naming the party
// (with its article: "o destinatário") and its CNPJ.
QString ParteRecusadaPeloLeiaute(int modelo, const QString& parte, const QString& cnpj);
// Why a note of the model cannot be numbered for the issuer and recipient (the issuer first); empty when
// it can. Every way of numbering a note asks it before it takes the number.
QString NotaRecusadaPeloLeiaute(int modelo, const QString& cnpjEmitente, const QString& cnpjDestinatario);
// What the issuer's settings say when the CNPJ stored has letters: the documents that cannot yet be
// issued for it; empty for an all-digit CNPJ or a CPF.
QString AvisoLeiautesDoEmitente(const QString& cnpjEmitente);

} // namespace fiscal
