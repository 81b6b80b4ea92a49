#pragma once
// Small digit helpers shared by the document checks.
#include <QString>
#include <QStringView>

namespace util {

// Only the characters '0'..'9' of the text, in order.
QString SomenteDigitos(QStringView texto);
// True when the text is not empty and every character is '0'..'9'.
bool SaoDigitos(QStringView texto);
// Value of an ASCII digit (-1 for anything else).
inline int ValorDigito(QChar c) {
    return (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : -1;
}
// Left-pads with zeros up to the length (longer texts are kept whole).
QString ZerosEsquerda(QStringView texto, int tamanho);
QString ZerosEsquerda(qint64 numero, int tamanho);

} // namespace util
