#pragma once
// Texts at the longest a layout's field allows, for the prints that must fit them in their cells.
#include <QString>

namespace testsupport {

// A text of exactly n characters, words of wide capitals (the widest a field can print), its last one
// ending in "FIM" so that a print shows whether it was cut.
inline QString TextoMaisLongo(int n, const QString& semente = QStringLiteral("MW")) {
    QString t;
    for (int i = 0; t.size() < n; ++i)
        t += (i ? QStringLiteral(" ") : QString()) + semente + QString::number(i % 10) + semente;
    t.truncate(n);
    if (n >= 3)
        t.replace(n - 3, 3, QStringLiteral("FIM"));
    return t;
}

// `inicio` followed by wide words numbered from `primeiro` up to n characters: no stretch of it repeats and
// each text numbers its own range, so a print that drops any part of it cannot be read back whole from
// another part or another field.
inline QString TextoNumerado(const QString& inicio, int n, int primeiro) {
    QString t = inicio;
    for (int i = primeiro; t.size() < n; ++i)
        t += u' ' + QStringLiteral("WMWM").left(2 + i % 3) + QString::number(i);
    return t.left(n).trimmed();
}

} // namespace testsupport
