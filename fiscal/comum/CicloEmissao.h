#pragma once
// The one issuing cycle of every document family (NF-e, NFC-e, CT-e, CT-e OS, MDF-e). A document that may
// have reached the authority (the row holds it signed, with its key) is consulted before anything is
// sent again; a document already handed out is sent unchanged; only a document the authority does not
// hold is built again. Each answer is stored in one commit. A duplicate (204, 539) is settled by a
// consultation at once: the authority's protocol is stored when it is the document's own (the family's
// store checks key and digest), else the refusal as it came. A build never throws away the signed
// document it replaces while the authority may hold it: the row keeps it aside (XML_SUBSTITUIDO), and a
// duplicate, or an authorisation that is not the row's document's, that turns out to be a document kept
// aside stores it whole in the row.
#include "dfe/mensagens/McDFeDocumentoLote.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace fiscal {

class TMotorFiscal;
class TOperacaoFiscal;

// How each engine's SalvarRetorno numbers what it stores.
enum TModoRetorno : int { Montado = 0, Enviado = 1, Consultado = 2, EmContingencia = 3 };

// The document a store put in the row, as the family's component holds it: its text as stored (signed, with
// its protocol once authorised) and whether the component's model reads as that text (read from it, or
// written into it with no text changed by the writer). An empty text when the store put none.
struct TDocumentoGuardado {
    QByteArray texto;
    bool modeloDoTexto = false;
};

struct TCicloEmissao {
    // ---- the family's table, model and printer ----
    // The row's signed document loaded into the component; true when one with a valid key is held.
    std::function<bool()> carregarGuardado;
    // The loaded document was signed for another environment than the one the component is configured
    // for (DeOutroAmbiente): it is not consulted nor sent, but kept aside and built again. May be empty.
    std::function<bool()> deOutroAmbiente;
    // A fresh document built and signed into the component, inside the operation that stores it (the hook
    // may conclude it itself when a failure must keep what the build wrote).
    std::function<void(TOperacaoFiscal&)> gerar;
    // The loaded document's key consulted (nothing stored); the status answered, 0 when nothing answered.
    // The cycle runs it with the services' answer boxes off: its answer decides what is sent.
    std::function<int()> consultar;
    // The loaded document sent (nothing stored); the status of its answer, 0 when nothing answered.
    std::function<int()> enviar;
    // The answer of a mode stored into the row, inside the cycle's commit; the status stored.
    std::function<int(int modo)> salvar;
    // The document the last store put in the row, as the component (or the one that stands for it) holds it.
    std::function<TDocumentoGuardado()> documentoGuardado;
    // The authorised (or contingency) document printed once its store is committed: the document as signed
    // and stored (with its protocol once authorised), never a model whose texts the writer changed (accents,
    // blanks, line breaks), so it prints as "Imprimir" from the list does. `doComponente`: the component's
    // own model reads as `texto` and is printed as it stands; otherwise `texto` is read into a component of
    // its own. The cycle calls it only when the row, inside the store's transaction, holds `texto`; a row
    // that does not is told and nothing is printed. May be empty.
    std::function<void(const QByteArray& texto, bool doComponente)> imprimir;
    // The consultation that must come before sending a document already built got no answer (the failure
    // is what was stored) or was refused (nothing stored), so nothing was sent: the family tells the
    // operator. May be empty.
    std::function<void()> naoEnviado;
    // The family's status codes: which answers authorise its documents.
    TDFeCodigosStatus codigos;

    // ---- the row, and the documents kept aside ----
    // The family's table and the row: what is printed is confirmed in it; a build keeps the row's signed
    // document aside (GuardarSubstituido), inside the operation of the build that replaces it, and the
    // cycle consults the documents kept aside when one of them may be the one authorised. Without a table
    // nothing is kept aside, nor printed.
    QString tabela;
    int id = 0;
    // The kept documents' text split into one text per document (the family's collection reads them).
    std::function<QStringList(const QByteArray& guardados)> separarGuardados;
    // One kept document loaded into a component of its own and configured; false when it holds no
    // document with a valid key (it is skipped).
    std::function<bool(const QString& documento)> carregarGuardadoAParte;
    // That document consulted (nothing stored): true when the authority authorised it and its protocol,
    // attached, is that document's (key and digest). The cycle runs it with the answer boxes off.
    std::function<bool()> guardadoAParteAutorizado;
    // That authorised document stands for the component from now on: salvar(Consultado) stores it whole
    // and keeps the row's former document aside in its place.
    std::function<void()> adotarGuardadoAParte;
    // ---- this run ----
    // The stored document is already in someone's hands (issued in contingency and printed): it goes
    // unchanged, even when the authority cannot be asked first.
    bool inalteravel = false;
    // Contingency is on: a consultation left unanswered does not hold the build back.
    bool contingencia = false;
    // A document built in contingency is stored as such (mode 3) and printed, not sent.
    bool semEnvioEmContingencia = false;

    // Called inside each store's transaction, before the family's hook, with the mode; tests throw from it
    // to stand for the program stopped before that commit.
    static std::function<void(int modo)> AntesDeGuardar;
};

// Whether a consultation's answer refuses the consultation itself: neither the document's situation, nor
// "unknown" (217), nor no answer. It says nothing of the document and is never stored as its status.
bool ConsultaRecusada(const TDFeCodigosStatus& codigos, int cStat);
// The cause an operator reads for that refusal ("252 - Rejeição: …"); empty for any other answer.
QString CausaDaRecusa(const TDFeCodigosStatus& codigos, int cStat, const QString& xMotivo);

// Whether `documento`, loaded into the component `mc`, was signed for another environment than the one `mc`
// is configured for (the setting switched since it was built).
template <class Componente> bool DeOutroAmbiente(const IDFeDocumentoLote& documento, Componente& mc) {
    return documento.AmbienteDFe() != mc.Configuracoes().WebServices().Ambiente();
}

// Runs the cycle on the engine's data; the status stored at its end (0 when nothing was).
int EmitirDocumento(TMotorFiscal& motor, const TCicloEmissao& ciclo);

// What a family's row (NF, CTE, CTEOS, MDF) keeps of an answer.
struct TRetornoGuardado {
    QString chave;
    int cStat = 0;
    QString xMotivo;
    QString nProt;
};

// The row `id` of `tabela`: its key, status, reason (at most 255 characters) and protocol ("Erro ao
// salvar retorno!" on failure); and its document ("Erro ao salvar XML!").
void GravarRetorno(TMotorFiscal& motor, const QString& tabela, int id, const TRetornoGuardado& r);
void GravarXML(TMotorFiscal& motor, const QString& tabela, int id, const QByteArray& xml);

// The signed documents builds replaced, while the authority may still hold them: the row's document added
// to those kept aside in XML_SUBSTITUIDO (one after the other, without declarations); read back (empty
// when none); and set to `xml` when a kept one becomes the row's document.
void GuardarSubstituido(TMotorFiscal& motor, const QString& tabela, int id);
QByteArray LerSubstituido(TMotorFiscal& motor, const QString& tabela, int id);
void GravarSubstituido(TMotorFiscal& motor, const QString& tabela, int id, const QByteArray& xml);

// What the operator is told when the number is authorised under another key than the row's document's:
// with `guardado`, the document kept aside was authorised and now stands in the row; without, the
// program does not hold the authorised document and changed nothing. Either way the document of
// `chaveDaLinha`, printed or stored for that number, is not valid. `documento` names the family ("a
// NF-e", "o CT-e" ...).
QString AvisoAutorizadaComOutraChave(const QString& documento, const QString& chaveAutorizada,
                                     const QString& protocolo, const QString& chaveDaLinha, bool guardado);

} // namespace fiscal
