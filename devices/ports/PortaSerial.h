#pragma once
// The serial-port object behind the serial transport: a POSIX terminal in raw mode over termios.
#include "devices/ports/CanalFd.h"

#include <QString>

class PortaSerial : public CanalFd {
  public:
    PortaSerial() = default;
    ~PortaSerial() override;

    // Opens the terminal exclusively, in raw mode. Errors carry errno (2 when it does not exist).
    void Abrir(const QString& nome);
    void Fechar();
    // paridade: 'N', 'O', 'E', 'M' or 'S'; stop: 0 one bit, 2 two bits.
    void Configurar(int baud, int bitsDados, char paridade, int stop, bool softFlow, bool hardFlow);
    void SetRTS(bool ligado);
    void SetDTR(bool ligado);
    // Sends within the dead-lock time-out; returns the count written (0 when nothing could go).
    int Enviar(const QByteArray& dados);
    // Drops what waits in both directions.
    void Purgar();

    const QString& Nome() const { return m_nome; }
    int DeadlockTimeout() const { return m_deadlockTimeout; }
    void SetDeadlockTimeout(int ms) { m_deadlockTimeout = ms; }
    // Send limit in bytes per second; 0 is none.
    int MaxBandwidth() const { return m_maxBandwidth; }
    void SetMaxBandwidth(int v) { m_maxBandwidth = v; }
    bool RaiseExcept() const { return m_raiseExcept; }
    void SetRaiseExcept(bool v) { m_raiseExcept = v; }

  protected:
    void FalhaTempo() override;
    void FalhaFim() override;
    void FalhaSistema(int erro) override;

  private:
    void Erro(int codigo, const QString& texto);

    QString m_nome;
    int m_deadlockTimeout = 30000;
    int m_maxBandwidth = 0;
    bool m_raiseExcept = true;
};

// Sets a rate that has no B-constant (termios2); false when the driver refuses it.
bool McDefinirBaudLivre(int fd, int baud);
