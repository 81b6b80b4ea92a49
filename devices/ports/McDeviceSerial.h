/*
 * Couples the device's serial settings with the port object that applies them. The overrides for
 * bandwidth, time-out, waiting bytes and purging pass straight to m_serial, while the line
 * settings are kept in the fields here and reach the port through ConfigurarSerial. They can
 * therefore be set before a port is open and survive a reconnection.
 */
#pragma once
// Serial transport over a termios terminal; it owns the serial settings of the device.
#include "devices/ports/McDeviceClass.h"
#include "devices/ports/McDeviceTipos.h"
#include "devices/ports/PortaSerial.h"

class TMcDeviceSerial : public TMcDeviceClass {
  public:
    explicit TMcDeviceSerial(TMcDeviceDono* dono);
    const char* ClassName() const override { return "TMcDeviceSerial"; }

    int GetMaxBandwidth() override { return m_serial.MaxBandwidth(); }
    void SetMaxBandwidth(int v) override { m_serial.SetMaxBandwidth(v); }
    void SetTimeOutMilissegundos(int ms) override { m_serial.SetDeadlockTimeout(ms); }
    void Conectar(const QString& APorta, int ATimeOutMilissegundos) override;
    void Desconectar(bool IgnorarErros = true) override;
    int BytesParaLer() override { return m_serial.BytesEsperando(); }
    void EnviaString(const QByteArray& dados) override;
    QByteArray LeString(int ATimeOutMilissegundos, int NumBytes, const QByteArray& Terminador) override;
    void Limpar() override { m_serial.Purgar(); }

    int Baud() const { return m_baud; }
    void SetBaud(int valor);
    int Data() const { return m_data; }
    void SetData(int valor);
    TMcSerialParity Parity() const;
    void SetParity(TMcSerialParity valor);
    TMcSerialStop Stop() const;
    void SetStop(TMcSerialStop valor);
    TMcHandShake HandShake() const { return m_handShake; }
    void SetHandShake(TMcHandShake valor);
    bool HardFlow() const { return m_hardFlow; }
    void SetHardFlow(bool valor);
    bool SoftFlow() const { return m_softFlow; }
    void SetSoftFlow(bool valor);

    QString ParametrosSerial(bool ApenasExcecoes = true);
    void ConfigurarSerial();
    // Line settings changed directly on this object are not recorded in the fields, so the next
    // ConfigurarSerial replaces them.
    PortaSerial& Serial() { return m_serial; }

  private:
    void AplicarHandShake(TMcHandShake valor);

    PortaSerial m_serial;
    // Both flow flags follow m_handShake and are written together with it in AplicarHandShake.
    bool m_hardFlow = false;
    bool m_softFlow = false;
    TMcHandShake m_handShake = TMcHandShake::hsNenhum;
    // One of N, O, E, M or S.
    char m_parity = 'N';
    int m_data = 8;
    int m_baud = 9600;
    // A code, not a number of bits: 0 is one stop bit and 2 is two.
    int m_stop = 0;
};
