// A CT-e of 500 NF-e keys (250 document rows over six pages) to the portrait DACTE as PDF (goal: under
// 300 ms). Peak memory is the process's maximum resident size.
#include "cte/model/McCTeXmlWriter.h"
#include "dfe_reports/cte/McCTeDACTeRLClass.h"
#include "tests/cte/conteudo/DocumentosConteudo.h"

#include <QApplication>
#include <QBuffer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// On Linux ru_maxrss comes in kilobytes, so dividing by 1024 gives megabytes. The mark covers the
// whole process and never falls, so building the sample counts towards it too.
double PicoMemoriaMb() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss / 1024.0;
}

// The lambda runs on the first call only; later calls return the same heap object, which stays
// alive until the process ends. The caller gets a mutable reference, so a change made to it would
// reach later runs.
cte::TCTe& CTe500Chaves() {
    static cte::TCTe* c = [] {
        auto* t = new cte::TCTe;
        conteudo::PreencherRodoviario(*t);
        t->infCTeNorm.infDoc.infNFe.Clear();
        for (int i = 1; i <= 500; ++i)
            t->infCTeNorm.infDoc.infNFe.New()->chave = conteudo::ChaveNFeTeste(10000 + i);
        cte::TCTeXmlWriter w(*t);
        w.GerarXml();
        // Status 100 is the tax authority's code for an authorised document; the protocol fields
        // are filled by hand because nothing is sent.
        t->procCTe.cStat = 100;
        t->procCTe.nProt = QStringLiteral("135260000012345");
        t->procCTe.dhRecbto = t->ide.dhEmi;
        return t;
    }();
    return *c;
}

void CTe500ChavesRetrato(benchmark::State& estado) {
    // Fetched before the loop, so filling the 500 keys is not timed.
    cte::TCTe& c = CTe500Chaves();
    qint64 bytes = 0;
    for (auto _ : estado) {
        cte::TMcCTeDACTeRL dacte;
        // A new buffer each pass keeps the size that of one PDF.
        QBuffer saida;
        dacte.ImprimirDACTEPDF(&saida, &c);
        bytes = saida.size();
    }
    estado.counters["pdf_kb"] = bytes / 1024.0;
    estado.counters["pico_mb"] = PicoMemoriaMb();
}
BENCHMARK(CTe500ChavesRetrato)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The platform plugin is chosen when QApplication is constructed, so this must come first. A
    // value already set wins; an unset or empty one becomes offscreen, which needs no display.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
