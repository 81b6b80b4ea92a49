// Entry point of every test executable: a Qt application object exists for the whole run, so code that
// needs an event loop, timers or (in GUI tests) widgets works headless.
#include "platform/core/BuscaICU.h"
#include "platform/core/Memoria.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#ifdef MERCANTA_TEST_GUI
#include <QApplication>
using App = QApplication;
#else
#include <QCoreApplication>
using App = QCoreApplication;
#endif

namespace {
// The build's folders reach every test through its environment, whoever starts the executable.
void padrao(const char* nome, const char* valor) {
    if (qgetenv(nome).isEmpty())
        qputenv(nome, valor);
}

// A test process runs with the program's allocator settings, before anything fills the heap.
__attribute__((constructor(101))) void ajustarMemoria() {
    Memoria::ManterHeap();
}
} // namespace

int main(int argc, char** argv) {
    // The program's answer to the engine's search for ICU, so a test attaches as the program does.
    buscaicu::Instalar();
    padrao("QT_QPA_PLATFORM", "offscreen");
    padrao("LC_ALL", "C");
    padrao("MERCANTA_ARTIFACTS", MERCANTA_ARTIFACTS_DIR);
    padrao("MERCANTA_SOURCE", MERCANTA_SOURCE_DIR);
    // The embedded engine's lock files apart for each test process (its helper processes, which may open
    // the same files, keep the parent's): the engine names a database's locks after its file's inode, and
    // the inode a finished test freed is soon another test's, whose engine then met the first one's locks.
    std::unique_ptr<QTemporaryDir> travas;
    if (qgetenv("MERCANTA_TRAVAS_DO_PROCESSO").isEmpty()) {
        const QByteArray base = qgetenv("FIREBIRD_LOCK");
        travas = std::make_unique<QTemporaryDir>(
            (base.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(base)) +
            QStringLiteral("/processo-XXXXXX"));
        if (travas->isValid()) {
            qputenv("FIREBIRD_LOCK", QFile::encodeName(travas->path()));
            qputenv("MERCANTA_TRAVAS_DO_PROCESSO", "1");
        }
    }
    App app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
