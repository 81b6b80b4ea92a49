/*
 * Words the operator's notice for an unsent document, matching article, participle and pronoun to
 * its gender; an empty cause reads as no answer.
 */
#include "fiscal/comum/AvisoEmissao.h"

namespace fiscal {

QString AvisoNaoTransmitido(const QString& documento, bool feminino, const QString& causa,
                            const QString& lista) {
    const QString artigo = feminino ? QStringLiteral("A") : QStringLiteral("O");
    const QString vogal = feminino ? QStringLiteral("a") : QStringLiteral("o");
    // One arg() call fills every marker in a single pass, so "%1" inside the cause stays literal.
    return QStringLiteral(
               "%1 %2 não foi transmitid%3: %4\r%5 ficou pendente (\"Falha na Transmissão\") e pode ser "
               "enviad%3 de novo pela %6 quando a SEFAZ responder.")
        .arg(artigo, documento, vogal, causa.isEmpty() ? QStringLiteral("a SEFAZ não respondeu.") : causa,
             feminino ? QStringLiteral("Ela") : QStringLiteral("Ele"), lista);
}

} // namespace fiscal
