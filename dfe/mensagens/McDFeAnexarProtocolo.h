#pragma once
// Attaching an authority's protocol to the document it names: the same step for the reception, the
// receipt and the consultation of every family, each giving only how its document takes the protocol.
#include "dfe/mensagens/McDFeDocumentoLote.h"

#include <QString>

#include <functional>

// What a family does with a protocol its document may take.
struct TDFePassosAnexo {
    // The processed document (the document with the protocol); empty when it could not be built.
    // Unset for an answer that makes none.
    std::function<QString()> montarProcessado;
    // The protocol's fields into the family's document and, when one was built, the processed text.
    std::function<void(const QString& processado)> gravar;
    // The files, as the family's settings say (unset: none).
    std::function<void()> salvar;
};

// Checks the protocol against the document (ConferirProtocolo) and only then takes it: a refusal, or a
// processed document that could not be built, raises EMcDFeException with the reason before anything
// of the document changes.
void AnexarProtocolo(const TDFeDocumentoConferido& documento, const TDFeProtocoloConferido& protocolo,
                     const TDFeCodigosStatus& codigos, TDFeDigest digest, const TDFePassosAnexo& passos);
void AnexarProtocolo(const IDFeDocumentoLote& documento, const TDFeProtocoloConferido& protocolo,
                     const TDFeCodigosStatus& codigos, TDFeDigest digest, const TDFePassosAnexo& passos);
