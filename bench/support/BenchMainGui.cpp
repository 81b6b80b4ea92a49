// The main of the benchmarks that draw (reports, PDFs): a QApplication, offscreen unless told otherwise.
#include "platform/core/BuscaICU.h"
#include "platform/core/Memoria.h"

#include <QApplication>

#include <benchmark/benchmark.h>

// Measured with the program's allocator settings and its answer to the engine's search for ICU.
__attribute__((constructor(101))) static void ajustarMemoria() {
    Memoria::ManterHeap();
}

int main(int argc, char** argv) {
    buscaicu::Instalar();
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
