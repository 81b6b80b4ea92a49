#pragma once
// The NF-e's side of the event step (fiscal/comum/EventoDocumento.h): the answer of an event batch as the
// step reads it, and the step's fields the NF-e fills alike for every event it sends.
#include "fiscal/comum/EventoDocumento.h"
#include "nfe/services/McNFe.h"
#include "nfe/services/McNFeWebServices.h"
#include "nfe/services/eventos/McNFeServicosEventos.h"
#include "platform/core/DateTime.h"
#include "platform/core/Relogio.h"

namespace fiscal {

inline TDateTime agora() {
    return QDateTimeToDateTime(Relogio::atual().agora());
}

// Every answer of the batch, each with the processed event the component built for it.
inline TRetornoEnvio RetornoEventoNFe(nfe::TMcNFe& mc) {
    const nfe::TRetEventoNFe& retorno = *mc.WebServices().EnvEvento->EventoRetorno;
    TRetornoEnvio r;
    r.xMotivo = retorno.xMotivo;
    for (const auto& item : retorno.retEvento) {
        const nfe::TRetInfEvento& i = item->RetInfEvento;
        r.itens.push_back(
            {i.chNFe, i.tpEvento, i.nSeqEvento, i.tpAmb, i.cStat, i.xMotivo, i.nProt, i.dhRegEvento, i.XML});
    }
    return r;
}

// The step of one event of the NF-e: its names, the event as sent in the component's environment, and a
// send of the component's batch numbered `lote`.
inline TPassoEvento PassoEventoNFe(nfe::TMcNFe& mc, const QString& nome, const QString& chave,
                                   TMcTipoEvento tipo, int sequencia, int64_t lote) {
    TPassoEvento passo;
    passo.nome = nome;
    passo.familia = nfe::FamiliaEvento();
    passo.evento = {chave, tipo, sequencia > 0 ? sequencia : 1, mc.Configuracoes().WebServices().Ambiente()};
    passo.respostaDoEventoNoLugarDoLote = mc.Configuracoes().WebServices().Visualizar();
    passo.enviar = [&mc, lote] {
        mc.EnviarEvento(lote);
        return RetornoEventoNFe(mc);
    };
    return passo;
}

} // namespace fiscal
