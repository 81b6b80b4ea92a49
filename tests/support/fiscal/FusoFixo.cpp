/*
 * Two scope guards for the time zone, one for the global configuration and one for the process's
 * TZ variable; each saves the old state before changing it and restores it on destruction.
 */
#include "tests/support/fiscal/FusoFixo.h"

#include <QtGlobal>

#include <ctime>

namespace testsupport {

FusoFixo::FusoFixo(TTimeZoneModoDeduzir modo, const QString& deslocamento)
    : m_anterior(TimeZoneConfGlobal()) {
    TimeZoneConfGlobal().SetModo(modo);
    TimeZoneConfGlobal().SetTimeZoneStr(deslocamento);
}

FusoFixo::~FusoFixo() {
    TimeZoneConfGlobal() = m_anterior;
}

FusoDaMaquina::FusoDaMaquina(const QByteArray& tz)
    : m_tinha(qEnvironmentVariableIsSet("TZ")), m_anterior(qgetenv("TZ")) {
    qputenv("TZ", tz);
    tzset();
}

FusoDaMaquina::~FusoDaMaquina() {
    // An unset TZ is not the same as an empty one, hence the separate flag.
    if (m_tinha)
        qputenv("TZ", m_anterior);
    else
        qunsetenv("TZ");
    tzset();
}

} // namespace testsupport
