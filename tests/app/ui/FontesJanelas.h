#pragma once
// The window sources of the tree the tests were built from (every ui folder and the shell; not the tests
// nor a build tree), for the tests that find a rule's members from the code.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

namespace testsupport {

// (path from the tree's root, text) of each window source.
inline QList<QPair<QString, QString>> FontesJanelas() {
    const QString raiz = QStringLiteral(MERCANTA_FONTES);
    QList<QPair<QString, QString>> r;
    QDirIterator it(raiz, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        const QString rel = QDir(raiz).relativeFilePath(caminho);
        if (rel.startsWith(u"tests/") || rel.startsWith(u"build") || rel.startsWith(u"bench/") ||
            !(rel.contains(u"/ui/") || rel.startsWith(u"shell/")))
            continue;
        QFile f(caminho);
        if (f.open(QIODevice::ReadOnly))
            r.append({rel, QString::fromUtf8(f.readAll())});
    }
    return r;
}

} // namespace testsupport
