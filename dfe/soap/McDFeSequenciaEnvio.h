#pragma once
// The send sequence of the families whose reception answers one document at once (CT-e, MDF-e): the
// reception runs, and the receipt is polled when the authority took the document for later (a receipt
// number with the "batch received" code). An answer that already carries the protocol is never polled,
// so an authorised document does not end in an error of a query it did not need. A family whose
// asynchronous batch is always followed by its receipt query (the CT-e) polls every asynchronous batch
// the authority accepted, even one answered without a receipt number: such an answer then ends in the
// query's error rather than in a send reported as done with no document's fate known.
//
// TEnvio needs Executar(), Msg, Recibo, cStat and Sincrono; TRetorno needs Executar(), Msg and Recibo.
#include "dfe/base/McDFe.h"

#include <functional>

enum class TConsultaDoLote { SoComRecibo, SempreAssincrono };

template <class TEnvio, class TRetorno>
bool EnviarEAcompanharRecibo(TMcDFe& owner, TEnvio& enviar, TRetorno& retorno, int codigoLoteRecebido,
                             const std::function<void()>& semConsulta = {},
                             TConsultaDoLote consulta = TConsultaDoLote::SoComRecibo) {
    // `semConsulta` runs whenever no polling follows (before a failed send is raised, too).
    if (!enviar.Executar()) {
        if (semConsulta)
            semConsulta();
        owner.LancarErro(enviar.Msg);
    }
    const bool loteRecebido = !enviar.Recibo.isEmpty() && enviar.cStat == codigoLoteRecebido;
    if (loteRecebido || (consulta == TConsultaDoLote::SempreAssincrono && !enviar.Sincrono)) {
        retorno.Recibo = enviar.Recibo;
        if (!retorno.Executar())
            owner.LancarErro(retorno.Msg);
        return true;
    }
    if (semConsulta)
        semConsulta();
    return true;
}
