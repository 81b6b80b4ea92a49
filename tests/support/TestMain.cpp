// Entry point of every test executable: a Qt application object exists for the whole run, so code that
// needs an event loop, timers or (in GUI tests) widgets works headless.
#include "platform/core/BuscaICU.h"
#include "platform/core/Memoria.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
    App app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
