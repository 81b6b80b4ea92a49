// The product operations the operator waits on, embedded and warm: the checkout lookup by barcode and by
// code on 100 000 products, the product list's "contains" search while typing on 50 000, and a purchase
// entry of 990 items put into stock in one transaction.
#include "database/KdDB.h"
#include "database/schema/libTabelas.h"
#include "platform/core/Dialogos.h"
#include "platform/dataset/MemDataset.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "registers/produtos/libProdutos.h"
#include "sales/BufCaixa.h"
#include "sales/ItensCaixa.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>

namespace {

// Fills a product database on disk, then times buffer inserts by code, list searches and a
// 990-item stock entry against it. Each benchmark first asks banco() for a size, which reuses the
// open database or replaces it and points the global DataModulo at it; the calls on TProduto are
// given no database, so that step comes first. Filling falls before the timed loops. In
// registration order a full run builds 100 000 products, then 50 000, then 100 000 again.
const char* const kPalavras[] = {
    "ARROZ",      "FEIJAO",    "ACUCAR",   "CAFE",    "LEITE",     "OLEO",     "SABAO",     "BISCOITO",
    "MACARRAO",   "FARINHA",   "SAL",      "MOLHO",   "SUCO",      "AGUA",     "CERVEJA",   "REFRIGERANTE",
    "DETERGENTE", "AMACIANTE", "SHAMPOO",  "CREME",   "QUEIJO",    "PRESUNTO", "MORTADELA", "IOGURTE",
    "MANTEIGA",   "MARGARINA", "PAO",      "BOLO",    "CHOCOLATE", "BALA",     "PIPOCA",    "MILHO",
    "ERVILHA",    "ATUM",      "SARDINHA", "VINAGRE", "AZEITE",    "TEMPERO",  "CALDO",     "GELATINA"};
constexpr int kPalavrasN = int(std::size(kPalavras));

// One database with the whole schema and `n` products per size, made once per run.
struct Banco {
    // Members are destroyed in reverse order, so dm goes before the dialogs object and before the
    // temporary folder that holds its database file.
    QTemporaryDir pasta;
    DialogosGravados dialogos;
    std::unique_ptr<TDataModulo> dm;

    explicit Banco(int produtos) {
        QDir::setCurrent(pasta.path());
        Dialogos::definir(&dialogos);
        TParametrosBanco p;
        p.LocalBanco = pasta.filePath(QStringLiteral("bench.fdb"));
        p.SenhaCifrada = Encripta(QStringLiteral("masterkey"));
        // Synchronous writes as the program's databases have them, unless asked to leave them off to
        // see what the disk costs.
        TIBConnection::EscritaForcadaAoCriar =
            !qEnvironmentVariableIsSet("MERCANTA_BENCH_SEM_ESCRITA_FORCADA");
        dm = std::make_unique<TDataModulo>(p);
        DataModulo = dm.get();
        TTabelas::CriarTabelasOuFalhar(*dm);
        TSQLQuery& q = *dm->Consulta;
        q.Close();
        q.SetSQL(QStringLiteral(
            "INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, CBARRA, XPROD, UCOM, VENDA, "
            "ESTOQUE, CUSTO, BALANCA, ATIVO, ID) VALUES (1, 1, :CPROD, :CBARRA, :XPROD, 'UN', "
            ":VENDA, 10, 1, FALSE, TRUE, :ID)"));
        for (int i = 1; i <= produtos; ++i) {
            q.ParamByName(QStringLiteral("ID")).SetAsInteger(i);
            q.ParamByName(QStringLiteral("CPROD")).SetAsString(QString::number(100000 + i));
            // Three fixed digits plus the number padded to ten: product 42 gets 7890000000042.
            // lookup() rebuilds the same text, so both formats must change together.
            q.ParamByName(QStringLiteral("CBARRA"))
                .SetAsString(QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')));
            // The number picks both words and is appended to keep descriptions distinct: 1234 % 40
            // = 34 and 1234 / 40 = 30 give SARDINHA PIPOCA 1234.
            q.ParamByName(QStringLiteral("XPROD"))
                .SetAsString(QStringLiteral("%1 %2 %3")
                                 .arg(QLatin1String(kPalavras[i % kPalavrasN]),
                                      QLatin1String(kPalavras[(i / kPalavrasN) % kPalavrasN]))
                                 .arg(i));
            // Raw units are ten-thousandths, so product 1 sells at 1.2346.
            q.ParamByName(QStringLiteral("VENDA")).SetAsCurrency(Currency::fromRaw(12345 + i));
            q.ExecSQL();
        }
        dm->Transacao->Commit();
        dm->ExecutarSQL(QStringLiteral("ALTER TABLE PRODUTOS ALTER COLUMN ID RESTART WITH %1").arg(produtos));
    }
    // Runs before dm and dialogos are destroyed, so the globals are not left pointing at dead
    // objects.
    ~Banco() {
        DataModulo = nullptr;
        Dialogos::definir(nullptr);
    }
};

std::map<int, std::unique_ptr<Banco>>& bancos() {
    static std::map<int, std::unique_ptr<Banco>> b;
    return b;
}

// The old database is destroyed before the new one is constructed. The other way round, its
// destructor would clear the DataModulo and Dialogos that the new constructor had just set.
Banco& banco(int produtos) {
    auto& todos = bancos();
    if (!todos.count(produtos)) {
        todos.clear(); // one database open at a time
        todos.emplace(produtos, std::make_unique<Banco>(produtos));
    }
    Banco& b = *todos.at(produtos);
    DataModulo = b.dm.get();
    return b;
}

// The constant seed draws the same products in each repetition and for both kinds of code, so the
// two figures compare like with like. Making the code text is part of the timed work.
void lookup(benchmark::State& state, bool porBarras) {
    constexpr int kProdutos = 100000;
    banco(kProdutos);
    std::mt19937 gerador(42);
    std::uniform_int_distribution<int> sorteio(1, kProdutos);
    TBufCaixa buf;
    TProduto p;
    for (auto _ : state) {
        const int i = sorteio(gerador);
        const QString codigo = porBarras ? QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0'))
                                         : QString::number(100000 + i);
        if (!caixa::InserirItem(p, buf, codigo, Currency(1)))
            state.SkipWithError("product not found");
        // Closing the buffer at 1000 lines, with the clock stopped, keeps the timed inserts from
        // running against an ever longer sale.
        if (buf.RecordCount() >= 1000) {
            state.PauseTiming();
            buf.Close();
            state.ResumeTiming();
        }
    }
}

void BM_CaixaPorCodigoDeBarras(benchmark::State& state) {
    lookup(state, true);
}
void BM_CaixaPorCodigo(benchmark::State& state) {
    lookup(state, false);
}

// What the operator has typed so far: the first 1 to 5 characters of a word of the descriptions.
void BM_ListarContendo(benchmark::State& state) {
    banco(50000);
    const int n = int(state.range(0));
    TProduto p;
    TMemDataset dados;
    int palavra = 0;
    for (auto _ : state) {
        const QString busca = QString::fromLatin1(kPalavras[palavra++ % kPalavrasN]).left(n);
        p.Listar(dados, 0, 0, 0, 0, busca, true);
        benchmark::DoNotOptimize(dados.RecordCount());
    }
    state.counters["linhas"] = dados.RecordCount();
}

void BM_AdicionarEntrada990Itens(benchmark::State& state) {
    Banco& b = banco(100000);
    TDataModulo& dm = *b.dm;
    // Each repetition runs this function again and inserts entry 1 afresh, so the previous row has
    // to go first.
    dm.ExecutarSQL(QStringLiteral("DELETE FROM XML_ENTRADA"));
    TSQLQuery& q = *dm.Consulta;
    q.Close();
    q.SetSQL(QStringLiteral(
        "INSERT INTO XML_ENTRADA (ID, ID_FORNECEDOR, DATA, RAZAO_EMIT, IMPORTADO) VALUES (1, 1, "
        "CURRENT_DATE, 'FORNECEDOR', FALSE)"));
    q.ExecSQL();
    q.SetSQL(QStringLiteral(
        "INSERT INTO XML_ENT_ITENS (ID_XML_ENTRADA, CPROD_EXT, CPROD_INT, QTD, CUSTO, QTD_ORIG, "
        "CUSTO_ORIG) VALUES (1, 'EXT', :CPROD, 12, :CUSTO, 12, :CUSTO)"));
    for (int i = 1; i <= 990; ++i) {
        // Steps of 37 give 990 different products, from 100037 to 136630, all within the 100 000
        // that exist.
        q.ParamByName(QStringLiteral("CPROD")).SetAsString(QString::number(100000 + i * 37));
        q.ParamByName(QStringLiteral("CUSTO")).SetAsCurrency(Currency::fromRaw(20000 + i));
        q.ExecSQL();
    }
    dm.Transacao->Commit();
    TProduto p;
    TMemDataset itens;
    p.ListarItensXMLEntrada(itens, 1);
    for (auto _ : state) {
        if (!p.AdicionarItensEstoque(itens, 1))
            state.SkipWithError("not added");
        state.PauseTiming();
        // Returns the entry to the state the setup gave it, outside the timing, before the next
        // iteration imports it again. Nothing here takes back the stock already added.
        dm.ExecutarSQL(QStringLiteral("UPDATE XML_ENTRADA SET IMPORTADO = FALSE WHERE ID = 1"));
        state.ResumeTiming();
    }
}

// Sorts a copy and takes the element nearest to position p * (n - 1), without interpolating. For
// 40 values, 0.95 * 39 + 0.5 = 37.55 is cut to index 37, the 38th smallest; 0.50 gives index 20.
// An empty list gives 0.
double percentil(const std::vector<double>& v, double p) {
    std::vector<double> o(v);
    std::sort(o.begin(), o.end());
    return o.empty() ? 0 : o[std::min(o.size() - 1, size_t(p * double(o.size() - 1) + 0.5))];
}

} // namespace

BENCHMARK(BM_CaixaPorCodigoDeBarras)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CaixaPorCodigo)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
// The percentiles are computed over repetitions, so each repetition is held to a single search;
// averaging several would hide the slow ones.
BENCHMARK(BM_ListarContendo)
    ->DenseRange(1, 5)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(40)
    ->ComputeStatistics("p50", [](const std::vector<double>& v) { return percentil(v, 0.50); })
    ->ComputeStatistics("p95", [](const std::vector<double>& v) { return percentil(v, 0.95); })
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_AdicionarEntrada990Itens)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
