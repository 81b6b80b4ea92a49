// The checkout as the operator waits on it, embedded and warm: one barcode scanned to its line on the
// screen (lookup, the open-sale file written, the grid and totals refreshed, offscreen) on 10 000
// products, and a sale of 200 items with two payments stored with its stock moves in one transaction.
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "database/schema/libTabelas.h"
#include "platform/core/Dialogos.h"
#include "platform/dataset/MemDataset.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "sales/ui/UnitCaixa.h"
#include "sales/vendas/libVendas.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times two paths through the checkout over one shared database: the window taking a barcode put
// into its field, and TVenda storing a sale straight from in-memory datasets. Both call
// Banco::um() first, which builds the database, sets the globals Config, DataModulo and Dialogos,
// and opens the till with 100, all before a timed loop starts. Stored sales are not removed
// between iterations, so the database grows during the run.
constexpr int kProdutos = 10000;

struct Banco {
    QTemporaryDir pasta;
    DialogosGravados dialogos;
    TConfig config;
    // Declared last so that it is destroyed first, while config, dialogos and the folder with its
    // file still exist.
    std::unique_ptr<TDataModulo> dm;

    Banco() {
        QDir::setCurrent(pasta.path());
        Dialogos::definir(&dialogos);
        Config = &config;
        config.ID_Usuario = 1;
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
        // The stock of 1 000 000 is far above what the sales take, one unit of each of 200
        // products at a time.
        q.SetSQL(QStringLiteral(
            "INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, CBARRA, XPROD, UCOM, VENDA, "
            "ESTOQUE, CUSTO, BALANCA, ATIVO, ID) VALUES (1, 1, :CPROD, :CBARRA, :XPROD, 'UN', "
            ":VENDA, 1000000, 1, FALSE, TRUE, :ID)"));
        for (int i = 1; i <= kProdutos; ++i) {
            q.ParamByName(QStringLiteral("ID")).SetAsInteger(i);
            q.ParamByName(QStringLiteral("CPROD")).SetAsString(QString::number(100000 + i));
            q.ParamByName(QStringLiteral("CBARRA"))
                .SetAsString(QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')));
            q.ParamByName(QStringLiteral("XPROD")).SetAsString(QStringLiteral("PRODUTO %1").arg(i));
            // Prices run from 1 to 50 and repeat: product 49 costs 50, product 50 costs 1. The
            // sale benchmark works out its item values with the same formula.
            q.ParamByName(QStringLiteral("VENDA")).SetAsCurrency(Currency(1 + i % 50));
            q.ExecSQL();
        }
        dm->Transacao->Commit();
        TVenda().AbrirCaixa(Currency(100));
    }
    // Built on the first call, after main has made the QApplication, and kept until the process
    // exits.
    static Banco& um() {
        static Banco b;
        return b;
    }
};

void BM_ItemPorCodigoDeBarras(benchmark::State& state) {
    Banco::um();
    // Grants whatever permission the window asks for, so no refusal stops a scan.
    TFormCaixa::Permissao = [](TLocalAcesso) { return true; };
    TFormCaixa caixa;
    caixa.show();
    int i = 0;
    for (auto _ : state) {
        // Emptied at 100 lines with the clock stopped, so the size of the sale on screen, and with
        // it the refresh cost, stays bounded.
        if (caixa.BufCaixa().RecordCount() >= 100) {
            state.PauseTiming();
            caixa.BufCaixa().Clear();
            state.ResumeTiming();
        }
        i = i % kProdutos + 1;
        // 7919 shares no factor with 10 000, so the codes jump about yet reach each product once
        // per 10 000 scans. For i = 1 the product is 7920, barcode 7890000007920.
        caixa.EditCBarras->setText(
            QStringLiteral("789%1").arg((i * 7919) % kProdutos + 1, 10, 10, QLatin1Char('0')));
        caixa.InsereItemExecute();
    }
    if (!caixa.EditCBarras->text().isEmpty())
        state.SkipWithError("a barcode was not found");
}
BENCHMARK(BM_ItemPorCodigoDeBarras)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_GravarVenda200Itens(benchmark::State& state) {
    Banco::um();
    using T = TValorSQL::Tipo;
    // escala is the number of decimal places held in v: Currency(1).raw() is 10000, which with 4
    // places reads as 1.
    auto inteiro = [](int64_t v, int escala = 0) {
        TValorSQL r;
        r.tipo = T::Inteiro;
        r.inteiro = v;
        r.escala = escala;
        return r;
    };
    auto texto = [](const QString& v) {
        TValorSQL r;
        r.tipo = T::Texto;
        r.texto = v;
        return r;
    };
    TMemDataset itens, pagamentos, parcelas;
    itens.DefinirCampos(QStringList{QStringLiteral("ID_PRODUTO"), QStringLiteral("XPROD"),
                                    QStringLiteral("VALOR"), QStringLiteral("QTD"),
                                    QStringLiteral("DESCONTO")});
    Currency total;
    for (int i = 1; i <= 200; ++i) {
        // Ids go from 38 to 7401 in steps of 37, so no product repeats within the sale.
        const int id = (i * 37) % kProdutos + 1;
        itens.AdicionarRegistro({inteiro(id), texto(QStringLiteral("PRODUTO %1").arg(id)),
                                 inteiro(Currency(1 + id % 50).raw(), 4), inteiro(Currency(1).raw(), 4),
                                 inteiro(0, 4)});
        total += Currency(1 + id % 50);
    }
    pagamentos.DefinirCampos(QStringList{QStringLiteral("ID_FORMA_PAGAMENTO"), QStringLiteral("ID_BANDEIRA"),
                                         QStringLiteral("VALOR"), QStringLiteral("TROCO"),
                                         QStringLiteral("IDENTIFICACAO")});
    pagamentos.AdicionarRegistro(
        {inteiro(1), inteiro(-1), inteiro(Currency(100).raw(), 4), inteiro(0, 4), texto(QString())});
    // The second payment covers what the first leaves. The 200 prices add up to 5100, so it is
    // 5000, and the payments match the items with no change due.
    pagamentos.AdicionarRegistro({inteiro(3), inteiro(2), inteiro((total - Currency(100)).raw(), 4),
                                  inteiro(0, 4), texto(QStringLiteral("NSU"))});
    parcelas.DefinirCampos(QStringList{QStringLiteral("PARCELA")});
    for (auto _ : state) {
        TVenda v;
        v.ID_Cliente = 1;
        if (!v.Inserir(itens, pagamentos, parcelas, false))
            state.SkipWithError("the sale was not stored");
    }
}
BENCHMARK(BM_GravarVenda200Itens)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // Set before the QApplication, which reads it when constructed, and whatever the environment
    // already says.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
