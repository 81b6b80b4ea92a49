// A transport driven by an owner other than TMcDevice: it depends only on what TMcDeviceDono offers,
// reads its block size from it and traces (errors included) through it.
#include "devices/ports/McDeviceErros.h"
#include "devices/ports/McDeviceLPT.h"
#include "tests/devices/ports/FakesDevice.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class DonoFalso : public TMcDeviceDono {
  public:
    TMcDeviceType DeviceType() const override { return TMcDeviceType::dtFile; }
    int TimeOutMilissegundos() const override { return 1000; }
    int SendBytesCount() const override { return blocos; }
    int SendBytesInterval() const override { return 0; }
    int MaxBandwidth() const override { return 0; }
    QString GetNomeDocumento() override { return QStringLiteral("Teste"); }
    QString DeviceToString(bool) override { return {}; }
    bool LogAtivo() const override { return true; }
    void RegistrarLog(const QByteArray& texto, bool) override { linhas << texto; }

    int blocos = 0;
    QList<QByteArray> linhas;
};

TEST(TransporteDono, ArquivoEmBlocosComOutroDono) {
    testsupport::TempDir dir;
    RelogioFalso relogio;
    DonoFalso dono;
    dono.blocos = 10;
    TMcDeviceLPT lpt(&dono);
    const QString arq = dir.file(QStringLiteral("saida.txt"));
    lpt.Conectar(arq, 1000);
    lpt.EnviaString(QByteArray(25, 'x'));
    EXPECT_EQ(testsupport::readFile(arq), QByteArray(25, 'x'));
    EXPECT_EQ(dono.linhas.count("  BytesToSend:10"), 3);
    EXPECT_TRUE(dono.linhas.contains(("   TMcDeviceLPT.Conectar(" + arq + ", 1000)").toUtf8()));

    // an error is traced through the owner with its class name before it is raised
    TMcDeviceLPT falha(&dono);
    EXPECT_THROW(falha.Conectar(dir.file(QStringLiteral("nao/existe.txt")), 1000), EStreamError);
    EXPECT_TRUE(dono.linhas.last().startsWith("EStreamError: ")) << dono.linhas.last().constData();

    EXPECT_THROW(TMcDeviceLPT(nullptr), Exception);
}

} // namespace
