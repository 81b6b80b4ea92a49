#pragma once
// What the engine reads of an event batch's answer, shared by the events it sends.
#include "nfe/services/McNFe.h"
#include "nfe/services/McNFeWebServices.h"
#include "nfe/services/eventos/McNFeServicosEventos.h"
#include "platform/core/DateTime.h"
#include "platform/core/Relogio.h"

namespace fiscal {

inline TDateTime agora() {
    return QDateTimeToDateTime(Relogio::atual().agora());
}

// The authority's answer to the first event of the batch (empty when it sent none).
inline const nfe::TRetInfEvento& primeiroRetorno(nfe::TMcNFe& mc) {
    static const nfe::TRetInfEvento vazio;
    const auto& lista = mc.WebServices().EnvEvento->EventoRetorno->retEvento;
    return lista.Count() > 0 ? lista.Items(0)->RetInfEvento : vazio;
}

// "Ocorreu o seguinte erro ao enviar <evento>:" with the answer's code and reason.
inline QString erroEvento(const QString& evento, const nfe::TRetInfEvento& r) {
    return QStringLiteral("Ocorreu o seguinte erro ao enviar %1:\rCódigo: %2\rMotivo: %3")
        .arg(evento)
        .arg(r.cStat)
        .arg(r.xMotivo);
}

} // namespace fiscal
