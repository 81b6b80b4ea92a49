// The two lists an operator waits on, embedded and warm: the sales window on a month of 10 000 sales among
// 100 000 (list, totals and grid), and the overdue instalments window over 300 000 instalments, most of
// them paid (list with fine and interest, totals and grid). The data is built once, in the database.
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "database/schema/libTabelas.h"
#include "platform/core/Dialogos.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "sales/vendas/libVendas.h"
#include "sales/vendas/ui/UnitParcelasVencidas.h"
#include "sales/vendas/ui/UnitVendas.h"

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kVendas = 100000; // 10 months of 10 000, the last one the current month
// The statement below also spells the three out, in the '/03' label and in I * 3 + K, so the
// constant cannot change without them. I * 3 + K numbers the instalments 1 to 300 000; the 25 000
// multiples of 12 stay unpaid.
constexpr int kParcelasPorVenda = 3;

// The members are destroyed in reverse order: the data module goes first, while the settings, the
// dialog recorder and the folder holding its database file still exist.
struct Banco {
    QTemporaryDir pasta;
    DialogosGravados dialogos;
    TConfig config;
    std::unique_ptr<TDataModulo> dm;
    QDate inicio;

    // Commits after each statement, so the rows are there for the next step and for the windows,
    // whichever transaction they read in.
    void executar(const QString& sql) {
        TSQLQuery& q = *dm->Consulta;
        q.Close();
        q.SetSQL(sql);
        q.ExecSQL();
        dm->Transacao->Commit();
    }

    // The globals Config and DataModulo are set as soon as their objects exist, because the code
    // called further down works through them. The inserts use fixed ids, which holds only in a
    // newly created database.
    Banco() {
        QDir::setCurrent(pasta.path());
        Dialogos::definir(&dialogos);
        Config = &config;
        config.ID_Usuario = 1;
        TParametrosBanco p;
        p.LocalBanco = pasta.filePath(QStringLiteral("bench.fdb"));
        p.SenhaCifrada = Encripta(QStringLiteral("masterkey"));
        // Has to precede the construction of the data module, since the flag is a static one that
        // applies to databases created afterwards.
        TIBConnection::EscritaForcadaAoCriar = false;
        dm = std::make_unique<TDataModulo>(p);
        DataModulo = dm.get();
        TTabelas::CriarTabelasOuFalhar(*dm);
        // The sales and payments inserted below refer to till opening 1, so the till is opened
        // before them.
        TVenda().AbrirCaixa(Currency(100));
        const QDate hoje = QDate::currentDate();
        // Counting from day 1 keeps the month arithmetic exact: on 15 March it gives 1 June of the
        // year before, and adding nine months returns 1 March.
        inicio = QDate(hoje.year(), hoje.month(), 1).addMonths(-9);
        executar(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 500) DO BEGIN INSERT INTO CLIENTES "
            "(RAZAO, FANTASIA, LIMITE, ATIVO) VALUES ('CLIENTE ' || :I, '', 0, TRUE); I = I + 1; END END"));
        executar(QStringLiteral("INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, XPROD, UCOM, VENDA, "
                                "ESTOQUE, CUSTO, BALANCA, "
                                "ATIVO) VALUES (1, 1, '1', 'PRODUTO', 'UN', 10, 0, 1, FALSE, TRUE)"));
        // Each sale: one item of 30,00 and three instalments of 10,00 due monthly from its day; every
        // instalment is paid except one in twelve, so the overdue list holds the open ones of ten months.
        executar(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE V INTEGER; DECLARE P INTEGER; DECLARE K "
                "INTEGER; DECLARE D DATE; DECLARE C INTEGER; BEGIN WHILE (I < %1) DO BEGIN D = "
                "DATEADD(MONTH, "
                "I / 10000, DATE '%2') + MOD(I, 28); C = 2 + MOD(I, 500); INSERT INTO VENDAS (ID_CLIENTE, "
                "ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, ID_ABERTURA_CAIXA, NCAIXA, DATA, HORA, ATIVO) "
                "VALUES "
                "(:C, 1, 2, 1, 1, 1, :D, TIME '10:00:00', TRUE) RETURNING ID INTO :V; INSERT INTO "
                "VENDA_ITENS "
                "(ID_VENDA, ID_PRODUTO, NCAIXA, DESCR, VALOR, QTD, DESCONTO) VALUES (:V, 1, 1, 'PRODUTO', "
                "30, "
                "1, 0); K = 1; WHILE (K <= %3) DO BEGIN INSERT INTO PARCELAS (ID_VENDA, ID_CLIENTE, "
                "ID_USUARIO, NCAIXA, DESCR, VALOR, DATA, HORA, VENCIMENTO, ATIVO) VALUES (:V, :C, 1, 1, '0' "
                "|| :K || '/03', 10, :D, TIME '10:00:00', DATEADD(MONTH, :K, :D), TRUE) RETURNING ID INTO "
                ":P; "
                "IF (MOD(I * 3 + K, 12) <> 0) THEN INSERT INTO PAGAMENTOS (ID_VENDA, ID_ABERTURA_CAIXA, "
                "ID_FORMA_PAGAMENTO, ID_USUARIO, NCAIXA, ID_BANDEIRA, ID_PARCELA, VALOR, JUROS, TROCO, "
                "DESCR, "
                "DATA, HORA, ATIVO) VALUES (:V, 1, 1, 1, 1, -1, :P, 10, 0, 0, '', :D, TIME '10:00:00', "
                "TRUE); "
                "K = K + 1; END I = I + 1; END END")
                .arg(kVendas)
                .arg(inicio.toString(Qt::ISODate))
                .arg(kParcelasPorVenda));
        // With these on, the overdue list has a fine and interest to work out for its rows.
        config.SetCobrarAcrescimo(true);
        config.SetMulta(Currency(2));
        config.SetJuros(Currency(2));
    }
    // Built on the first call, so after main has its QApplication and outside the timed loops.
    // Both benchmarks and their repetitions share it.
    static Banco& um() {
        static Banco b;
        return b;
    }
};

void BM_ListaVendasDoMes(benchmark::State& state) {
    Banco& b = Banco::um();
    TFormVendas j;
    // Month nine is the current one. Its last day is found as the first of the next month less one
    // day, whatever the month's length.
    const QDate mes = b.inicio.addMonths(9);
    j.dtpInicio->setDate(mes);
    j.dtpFim->setDate(mes.addMonths(1).addDays(-1));
    for (auto _ : state)
        j.CarregarDados(0);
    state.counters["vendas"] = j.QtdVendas();
    // A wrong count marks the run as failed, so a time taken over other data is not reported as a
    // result.
    if (j.QtdVendas() != kVendas / 10)
        state.SkipWithError("the month does not hold 10 000 sales");
}
BENCHMARK(BM_ListaVendasDoMes)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ParcelasVencidas(benchmark::State& state) {
    // Called for its effect: the database and the globals must exist before the window is built.
    // The number found is reported but not checked, since it depends on today's date.
    Banco::um();
    TFormParcelasVencidas j;
    for (auto _ : state)
        j.CarregarDados(0);
    state.counters["parcelas"] = j.Encontradas();
}
BENCHMARK(BM_ParcelasVencidas)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, which picks its platform when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
