// A 500-item NF-e to the portrait and to the landscape A4 DANFE as PDF (goal: under 300 ms), and the
// additional-data cut
// of a 5 000-character text. Peak memory is the process's maximum resident size.
#include "nfe/danfe/DANFeLayout.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/danfe/McNFeDANFeRLRetrato.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "nfe/services/McNFe.h"
#include "tests/nfe/model/AmostrasNFe.h"

#include <QApplication>
#include <QBuffer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// Converts the kilobytes Linux reports into megabytes. Since the peak is shared by the process,
// the landscape run, which is registered second, can show a peak left by the portrait one.
double PicoMemoriaMb() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss / 1024.0;
}

// Both orientations print the note held by this one component. It is created on the first call,
// which happens inside a benchmark and so after main has constructed QApplication.
nfe::TMcNFe& Componente() {
    static nfe::TMcNFe* nfe = [] {
        auto* c = new nfe::TMcNFe;
        nfe::TNFe& n = c->NotasFiscais().Add().NFe();
        amostras::NFeCompleta(n, 500);
        n.Ide.tpAmb = TMcTipoAmbiente::taProducao;
        nfe::TNFeXmlWriter w(n);
        w.GerarXml();
        // Protocol, status 100 (authorised) and receipt date are set by hand; the receipt date
        // repeats the issue date, so the sample does not depend on the clock.
        n.procNFe.nProt = QStringLiteral("135260000054321");
        n.procNFe.cStat = 100;
        n.procNFe.dhRecbto = n.Ide.dEmi;
        return c;
    }();
    return *nfe;
}

void NFe500ItensA4(benchmark::State& estado, TMcTipoImpressao tipo) {
    nfe::TMcNFe& nfe = Componente();
    qint64 bytes = 0;
    for (auto _ : estado) {
        // The printer is constructed, configured and destroyed in every pass, so its set-up is
        // part of the measured time, while the 500-item note is not rebuilt.
        nfe::TMcNFeDANFeRL p;
        p.SetTipoDANFE(tipo);
        p.SetMcNFe(&nfe);
        QBuffer saida;
        p.ImprimirDANFEPDFStream(&saida);
        bytes = saida.size();
    }
    estado.counters["pdf_kb"] = bytes / 1024.0;
    estado.counters["pico_mb"] = PicoMemoriaMb();
}
// The second argument becomes a suffix of the benchmark's name, and the third is passed as tipo,
// so one function yields two separately reported results.
BENCHMARK_CAPTURE(NFe500ItensA4, Retrato, TMcTipoImpressao::tiRetrato)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(NFe500ItensA4, Paisagem, TMcTipoImpressao::tiPaisagem)->Unit(benchmark::kMillisecond);

void CorteDadosAdicionais5000(benchmark::State& estado) {
    QString texto;
    // Words are added until the text reaches 5 000 characters. They grow with the number: nine of
    // 5 characters, ninety of 6, then 7 each, so the loop stops after OBS730 with 5 002.
    for (int i = 1; texto.size() < 5000; ++i)
        texto += QStringLiteral("OBS%1 ").arg(i);
    // Text and font are prepared outside the loop, leaving just the cut to be timed; DoNotOptimize
    // keeps the unused result from being optimised away.
    const QFont f = nfe::danfe::Fonte(7);
    for (auto _ : estado)
        benchmark::DoNotOptimize(nfe::TfrlDANFeRLRetrato::CortarTexto(texto, f, 490, 100));
}
BENCHMARK(CorteDadosAdicionais5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QFont and text measurement need a live application object, so this comes before the
    // benchmarks run.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
