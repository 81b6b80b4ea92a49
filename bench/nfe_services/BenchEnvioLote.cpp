// A batch of 50 NF-e of 50 items each. BM_LoteTrabalhoProprio is our own work on it: write, sign and
// validate every note, then build the batch body and zip it (gzip + Base64). BM_LoteEnvioCompleto is
// the whole send to the fake tax authority (zipped, asynchronous, the receipt polled without waits):
// the difference between the two is the authority's time (its schema and signature checks when it
// validates) and the HTTPS exchange. Both report notes per second.
#include "tests/nfe/services/ComumServicos.h"
#include "tests/support/TestSupport.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

using namespace testsupport::sefaz;

constexpr int kNotas = 50;
constexpr int kItens = 50;

struct Lote {
    explicit Lote(bool validar) : sefaz(opcoes(validar)) {
        servicosteste::Configurar(nfe, sefaz, pasta.path());
        nfe.Configuracoes().Geral().SetSalvar(false);
        nfe.Configuracoes().Arquivos().SetSalvar(false);
        nfe.Configuracoes().WebServices().SetSalvar(false);
        for (int i = 1; i <= kNotas; ++i)
            servicosteste::NovaNota(nfe, 55, i, kItens);
    }
    static AutoridadeFalsa::Opcoes opcoes(bool validar) {
        AutoridadeFalsa::Opcoes o;
        o.validar = validar;
        return o;
    }
    testsupport::TempDir pasta;
    AutoridadeNFe sefaz;
    nfe::TMcNFe nfe;
};

// With 1, the notes are signed and validated as text (the way before the writer's tree was signed);
// with 2, the writer's tree on the caller's thread alone (0 spreads the notes over the cores).
void BM_LoteTrabalhoProprio(benchmark::State& state) {
    Lote lote(false);
    if (state.range(0) == 2)
        lote.nfe.NotasFiscais().SetLimiteThreads(1);
    if (state.range(0) == 1)
        lote.nfe.SSL().AntesDeAssinar = [](QByteArray&, const QString&, const QString&, const QString&,
                                           const QString&, const QString&) {};
    for (auto _ : state) {
        lote.nfe.NotasFiscais().AssinarTodas();
        lote.nfe.NotasFiscais().ValidarTodas();
        QByteArray corpo =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><enviNFe versao=\"4.00\"><idLote>1</idLote>"
            "<indSinc>0</indSinc>";
        for (const auto& n : lote.nfe.NotasFiscais()) {
            const QString x = n->XMLAssinadoAtual();
            corpo += x.mid(x.indexOf(QLatin1String("<NFe"))).toUtf8();
        }
        corpo += "</enviNFe>";
        benchmark::DoNotOptimize(Gzip(corpo).toBase64());
    }
    state.counters["notas/s"] =
        benchmark::Counter(double(state.iterations()) * kNotas, benchmark::Counter::kIsRate);
    const char* nomes[] = {"the writer's tree", "signed and validated as text",
                           "the writer's tree, one thread"};
    state.SetLabel(nomes[state.range(0)]);
}

// One step of our own work over the 50 notes: 0 writes, 1 signs (writing first), 2 validates. 3 and 4
// are 1 and 2 the way they went before the writer's tree was signed: the written text signed (a hook
// before signing sends it there) and the signed text read again to validate it.
void BM_LoteEtapa(benchmark::State& state) {
    Lote lote(false);
    const bool texto = state.range(0) >= 3;
    if (texto)
        lote.nfe.SSL().AntesDeAssinar = [](QByteArray&, const QString&, const QString&, const QString&,
                                           const QString&, const QString&) {};
    lote.nfe.NotasFiscais().AssinarTodas();
    if (texto)
        for (const auto& n : lote.nfe.NotasFiscais())
            n->SetXMLOriginal(n->XMLAssinadoAtual());
    for (auto _ : state)
        for (const auto& n : lote.nfe.NotasFiscais())
            switch (state.range(0)) {
            case 0:
                n->MontarXml();
                break;
            case 1:
            case 3:
                n->Assinar();
                break;
            default:
                n->Validar();
            }
    state.counters["notas/s"] =
        benchmark::Counter(double(state.iterations()) * kNotas, benchmark::Counter::kIsRate);
    const char* nomes[] = {"write", "write and sign", "validate", "write and sign the text",
                           "validate the text"};
    state.SetLabel(nomes[state.range(0)]);
}

void BM_LoteEnvioCompleto(benchmark::State& state) {
    Lote lote(state.range(0) != 0);
    for (auto _ : state)
        if (!lote.nfe.Enviar(QStringLiteral("1"), false, false, true))
            throw std::runtime_error("batch not authorised");
    if (!lote.sefaz.erros().isEmpty())
        throw std::runtime_error(lote.sefaz.erros().join('\n').toStdString());
    state.counters["notas/s"] =
        benchmark::Counter(double(state.iterations()) * kNotas, benchmark::Counter::kIsRate);
    state.SetLabel(state.range(0) ? "authority validating" : "authority not validating");
}

} // namespace

BENCHMARK(BM_LoteTrabalhoProprio)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(BM_LoteEtapa)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_LoteEnvioCompleto)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
