#pragma once
// Errors of the port libraries under the device transports. The texts follow the forms that the
// traces and the drivers expect ("Communication error %d: %s", "... Socket error %d: %s").
#include "platform/core/Excecao.h"

// Error of the serial-port object (open, configure, send, read time-out).
class ESerialError : public Exception {
  public:
    ESerialError(int codigo, const QString& texto)
        : Exception(QStringLiteral("Communication error %1: %2").arg(codigo).arg(texto)), m_codigo(codigo) {}
    int Codigo() const noexcept { return m_codigo; }
    const char* ClassName() const noexcept override { return "ESerialError"; }

    static constexpr int ErroTempoEsgotado = 9997;

  private:
    int m_codigo;
};

// Error of the TCP client socket.
class ESocketError : public Exception {
  public:
    ESocketError(int codigo, const QString& texto)
        : Exception(QStringLiteral("Synapse TCP/IP Socket error %1: %2").arg(codigo).arg(texto)),
          m_codigo(codigo) {}
    int Codigo() const noexcept { return m_codigo; }
    const char* ClassName() const noexcept override { return "ESocketError"; }

  private:
    int m_codigo;
};

// Error opening or writing a file or a parallel port.
class EStreamError : public Exception {
  public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EStreamError"; }
};
