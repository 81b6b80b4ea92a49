/*
 * Declares the device as a front over transports it owns, itself serving them as their
 * TMcDeviceDono. The usual order is SetPorta, then any settings, Ativar, EnviaString and LeString,
 * and Desativar; the port cannot be changed in between, while the device is active. Transports are
 * only forward-declared, so users of this header do not depend on their definitions.
 */
#pragma once
// The one port object through which scales and receipt printers reach their hardware: it picks the
// transport from the port string, opens and closes it, sends, reads with time-outs and keeps a trace.
#include "devices/ports/McDeviceDono.h"
#include "devices/ports/McDeviceTipos.h"
#include "platform/core/Excecao.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class TMcDeviceClass;
class TMcDeviceSerial;
class TMcDeviceTCP;
class TMcDeviceLPT;
class TMcDeviceHook;
class TMcDeviceRaw;
class TMcDeviceWinUSB;
class PortaSerial;
class TMcUSBWinDeviceAPI;

class TMcDevice final : public TMcDeviceDono {
  public:
    TMcDevice();
    // Has to be defined in the source file: the unique_ptr members need the complete transport
    // types to delete them.
    ~TMcDevice();
    TMcDevice(const TMcDevice&) = delete;
    TMcDevice& operator=(const TMcDevice&) = delete;

    const QString& Porta() const { return m_porta; }
    void SetPorta(const QString& valor);
    TMcDeviceType DeviceType() const override { return m_deviceType; }
    // Raises an exception when the type contradicts the current port, so the port has to be set
    // first.
    void SetDeviceType(TMcDeviceType valor);

    // Whole seconds, with a minimum of one; both setters also pass a changed value to the current
    // transport.
    void SetTimeOut(int segundos);
    int TimeOutMilissegundos() const override { return m_timeOutMilissegundos; }
    void SetTimeOutMilissegundos(int valor);

    // Serial settings live in the serial transport, whatever the port is.
    int Baud() const;
    void SetBaud(int valor);
    int Data() const;
    void SetData(int valor);
    TMcSerialParity Parity() const;
    void SetParity(TMcSerialParity valor);
    TMcSerialStop Stop() const;
    void SetStop(TMcSerialStop valor);
    TMcHandShake HandShake() const;
    void SetHandShake(TMcHandShake valor);
    bool HardFlow() const;
    void SetHardFlow(bool valor);
    bool SoftFlow() const;
    void SetSoftFlow(bool valor);

    int MaxBandwidth() const override;
    void SetMaxBandwidth(int valor);
    // Count and interval are only stored here; transports read them through the owner interface.
    int SendBytesCount() const override { return m_sendBytesCount; }
    void SetSendBytesCount(int valor) { m_sendBytesCount = valor; }
    int SendBytesInterval() const override { return m_sendBytesInterval; }
    void SetSendBytesInterval(int valor) { m_sendBytesInterval = valor; }

    QString GetNomeDocumento() override;
    void SetNomeDocumento(const QString& valor);
    const QString& ArqLOG() const { return m_arqLog; }
    void SetArqLOG(const QString& valor);
    bool Ativo() const { return m_ativo; }

    PortaSerial& Serial();
    TMcUSBWinDeviceAPI& APIUSB();

    TMcDeviceHookAtivar HookAtivar() const;
    void SetHookAtivar(TMcDeviceHookAtivar h);
    TMcDeviceHookDesativar HookDesativar() const;
    void SetHookDesativar(TMcDeviceHookDesativar h);
    TMcDeviceHookEnviaString HookEnviaString() const;
    void SetHookEnviaString(TMcDeviceHookEnviaString h);
    TMcDeviceHookLeString HookLeString() const;
    void SetHookLeString(TMcDeviceHookLeString h);

    void SetDefaultValues();
    void Ativar();
    void Desativar();
    void EnviaString(const QByteArray& dados);
    // NumBytes and Terminador go to the current transport unchanged, which decides what their
    // defaults mean.
    QByteArray LeString(int ATimeOutMilissegundos = 0, int NumBytes = 0, const QByteArray& Terminador = {});
    void Limpar();
    int BytesParaLer();
    QString DeviceToString(bool OnlyException) override;
    // These tests look at the chosen type, not at whether the port is open.
    bool EhSerial() const { return m_deviceType == TMcDeviceType::dtSerial; }
    bool EhTCP() const { return m_deviceType == TMcDeviceType::dtTCP; }
    bool EhArquivo() const { return m_deviceType == TMcDeviceType::dtFile; }
    bool EhHook() const { return m_deviceType == TMcDeviceType::dtHook; }
    void DetectarDispositivoUSB(uint8_t& TipoEquipamento, int& ProtocoloMc);
    // Classifies a string without changing the port or the current transport.
    TMcDeviceType DeduzirTipoPorta(const QString& porta);

    // The log path doubles as the switch: an empty one turns tracing off.
    bool LogAtivo() const override { return !m_arqLog.isEmpty(); }
    // This override would hide the base's QString overload, which the using declaration below
    // brings back.
    void RegistrarLog(const QByteArray& texto, bool traduzir = false) override;
    using TMcDeviceDono::RegistrarLog;

    // Both references point into objects the device owns and must not outlive it. The one from
    // TransporteAtual also stops being the current transport once the type changes.
    TMcDeviceSerial& TransporteSerial() { return *m_serial; }
    TMcDeviceClass& TransporteAtual() { return *m_atual; }

  private:
    TMcDeviceClass* TransportePara(TMcDeviceType tipo);

    // Stored trimmed, with LPT and COM names in upper case.
    QString m_porta;
    TMcDeviceType m_deviceType = TMcDeviceType::dtNenhum;
    bool m_ativo = false;
    int m_timeOutMilissegundos = 3000;
    int m_sendBytesCount = 0;
    int m_sendBytesInterval = 0;
    QString m_nomeDocumento;
    QString m_arqLog;

    // Declared after the plain fields on purpose or not, this order matters: members are destroyed
    // in reverse, so the transports go while the settings and log path they reach through their
    // owner still exist.
    std::unique_ptr<TMcDeviceClass> m_nulo;
    std::unique_ptr<TMcDeviceSerial> m_serial;
    std::unique_ptr<TMcDeviceTCP> m_tcp;
    std::unique_ptr<TMcDeviceLPT> m_lpt;
    std::unique_ptr<TMcDeviceHook> m_hook;
    std::unique_ptr<TMcDeviceRaw> m_raw;
    std::unique_ptr<TMcDeviceWinUSB> m_usb;
    // Not an owner: it points at one of the transports above, and the constructor sets it, so it
    // is not null in use.
    TMcDeviceClass* m_atual = nullptr;
};
