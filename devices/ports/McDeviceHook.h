/*
 * Declares a transport without a device handle of its own: its operations run the std::function
 * members below, which the owner fills in. They are public and tested when used, so they can be
 * set or replaced after construction.
 */
#pragma once
// Transport for ports beginning with DLL: every operation is handed to callbacks of the owner.
#include "devices/ports/McDeviceClass.h"
#include "devices/ports/McDeviceTipos.h"

class TMcDeviceHook : public TMcDeviceClass {
  public:
    explicit TMcDeviceHook(TMcDeviceDono* dono) : TMcDeviceClass(dono) {}
    const char* ClassName() const override { return "TMcDeviceHook"; }

    void Conectar(const QString& APorta, int ATimeOutMilissegundos) override;
    void Desconectar(bool IgnorarErros = true) override;
    void EnviaString(const QByteArray& dados) override;
    QByteArray LeString(int ATimeOutMilissegundos, int NumBytes, const QByteArray& Terminador) override;

    // To see the activation, this one must be set before Conectar, which calls it once with the
    // port and the device settings as text.
    TMcDeviceHookAtivar HookAtivar;
    TMcDeviceHookDesativar HookDesativar;
    TMcDeviceHookEnviaString HookEnviaString;
    TMcDeviceHookLeString HookLeString;
};
