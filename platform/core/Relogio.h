#pragma once
// One injectable clock for everything that waits or reads the time, so tests do not wait.
#include <QDateTime>

class Relogio {
  public:
    virtual ~Relogio() = default;
    virtual QDateTime agora() const;
    virtual void esperar(int milissegundos);

    static Relogio& atual();
    // Installs a clock (tests); nullptr restores the system clock. The caller keeps ownership.
    static void definir(Relogio* relogio);
};
