// A 300-item NFC-e to an 80 mm PDF (goal: under 100 ms), with items on the default two lines and on
// one line (the description fit measured with the item font), and the same note on A4. Peak memory is
// the process's maximum resident size.
#include "nfe/danfe/McNFeDANFCeFortes.h"
#include "nfe/danfe/McNFeDANFCeFortesA4.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "nfe/services/McNFe.h"
#include "tests/nfe/model/AmostrasNFe.h"

#include <QApplication>
#include <QBuffer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace nfe;

namespace {

double PicoMemoriaMb() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss / 1024.0;
}

// The component with one authorised 300-item note, its key and QR code filled.
TMcNFe& Componente() {
    static TMcNFe* nfe = [] {
        auto* c = new TMcNFe;
        c->Configuracoes().WebServices().SetUF(QStringLiteral("SP"));
        c->Configuracoes().Geral().SetIdCSC(QStringLiteral("000001"));
        c->Configuracoes().Geral().SetCSC(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
        TNFe& n = c->NotasFiscais().Add().NFe();
        amostras::NFCeLoja(n, 300);
        n.Ide.tpAmb = TMcTipoAmbiente::taProducao;
        TNFeXmlWriter w(n);
        w.GerarXml();
        n.infNFeSupl.qrCode = c->ObterURLQRCode(n);
        n.procNFe.nProt = QStringLiteral("135260000012345");
        n.procNFe.cStat = 100;
        n.procNFe.dhRecbto = n.Ide.dEmi;
        return c;
    }();
    return *nfe;
}

template <class Impressora> void Imprimir(benchmark::State& estado, bool umaLinha) {
    TMcNFe& nfe = Componente();
    qint64 bytes = 0;
    for (auto _ : estado) {
        Impressora p;
        p.SetMcNFe(&nfe);
        if constexpr (std::is_same_v<Impressora, TMcNFeDANFCeFortes>)
            p.SetImprimeEmUmaLinha(umaLinha);
        QBuffer saida;
        p.ImprimirDANFEPDFStream(&saida);
        bytes = saida.size();
    }
    estado.counters["pdf_kb"] = bytes / 1024.0;
    estado.counters["pico_mb"] = PicoMemoriaMb();
}

void NFCe300Itens80mm(benchmark::State& estado) {
    Imprimir<TMcNFeDANFCeFortes>(estado, false);
}
BENCHMARK(NFCe300Itens80mm)->Unit(benchmark::kMillisecond);

void NFCe300Itens80mmUmaLinha(benchmark::State& estado) {
    Imprimir<TMcNFeDANFCeFortes>(estado, true);
}
BENCHMARK(NFCe300Itens80mmUmaLinha)->Unit(benchmark::kMillisecond);

void NFCe300ItensA4(benchmark::State& estado) {
    Imprimir<TMcNFeDANFCeFortesA4>(estado, false);
}
BENCHMARK(NFCe300ItensA4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
