/*
 * Declares the TCP transport, a thin layer that owns its socket and remembers the host and port
 * last parsed by Conectar. Bandwidth, time-out and discarding of input are forwarded to the
 * socket.
 */
#pragma once
// Transport for ports TCP:host[:port] (network printers and scales).
#include "devices/ports/McDeviceClass.h"
#include "devices/ports/SocketTCP.h"

class TMcDeviceTCP : public TMcDeviceClass {
  public:
    explicit TMcDeviceTCP(TMcDeviceDono* dono) : TMcDeviceClass(dono) {}
    const char* ClassName() const override { return "TMcDeviceTCP"; }

    int GetMaxBandwidth() override { return m_socket.MaxBandwidth(); }
    void SetMaxBandwidth(int v) override { m_socket.SetMaxBandwidth(v); }
    // The device time-out becomes the socket's connection time-out; reads get theirs as an
    // argument.
    void SetTimeOutMilissegundos(int ms) override { m_socket.SetConnectionTimeout(ms); }
    void Conectar(const QString& APorta, int ATimeOutMilissegundos) override;
    void Desconectar(bool IgnorarErros = true) override;
    int BytesParaLer() override { return m_socket.BytesEsperando(); }
    void EnviaString(const QByteArray& dados) override;
    QByteArray LeString(int ATimeOutMilissegundos, int NumBytes, const QByteArray& Terminador) override;
    void Limpar() override { m_socket.Descartar(); }

    const QString& IP() const { return m_ip; }
    const QString& PortaTCP() const { return m_portaTCP; }
    SocketTCP& Socket() { return m_socket; }

  private:
    SocketTCP m_socket;
    QString m_ip;
    // Kept as text, at most five characters; empty until the first Conectar.
    QString m_portaTCP;
};
