// Reading a note back into the model: the NFC-e of 50 items as a shop sends it and the NF-e of 990
// items with every group, each as the writer writes it (the text is made once, before the loop).
#include "nfe/model/McNFeXmlReader.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "tests/nfe/model/AmostrasNFe.h"

#include <benchmark/benchmark.h>

namespace {

// Arg 65: the NFC-e of 50 items; arg 55: the NF-e of 990 items.
QString Texto(int64_t modelo) {
    TimeZoneConfGlobal().SetModo(TTimeZoneModoDeduzir::tzManual);
    TimeZoneConfGlobal().SetTimeZoneStr(QStringLiteral("-03:00"));
    nfe::TNFe n;
    if (modelo == 65)
        amostras::NFCeLoja(n, 50);
    else
        amostras::NFeCompleta(n, 990);
    nfe::TNFeXmlWriter w(n);
    w.GerarXml();
    return w.GetXml();
}

void BM_LerNFe(benchmark::State& state) {
    const QString xml = Texto(state.range(0));
    nfe::TNFe nfe;
    nfe::TNFeXmlReader leitor(&nfe);
    for (auto _ : state) {
        leitor.Arquivo = xml;
        leitor.LerXml();
        benchmark::DoNotOptimize(nfe.Det.Count());
    }
    state.SetBytesProcessed(state.iterations() * xml.toUtf8().size());
}
BENCHMARK(BM_LerNFe)->Arg(65)->Arg(55)->Unit(benchmark::kMillisecond);

} // namespace
namespace {
void BM_SoParse(benchmark::State& state) {
    const QString xml = Texto(state.range(0));
    TMcXmlDocument doc;
    for (auto _ : state) {
        doc.LoadFromXml(xml);
        benchmark::DoNotOptimize(doc.Root());
    }
}
BENCHMARK(BM_SoParse)->Arg(55)->Unit(benchmark::kMillisecond);
} // namespace
