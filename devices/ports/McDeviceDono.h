#pragma once
// What a transport sees of the device that owns it: the settings its send and read loops follow and
// the trace it writes to. TMcDevice implements it, so the transports never depend on the device.
#include "devices/ports/McDeviceTipos.h"
#include "platform/core/Excecao.h"

#include <QByteArray>
#include <QString>

class TMcDeviceDono {
  public:
    virtual TMcDeviceType DeviceType() const = 0;
    virtual int TimeOutMilissegundos() const = 0;
    virtual int SendBytesCount() const = 0;
    virtual int SendBytesInterval() const = 0;
    virtual int MaxBandwidth() const = 0;
    virtual QString GetNomeDocumento() = 0;
    virtual QString DeviceToString(bool OnlyException) = 0;

    virtual bool LogAtivo() const = 0;
    virtual void RegistrarLog(const QByteArray& texto, bool traduzir = false) = 0;
    void RegistrarLog(const QString& texto, bool traduzir = false) { RegistrarLog(texto.toUtf8(), traduzir); }
    // Every error a device raises is traced first with its class name.
    template <class E> [[noreturn]] void DispararExcecao(const E& erro) {
        RegistrarLog(QByteArray(erro.ClassName()) + ": " + erro.Message().toUtf8());
        throw erro;
    }

  protected:
    TMcDeviceDono() = default;
    ~TMcDeviceDono() = default;
    TMcDeviceDono(const TMcDeviceDono&) = default;
    TMcDeviceDono& operator=(const TMcDeviceDono&) = default;
};
