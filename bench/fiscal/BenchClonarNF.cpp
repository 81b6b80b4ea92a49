// Cloning a note of 300 items, each with its ICMS, PIS and COFINS rows, on an embedded database with
// the program's schema: the header, the child rows and every item with its groups in one transaction.
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "database/schema/libTabelas.h"
#include "fiscal/nfe/libFiscal.h"
#include "platform/core/Dialogos.h"
#include "platform/kdcrypt/KdCrypt.h"

#include "bench/support/BancoDoBench.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace {

struct Ambiente : BancoDoBench {
    int origem = 0;
    Ambiente() {
        dm->CriarUFs(); // a note's references and parties read the states
        config->SetNFSerie55(1);
        config->SetNFNumero55(1);

        TFiscal f;
        f.Modelo = 55;
        f.InserirNF();
        origem = f.ID_NF;
        f.TPag = 1;
        f.VPag = Currency(300);
        f.InserirPagamento();
        for (int i = 0; i < 300; ++i) {
            f.ID_NF = origem;
            f.CPROD = QString::number(i + 1);
            f.XPROD = QStringLiteral("PRODUTO %1").arg(i + 1);
            f.UCOM = f.UTRIB = QStringLiteral("UN");
            f.QCOM = f.QTRIB = Currency(1);
            f.VUNCOM = Currency(i + 1);
            f.CSOSN_CST = 102;
            f.INDTOT = 1;
            f.InserirItem();
            f.VBC = Currency(i + 1);
            f.SalvarICMS();
            f.PIS = 1;
            f.PIS_VBC = Currency(i + 1);
            f.SalvarPIS();
            f.COFINS = 1;
            f.COFINS_VBC = Currency(i + 1);
            f.SalvarCOFINS();
        }
    }
};

Ambiente& ambiente() {
    static Ambiente a;
    return a;
}

void BM_ClonarNF300Itens(benchmark::State& state) {
    Ambiente& a = ambiente();
    for (auto _ : state) {
        TFiscal f;
        f.ID_NF = a.origem;
        f.Modelo = 55;
        benchmark::DoNotOptimize(f.ClonarNF());
    }
}
BENCHMARK(BM_ClonarNF300Itens)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

} // namespace
