#pragma once
// Whether an answer of the authority registered an event for the document that sent it, the one rule of
// every family: registered (135, 136 and the family's own codes), naming this document's key, this
// event type and sequence, in this environment, with its protocol, and a processed event built from it
// that says the same. Anything else changes no row.
#include "dfe/conversao/McDFeConversao.h"
#include "dfe/eventos/McDFeEventos.h"

#include <QString>

class TMcXmlNode;

#include <initializer_list>
#include <vector>

namespace dfe::eventos {

// The event as the document sent it.
struct TEventoEnviado {
    QString chave;
    TMcTipoEvento tpEvento = TMcTipoEvento::teNaoMapeado;
    int nSeqEvento = 1;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
};

// One answer item as the family read it, with the processed event the family built for it (empty when
// it built none).
struct TRespostaConferida {
    QString chave;
    TMcTipoEvento tpEvento = TMcTipoEvento::teNaoMapeado;
    int nSeqEvento = 0;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    int cStat = 0;
    QString xMotivo;
    QString nProt;
    TDateTime dhRegEvento = 0;
    QString processado;
};

// The items of a family's answer list (cte::TRetInfEvento, mdfe::TRetInfEvento: a TRespostaEvento with
// its key), as the rule reads them.
template <class Lista, class Chave>
std::vector<TRespostaConferida> RespostasConferidas(const Lista& lista, Chave chave) {
    std::vector<TRespostaConferida> itens;
    for (int i = 0; i < lista.Count(); ++i) {
        const auto& r = lista.Items(i)->RetInfEvento;
        itens.push_back(
            {chave(r), r.tpEvento, r.nSeqEvento, r.tpAmb, r.cStat, r.xMotivo, r.nProt, r.dhRegEvento, r.XML});
    }
    return itens;
}

// Empty when the answer registered this very event; else why not, for the user.
QString ConferirRespostaEvento(const TEventoEnviado& enviado, const TRespostaConferida& resposta,
                               const TFamiliaEvento& familia);
// Whether the answer is the authority's refusal of this very event (no other key, type or sequence where
// it names one; this environment): the family may keep the refusal's code and reason.
bool RecusaDoEvento(const TEventoEnviado& enviado, const TRespostaConferida& resposta,
                    const TFamiliaEvento& familia);

// Empty when `autor` (the CNPJ or CPF an event's signed half names) is the party the family lets register
// an event of type `tpEvento` (its six-digit code) on the document of key `chave`: the issuer (the same
// CNPJ root, or the same CPF) for the issuer's events; the recipient `destinatario`, when the caller
// knows it, for the recipient's; anyone for another party's (whose certificate is still checked against
// the author, as every event's is). The issuer is `emitente`, the one the document the caller holds
// names (its row's or file's emit); with none held it is read from the key, and a key that may be
// either a CNPJ or a padded CPF (EmitenteAmbiguoNaChave) is refused. Else why not, for the user, naming
// the author found and the party expected. The one rule every road that takes an event runs: a
// consultation's listed events, the events window's import, the distribution's downloads.
QString ConferirAutorEvento(const TFamiliaEvento& familia, const QString& tpEvento, const QString& autor,
                            const QString& chave, const QString& destinatario = {},
                            const QString& emitente = {});
// Whether a key's issuer field ("000" and eleven digits) is both a valid CNPJ and a valid CPF, so that
// only the document itself can tell who issued it.
bool EmitenteAmbiguoNaChave(const QString& chave);

// An event as a situation consultation's answer carries it: its answer's key, type, status, environment
// and sequence (0 when the answer names none).
struct TEventoConsultado {
    QString chave;
    TMcTipoEvento tpEvento = TMcTipoEvento::teNaoMapeado;
    int cStat = 0;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    int nSeqEvento = 0;
};

// The signed half of an event a consultation lists, as the family's reader took it (key, type,
// sequence), and the listed element in the answer's tree, whose signature and author are checked there.
struct TEventoAssinado {
    QString chave;
    TMcTipoEvento tpEvento = TMcTipoEvento::teNaoMapeado;
    int nSeqEvento = 0;
    const TMcXmlNode* listado = nullptr;
};

// Empty when the registration and the signed half of a listed event name the same document, type and
// sequence; else why not, for the user. A registration that names no sequence contradicts none.
QString ConferirMetadesEvento(const TEventoConsultado& registro, const TEventoAssinado& assinado);
// Whether such an event decides the document's fate: one of `tipos` (the cancellations, the MDF-e's
// closing), registered by the family's codes, naming the key consulted, in the environment asked. An
// answer may carry refused events or another document's; they decide nothing.
bool EventoDecideSituacao(const TEventoConsultado& evento, const QString& chave, TMcTipoAmbiente tpAmb,
                          std::initializer_list<TMcTipoEvento> tipos, const TFamiliaEvento& familia);

} // namespace dfe::eventos
