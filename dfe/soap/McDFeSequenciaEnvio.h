#pragma once
// The send sequence of the families whose reception answers one document at once (CT-e, MDF-e): the
// reception runs, and the receipt is polled only when the authority took the document for later (a
// receipt number with the "batch received" code). An answer that already carries the protocol is never
// polled, so an authorised document does not end in an error of a query it did not need.
//
// TEnvio needs Executar(), Msg, Recibo and cStat; TRetorno needs Executar(), Msg and Recibo.
#include "dfe/base/McDFe.h"

#include <functional>

template <class TEnvio, class TRetorno>
bool EnviarEAcompanharRecibo(TMcDFe& owner, TEnvio& enviar, TRetorno& retorno, int codigoLoteRecebido,
                             const std::function<void()>& semConsulta = {}) {
    // `semConsulta` runs whenever no polling follows (before a failed send is raised, too).
    if (!enviar.Executar()) {
        if (semConsulta)
            semConsulta();
        owner.LancarErro(enviar.Msg);
    }
    if (!enviar.Recibo.isEmpty() && enviar.cStat == codigoLoteRecebido) {
        retorno.Recibo = enviar.Recibo;
        if (!retorno.Executar())
            owner.LancarErro(retorno.Msg);
        return true;
    }
    if (semConsulta)
        semConsulta();
    return true;
}
