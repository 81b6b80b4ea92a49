#pragma once
// Small byte builders shared by the command sets: little-endian numbers, single bytes, decimal text,
// and the bit and text helpers their status and information reads need.
#include <QByteArray>

#include <cstdint>
#include <initializer_list>

namespace mcpos {

inline char chr(int n) {
    return static_cast<char>(n & 0xFF);
}

inline QByteArray bytes(std::initializer_list<int> l) {
    QByteArray b;
    b.reserve(static_cast<qsizetype>(l.size()));
    for (int v : l)
        b += chr(v);
    return b;
}

inline QByteArray le16(int n) {
    return bytes({n & 0xFF, (n >> 8) & 0xFF});
}

inline QByteArray le32(qint64 n) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    return b;
}

inline QByteArray dec(int n) {
    return QByteArray::number(n);
}

// "0".."9" as the numbers 0..9; any other value unchanged.
inline uint8_t keyCodeNumerico(uint8_t k) {
    return k >= 0x30 && k <= 0x39 ? static_cast<uint8_t>(k - 0x30) : k;
}

// Bit k of the first byte of an answer; false when nothing came.
inline bool bit(const QByteArray& r, int k, qsizetype posicao = 0) {
    return r.size() > posicao && (static_cast<uint8_t>(r.at(posicao)) >> k) & 1;
}

// Blanks and control characters (answers end in NUL) go from both ends.
inline QByteArray aparar(const QByteArray& s) {
    qsizetype i = 0, j = s.size();
    while (i < j && static_cast<uint8_t>(s.at(i)) <= 32)
        ++i;
    while (j > i && static_cast<uint8_t>(s.at(j - 1)) <= 32)
        --j;
    return s.mid(i, j - i);
}

// Two key codes read as a decimal number ("4","2" is 42); the fallback when they are not digits.
inline int keyCodesDecimal(uint8_t k1, uint8_t k2, int seNao) {
    if (k1 < '0' || k1 > '9' || k2 < '0' || k2 > '9')
        return seNao;
    return (k1 - '0') * 10 + (k2 - '0');
}

// The error-correction letter of QR commands that name the level by letter (L M Q H).
inline int letraNivelQr(int nivel, int padrao) {
    switch (nivel) {
    case 1:
        return 0x4D;
    case 2:
        return 0x51;
    case 3:
        return 0x48;
    default:
        return padrao;
    }
}

} // namespace mcpos
