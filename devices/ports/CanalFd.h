#pragma once
// A file descriptor with the three reads every port needs (a count, up to a terminator, one packet)
// within a time-out, and a buffer for the bytes read past what was asked for.
#include <QByteArray>

class CanalFd {
  public:
    CanalFd() = default;
    virtual ~CanalFd();
    CanalFd(const CanalFd&) = delete;
    CanalFd& operator=(const CanalFd&) = delete;

    bool Aberto() const { return m_fd >= 0; }
    int Handle() const { return m_fd; }
    int UltimoErro() const { return m_ultimoErro; }

    // Exactly n bytes; the bytes before the first terminator (dropping it); or what arrives first.
    QByteArray LerBytes(int n, int timeoutMs);
    QByteArray LerAte(const QByteArray& terminador, int timeoutMs);
    QByteArray LerPacote(int timeoutMs);
    // Bytes waiting in the system queue plus those already buffered.
    int BytesEsperando();
    // Writes everything it can within the time-out (negative: no limit); returns the count written.
    int Escrever(const QByteArray& dados, int timeoutMs);

  protected:
    enum class Puxada { Ok, Tempo, Fim, Erro };
    // Waits up to timeoutMs for input and appends what is there to the buffer.
    Puxada Puxar(int timeoutMs);
    // The descriptor is given up and the buffer emptied whatever close() says; 0, or the error of a close
    // that failed, for the channels that report it.
    int FecharFd();
    // One write call; sockets override it so a closed peer is an error, not a signal.
    virtual long EscreverBruto(const char* dados, unsigned long tamanho);

    // What a read does when it cannot finish: each channel raises its own error. When these
    // return, the read hands back what it has.
    virtual void FalhaTempo() = 0;
    virtual void FalhaFim() = 0;
    virtual void FalhaSistema(int erro) = 0;

    int m_fd = -1;
    int m_ultimoErro = 0;
    QByteArray m_buffer;
};
