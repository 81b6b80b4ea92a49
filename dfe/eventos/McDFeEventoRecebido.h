#pragma once
// An event that comes from outside (listed by a consultation, imported from a file, downloaded by NSU) is
// taken only whole, by one check every road runs: its signature verifies with a certificate the trust
// store knows and that belongs to its author (ConferirRecebido), it names the document it is taken for,
// and its author is the party its type allows (ConferirAutorEvento, through the family's hook).
#include "dfe/eventos/McDFeEventos.h"
#include "dfe/ssl/McDFeConfianca.h"

#include <QByteArray>
#include <QString>

class TMcDFe;
class TMcXmlNode;

namespace dfe::eventos {

// Who the event is taken for: the document's key, its recipient when the caller knows it, the extra
// trusted authorities (empty: the installation's) and the issuer the document the caller holds names
// (empty: none held, the key tells it where it can).
struct TDestinoEvento {
    QString chave;
    QString destinatario = {};
    QString arquivoCA = {};
    QString emitente = {};
};

// The issuer (emit's CNPJ or CPF) of a document the program holds (an NF-e, CT-e, CT-e OS or MDF-e, alone
// or processed, or an NF-e's summary from the distribution), for TDestinoEvento::emitente; empty when the
// text holds no such document.
QString EmitenteDoDocumento(const QByteArray& xml);

// Empty when the event (`doc`: its proc element or the event alone as the root) may be taken for
// `destino`; else why not, for the user. `assinado` receives what its signed element says.
QString ConferirEventoRecebido(_xmlDoc* doc, const TFamiliaEvento& familia, const TDestinoEvento& destino,
                               TAssinadoRecebido& assinado);
// The same of a text (a file, a download), parsed once.
QString ConferirEventoRecebido(const QByteArray& xml, const TFamiliaEvento& familia,
                               const TDestinoEvento& destino, TAssinadoRecebido& assinado);
// The same of an event an answer lists, on the tree the answer was read from: the element copied alone
// with the namespaces it inherited, a signature the authority rewrote under a prefix put back in the
// default namespace it was signed in.
QString ConferirEventoListado(const TMcXmlNode& listado, const TFamiliaEvento& familia,
                              const TDestinoEvento& destino);
// Whether an event a user brings in may be stored: it must pass its own schemas (EventoForaDoLeiaute,
// with the family's component `owner`) and its halves must agree; a signature that cannot be confirmed
// is put to the user, who may take it as a purchase's; the document it names and its author's party are
// not, since they are read from what the event says. A refusal is told. True when it may be stored.
bool ConferirOuPerguntarEvento(TMcDFe& owner, const QByteArray& xml, const TFamiliaEvento& familia,
                               const TDestinoEvento& destino);
// The author's party of a text whose signature was not confirmed, as the text says it (for a caller that
// let the user keep it); empty when it may be taken.
QString ConferirAutorLido(const QByteArray& xml, const TFamiliaEvento& familia,
                          const TDestinoEvento& destino);
// The same of a tree already parsed.
QString ConferirAutorLido(_xmlDoc* doc, const TFamiliaEvento& familia, const TDestinoEvento& destino);

} // namespace dfe::eventos
