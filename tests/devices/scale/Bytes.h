/*
 * Turns a readable frame into raw bytes: control names and hex tags become one byte each and the
 * text between them is copied as Latin-1, so "<STX>1<xB5>" gives 02 31 B5.
 */
#pragma once
// Answers written readably: "<STX>001250<ETX>", "<xB5>" for any byte.
#include <QByteArray>
#include <QRegularExpression>
#include <QString>

inline QByteArray B(const char* texto) {
    static const QRegularExpression tag(QStringLiteral("<([A-Z]{2,3}|x[0-9A-F]{2})>"));
    const QString s = QString::fromLatin1(texto);
    QByteArray r;
    qsizetype i = 0;
    for (auto it = tag.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        r += s.mid(i, m.capturedStart() - i).toLatin1();
        const QString nome = m.captured(1);
        static const QList<QPair<QString, char>> nomes = {
            {u"SOH"_qs, 1}, {u"STX"_qs, 2}, {u"ETX"_qs, 3}, {u"EOT"_qs, 4}, {u"ENQ"_qs, 5},
            {u"ACK"_qs, 6}, {u"TAB"_qs, 9}, {u"LF"_qs, 10}, {u"CR"_qs, 13}, {u"NAK"_qs, 21}};
        bool achou = false;
        for (const auto& [n, c] : nomes)
            if (n == nome) {
                r += c;
                achou = true;
            }
        // Not a control name, so it is the hex form: "xB5" loses its x and B5 is read in base 16.
        if (!achou)
            r += static_cast<char>(nome.mid(1).toInt(nullptr, 16));
        i = m.capturedEnd();
    }
    // Text after the last tag, or the whole string when it has none.
    r += s.mid(i).toLatin1();
    return r;
}
