// The main of the benchmarks that need only Qt's core event objects.
#include "platform/core/BuscaICU.h"
#include "platform/core/Memoria.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

// Measured with the program's allocator settings and its answer to the engine's search for ICU.
__attribute__((constructor(101))) static void ajustarMemoria() {
    Memoria::ManterHeap();
}

int main(int argc, char** argv) {
    buscaicu::Instalar();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
