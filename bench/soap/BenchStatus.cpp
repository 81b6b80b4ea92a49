// 100 status calls through the SOAP base to the fake tax authority over one process, each a whole
// HTTPS exchange with the client certificate. Both transports keep their client between calls: the
// trust store and the certificate are loaded once, and each call after the first takes up the
// connection or resumes the TLS session (the fake authority closes after each answer, so here it is
// the session). Reported as calls per second. BM_LeiauteDaResposta: the check every answer passes
// before it is read (ForaDoLeiaute), alone, on a real authority's authorisation answer.
#include "dfe/ssl/McDFeXsLibXml2.h"
#include "tests/dfe/soap/StatusTeste.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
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

// The schema is read on the first call and kept, so the time is what each later answer costs.
void BM_LeiauteDaResposta(benchmark::State& state) {
    testsupport::TempDir pasta;
    TNFeTeste dfe;
    Configurar(dfe, pasta.path());
    dfe.Configuracoes().Arquivos().SetPathSchemas(testsupport::schemasDir() + QStringLiteral("/nfe"));
    const QByteArray resposta = testsupport::readFile(
        testsupport::sourceDir() + QStringLiteral("/tests/support/sefaz/respostas/retEnviNFe.xml"));
    // The first answer of a process also reads its schema (primeira_ms).
    TDFeSSLXmlSignLibXml2::LimparSchemas();
    QElapsedTimer primeira;
    primeira.start();
    if (resposta.isEmpty() || !ForaDoLeiaute(dfe, resposta).isEmpty())
        throw std::runtime_error("the real answer does not pass its layout");
    state.counters["primeira_ms"] = benchmark::Counter(double(primeira.nsecsElapsed()) / 1e6);
    for (auto _ : state)
        benchmark::DoNotOptimize(ForaDoLeiaute(dfe, resposta));
    state.SetLabel(std::to_string(resposta.size()) + " bytes");
}

} // namespace

BENCHMARK(BM_LeiauteDaResposta)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_Status100)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
