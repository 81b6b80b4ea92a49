#pragma once
// The one event step of every document family (NF-e, NFC-e, CT-e, CT-e OS, MDF-e): the event is sent,
// each answer item checked with the framework's rule (dfe::eventos::ConferirRespostaEvento), and only an
// event the authority registered for this document, with its processed event, is stored: the event's row
// and the document's status in one commit. Anything else stores nothing and the user is told why.
#include "dfe/eventos/McDFeEventoConferido.h"
#include "dfe/mensagens/McDFeDocumentoLote.h"

#include <QString>

#include <functional>
#include <vector>

namespace fiscal {

class TMotorFiscal;
class TOperacaoFiscal;

// What the authority gave back for a send.
struct TRetornoEnvio {
    std::vector<dfe::eventos::TRespostaConferida> itens;
    // The answer's own status text, told when no item is this event's.
    QString xMotivo;
};

struct TPassoEvento {
    // "o cancelamento", "a carta de correção" ...: named in what the user is told.
    QString nome;
    // The family's names and registering codes.
    dfe::eventos::TFamiliaEvento familia;
    // This document's key, the event's type and sequence, the environment it is sent in.
    dfe::eventos::TEventoEnviado evento;

    // Sends the event; what came back. A send that fails raises, and nothing is stored.
    std::function<TRetornoEnvio()> enviar;
    // The registered event stored: its row and, where the event does that, the document's status, inside
    // the step's commit.
    std::function<void(TOperacaoFiscal&, const dfe::eventos::TRespostaConferida&)> gravar;
    // Optional: the authority's refusal of this very event kept (a letter keeps its code and reason to be
    // sent again), inside the step's commit. Unset: a refusal stores nothing.
    std::function<void(TOperacaoFiscal&, const dfe::eventos::TRespostaConferida&)> gravarRecusa;
    // Optional: what follows a stored event (the event report).
    std::function<void()> imprimir;
    // Set where the component would show, in its answer box (its Visualizar, on in homologation), the
    // batch's answer instead of the event's (the NF-e's "128 Lote de Evento Processado"): the send runs with
    // the boxes off and the registered event's own code and reason are shown. Unset where the component's
    // box is the event's own answer (CT-e, MDF-e).
    bool respostaDoEventoNoLugarDoLote = false;
    // The text of a database error of the commit ("Erro ao salvar evento de cancelamento!\r"); empty when
    // the family's store names its own.
    QString erroGravar;
};

// The document's own cancellation, registered (checked by the step): the act that cancels it. Its row
// `id` of `tabela` takes the cancelled status the event gives (TDFeCodigosStatus::CanceladoPeloEvento),
// the event's reason and the event's protocol, inside the step's commit; the consultation that follows
// only confirms it. Gives the status written.
int GravarCancelamento(TOperacaoFiscal& op, const QString& tabela, int id, const TDFeCodigosStatus& codigos,
                       const dfe::eventos::TRespostaConferida& r);
// The same for a closing (the MDF-e's): the closed situation (TDFeCodigosStatus::EncerradoPeloEvento, 132)
// with the closing's reason and protocol, the row a consultation listing the closing gives.
int GravarEncerramento(TOperacaoFiscal& op, const QString& tabela, int id, const TDFeCodigosStatus& codigos,
                       const dfe::eventos::TRespostaConferida& r);

// Runs the step; true when the event was registered for this document and stored.
bool RegistrarEvento(TMotorFiscal& motor, const TPassoEvento& passo);

// "Ocorreu o seguinte erro ao enviar <nome>:" with the answer's code and reason.
QString ErroEvento(const QString& nome, int cStat, const QString& xMotivo);

} // namespace fiscal
