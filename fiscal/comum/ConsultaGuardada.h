#pragma once
// What a consultation may change in a row every family keeps (NF, CTE, CTEOS, MDF).
#include "dfe/mensagens/McDFeDocumentoLote.h"

#include <QString>

namespace fiscal {

class TMotorFiscal;

// A consultation's answer (status, the act its situation stands on, reason) about the row `id` of
// `tabela`: true when it may go on to the protocol check and be stored; false, having told the operator,
// when the row holds a document the authority already answered for and the answer does not move it
// forward by its own act (TDFeCodigosStatus::ConsultaMudaGuardado: an event's status, 217, no answer, a
// cancellation without its event, a cancelled or closed row answered authorised). The row then stays as
// it was: status, protocol and XML. `documento` names the family with its article ("a NF-e", "o CT-e").
bool ConsultaMudaLinha(TMotorFiscal& motor, const QString& tabela, int id, const TDFeCodigosStatus& codigos,
                       int cStat, TDFeAtoSituacao ato, const QString& xMotivo, const QString& documento);

} // namespace fiscal
