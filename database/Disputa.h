#pragma once
// Terminals sharing one database meet on the same rows (settings, document numbers). The engine answers
// at once with a lock or update conflict instead of waiting; the loser waits a short random while,
// longer each time, so they stop colliding in step, and tries again until a deadline.
#include <QDateTime>

#include <exception>

namespace banco {

// The engine's answer when another terminal's transaction holds or has just changed the row.
bool EhDisputa(const std::exception& e);

class TDisputa {
  public:
    // How long a terminal keeps trying while others hold the row.
    static constexpr int kPrazoMs = 5000;

    TDisputa();
    // False once the deadline has passed; otherwise waits (through the program's clock) before the next try.
    bool esperar();

  private:
    QDateTime m_prazo;
    int m_tentativas = 0;
};

// Runs `passo` again while it fails on a dispute and the deadline allows; any other failure, or the
// last dispute, passes through.
template <class Passo> decltype(auto) RepetirEmDisputa(Passo&& passo) {
    TDisputa disputa;
    for (;;) {
        try {
            return passo();
        } catch (const std::exception& e) {
            if (!EhDisputa(e) || !disputa.esperar())
                throw;
        }
    }
}

} // namespace banco
