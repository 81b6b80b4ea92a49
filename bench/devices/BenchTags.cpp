// Tag translation through the receipt printer with the ESC/POS Epson set: a typical receipt and tag
// soups (unclosed or nested blocks) of growing size; the time per byte must stay flat.
#include "devices/posprinter/McPosPrinter.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray repetir(const QByteArray& pedaco, int vezes) {
    QByteArray r;
    r.reserve(pedaco.size() * vezes);
    for (int i = 0; i < vezes; ++i)
        r += pedaco;
    return r;
}

QByteArray recibo() {
    QByteArray r = "</zera><ce><e>Padaria Sao Joao</e></ce>\n</linha_simples>\n";
    for (int i = 0; i < 40; ++i)
        r += "<ae>Pao frances 10 x 0,50</ae><ad><n>5,00</n></ad>\n";
    r += "</linha_dupla>\n<ean13>789123456789</ean13>\n<qrcode>https://exemplo/nfce?p=1</qrcode>\n"
         "</corte_total>";
    return r;
}

void traduzir(benchmark::State& state, const QByteArray& texto) {
    TMcPosPrinter imp;
    imp.SetModelo(TMcPosPrinterModelo::ppEscPosEpson);
    for (auto _ : state)
        benchmark::DoNotOptimize(imp.DecodificarTagsFormatacao(texto));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * texto.size());
}

void BM_Recibo(benchmark::State& state) {
    traduzir(state, recibo());
}
BENCHMARK(BM_Recibo)->Unit(benchmark::kMicrosecond);

// <ad> without its closing tag, n times.
void BM_BlocosAbertos(benchmark::State& state) {
    traduzir(state, repetir("<ad>", static_cast<int>(state.range(0))));
}
BENCHMARK(BM_BlocosAbertos)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// Many opening tags of several kinds, one closing tag at the very end: every inner block is unclosed
// within the outer content.
void BM_BlocosAninhados(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    traduzir(state, repetir("<ce><ae><ad>x<n>", n) + "</ce></ae></ad>");
}
BENCHMARK(BM_BlocosAninhados)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace
