// Building the NF-e document of a stored note of 990 items (each with ICMS, PIS and COFINS rows) on an
// embedded database with the program's schema, and writing its XML.
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "database/schema/libTabelas.h"
#include "fiscal/nfe/libFiscal.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "platform/core/Dialogos.h"
#include "platform/kdcrypt/KdCrypt.h"

#include "bench/support/BancoDoBench.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace {

// The stored note that both benchmarks read and neither changes here. Building it takes 990 rounds
// of inserts, so it is made once and kept with its database.
struct Ambiente : BancoDoBench {
    int nota = 0;
    Ambiente() {
        dm->CriarUFs(); // a note's references and parties read the states
        config->SetNFSerie55(1);
        config->SetNFNumero55(1);
        config->SetCRT_Emissor(3);
        config->SetCNPJEmissor(QStringLiteral("11222333000181"));
        config->SetUFEmissor(QStringLiteral("SP"));
        config->SetCodMunEmissor(3550308);

        TFiscal f;
        f.Modelo = 55;
        f.InserirNF();
        nota = f.ID_NF;
        for (int i = 0; i < 990; ++i) {
            f.ID_NF = nota;
            f.CPROD = QString::number(i + 1);
            f.XPROD = QStringLiteral("PRODUTO %1").arg(i + 1);
            f.NCM = QStringLiteral("22021000");
            f.CFOP = QStringLiteral("5102");
            f.UCOM = f.UTRIB = QStringLiteral("UN");
            f.QCOM = f.QTRIB = Currency(1);
            f.VUNCOM = Currency(i + 1);
            f.CSOSN_CST = 0;
            f.INDTOT = 1;
            f.InserirItem();
            f.MODBC = 3;
            f.VBC = Currency(i + 1);
            f.PICMS = Currency(18);
            f.SalvarICMS();
            f.PIS = 1;
            f.PIS_VBC = Currency(i + 1);
            f.SalvarPIS();
            f.COFINS = 1;
            f.COFINS_VBC = Currency(i + 1);
            f.SalvarCOFINS();
        }
        f.TPag = 1;
        // The payment equals the sum of the items: one unit each at prices 1 to 990, so 990 * 991
        // / 2 = 490545. Changing the number of items or the price rule means changing this value
        // too.
        f.VPag = Currency(490545);
        f.InserirPagamento();
    }
};

// Built on the first call and shared from then on. The benchmarks call it before their loops, so
// the inserts stay out of the timing.
Ambiente& ambiente() {
    static Ambiente a;
    return a;
}

// Document and TFiscal are new in each round, so no round adds items to a document already filled;
// making and destroying both is part of the time.
void BM_MontarNFe990Itens(benchmark::State& state) {
    Ambiente& a = ambiente();
    for (auto _ : state) {
        nfe::TNFe nfe;
        TFiscal f;
        f.ID_NF = a.nota;
        f.MontarNFe(nfe);
        benchmark::DoNotOptimize(nfe.Det.Count());
    }
}
BENCHMARK(BM_MontarNFe990Itens)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

// Repeats the build of BM_MontarNFe990Itens and adds the writer, so the difference between the two
// figures is roughly the cost of the XML.
void BM_MontarEEscreverNFe990Itens(benchmark::State& state) {
    Ambiente& a = ambiente();
    for (auto _ : state) {
        nfe::TNFe nfe;
        TFiscal f;
        f.ID_NF = a.nota;
        f.MontarNFe(nfe);
        nfe::TNFeXmlWriter w(nfe);
        w.GerarXml();
        benchmark::DoNotOptimize(w.GetXml().size());
    }
}
BENCHMARK(BM_MontarEEscreverNFe990Itens)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

} // namespace
