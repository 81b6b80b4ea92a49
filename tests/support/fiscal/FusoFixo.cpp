#include "tests/support/fiscal/FusoFixo.h"

namespace testsupport {

FusoFixo::FusoFixo(TTimeZoneModoDeduzir modo, const QString& deslocamento)
    : m_anterior(TimeZoneConfGlobal()) {
    TimeZoneConfGlobal().SetModo(modo);
    TimeZoneConfGlobal().SetTimeZoneStr(deslocamento);
}

FusoFixo::~FusoFixo() {
    TimeZoneConfGlobal() = m_anterior;
}

} // namespace testsupport
