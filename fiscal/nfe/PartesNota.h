#pragma once
// Every party of an NF-e or NFC-e gathered for the one layout check (fiscal/comum/LeiauteCNPJ.h), from
// wherever a way of numbering or signing a note finds them: the built note, a stored note, a client, the
// file a purchase import clones.
#include "fiscal/comum/LeiauteCNPJ.h"

namespace nfe {
class TNFe;
}

namespace fiscal {

// The parties of a built note, the technician as the note names it.
TPartesNota PartesDaNFe(const nfe::TNFe& nfe);
// The parties of the stored note as its build reads them: the client and the carrier; for an NF-e also
// the pickup and delivery places, the intermediary (when the note declares one) and the producer notes.
TPartesNota PartesDaNotaGuardada(int idNF);
// The client's CNPJ, as the recipient of a note (empty without a client).
QString CNPJDoCliente(int idCliente);
// Why the client cannot be the recipient of a note of the model; empty when it can. The client alone:
// asked where a client is chosen for a note that already exists.
QString ClienteRecusadoPeloLeiaute(int modelo, int idCliente);
// Why the file cannot be cloned as a new NF-e of the shop (purchase import): the clone is addressed to
// the file's issuer and carries its places, carrier, intermediary and producer notes, not its recipient,
// its authorised parties nor its technician; the shop is the issuer. An empty file checks the shop and the
// technician alone. Empty when it can.
QString CloneDoArquivoRecusado(const nfe::TNFe& arquivo);

} // namespace fiscal
