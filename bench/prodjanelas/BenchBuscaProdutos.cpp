// The product list window as the operator types in its search box, on 50 000 products: each keystroke
// reloads the list from the embedded database and fills the grid. Timed from the text change to the
// grid showing the rows (count line written), over a typing sequence that narrows and widens the list.
#include "bench/support/BancoDoBench.h"
#include "database/KdDB.h"
#include "database/schema/libTabelas.h"
#include "platform/core/Dialogos.h"
#include "platform/dataset/MemDataset.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "registers/produtos/IndiceBuscaProdutos.h"
#include "registers/produtos/libProdutos.h"
#include "registers/ui/UnitProdutos.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const char* const kPalavras[] = {"ARROZ",        "FEIJAO", "ACUCAR",   "CAFE",     "LEITE",
                                 "OLEO",         "SABAO",  "BISCOITO", "MACARRAO", "FARINHA",
                                 "SAL",          "MOLHO",  "SUCO",     "AGUA",     "CERVEJA",
                                 "REFRIGERANTE", "QUEIJO", "PRESUNTO", "IOGURTE",  "MANTEIGA"};
constexpr int kPalavrasN = int(std::size(kPalavras));
constexpr int kProdutos = 50000;

struct Banco : BancoDoBench {
    Banco() : BancoDoBench(true) {
        TSQLQuery& q = *dm->Consulta;
        q.Close();
        q.SetSQL(
            QStringLiteral("INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, XPROD, NCM, UCOM, VENDA, "
                           "ESTOQUE, CUSTO, BALANCA, ATIVO, ID) VALUES (1, 1, :CPROD, :XPROD, '22021000', "
                           "'UN', :VENDA, 10, 1, FALSE, TRUE, :ID)"));
        for (int i = 1; i <= kProdutos; ++i) {
            q.ParamByName(QStringLiteral("ID")).SetAsInteger(i);
            q.ParamByName(QStringLiteral("CPROD")).SetAsString(QString::number(100000 + i));
            q.ParamByName(QStringLiteral("XPROD"))
                .SetAsString(QStringLiteral("%1 %2 %3")
                                 .arg(QLatin1String(kPalavras[i % kPalavrasN]),
                                      QLatin1String(kPalavras[(i / kPalavrasN) % kPalavrasN]))
                                 .arg(i));
            q.ParamByName(QStringLiteral("VENDA")).SetAsCurrency(Currency::fromRaw(12345 + i));
            q.ExecSQL();
        }
        dm->Transacao->Commit();
        Config->ID_Usuario = 1;
    }
};

// Made once per run and kept to the end of the process.
Banco& banco() {
    static Banco* b = new Banco;
    return *b;
}

// What the operator types, one keystroke at a time: a word narrowed letter by letter, erased, another.
const char* const kDigitacao[] = {"Q",       "QU",       "QUE",   "QUEI", "QUEIJ", "QUEIJO",
                                  "QUEIJO ", "QUEIJO S", "QUEIJ", "QUE",  "Q",     "",
                                  "1",       "12",       "123",   "1234", "12345"};

// Each repetition is one keystroke of the sequence, in the one window the operator types in (a window
// made again for every keystroke would time its making, and every keystroke would be the first letter).
size_t g_tecla = 0;

void BM_BuscaAoDigitar(benchmark::State& state) {
    banco();
    static TFormProdutos* janela = [] {
        auto* j = new TFormProdutos;
        QApplication::processEvents(); // what the window does once it is up (its search index)
        return j;
    }();
    TFormProdutos& f = *janela;
    for (auto _ : state) {
        f.EditBusca->setText(QString::fromLatin1(kDigitacao[g_tecla++ % std::size(kDigitacao)]));
        benchmark::DoNotOptimize(f.LabelQTD->text());
    }
    state.counters["linhas"] = f.Quantidade();
}

// The same keystrokes through the product list operation alone (uncounted, as the window asks it while
// the user types), without the window: what the database and the copy into the memory dataset cost of
// the figure above.
// The search index of the list operation alone, loaded once, as a window keeps its own.
TIndiceBuscaProdutos& indice() {
    static TIndiceBuscaProdutos* i = [] {
        auto* r = new TIndiceBuscaProdutos;
        TProduto().AtualizarIndiceBusca(*r);
        DataModulo->Transacao->Commit();
        return r;
    }();
    return *i;
}

void BM_ListarAoDigitar(benchmark::State& state) {
    banco();
    TMemDataset dados;
    for (auto _ : state) {
        TProduto().Listar(dados, 0, 0, 0, 0,
                          QString::fromLatin1(kDigitacao[g_tecla++ % std::size(kDigitacao)]), true, false,
                          &indice());
        DataModulo->Transacao->Commit();
    }
}

// Each term of the sequence alone through the list operation: which terms cost what.
void BM_ListarTermo(benchmark::State& state) {
    banco();
    const QString termo = QString::fromLatin1(kDigitacao[state.range(0)]);
    state.SetLabel('"' + termo.toStdString() + '"');
    TMemDataset dados;
    for (auto _ : state) {
        TProduto().Listar(dados, 0, 0, 0, 0, termo, true, false, &indice());
        DataModulo->Transacao->Commit();
    }
}

// Loading the search index of the 50 000 products, as a window does when it opens and after another
// station changed a product; its size in memory beside.
void BM_CarregarIndiceBusca(benchmark::State& state) {
    banco();
    TIndiceBuscaProdutos indice;
    for (auto _ : state) {
        indice = TIndiceBuscaProdutos();
        TProduto().AtualizarIndiceBusca(indice);
        DataModulo->Transacao->Commit();
    }
    state.counters["produtos"] = indice.Produtos();
    state.counters["bytes"] = double(indice.Memoria());
}

} // namespace

BENCHMARK(BM_CarregarIndiceBusca)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_ListarTermo)
    ->DenseRange(0, int(std::size(kDigitacao)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ListarAoDigitar)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(170)
    ->ComputeStatistics("p95",
                        [](const std::vector<double>& v) {
                            std::vector<double> s(v);
                            std::sort(s.begin(), s.end());
                            return s[size_t(std::ceil(0.95 * double(s.size()))) - 1];
                        })
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BuscaAoDigitar)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(170)
    ->ComputeStatistics("p95",
                        [](const std::vector<double>& v) {
                            std::vector<double> s(v);
                            std::sort(s.begin(), s.end());
                            return s[size_t(std::ceil(0.95 * double(s.size()))) - 1];
                        })
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
