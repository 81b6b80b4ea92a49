#include "platform/dfeutil/McStrUtil.h"

#include "platform/core/Texto.h"

#include <array>

QString TrimMc(const QString& texto) {
    qsizetype i = 0, f = texto.size();
    while (i < f && texto.at(i).unicode() <= 0x20)
        ++i;
    while (f > i && texto.at(f - 1).unicode() <= 0x20)
        --f;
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
    const QByteArray bytes = Utf8ParaWin1252(texto);
    QString saida;
    saida.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        char r;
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
    QString s = texto;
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
        s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    } else {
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
    QString digitos;
    do {
        digitos.prepend(QChar(u'0' + static_cast<int>(a % 10)));
        a /= 10;
    } while (a != 0);
    while (digitos.size() <= casas)
        digitos.prepend(u'0');
    QString s = casas > 0 ? digitos.left(digitos.size() - casas) + separador + digitos.right(casas) : digitos;
    // A value that rounds to zero is written without its sign.
    const bool zero = OnlyNumber(s).count(u'0') == OnlyNumber(s).size();
    return neg && !zero ? u'-' + s : s;
}
