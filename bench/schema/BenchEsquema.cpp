// Time of a first start's schema creation and seeding on an embedded database (base tables, main run,
// states, municipalities), and of a later start that finds everything in place. The 100 ms pauses of
// the states seed (2.9 s in all) are left out: they wait, they do not work.
#include "database/KdDB.h"
#include "database/schema/libTabelas.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Relogio.h"
#include "platform/kdcrypt/KdCrypt.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

class SemEspera : public Relogio {
  public:
    void esperar(int) override {}
};

struct Ambiente {
    QTemporaryDir pasta;
    DialogosGravados dialogos;
    SemEspera relogio;
    Ambiente() {
        QDir::setCurrent(pasta.path());
        Dialogos::definir(&dialogos);
        Relogio::definir(&relogio);
        // As the program: a new database is built whole before it is put in place.
        TDataModulo::PreencherBancoNovo = &TTabelas::PreencherBancoNovo;
    }
};

Ambiente& ambiente() {
    static Ambiente a;
    return a;
}

TParametrosBanco parametros(const QString& arquivo) {
    TParametrosBanco p;
    p.LocalBanco = ambiente().pasta.filePath(arquivo);
    p.SenhaCifrada = Encripta("masterkey");
    return p;
}

// Everything a start on a local database runs for the schema.
void iniciar(TDataModulo& dm) {
    DataModulo = &dm;
    TTabelas::CriarTabelas();
    dm.CriarUFs();
    dm.CriarMunicipios();
    DataModulo = nullptr;
}

void BM_PrimeiroInicio(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        const QString arquivo = QStringLiteral("primeiro%1.fdb").arg(n++);
        TDataModulo dm(parametros(arquivo)); // creates the file and the base tables
        iniciar(dm);
        state.PauseTiming();
        dm.Desconectar();
        QFile::remove(ambiente().pasta.filePath(arquivo));
        state.ResumeTiming();
    }
}

void BM_InicioSeguinte(benchmark::State& state) {
    {
        TDataModulo dm(parametros(QStringLiteral("pronto.fdb")));
        iniciar(dm);
    }
    for (auto _ : state) {
        TDataModulo dm(parametros(QStringLiteral("pronto.fdb")));
        iniciar(dm);
    }
}

} // namespace

BENCHMARK(BM_PrimeiroInicio)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InicioSeguinte)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
