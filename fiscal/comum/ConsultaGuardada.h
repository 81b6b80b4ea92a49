#pragma once
// What a consultation may change in a row every family keeps (NF, CTE, CTEOS, MDF), and what the row's
// status says to the prints of its stored document.
#include "dfe/mensagens/McDFeDocumentoLote.h"

#include <QString>

namespace fiscal {

class TMotorFiscal;

// What a consultation's answer stands on: the act of its situation, and the status and reason of the
// document's own protocol it carries (0 and empty when none).
struct TAtoConsultado {
    TDFeAtoSituacao ato = TDFeAtoSituacao::Nenhum;
    int cStatProtocolo = 0;
    QString xMotivoProtocolo;
};

// A consultation's answer (status `cStat`, reason `xMotivo`, standing on `consultado`) about the row `id`
// of `tabela`: true when it may go on to the protocol check and be stored; false when the row holds a
// document the authority already answered for and the answer does not move it forward by its own act
// (TDFeCodigosStatus::ConsultaMudaGuardado: an event's status, 217, no answer, a cancellation without its
// event, a cancelled or closed row answered authorised). The row then stays as it was: status, protocol
// and XML; the operator is told, unless the answer only confirms the situation the row holds. A pending
// row answered cancelled or closed with only the document's own protocol takes that protocol's
// authorisation (`cStat` and `xMotivo` become the protocol's; the operator is told). `documento` names
// the family with its article ("a NF-e", "o CT-e").
// The status the row `id` of `tabela` holds (0 when there is no such row).
int SituacaoGuardada(TMotorFiscal& motor, const QString& tabela, int id);

// Whether the row `id` of `tabela` holds a cancelled document (SituacaoDaLinha's Cancelada, what the mail
// and the package ask before they send a document).
bool LinhaCancelada(TMotorFiscal& motor, const QString& tabela, int id, const TDFeCodigosStatus& codigos);

bool ConsultaMudaLinha(TMotorFiscal& motor, const QString& tabela, int id, const TDFeCodigosStatus& codigos,
                       int& cStat, QString& xMotivo, const TAtoConsultado& consultado,
                       const QString& documento);

} // namespace fiscal
