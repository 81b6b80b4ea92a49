#pragma once
// The tests' clock: installs itself on the Relogio door and gives the previous clock back when it goes
// out of scope. It never waits: a wait is recorded and moves the clock forward by its length, so code
// that waits for a deadline sees it pass at once.
#include "platform/core/Relogio.h"

#include <QDateTime>
#include <QList>

#include <mutex>

namespace testsupport {

class RelogioFalso : public Relogio {
  public:
    // 07/03/2026 14:05:09.042, local time: a fixed instant, so printed times are known in advance.
    static QDateTime InicioPadrao();

    RelogioFalso() : RelogioFalso(InicioPadrao()) {}
    explicit RelogioFalso(QDateTime inicio);
    ~RelogioFalso() override;
    RelogioFalso(const RelogioFalso&) = delete;
    RelogioFalso& operator=(const RelogioFalso&) = delete;

    QDateTime agora() const override;
    void esperar(int ms) override;
    // Moves the time without a wait (a server that answers late, a user who comes back later).
    void avancar(qint64 ms);
    void definirAgora(const QDateTime& instante);
    // The waits asked so far, in order. Any thread.
    QList<int> esperas() const;

  private:
    Relogio* m_anterior;
    mutable std::mutex m_trava;
    QDateTime m_agora;
    QList<int> m_esperas;
};

} // namespace testsupport
