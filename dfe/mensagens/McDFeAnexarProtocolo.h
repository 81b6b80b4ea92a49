#pragma once
// Attaching an authority's protocol to the document it names: the same step for the reception, the
// receipt and the consultation of every family, each giving only how its document takes the protocol.
#include "dfe/McDFeException.h"
#include "dfe/mensagens/McDFeDocumentoLote.h"
#include "dfe/mensagens/McDFeRetornos.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TMcDFe;

// What a family does with a protocol its document may take.
struct TDFePassosAnexo {
    // The processed document (the document with the protocol); empty when it could not be built.
    // Unset for an answer that makes none.
    std::function<QString()> montarProcessado;
    // What else of the protocol goes into the family's document and, when one was built, the processed
    // text.
    std::function<void(const QString& processado)> gravar;
    // The files, as the family's settings say (unset: none).
    std::function<void()> salvar;
    // The component whose schema folder the processed document must pass (ConferirProcessado) before
    // anything takes it; required with montarProcessado.
    TMcDFe* componente = nullptr;
    // The document element as it was validated whole and sent, when the processed document is built
    // around it (the send just made): then only the protocol is validated and the document part is
    // compared byte for byte (ConferirProcessadoDoEnvio). Empty: the whole is validated.
    QString documentoValidado = {};
};

// Checks the protocol against the document (ConferirProtocolo) and only then takes it: a refusal, a
// processed document that could not be built or that fails its schema, raises EMcDFeException with the
// reason before anything of the document changes.
void AnexarProtocolo(const TDFeDocumentoConferido& documento, const TDFeProtocoloConferido& protocolo,
                     const TDFeCodigosStatus& codigos, TDFeDigest digest, const TDFePassosAnexo& passos);
void AnexarProtocolo(const IDFeDocumentoLote& documento, const TDFeProtocoloConferido& protocolo,
                     const TDFeCodigosStatus& codigos, TDFeDigest digest, const TDFePassosAnexo& passos);

namespace dfe {

// Every field of a whole protocol into a family's proc, whose key field is `chave` (chNFe, chCTe, chDFe).
template <class Proc, class Chave> void CopiarProtocolo(const TCamposProtocolo& p, Proc& proc, Chave chave) {
    proc.tpAmb = p.tpAmb;
    proc.verAplic = p.verAplic;
    proc.*chave = p.chDFe;
    proc.dhRecbto = p.dhRecbto;
    proc.dhRecbtoOffset = p.dhRecbtoOffset;
    proc.nProt = p.nProt;
    proc.digVal = p.digVal;
    proc.cStat = p.cStat;
    proc.xMotivo = p.xMotivo;
    proc.cMsg = p.cMsg;
    proc.xMsg = p.xMsg;
}

} // namespace dfe

// The attaching step with the protocol whole (every field as the family's reader took it from the
// checked answer, the receipt moment with its offset): checked as above, then copied into the document's
// `proc` (every field, once, here), then the family's own steps. A moment kept without its offset is read
// in the machine's zone by whoever prints it.
template <class Proc, class Chave>
void AnexarProtocolo(const IDFeDocumentoLote& documento, const dfe::TCamposProtocolo& p, Proc& proc,
                     Chave chave, const TDFeCodigosStatus& codigos, TDFeDigest digest,
                     const TDFePassosAnexo& passos) {
    TDFePassosAnexo comProtocolo = passos;
    comProtocolo.gravar = [&](const QString& processado) {
        dfe::CopiarProtocolo(p, proc, chave);
        if (passos.gravar)
            passos.gravar(processado);
    };
    AnexarProtocolo(documento, TDFeProtocoloConferido{p.chDFe, p.tpAmb, p.digVal, p.cStat}, codigos, digest,
                    comProtocolo);
}

namespace dfe {

template <class T> const T& ItemDoLote(const T& item) {
    return item;
}
template <class T> const T& ItemDoLote(const std::unique_ptr<T>& item) {
    return *item;
}

} // namespace dfe

// The loop the reception and the receipt of every family run over a batch answer: each protocol taken
// by the batch's document of its key. `chave` gives a protocol's key, `documento` the batch's document
// of a key (null: none), `anexar` attaches the protocol to it (AnexarProtocolo with the family's steps).
// A key no document of the batch has ("Protocolo da chave "<key>" não pertence a <nenhumDocumento> do
// lote.") and a protocol its document refuses are gathered in order while the others are taken; the
// refusals come back for the family to raise with its own exception.
template <class Protocolos, class Chave, class Documento, class Anexar>
QStringList AnexarProtocolosDoLote(const Protocolos& protocolos, Chave chave, Documento documento,
                                   Anexar anexar, const QString& nenhumDocumento) {
    QStringList recusas;
    for (const auto& item : protocolos) {
        const auto& protocolo = dfe::ItemDoLote(item);
        const QString chaveDoProtocolo = chave(protocolo);
        auto* doc = documento(chaveDoProtocolo);
        if (!doc) {
            recusas << QStringLiteral("Protocolo da chave \"") + chaveDoProtocolo +
                           QStringLiteral("\" não pertence a ") + nenhumDocumento +
                           QStringLiteral(" do lote.");
            continue;
        }
        try {
            anexar(*doc, protocolo);
        } catch (const EMcDFeException& e) {
            recusas << e.Message();
        }
    }
    return recusas;
}
