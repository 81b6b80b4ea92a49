/*
 * Filters, tests and pads ASCII digits; digits of other scripts count as ordinary characters and
 * are dropped or refused.
 */
#include "platform/util/Digitos.h"

namespace util {

QString SomenteDigitos(QStringView texto) {
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9')
            r.append(c);
    return r;
}

bool SaoDigitos(QStringView texto) {
    if (texto.isEmpty())
        return false;
    for (QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString ZerosEsquerda(QStringView texto, int tamanho) {
    QString r = texto.toString();
    if (r.size() < tamanho)
        r.prepend(QString(tamanho - r.size(), u'0'));
    return r;
}

QString ZerosEsquerda(qint64 numero, int tamanho) {
    // The sign takes one of the places: -5 with length 4 pads 5 to length 3 and gives "-005".
    if (numero < 0)
        return u'-' + ZerosEsquerda(QString::number(-numero), tamanho - 1);
    return ZerosEsquerda(QString::number(numero), tamanho);
}

} // namespace util
