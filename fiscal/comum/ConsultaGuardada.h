#pragma once
// What a consultation may change in a row every family keeps (NF, CTE, CTEOS, MDF).
#include "dfe/mensagens/McDFeDocumentoLote.h"

#include <QString>

namespace fiscal {

class TMotorFiscal;

// A consultation's answer as the row would keep it: its status and reason, the act its situation stands
// on, and the status and reason of the document's own protocol it carries (0 and empty when none).
struct TConsultaLinha {
    int cStat = 0;
    TDFeAtoSituacao ato = TDFeAtoSituacao::Nenhum;
    QString xMotivo;
    int cStatProtocolo = 0;
    QString xMotivoProtocolo;
};

// A consultation's answer `r` about the row `id` of `tabela`: true when it may go on to the protocol check
// and be stored; false when the row holds a document the authority already answered for and the answer
// does not move it forward by its own act (TDFeCodigosStatus::ConsultaMudaGuardado: an event's status,
// 217, no answer, a cancellation without its event, a cancelled or closed row answered authorised). The
// row then stays as it was: status, protocol and XML; the operator is told, unless the answer only
// confirms the situation the row holds. A pending row answered cancelled or closed with only the
// document's own protocol takes that protocol's authorisation (`r` is changed to it; the operator told).
// `documento` names the family with its article ("a NF-e", "o CT-e").
bool ConsultaMudaLinha(TMotorFiscal& motor, const QString& tabela, int id, const TDFeCodigosStatus& codigos,
                       TConsultaLinha& r, const QString& documento);

} // namespace fiscal
