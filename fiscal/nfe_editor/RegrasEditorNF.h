#pragma once
// The NF-e editor's rules that need no window: which stored status stops an action, the destination of
// the operation from the client's and the issuer's state, and what is left to pay on a note.
#include "platform/core/Currency.h"

#include <QString>

namespace editornf {

// What the status of a note says before an action on it: a warning to show (may be empty) and whether
// the action stops.
struct TStatusNF {
    QString aviso;
    bool bloqueada = false;
};

// The guard of transmit, consult, void, delete and cancel: authorised, cancelled and voided notes stop.
TStatusNF VerificarStatus(int cstat);
// The guard of "Editar": the general one, and also a note issued offline (99) or denied (302), whose
// new signature would replace a document the customer holds or reuse a denied number. A rejected
// duplicate (539) opens without a word.
TStatusNF VerificarEdicao(int cstat);

// IDDEST: 1 within the issuer's state, 3 for a foreign client ("EX"), 2 otherwise. An unknown state on
// either side counts as another state.
int DestinoOperacao(const QString& ufCliente, const QString& ufEmissor);

// What is still to pay: the note's total less the payments, except a single "no payment" row (zero).
Currency Restante(Currency totalNota, Currency totalPagamentos, int qtdPagamentos);

} // namespace editornf
