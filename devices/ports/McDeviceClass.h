/*
 * Defines the calls the device makes on whichever transport is current, each with a harmless
 * default. A derived transport overrides what its hardware supports and reaches settings and log
 * through the owner.
 */
#pragma once
// Base of every transport of TMcDevice; as it stands it is the null transport, which accepts and
// drops everything and reads nothing.
#include "devices/ports/McDeviceDono.h"

#include <QByteArray>
#include <QString>

class TMcDeviceClass {
  public:
    explicit TMcDeviceClass(TMcDeviceDono* dono);
    virtual ~TMcDeviceClass() = default;
    TMcDeviceClass(const TMcDeviceClass&) = delete;
    TMcDeviceClass& operator=(const TMcDeviceClass&) = delete;

    // Appears in the trace lines of Conectar and Desconectar, so an override makes the log show
    // which transport ran.
    virtual const char* ClassName() const { return "TMcDeviceClass"; }

    virtual int GetMaxBandwidth() { return 0; }
    virtual void SetMaxBandwidth(int) {}
    virtual void SetTimeOutMilissegundos(int) {}
    virtual void Conectar(const QString& APorta, int ATimeOutMilissegundos);
    virtual void Desconectar(bool IgnorarErros = true);
    virtual int BytesParaLer() { return 0; }
    virtual void EnviaString(const QByteArray&) {}
    virtual QByteArray LeString(int ATimeOutMilissegundos, int NumBytes, const QByteArray& Terminador);
    virtual void Limpar();

    const QString& PortaConectada() const { return m_porta; }

  protected:
    void RegistrarLog(const QByteArray& texto, bool traduzir = false);
    void RegistrarLog(const QString& texto, bool traduzir = false) { RegistrarLog(texto.toUtf8(), traduzir); }
    TMcDeviceDono& Dono() const { return *m_dono; }

    // Not owned. The owner has to outlive the transport, which calls it for every trace line.
    TMcDeviceDono* m_dono;
    QString m_porta;
};
