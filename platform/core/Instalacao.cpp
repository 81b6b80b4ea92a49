#include "platform/core/Instalacao.h"

#include <QFile>
#include <QHash>
#include <QMutex>

namespace {
QMutex g_mutex;
bool g_lido = false;
QHash<QString, QString> g_valores;

void ler() {
    g_valores.clear();
    QFile f(Instalacao::arquivo());
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& bruta : f.readAll().split('\n')) {
            const QString linha = QString::fromUtf8(bruta).trimmed();
            if (linha.isEmpty() || linha.startsWith(';') || linha.startsWith('#') || linha.startsWith('['))
                continue;
            const qsizetype eq = linha.indexOf('=');
            if (eq <= 0) continue;
            g_valores.insert(linha.left(eq).trimmed().toUpper(), linha.mid(eq + 1).trimmed());
        }
    }
    g_lido = true;
}
}  // namespace

QString Instalacao::arquivo() {
    const QByteArray env = qgetenv("MERCANTA_INSTALACAO");
    return env.isEmpty() ? QStringLiteral("Instalacao.ini") : QString::fromLocal8Bit(env);
}

QString Instalacao::valor(const QString& chave, const QString& padrao) {
    QMutexLocker lock(&g_mutex);
    if (!g_lido) ler();
    auto it = g_valores.constFind(chave.toUpper());
    return it == g_valores.constEnd() ? padrao : it.value();
}

void Instalacao::recarregar() {
    QMutexLocker lock(&g_mutex);
    g_lido = false;
}
