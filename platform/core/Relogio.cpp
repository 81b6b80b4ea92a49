/*
 * Reads the system time and sleeps the calling thread, behind a replaceable clock pointer.
 */
#include "platform/core/Relogio.h"

#include <QThread>

namespace {
Relogio g_sistema;
Relogio* g_atual = &g_sistema;
} // namespace

QDateTime Relogio::agora() const {
    return QDateTime::currentDateTime();
}
void Relogio::esperar(int ms) {
    // Cast to unsigned, a negative wait would become enormous.
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}
Relogio& Relogio::atual() {
    return *g_atual;
}
void Relogio::definir(Relogio* r) {
    g_atual = r ? r : &g_sistema;
}
