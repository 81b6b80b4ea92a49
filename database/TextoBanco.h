#pragma once
// Text limits as the database layer applies them: cuts count bytes of the UTF-8 form, lengths count
// characters (code points).
#include <QByteArray>
#include <QString>

namespace textobanco {

// The first bytes of the text's UTF-8 form; a character the cut would split is left out whole.
inline QString cortar(const QString& texto, int bytes) {
    const QByteArray u = texto.toUtf8();
    if (u.size() <= bytes)
        return texto;
    int n = bytes;
    while (n > 0 && (static_cast<unsigned char>(u[n]) & 0xC0) == 0x80)
        --n;
    return QString::fromUtf8(u.left(n));
}

// Characters as the user counts them: a surrogate pair (an emoji, a rare ideogram) is one.
inline qsizetype contarCaracteres(const QString& texto) {
    qsizetype n = 0;
    for (QChar c : texto)
        if (!c.isLowSurrogate())
            ++n;
    return n;
}

// Without the leading and trailing characters up to the space (control characters included).
inline QString aparar(const QString& s) {
    qsizetype i = 0, j = s.size();
    while (i < j && s[i].unicode() <= ' ')
        ++i;
    while (j > i && s[j - 1].unicode() <= ' ')
        --j;
    return s.mid(i, j - i);
}

} // namespace textobanco
