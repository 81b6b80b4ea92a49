#pragma once
// A receipt printer whose port is a hook: what it sends is recorded and what it reads comes from a
// queue of answers. The clock is fake, so an unanswered read ends at once.
#include "devices/posprinter/McPosPrinter.h"
#include "tests/devices/ports/FakesDevice.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <ctime>

inline QByteArray hex(const char* texto) {
    return QByteArray::fromHex(QByteArray(texto).replace(' ', ""));
}

struct ImpressoraTeste {
    explicit ImpressoraTeste(TMcPosPrinterModelo modelo = TMcPosPrinterModelo::ppEscPosEpson) {
        imp.SetModelo(modelo);
        imp.SetPorta(QStringLiteral("DLL"));
        // Each command sent releases the next scripted answer, as a printer answers only when asked.
        imp.Device().SetHookEnviaString([this](const QByteArray& b) {
            enviado += b;
            envios << b;
            if (!respostas.isEmpty())
                pendente += respostas.takeFirst();
        });
        imp.Device().SetHookLeString([this](int, int t, QByteArray& r) {
            ++leituras;
            if (pendente.isEmpty()) {
                relogio.avancar(t + 1);
                return;
            }
            r = pendente.takeFirst();
        });
    }
    RelogioFalso relogio;
    TMcPosPrinter imp;
    QByteArray enviado;
    QList<QByteArray> envios;
    QList<QByteArray> respostas;
    QList<QByteArray> pendente;
    int leituras = 0;
};

// Keeps the bytes of a receipt for the independent ESC/POS decoder.
inline void GuardarRecibo(const QString& nome, const QByteArray& bytes) {
    QFile f(testsupport::artifactsDir(QStringLiteral("escpos")) + u'/' + nome + QStringLiteral(".bin"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// CPU time of this thread in milliseconds: bounds on work that a loaded test machine does not skew.
inline qint64 TempoCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<qint64>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}
