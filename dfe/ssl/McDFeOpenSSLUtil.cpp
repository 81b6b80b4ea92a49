/*
 * Reads OpenSSL's pending error as text, and pulls the DER bytes out of the first certificate or
 * private key block of a PEM text.
 */
#include "dfe/ssl/McDFeOpenSSLUtil.h"

#include <openssl/err.h>

#include <QList>

QString TextoUltimoErroOpenSSL() {
    // Peeking takes the newest error of this thread's queue; the later clear empties the whole
    // queue, so an old failure is not reported again.
    const unsigned long codigo = ERR_peek_last_error();
    char texto[1024] = {0};
    ERR_error_string_n(codigo, texto, sizeof texto);
    ERR_clear_error();
    return QStringLiteral("Error: %1 - %2").arg(codigo).arg(QString::fromUtf8(texto));
}

bool EhPEM(const QByteArray& texto) {
    const qsizetype inicio = texto.indexOf("BEGIN");
    return inicio >= 0 && texto.indexOf("END", inicio) >= 0;
}

QByteArray PEMParaDER(const QByteArray& texto) {
    // Text lacking either marker gives an empty array, the sign that it was not PEM.
    if (!EhPEM(texto))
        return {};
    QByteArray reunido;
    bool dentro = false;
    QByteArray normalizado = texto;
    normalizado.replace("\r", "");
    for (const QByteArray& linha : normalizado.split('\n')) {
        if (!dentro) {
            const QByteArray maiuscula = linha.toUpper();
            dentro = maiuscula.contains("BEGIN CERTIFICATE") || maiuscula.contains("BEGIN RSA") ||
                     maiuscula.contains("BEGIN PRIVATE");
            continue;
        }
        if (linha.contains("END CERTIFICATE") || linha.contains("END RSA") || linha.contains("END PRIVATE"))
            break;
        if (linha.trimmed().isEmpty())
            reunido.clear(); // header lines end at a blank line
        else
            reunido += linha.trimmed();
    }
    return QByteArray::fromBase64(reunido);
}
