// The network-mode client lookup over 100 000 clients: reading them all into memory once (goal: under
// 1 s), then the in-memory filter of one keystroke (goal: under 30 ms).
#include "database/KdDB.h"
#include "database/schema/libTabelas.h"
#include "platform/core/Dialogos.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "registers/pessoas/libBuscaClientes.h"
#include "registers/pessoas/libClientes.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

constexpr int kClientes = 100000;

// Members are destroyed in reverse order: dm goes first, while the dialogs and the folder holding
// its database still exist. Keep pasta declared before dm.
struct Ambiente {
    QTemporaryDir pasta;
    DialogosGravados dialogos;
    std::unique_ptr<TDataModulo> dm;
    Ambiente() {
        QDir::setCurrent(pasta.path());
        Dialogos::definir(&dialogos);
        TParametrosBanco p;
        p.LocalBanco = pasta.filePath("bench.fdb");
        p.SenhaCifrada = Encripta("masterkey");
        dm = std::make_unique<TDataModulo>(p);
        // The global only borrows the pointer; dm remains the owner. The lookups below are given
        // no module as an argument.
        DataModulo = dm.get();
        dm->CriarTabelasBase();
        TTabelas::CriarTabelasOuFalhar(*dm);
        // One block runs the whole loop in the server, avoiding a round trip per row. Row 42
        // becomes "CLIENTE 42 JOSÉ DA CONCEIÇÃO", "LOJA 42", with 42 padded by zeros to 11 and 14
        // digits.
        dm->ExecutarSQL(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                "INSERT INTO CLIENTES (RAZAO, FANTASIA, CPF, CNPJ, ATIVO) VALUES ('CLIENTE ' || :I || "
                "' JOSÉ DA CONCEIÇÃO', 'LOJA ' || :I, LPAD(:I, 11, '0'), LPAD(:I, 14, '0'), TRUE); "
                "I = I + 1; END END")
                .arg(kClientes));
        dm->Transacao->Commit();
    }
};

Ambiente& ambiente() {
    // Built on the first call and then shared, so the benchmarks call it before their loops to
    // keep the table filling untimed.
    static Ambiente a;
    return a;
}

void BM_BuscaClientes_Carregar(benchmark::State& state) {
    ambiente();
    for (auto _ : state) {
        // A new object each round makes every load start from nothing.
        TBuscaClientes b;
        b.Carregar();
        benchmark::DoNotOptimize(b.Quantidade());
    }
}
BENCHMARK(BM_BuscaClientes_Carregar)->Unit(benchmark::kMillisecond)->Iterations(5);

// The read alone, for comparison: the whole table into the memory dataset.
void BM_Clientes_Listar(benchmark::State& state) {
    ambiente();
    for (auto _ : state) {
        TMemDataset d;
        TCliente().Listar(d);
        benchmark::DoNotOptimize(d.RecordCount());
    }
}
BENCHMARK(BM_Clientes_Listar)->Unit(benchmark::kMillisecond)->Iterations(5);

// One keystroke: the typed text filters the whole memory copy.
void BM_BuscaClientes_Filtrar(benchmark::State& state) {
    ambiente();
    // Static because the library may enter this function several times; the load stays outside the
    // timed loop.
    static TBuscaClientes b;
    if (b.Quantidade() == 0)
        b.Carregar();
    // The texts run from one letter to "nada assim", which is in no generated row; "jose da" is
    // typed without the accent the stored names have.
    const QString textos[] = {QStringLiteral("j"), QStringLiteral("jose da"), QStringLiteral("99999"),
                              QStringLiteral("loja 12"), QStringLiteral("nada assim")};
    const QString& texto = textos[state.range(0)];
    for (auto _ : state) {
        b.Filtrar(texto);
        benchmark::DoNotOptimize(b.Quantidade());
    }
    state.SetLabel(texto.toStdString());
}
// DenseRange includes both ends, so 0 to 4 must match the five texts indexed above.
BENCHMARK(BM_BuscaClientes_Filtrar)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace
