/*
 * Tells a lock conflict by the words in its message, and spaces the new tries with random pauses
 * until a deadline set when TDisputa is built.
 */
#include "database/Disputa.h"

#include "platform/core/Excecao.h"
#include "platform/core/Relogio.h"

#include <algorithm>
#include <random>

namespace banco {

bool EhDisputa(const std::exception& e) {
    const QString m = MensagemDe(e);
    return m.contains(QLatin1String("deadlock"), Qt::CaseInsensitive) ||
           m.contains(QLatin1String("lock"), Qt::CaseInsensitive) ||
           m.contains(QLatin1String("conflict"), Qt::CaseInsensitive);
}

TDisputa::TDisputa() : m_prazo(Relogio::atual().agora().addMSecs(kPrazoMs)) {}

bool TDisputa::esperar() {
    if (Relogio::atual().agora() >= m_prazo)
        return false;
    // Seeded once per thread from the system, so that two terminals draw different pauses.
    thread_local std::mt19937 gerador{std::random_device{}()};
    const int teto = std::min(5 << std::min(m_tentativas, 5), 150); // 5, 10, 20 … 150 ms
    ++m_tentativas;
    Relogio::atual().esperar(std::uniform_int_distribution<int>(1, teto)(gerador));
    return true;
}

} // namespace banco
