#pragma once
// Whether an authorisation answered for the document that was sent: the one check every issuing engine
// runs before it stores an authorised status (NF-e, NFC-e and the transport documents alike).
#include <QString>

namespace fiscal {

// What the program sent (or holds): its access key (44 digits, with or without the "NFe" prefix), its
// environment (1 production, 2 homologation; 0 when not known) and the DigestValue of its signature
// (empty when no signed document is held, as for a note known only by its key).
struct TDocumentoEnviado {
    QString chave;
    int tpAmb = 0;
    QString digest;
};

// What the authority's protocol names.
struct TProtocoloRecebido {
    QString chave;
    int tpAmb = 0;
    QString digVal;
};

// Empty when the protocol belongs to the document; otherwise why it does not, in words for the user.
QString ConferirProtocolo(const TDocumentoEnviado& documento, const TProtocoloRecebido& protocolo);

// True for the statuses that authorise a document (100, and 150 out of time).
bool StatusAutorizado(int cStat);

} // namespace fiscal
