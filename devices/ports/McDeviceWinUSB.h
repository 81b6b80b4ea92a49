#pragma once
// USB transport. On Linux a USB printer is the usblp character device /dev/usb/lp*; the port "USB"
// takes the first of them.
#include "devices/ports/CanalFd.h"
#include "devices/ports/McDeviceClass.h"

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

    // The device list and id table are not read here yet: nothing is found.
    bool DetectarDispositivoUSB(uint8_t& TipoEquipamento, int& ProtocoloMc);
    void SetArqLOG(const QString& arquivo) { m_arqLog = arquivo; }

  private:
    class Canal;
    void Log(const QByteArray& texto, bool traduzir = false);

    Canal* m_canal;
    int m_timeOut = 1000;
    QString m_arqLog;
};
