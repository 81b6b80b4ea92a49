/*
 * Time is a stored value behind one mutex, so threads may share the clock. Nested clocks must be
 * destroyed in reverse order, since each puts back the pointer it saw when built.
 */
#include "tests/support/RelogioFalso.h"

namespace testsupport {

QDateTime RelogioFalso::InicioPadrao() {
    return QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9, 42));
}

RelogioFalso::RelogioFalso(QDateTime inicio) : m_anterior(&Relogio::atual()), m_agora(std::move(inicio)) {
    Relogio::definir(this);
}

RelogioFalso::~RelogioFalso() {
    Relogio::definir(m_anterior);
}

QDateTime RelogioFalso::agora() const {
    std::lock_guard t(m_trava);
    return m_agora;
}

void RelogioFalso::esperar(int ms) {
    std::lock_guard t(m_trava);
    m_esperas << ms;
    // A zero or negative wait is recorded too, but leaves the time where it was.
    if (ms > 0)
        m_agora = m_agora.addMSecs(ms);
}

void RelogioFalso::avancar(qint64 ms) {
    std::lock_guard t(m_trava);
    m_agora = m_agora.addMSecs(ms);
}

void RelogioFalso::definirAgora(const QDateTime& instante) {
    std::lock_guard t(m_trava);
    m_agora = instante;
}

QList<int> RelogioFalso::esperas() const {
    std::lock_guard t(m_trava);
    return m_esperas;
}

} // namespace testsupport
