/*
 * Converts text between Unicode and Windows-1252 and changes the case of ASCII letters. Both
 * directions share one table for bytes 0x80 to 0x9F; the other bytes equal their code points.
 */
#include "platform/core/Texto.h"

#include <QList>
#include <algorithm>
#include <array>

namespace {
// Code points of bytes 0x80..0x9F; 0 marks the five undefined positions.
constexpr std::array<char16_t, 32> kAlto = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Gives the byte of a code point, or -1 when there is none. The euro sign, 0x20AC, sits at index 0
// of the table and so gives 0x80.
int paraByte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    for (int i = 0; i < 32; ++i)
        if (kAlto[i] != 0 && kAlto[i] == c)
            return 0x80 + i;
    return -1;
}
} // namespace

QByteArray Utf8ParaWin1252(const QString& texto) {
    // Plain ASCII, by far the most common text, is the same in both.
    if (std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return texto.toLatin1();
    QByteArray saida;
    saida.reserve(texto.size());
    // Whole code points, so a character stored as a surrogate pair yields one '?' rather than two.
    const auto ucs4 = texto.toUcs4();
    for (char32_t c : ucs4) {
        int b = paraByte(c);
        if (b < 0) {
            // Try the base letter of a decomposable character (e.g. "ő" -> "o").
            const QString dec = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
            b = dec.isEmpty() ? -1 : paraByte(dec.at(0).unicode());
            // "ő" decomposes to "o" plus a combining accent, and the "o" gives 0x6F. A character
            // with no decomposition comes back as itself and ends as '?'.
            if (b < 0 || dec.at(0).unicode() == c)
                b = '?';
        }
        saida.append(static_cast<char>(b));
    }
    return saida;
}

QString Win1252ParaUtf8(const char* dados, qsizetype tamanho) {
    QString s;
    s.reserve(tamanho);
    for (qsizetype i = 0; i < tamanho; ++i) {
        const auto b = static_cast<unsigned char>(dados[i]);
        if (b >= 0x80 && b <= 0x9F) {
            const char16_t c = kAlto[b - 0x80];
            // An undefined byte such as 0x81 keeps its own number as the code point, so each byte
            // gives exactly one character.
            s.append(QChar(c ? c : char16_t(b)));
        } else {
            s.append(QChar(char16_t(b)));
        }
    }
    return s;
}

QChar MaiusculaAscii(QChar c) {
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c;
}

QString MaiusculasAscii(QString texto) {
    for (QChar& c : texto)
        c = MaiusculaAscii(c);
    return texto;
}

QString MinusculasAscii(QString texto) {
    for (QChar& c : texto)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return texto;
}

QString Win1252ParaUtf8(const QByteArray& bytes) {
    return Win1252ParaUtf8(bytes.constData(), bytes.size());
}
