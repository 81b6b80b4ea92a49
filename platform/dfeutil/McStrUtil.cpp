/*
 * Turns field texts into the plain forms the fiscal layouts accept: trimmed, without accents,
 * digits only, padded, escaped for XML or written from a scaled integer. The functions share no
 * state beyond a constant replacement table and return a new text or a flag, leaving their input
 * untouched. Several first test whether there is anything to change and hand the input back as it
 * is if not.
 */
#include "platform/dfeutil/McStrUtil.h"

#include "platform/core/Texto.h"

#include <QVarLengthArray>
#include <algorithm>
#include <array>

QString TrimMc(const QString& texto) {
    qsizetype i = 0, f = texto.size();
    while (i < f && texto.at(i).unicode() <= 0x20)
        ++i;
    // The lower bound is i, not 0, so a text made only of blanks stops at f == i and gives an
    // empty result.
    while (f > i && texto.at(f - 1).unicode() <= 0x20)
        --f;
    if (i == 0 && f == texto.size())
        return texto; // shared, no copy
    return texto.mid(i, f - i);
}

namespace {
// Replacement of the Windows-1252 bytes 0xC0..0xFF.
constexpr std::array<char, 64> kAcentos = {
    'A', 'A', 'A', 'A', 'A', 'A', 'A', 'C', 'E', 'E', 'E', 'E', 'I', 'I', 'I', 'I', // C0-CF
    'D', 'N', 'O', 'O', 'O', 'O', 'O', 'x', '0', 'U', 'U', 'U', 'U', 'Y', 'b', 'B', // D0-DF
    'a', 'a', 'a', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i', // E0-EF
    'o', 'n', 'o', 'o', 'o', 'o', 'o', '/', '0', 'u', 'u', 'u', 'u', 'y', 'b', 'y', // F0-FF
};
} // namespace

QString TiraAcentos(const QString& texto) {
    // Most field texts are plain ASCII already: hand them back without converting.
    bool simples = true;
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        if (!((u >= 32 && u <= 126) || u == 8 || u == 10 || u == 13)) {
            simples = false;
            break;
        }
    }
    if (simples)
        return texto;
    // Each character is one byte from here on, which lets the replacement table be indexed
    // directly by byte value.
    const QByteArray bytes = Utf8ParaWin1252(texto);
    QString saida;
    saida.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        char r;
        // The table starts at 0xC0, hence the offset: 0xC7 (Ç) reads entry 7, 'C'. Bytes 0x7F to
        // 0xBF have no entry and fall through to the blank.
        if (b >= 0xC0)
            r = kAcentos[b - 0xC0];
        else if ((b >= 32 && b <= 126) || b == 8 || b == 10 || b == 13)
            r = static_cast<char>(b);
        else
            r = ' ';
        saida.append(QLatin1Char(r));
    }
    return saida;
}

// Signs and separators are dropped with the rest, so "12,50" gives "1250".
QString OnlyNumber(const QString& texto) {
    QString s;
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9')
            s.append(c);
    return s;
}

QString OnlyAlphaNum(const QString& texto) {
    QString s;
    for (QChar c : texto)
        if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
            s.append(c);
    return s;
}

bool SoDigitos(const QString& texto) {
    if (texto.isEmpty())
        return false;
    for (QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString ChangeLineBreak(const QString& texto, const QString& quebra) {
    if (!texto.contains(u'\n') && !texto.contains(u'\r'))
        return texto;
    QString s = texto;
    // The pair has to go first: replacing the lone CR before it would turn one CR LF into two line
    // breaks.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    if (quebra != QStringLiteral("\n"))
        s.replace(QStringLiteral("\n"), quebra);
    return s;
}

QString ParseText(const QString& texto, bool decodificar) {
    QString s = texto;
    if (decodificar) {
        s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
        s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        s.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
        s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
        // The ampersand is decoded last, so "&amp;lt;" gives "&lt;" and is not decoded a second
        // time into "<".
        s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    } else {
        // The ampersand is escaped first, otherwise the ones brought in by the other entities
        // would be escaped again.
        s.replace(u'&', QStringLiteral("&amp;"));
        s.replace(u'<', QStringLiteral("&lt;"));
        s.replace(u'>', QStringLiteral("&gt;"));
        s.replace(u'"', QStringLiteral("&quot;"));
        s.replace(u'\'', QStringLiteral("&#39;"));
    }
    return s;
}

QString PadLeft(const QString& texto, int tamanho, QChar c) {
    if (texto.size() >= tamanho)
        return texto;
    return QString(tamanho - texto.size(), c) + texto;
}

QString FormatarEscalado(__int128 valor, int casas, QChar separador) {
    const bool neg = valor < 0;
    unsigned __int128 a =
        neg ? static_cast<unsigned __int128>(-valor) : static_cast<unsigned __int128>(valor);
    // Built from the right in a buffer: 39 digits, the separator, the sign and the leading zeros.
    QVarLengthArray<char16_t, 96> buf(std::max(casas, 0) + 48);
    char16_t* fim = buf.data() + buf.size();
    char16_t* p = fim;
    int n = 0;
    // Runs until the digits are used up and at least one stands before the separator. With valor 5
    // and casas 2 it writes 5, 0, the separator and 0, giving "0,05" when the separator is a
    // comma.
    do {
        *--p = static_cast<char16_t>(u'0' + static_cast<int>(a % 10));
        a /= 10;
        if (++n == casas && casas > 0)
            *--p = separador.unicode();
    } while (a != 0 || n <= casas);
    if (neg) // a zero (rounded or not) never has its sign
        *--p = u'-';
    return QString(reinterpret_cast<const QChar*>(p), fim - p);
}
