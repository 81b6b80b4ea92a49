#pragma once
// Transport for printers installed in the system: each send is one raw job on the spooler.
#include "devices/ports/McDeviceClass.h"

class TMcDeviceRaw : public TMcDeviceClass {
  public:
    explicit TMcDeviceRaw(TMcDeviceDono* dono) : TMcDeviceClass(dono) {}
    const char* ClassName() const override { return "TMcDeviceRaw"; }

    void Conectar(const QString& APorta, int ATimeOutMilissegundos) override;
    void EnviaString(const QByteArray& dados) override { EnviaStringFPC(dados); }

    int GetPrinterIndex();
    static int ProcurarImpressora(const QString& nome);
    // Index of that exact name (case ignored) among the installed printers; -1 when absent.
    static int IndiceImpressora(const QString& nome);
    // "\\server\Caixa" -> "Caixa".
    static QString RetornaNome(const QString& nome);
    QString GetNomeDocumento();

  private:
    void EnviaStringFPC(const QByteArray& dados);
};
