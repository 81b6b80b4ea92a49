// The DAMDFE of a road manifest carrying 5 000 NF-e over 50 unloading municipalities, to a PDF in
// memory (goal: under 500 ms), with the list continued on later pages. Peak memory is the process's
// maximum resident size.
#include "dfe_reports/mdfe/McMDFeDAMDFeRLRetrato.h"
#include "mdfe/model/McMDFeXmlWriter.h"
#include "tests/mdfe/escrita/DocumentosMDFeTeste.h"

#include <QApplication>
#include <QBuffer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace mdfe;

namespace {

// The kernel's figure is in kilobytes on Linux and only ever rises, so it also includes the memory
// spent building the 5 000 keys.
double PicoMemoriaMb() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss / 1024.0;
}

// Built on first use, kept for the whole process and handed out as const, so every pass prints the
// same manifest.
const TMDFe& Manifesto() {
    static TMDFe* m = [] {
        auto* d = new TMDFe;
        amostrasmdfe::Rodoviario(*d);
        d->infDoc.infMunDescarga.Clear();
        // The municipalities get consecutive codes, 3106200 to 3106249, and names numbered from 1
        // to 50. They must exist before the next loop, which reaches them by index.
        for (int i = 0; i < 50; ++i) {
            auto* mun = d->infDoc.infMunDescarga.New();
            mun->cMunDescarga = 3106200 + i;
            mun->xMunDescarga = QStringLiteral("MUNICIPIO %1").arg(i + 1);
        }
        // The remainder deals the notes out in turn: n = 0, 50, 100 and so on go to the first
        // municipality, so each ends with 100. The number in the key is n + 1, which keeps the 5
        // 000 keys distinct.
        for (int n = 0; n < 5000; ++n)
            d->infDoc.infMunDescarga[n % 50]->infNFe.New()->chNFe =
                amostrasmdfe::Chave(55, n + 1, amostrasmdfe::kCNPJEmitente);
        // The totals are written by hand and have to follow the loop bound above if it changes.
        d->tot.qCTe = 0;
        d->tot.qNFe = 5000;
        TMDFeXmlWriter w(*d);
        // Must run before the QR code address is put together, because that address takes the key
        // from the writer.
        w.GerarXml();
        d->infMDFeSupl.qrCodMDFe =
            QStringLiteral("https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=%1&tpAmb=2").arg(w.Chave);
        d->procMDFe.nProt = QStringLiteral("935260000012345");
        d->procMDFe.cStat = 100;
        d->procMDFe.dhRecbto = d->Ide.dhEmi;
        return d;
    }();
    return *m;
}

void DAMDFe5000NFe(benchmark::State& estado) {
    const TMDFe& m = Manifesto();
    // One settings object serves all passes; only the output buffer is new each time, so setting
    // up the options is not timed.
    TMcMDFeDAMDFeClass impressora;
    impressora.MostraPreview = false;
    impressora.ExibirMunicipioDescarregamento = true;
    qint64 bytes = 0;
    for (auto _ : estado) {
        QBuffer saida;
        TfrlDAMDFeRLRetrato::SalvarPDFStream(impressora, m, &saida);
        bytes = saida.size();
    }
    estado.counters["pdf_kb"] = bytes / 1024.0;
    estado.counters["pico_mb"] = PicoMemoriaMb();
}
BENCHMARK(DAMDFe5000NFe)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Has to precede the QApplication constructor, which reads the variable. A caller's own
    // non-empty choice is respected.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
