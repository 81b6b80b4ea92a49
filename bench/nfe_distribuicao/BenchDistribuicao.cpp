// One distribution answer of 50 docZip items (summaries, complete notes, event summaries and complete
// events): Base64 decoding, inflating, parsing each document and checking it against its schema, naming
// its folder and file, and saving it, as the service does after the exchange. Goal: under 50 ms for the
// answer. The answer is written when the benchmark is built (GerarResposta.cpp).
#include "nfe/services/McNFe.h"
#include "nfe/services/distribuicao/McNFeDistribuicao.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

// range(0) 1: each document saved as well (the framework's durable write: temporary file, fsync,
// rename); 0: decoding, inflating, parsing and naming only.
void BM_Lote50(benchmark::State& state) {
    QFile arquivo(QStringLiteral(RESPOSTA_DISTRIBUICAO));
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error("answer not found: " + arquivo.fileName().toStdString());
    const QString resposta = QString::fromUtf8(arquivo.readAll());
    arquivo.close();
    testsupport::TempDir pasta;
    nfe::TMcNFe nfe;
    // Each document is checked against its schema as it is read, through the facade's XML back-end.
    nfe.Configuracoes().Geral().SetSSLLib(TSSLLib::libOpenSSL);
    nfe.Configuracoes().Arquivos().SetPathSalvar(pasta.path());
    nfe.Configuracoes().Arquivos().SetSepararPorCNPJ(true);
    nfe.Configuracoes().Arquivos().DownloadDFe().PathDownload = pasta.file(QStringLiteral("down"));
    for (auto _ : state) {
        TRetDistDFeInt r(&nfe, QStringLiteral("NFe"));
        r.XmlRetorno = resposta;
        if (!r.LerXml() || r.docZip.size() != 50 || !r.Falhas.isEmpty())
            throw std::runtime_error("answer not read: " + r.Falhas.join(u'\n').toStdString());
        if (state.range(0) == 0)
            continue;
        for (const TdocZipCollectionItem& item : r.docZip) {
            const qsizetype barra = item.NomeArq.lastIndexOf(u'/');
            nfe.SalvarArquivoXml(item.NomeArq.mid(barra + 1), item.XML.toUtf8(), item.NomeArq.left(barra));
        }
    }
    state.SetLabel(state.range(0) ? "50 docZip: decode, inflate, parse, save"
                                  : "50 docZip: decode, inflate, parse");
}

BENCHMARK(BM_Lote50)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

} // namespace
