#pragma once
// What is read from an authority and what is stored from it against the carried schemas: an answer is
// read, and a processed document built from one is stored, only when it passes its layout's schema in
// the component's schema folder (each schema parsed once and kept by the security facade).
#include "dfe/xml/McXmlLimites.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TMcDFe;
class TMcXmlDocument;

// Why an answer document is not as its layout writes it: its root names the schema of `owner`'s folder
// (`<root>_v<versao>.xsd`, the newest not above that version) and the document must pass it, so a value
// with blanks around it, an element out of its place or its namespace, or one repeated where the layout
// has one, is refused before anything reads it. Empty when it passes, or when its root is one of
// `semLeiaute` ("*": any).
QString ForaDoLeiaute(TMcDFe& owner, const QByteArray& resposta, const QStringList& semLeiaute = {},
                      TTipoXmlExterno tipo = TTipoXmlExterno::RespostaServico);
// The events an answer lists (a consultation's): the element that holds each under the root ("procEventoNFe",
// "procEventoCTe"), and whether the answer's schema types it (the NF-e's) or holds it as one element where
// the authority writes the event and its answer (the CT-e's, the MDF-e's), so that it is checked against
// its own processed-event schema.
struct TEventosListados {
    QString nome;
    bool noLeiauteDaResposta = false;
};

// A listed event set apart from its answer: its element in the answer's tree and why it is not as its
// layouts write it. Whoever reads the answer knows whether the event decides anything, and judges it.
struct TEventoForaDoLeiaute {
    const void* no = nullptr;
    QString motivo;
};
using TEventosForaDoLeiaute = std::vector<TEventoForaDoLeiaute>;

// The same check on the parsed answer itself: the tree the services then read is the tree checked.
// `eventos` names the events the answer lists: each is checked on its own (alone against its own
// processed-event schema at its `versao`, or in a copy of the answer that holds it alone), and the answer
// without them. With `aparte` given, a listed event that fails is put there with why and costs the answer
// nothing; without it, the first that fails refuses the answer. Whatever else fails (the answer's own
// layout, an Id repeated across it) refuses it. `pasta`, when given, is the folder the answer's schema is
// taken from instead of the component's (`<root>_v<versao>.xsd` there, that version only): an answer in
// another family's layout (the register lookup's, the NF-e's whichever family asks).
QString ForaDoLeiaute(TMcDFe& owner, const TMcXmlDocument& resposta, const QStringList& semLeiaute,
                      const TEventosListados& eventos = {}, const QString& pasta = {},
                      TEventosForaDoLeiaute* aparte = nullptr);

// Why the detail of an event the document holds is not as its type's own schema writes it (the
// processed-event and consultation schemas hold detEvento's content as any element, unread): every
// detEvento of the tree whose type has a detail schema in `owner`'s family (EsquemaDoDetalheEvento), alone
// in a document of its own with the namespaces it inherited, against that schema at the detail's version
// (versaoEvento, else versao; the newest not above it). A type whose detail schema the folder does not
// carry, and a detail of a layout the family does not carry (CarregaLeiaute), are left as the event's
// schema holds them. Empty when every detail passes.
QString DetalhesForaDoLeiaute(TMcDFe& owner, const TMcXmlDocument& documento);
// The same on an answer whose listed events (`eventos`, the element under the root) are judged apart: a
// detail inside one of them that fails puts that event in `aparte` (unless it is there already, and then it
// is not read again); any other that fails refuses the answer.
QString DetalhesForaDoLeiaute(TMcDFe& owner, const TMcXmlDocument& resposta, const QString& eventos,
                              TEventosForaDoLeiaute& aparte);

// Why an event from outside (processed, or alone: a file, a download) is not as its layouts write it: the
// schema its root names (ProcessadoForaDoLeiaute), then its detail by its type's own schema
// (DetalhesForaDoLeiaute), on the one tree the event is then read from. Empty when it passes.
QString EventoForaDoLeiaute(TMcDFe& owner, const TMcXmlDocument& evento);
// The same of a text, parsed once under the document's size cap.
QString EventoForaDoLeiaute(TMcDFe& owner, const QByteArray& evento);

// Why an event request about to be sent (`pedido`, the signed text, at the service version `versao`) is
// not as its layouts write it. The text is parsed once and that tree is checked: against the envelope's
// schema file `arquivoEnvelope`, then every event's detail against its own type's schema (as
// DetalhesForaDoLeiaute, a batch's events each by its type and key) at exactly that version. Unlike an
// answer's, an event whose type the family names no detail schema for, or whose schema the folder does
// not carry at that version, is refused. `parte` says what failed, for the family's text; `motivo` why.
struct TPedidoForaDoLeiaute {
    enum class TParte { Nenhuma, Envelope, SemEsquema, Detalhe };
    TParte parte = TParte::Nenhuma;
    QString motivo;
};
TPedidoForaDoLeiaute PedidoDeEventoForaDoLeiaute(TMcDFe& owner, const QByteArray& pedido,
                                                 const QString& arquivoEnvelope, double versao);

// Why a processed document (a document with its protocol, a processed event, a processed voiding) is not
// as its layout writes it: the schema is named after what it holds, `proc<document>` for a document with
// its protocol (nfeProc around NFe: procNFe; cteOSProc around CTeOS: procCTeOS), the root's own name
// otherwise (procEventoNFe, ProcInutNFe). A root no schema of the folder names is refused too; only a
// layout version the family does not carry (CarregaLeiaute) goes unchecked.
QString ProcessadoForaDoLeiaute(TMcDFe& owner, const QString& processado);
// The same check on a document already parsed (a downloaded item): the tree it is read from is the tree
// checked, never written out and parsed again.
QString ProcessadoForaDoLeiaute(TMcDFe& owner, const TMcXmlDocument& processado);

// The one step every reception, consultation, event and voiding passes before it stores what it built
// from an answer: a processed document that fails its schema raises EMcDFeException telling the user why,
// so no row, file or field takes it.
void ConferirProcessado(TMcDFe& owner, const QString& processado);

// The same check for a processed document built on the send path, whose document part comes from the
// text that was validated whole and then sent (`documentoValidado`, the document element, with the
// declaration and the blanks around it that the signed text may have): the wrapper's opening and closing
// tags are the program's constant text; the document part must be those very bytes; the authority's
// protocol is validated as the bytes inserted, inside the wrapper that declares its namespace, against
// its own type in the processed document's schema (ValidarParte). The cost follows the protocol's size,
// not the document's. Empty when it passes.
QString ProcessadoDoEnvioForaDoLeiaute(TMcDFe& owner, const QString& processado,
                                       const QString& documentoValidado);
void ConferirProcessadoDoEnvio(TMcDFe& owner, const QString& processado, const QString& documentoValidado);

// Why a document about to be sent is not as its layouts write it.
struct TDocumentoForaDoLeiaute {
    enum class TParte { Nenhuma, Modal, Documento };
    TParte parte = TParte::Nenhuma;
    QString motivo;
};
// `documento` (the document element's text, the very text kept and sent) is parsed once. When
// `arquivoDoModal` is given, the document's infModal must hold exactly one element, which is validated
// alone (copied into a document of its own with the namespaces it inherited) against the file
// `arquivoDoModal` names for that element's local name (empty: no schema for it); then the whole tree
// against `arquivo`.
TDocumentoForaDoLeiaute DocumentoForaDoLeiaute(TMcDFe& owner, const QString& documento,
                                               const QString& arquivo,
                                               const std::function<QString(const QString&)>& arquivoDoModal);
