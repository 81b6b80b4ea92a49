// Writes and re-reads a tree of 1,000 group elements holding 10,000 fields through the writer base
// and the document model, the shape of a large NF-e.
#include "dfe/xml/McXmlHelpers.h"
#include "dfe/xml/McXmlWriter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

using T = TTipoCampoXml;

class Escritor : public TMcXmlWriter {
  public:
    bool GerarXml() override {
        auto raiz =
            CreateElement(QStringLiteral("NFe"), QStringLiteral("http://www.portalfiscal.inf.br/nfe"));
        for (int i = 0; i < 1000; ++i) {
            TMcXmlNode* det = raiz->AddChild(QStringLiteral("det"));
            det->SetAttribute(QStringLiteral("nItem"), QString::number(i + 1));
            det->AppendChild(AdicionarCampo(T::tcxTexto, QStringLiteral("I02"), QStringLiteral("cProd"), 1,
                                            60, 1, QStringLiteral("PROD%1").arg(i)));
            det->AppendChild(AdicionarCampo(T::tcxTexto, QStringLiteral("I04"), QStringLiteral("xProd"), 1,
                                            120, 1, QStringLiteral("Produto de teste número %1").arg(i)));
            det->AppendChild(AdicionarCampo(T::tcxInteiro, QStringLiteral("I05"), QStringLiteral("NCM"), 8, 8,
                                            1, 22030000));
            det->AppendChild(
                AdicionarCampo(T::tcxInteiro, QStringLiteral("I08"), QStringLiteral("CFOP"), 4, 4, 1, 5102));
            det->AppendChild(AdicionarCampo(T::tcxTexto, QStringLiteral("I09"), QStringLiteral("uCom"), 1, 6,
                                            1, QStringLiteral("UN")));
            det->AppendChild(AdicionarCampo(T::tcxDecimal4, QStringLiteral("I10"), QStringLiteral("qCom"), 1,
                                            15, 1, Currency::fromRaw(10000 + i)));
            det->AppendChild(AdicionarCampo(T::tcxDecimal10, QStringLiteral("I10a"), QStringLiteral("vUnCom"),
                                            1, 21, 1, Currency::fromRaw(123456 + i)));
            det->AppendChild(AdicionarCampo(T::tcxDecimal2, QStringLiteral("I11"), QStringLiteral("vProd"), 1,
                                            15, 1, Currency::fromRaw(1234567 + i)));
            det->AppendChild(AdicionarCampo(T::tcxTexto, QStringLiteral("I12"), QStringLiteral("cEANTrib"), 0,
                                            14, 1, QStringLiteral("SEM GTIN")));
            det->AppendChild(
                AdicionarCampo(T::tcxInteiro, QStringLiteral("I17b"), QStringLiteral("indTot"), 1, 1, 1, 1));
        }
        Document().SetRoot(std::move(raiz));
        return true;
    }

  protected:
    std::unique_ptr<TMcXmlWriterOptions> CreateOptions() override {
        return std::make_unique<TMcXmlWriterOptions>();
    }
};

QByteArray escrever() {
    Escritor w;
    w.GerarXml();
    return w.Document().SaveToUtf8();
}

void BM_Escrever(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(escrever());
    state.counters["bytes"] = static_cast<double>(escrever().size());
}
BENCHMARK(BM_Escrever)->Unit(benchmark::kMillisecond);

void BM_Ler(benchmark::State& state) {
    const QByteArray xml = escrever();
    for (auto _ : state) {
        TMcXmlDocument d;
        d.LoadFromXml(xml);
        int64_t soma = 0;
        for (TMcXmlNode* det : d.Root()->Children().FindAll(QStringLiteral("det"))) {
            soma += LerConteudoNo(det->Children().Find(QStringLiteral("vProd")), T::tcxDecimal2)
                        .toCurrency()
                        .raw();
            benchmark::DoNotOptimize(
                LerConteudoNo(det->Children().Find(QStringLiteral("xProd")), T::tcxTexto));
        }
        benchmark::DoNotOptimize(soma);
    }
}
BENCHMARK(BM_Ler)->Unit(benchmark::kMillisecond);

void BM_EscreverELer(benchmark::State& state) {
    for (auto _ : state) {
        TMcXmlDocument d;
        d.LoadFromXml(escrever());
        benchmark::DoNotOptimize(d.Root());
    }
}
BENCHMARK(BM_EscreverELer)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
