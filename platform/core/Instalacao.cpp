/*
 * Answers settings from an ini file held in memory as one table. The first lookup after start-up
 * or after a reload request reads the whole file; later ones only search the table. One mutex
 * guards the table and its loaded flag.
 */
#include "platform/core/Instalacao.h"

#include "platform/ini/KdIni.h"

#include <QHash>
#include <QMutex>

namespace {
QMutex g_mutex;
bool g_lido = false;
QHash<QString, QString> g_valores;

// Call with g_mutex held, as valor does.
void ler() {
    g_valores.clear();
    // A key set twice keeps its last value, wherever its section.
    for (const auto& [chave, valor] : TIniFile(Instalacao::arquivo()).ReadAllValues())
        g_valores.insert(chave.toUpper(), valor);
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
    // The old table stays until the next valor call, which clears and refills it.
    g_lido = false;
}
