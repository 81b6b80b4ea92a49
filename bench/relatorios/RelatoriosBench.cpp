// The largest sales report, sales per client item by item (Relat01), over a month of 10 000 sales of
// three items each, from the embedded database to a PDF in memory: the query, the layout of every page
// and the PDF. Goal: under 2 s. Peak memory of the process is reported with it.
#include "app/config/libConfig.h"
#include "sales/relatorios/UnitReportRelat.h"
#include "tests/database/BancoCompleto.h"
#include "tests/sales/relatorios/SementesRelatorios.h"

#include <QApplication>
#include <QBuffer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

namespace {

constexpr int kVendas = 10000;

double PicoMemoriaMb() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss / 1024.0;
}

testsupport::BancoCompleto* Banco() {
    static std::unique_ptr<testsupport::BancoCompleto> banco = [] {
        auto b = std::make_unique<testsupport::BancoCompleto>();
        relteste::semearMes(b->dm(), kVendas);
        return b;
    }();
    return banco.get();
}

void VendasPorClienteNoMes(benchmark::State& estado) {
    Banco();
    TConfig config;
    Config = &config;
    int paginas = 0;
    qint64 bytes = 0;
    for (auto _ : estado) {
        TFormReportRelat01 r;
        r.DataInicio = QDateToDateTime(QDate(2026, 3, 1));
        r.DataFim = QDateToDateTime(QDate(2026, 3, 31));
        QBuffer saida;
        r.RLReportRelat01.salvarPdf(&saida);
        paginas = int(r.RLReportRelat01.paginas().size());
        bytes = saida.size();
    }
    Config = nullptr;
    estado.counters["paginas"] = paginas;
    estado.counters["pdf_kb"] = bytes / 1024.0;
    estado.counters["pico_mb"] = PicoMemoriaMb();
}
BENCHMARK(VendasPorClienteNoMes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The parts of it: the query into Buf alone, and the query with the layout of every page (no PDF).
void SoConsulta(benchmark::State& estado) {
    Banco();
    for (auto _ : estado) {
        TFormReportRelat01 r;
        r.DataInicio = QDateToDateTime(QDate(2026, 3, 1));
        r.DataFim = QDateToDateTime(QDate(2026, 3, 31));
        r.Consultar();
        benchmark::DoNotOptimize(r.Buf.RecordCount());
    }
}
BENCHMARK(SoConsulta)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void ConsultaEPaginas(benchmark::State& estado) {
    Banco();
    for (auto _ : estado) {
        TFormReportRelat01 r;
        r.DataInicio = QDateToDateTime(QDate(2026, 3, 1));
        r.DataFim = QDateToDateTime(QDate(2026, 3, 31));
        r.RLReportRelat01.preparar();
        benchmark::DoNotOptimize(r.RLReportRelat01.paginas().size());
    }
}
BENCHMARK(ConsultaEPaginas)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
