#include "resources/Recursos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

bool Recursos::Disponiveis() {
    return QFile::exists(Municipios);
}

std::function<QString()>& Recursos::FontePasta() {
    static std::function<QString()> fonte;
    return fonte;
}

QString Recursos::Pasta() {
    const QString definida = FontePasta() ? FontePasta()().trimmed() : QString();
    if (!definida.isEmpty())
        return QDir(definida).absolutePath();
    // Installed, the folder sits beside the program; in the build tree the executables live a few
    // folders below it.
    QDir d(QCoreApplication::applicationDirPath());
    for (int nivel = 0; nivel < 6; ++nivel) {
        if (QFileInfo(d.filePath(QStringLiteral("recursos/schemas"))).isDir())
            return d.filePath(QStringLiteral("recursos"));
        if (!d.cdUp())
            break;
    }
    return {};
}

QString Recursos::PastaSchemas() {
    const QString base = Pasta();
    return base.isEmpty() ? QString() : base + QStringLiteral("/schemas");
}

QString Recursos::PastaReferencia() {
    const QString base = Pasta();
    return base.isEmpty() ? QString() : base + QStringLiteral("/referencia");
}
