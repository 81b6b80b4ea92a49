// 100 status calls through the SOAP base to the fake tax authority over one process, each a whole
// HTTPS exchange with the client certificate. Both transports keep their client between calls: the
// trust store and the certificate are loaded once, and each call after the first takes up the
// connection or resumes the TLS session (the fake authority closes after each answer, so here it is
// the session). Reported as calls per second.
#include "tests/dfe/soap/StatusTeste.h"
#include "tests/support/TestSupport.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

using namespace soapteste;

void BM_Status100(benchmark::State& state) {
    testsupport::sefaz::AutoridadeFalsa::Opcoes opcoes;
    opcoes.validar = state.range(1) != 0;
    testsupport::sefaz::AutoridadeNFe sefaz(opcoes);
    testsupport::TempDir pasta;
    TNFeTeste dfe;
    Configurar(dfe, pasta.path());
    dfe.Configuracoes().Geral().SetSalvar(false);
    if (state.range(0) == 0)
        dfe.Configuracoes().Geral().SetSSLHttpLib(TSSLHttpLib::httpWinHttp);
    TStatusTeste ws(dfe, sefaz.url(QStringLiteral("NFeStatusServico4")));
    ws.ArqEnv.clear();
    ws.ArqResp.clear();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            if (!ws.Executar())
                throw std::runtime_error("status call failed");
    }
    state.counters["chamadas/s"] =
        benchmark::Counter(double(state.iterations()) * 100, benchmark::Counter::kIsRate);
    state.SetLabel(std::string(state.range(0) == 0 ? "WinHTTP classes" : "OpenSSL transport") +
                   (state.range(1) ? ", authority validating" : ", no validation"));
}

} // namespace

BENCHMARK(BM_Status100)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
