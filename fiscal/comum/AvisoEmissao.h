#pragma once
// What every family tells the operator when a document did not reach the authority.
#include <QString>

namespace fiscal {

// Nothing answered (the send, or the consultation that must come before it): the document ("NF-e",
// "CT-e"; `feminino` picks its article) was not sent, the cause (or that the authority did not answer),
// and it stays pending and goes again from `lista` ("lista de notas fiscais") once the authority answers.
QString AvisoNaoTransmitido(const QString& documento, bool feminino, const QString& causa,
                            const QString& lista);

} // namespace fiscal
