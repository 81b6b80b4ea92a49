// A batch of 20 CT-e events (correction letters with three corrections and cancellations, each with its
// CT-e) written as PDF into memory, one report per event as the printer does (goal: the batch under
// 300 ms). Peak memory is the process's maximum resident size.
#include "dfe_reports/cte/McCTeDAEventoRLRetrato.h"
#include "platform/util/ChaveAcesso.h"
#include "tests/cte/conteudo/DocumentosConteudo.h"

#include <QApplication>
#include <QBuffer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace cte;

namespace {

// Linux reports ru_maxrss in kilobytes, hence the division. It is a high-water mark, so reading it
// once after the loop still catches the largest moment of any pass.
double PicoMemoriaMb() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss / 1024.0;
}

// Holds one CT-e and the 20 events that refer to it. The constructor fills everything, so the
// batch is complete before timing starts, and all events share the same CT-e when printed.
struct Lote {
    TCTe cte;
    TEventoCTe eventos;

    Lote() {
        conteudo::PreencherRodoviario(cte);
        // The Id is the prefix CTe followed by the key; ChaveDoId below takes the key back out of
        // it, so the events and the document agree. It must therefore be set before the event
        // loop.
        cte.infCTe.Id = QStringLiteral("CTe") + conteudo::ChaveTeste(57, cte.ide.nCT);
        for (int i = 0; i < 20; ++i) {
            TInfEventoCollectionItem* item = eventos.Evento.New();
            TInfEvento& ev = item->InfEvento;
            ev.chCTe = util::ChaveDoId(cte.infCTe.Id);
            ev.nSeqEvento = i + 1;
            // Even indexes become correction letters and odd ones cancellations, ten of each. With
            // i = 0 the event is a letter with sequence 1; with i = 1, a cancellation with
            // sequence 2.
            ev.tpEvento = i % 2 == 0 ? TMcTipoEvento::teCCe : TMcTipoEvento::teCancelamento;
            // Both kinds receive the corrections as well as the protocol and justification below;
            // only tpEvento tells them apart.
            for (int k = 0; k < 3; ++k) {
                TInfCorrecaoCollectionItem* c = ev.detEvento.infCorrecao.New();
                c->grupoAlterado = QStringLiteral("compl");
                c->campoAlterado = QStringLiteral("xObs");
                c->valorAlterado = QStringLiteral("Observacao corrigida %1").arg(k);
                c->nroItemAlterado = k + 1;
            }
            ev.detEvento.nProt = QStringLiteral("135260000011111");
            ev.detEvento.xJust = QStringLiteral("Cancelamento por erro de digitacao");
            // 135 is the reply code for an event registered and linked to its document.
            item->RetInfEvento.cStat = 135;
            item->RetInfEvento.xMotivo = QStringLiteral("Evento registrado e vinculado a CT-e");
        }
    }
};

void Eventos20(benchmark::State& estado) {
    Lote lote;
    TMcDFeReport impressora;
    impressora.MostraPreview = false;
    qint64 bytes = 0;
    for (auto _ : estado) {
        // Reset on every pass so that pdf_kb is the total of one batch of 20 PDFs and does not
        // grow with the number of iterations.
        bytes = 0;
        for (int i = 0; i < lote.eventos.Evento.Count(); ++i) {
            QBuffer saida;
            // Each event gets its own buffer, opened for writing before the report receives it;
            // its size is added once the report has returned.
            saida.open(QIODevice::WriteOnly);
            TfrmCTeDAEventoRL::SalvarPDFStream(&TfrmCTeDAEventoRLRetrato::Criar, impressora,
                                               *lote.eventos.Evento.Items(i), &saida, &lote.cte);
            bytes += saida.size();
        }
    }
    estado.counters["pdf_kb"] = bytes / 1024.0;
    estado.counters["pico_mb"] = PicoMemoriaMb();
}
BENCHMARK(Eventos20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Reports need the application object for fonts and painting, so it lives before any benchmark
    // runs and outlasts them all.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
