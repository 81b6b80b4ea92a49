#pragma once
// Transport for files and parallel ports: a file device starts empty at each activation and each
// send appends to it; nothing is held open between sends.
#include "devices/ports/McDeviceClass.h"

class TMcDeviceLPT : public TMcDeviceClass {
  public:
    explicit TMcDeviceLPT(TMcDeviceDono* dono) : TMcDeviceClass(dono) {}
    const char* ClassName() const override { return "TMcDeviceLPT"; }

    void Conectar(const QString& APorta, int ATimeOutMilissegundos) override;
    void Desconectar(bool IgnorarErros = true) override;
    void EnviaString(const QByteArray& dados) override;

    // The port without a leading "FILE:"; on Linux LPTn is the parallel device /dev/lp(n-1).
    static QString ObterNomeArquivo(const QString& porta);

  private:
    void Gravar(const QByteArray& dados, bool sondagem);
};
