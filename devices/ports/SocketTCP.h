#pragma once
// The TCP client socket behind the TCP transport.
#include "devices/ports/CanalFd.h"

#include <QString>

class SocketTCP : public CanalFd {
  public:
    SocketTCP() = default;

    // Connects within the time-out (0 or less: the system's own limit).
    void Conectar(const QString& host, const QString& porta, int timeoutMs);
    void Fechar();
    void Enviar(const QByteArray& dados);
    // Reads and drops whatever is waiting.
    void Descartar();

    int ConnectionTimeout() const { return m_connectionTimeout; }
    void SetConnectionTimeout(int ms) { m_connectionTimeout = ms; }
    int MaxBandwidth() const { return m_maxBandwidth; }
    void SetMaxBandwidth(int v) { m_maxBandwidth = v; }
    bool RaiseExcept() const { return m_raiseExcept; }
    void SetRaiseExcept(bool v) { m_raiseExcept = v; }

  protected:
    long EscreverBruto(const char* dados, unsigned long tamanho) override;
    void FalhaTempo() override;
    void FalhaFim() override;
    void FalhaSistema(int erro) override;

  private:
    void Erro(int codigo, const QString& texto);

    int m_connectionTimeout = 0;
    int m_maxBandwidth = 0;
    bool m_raiseExcept = true;
};
