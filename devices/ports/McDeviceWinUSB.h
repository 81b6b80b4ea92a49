#pragma once
// USB transport. The port "USB" opens the first device found, "USB:name" the first whose display
// name begins with that name, and a device path (/dev/usb/lp0) that node itself.
#include "devices/ports/CanalFd.h"
#include "devices/ports/McDeviceClass.h"
#include "devices/ports/McUSBWinDeviceAPI.h"

#include <cstdint>

class TMcDeviceWinUSB : public TMcDeviceClass {
  public:
    explicit TMcDeviceWinUSB(TMcDeviceDono* dono);
    ~TMcDeviceWinUSB() override;
    const char* ClassName() const override { return "TMcDeviceWinUSB"; }

    void SetTimeOutMilissegundos(int ms) override { m_timeOut = ms; }
    void Conectar(const QString& APorta, int ATimeOutMilissegundos) override;
    void Desconectar(bool IgnorarErros = true) override;
    void EnviaString(const QByteArray& dados) override;
    QByteArray LeString(int ATimeOutMilissegundos, int NumBytes, const QByteArray& Terminador) override;
    void Limpar() override;

    // Type and protocol of the device behind the port, from the id table; a USB device that shows a
    // serial port gives that port in PortaSerial. False when nothing was found.
    bool DetectarDispositivoUSB(const QString& APorta, uint8_t& TipoEquipamento, int& ProtocoloMc,
                                QString& PortaSerial);
    void SetArqLOG(const QString& arquivo) { m_arqLog = arquivo; }
    TMcUSBWinDeviceAPI& API() { return m_api; }

  private:
    class Canal;
    // Closes the open device; a close the system refuses still leaves it closed, and then raises.
    void Fechar();
    void Log(const QByteArray& texto, bool traduzir = false);

    Canal* m_canal;
    TMcUSBWinDeviceAPI m_api;
    int m_timeOut = 1000;
    QString m_arqLog;
};
