// Wall time of one reading with the checkout's 3000 ms, per driver family, against a fake scale that
// answers at once, 500 ms late, or never. The fixed waits are real here. What each should take:
// single read: 200 ms + the answer's delay, silent 200 + 3000; wait loop: 200 ms + the delay, silent
// 200 + 2800 (the first silent read ends the loop); Urano POP: 600 ms + the delay, silent 600 + 3000.
#include "devices/scale/McBAL.h"
#include "tests/devices/scale/BalancaFalsa.h"
#include "tests/devices/scale/Bytes.h"

#include <benchmark/benchmark.h>

namespace {

struct Familia {
    TMcBALModelo modelo;
    const char* resposta;
};

const Familia kFamilias[] = {
    {TMcBALModelo::balToledo, "<STX>001250<ETX>"},   // Toledo family, one read
    {TMcBALModelo::balDigitron, "<STX>00125<ETX>"},  // control frames, one read
    {TMcBALModelo::balFilizola, "<STX>001250<ETX>"}, // control frames, wait loop
    {TMcBALModelo::balUrano, "PESO L:  1,250 kg"},   // text answers, wait loop
    {TMcBALModelo::balUranoPOP, "PESO L: 1,250 kg"}, // text answers, 600 ms before the read
};

// state.range(0): family; range(1): 0 at once, 1 late (500 ms), 2 silent.
void LeituraDoCaixa(benchmark::State& state) {
    const Familia& f = kFamilias[state.range(0)];
    BalancaFalsa balanca;
    const int caso = static_cast<int>(state.range(1));
    balanca.Responder(
        {BalancaFalsa::Resposta{caso == 2 ? QByteArray() : B(f.resposta), caso == 1 ? 500 : 0}});
    TMcBAL bal;
    bal.SetModelo(f.modelo);
    bal.SetPorta(balanca.Porta());
    double peso = 0;
    for (auto _ : state) {
        peso = bal.LePeso(TMcBAL::kTimeOutCheckout);
        benchmark::DoNotOptimize(peso);
    }
    static const char* const casos[] = {"imediata", "atrasada500ms", "muda"};
    const bool certo = caso == 2 ? peso == -9.0 : peso > 0;
    state.SetLabel(std::string(TMcBAL::ClasseDoModelo(f.modelo)) + "/" + casos[caso] +
                   (certo ? "" : " (peso errado)"));
}

BENCHMARK(LeituraDoCaixa)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2}})
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
