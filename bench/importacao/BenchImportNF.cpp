// The purchase import, embedded and warm: one supplier note of 990 items (the reading of the file and
// the storing apart), and a batch of 100 notes of 10 items against a history of 100 000 earlier items,
// where every item looks up its internal code.
#include "bench/support/BancoDoBench.h"
#include "database/KdDB.h"
#include "database/schema/libTabelas.h"
#include "dfe/xml/McXmlDocument.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "platform/core/Dialogos.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "registers/importacao/libImportNF.h"
#include "tests/registers/importacao/NotasFornecedor.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Banco : BancoDoBench {
    // The argument is true unless the environment variable exists; its value is not looked at, so
    // even an empty one turns it to false.
    Banco() : BancoDoBench(!qEnvironmentVariableIsSet("MERCANTA_BENCH_SEM_ESCRITA_FORCADA")) {
        // These hooks are static and stay set after this object is gone. The lambdas capture
        // nothing, so they remain valid.
        TDataModulo::UsuarioAtual = [] { return 1; };
        TDataModulo::NumeroCaixa = [] { return 1; };
        config->SetCNPJEmissor(notas::kCNPJLoja);
    }
    // `entradas` earlier purchases of `itens` items each, half of them linked, straight into the tables.
    void historico(int entradas, int itens) {
        // Two queries, because headers and items alternate: each keeps its own SQL and parameters
        // while the other runs.
        TSQLQuery& e = *dm->Consulta;
        TSQLQuery i(dm->Conexao.get());
        e.Close();
        e.SetSQL(
            QStringLiteral("INSERT INTO XML_ENTRADA (ID_FORNECEDOR, DATA, SERIE, NNF, CHAVE, CNPJ_EMIT, "
                           "RAZAO_EMIT, IMPORTADO) VALUES (1, CURRENT_DATE, 1, :NNF, :CHAVE, :CNPJ, 'HIST', "
                           "TRUE) RETURNING ID"));
        i.SetSQL(QStringLiteral(
            "INSERT INTO XML_ENT_ITENS (ID_XML_ENTRADA, ID_ITEM, CPROD_EXT, CPROD_INT, XPROD, "
            "QTD, CUSTO, QTD_ORIG, CUSTO_ORIG, FRACIONADO) VALUES (:E, :N, :EXT, :INT, :XPROD, "
            "1, 1, 1, 1, FALSE)"));
        for (int k = 0; k < entradas; ++k) {
            e.ParamByName(QStringLiteral("NNF")).SetAsInteger(k + 1);
            e.ParamByName(QStringLiteral("CHAVE")).SetAsString(QStringLiteral("H%1").arg(k));
            // Gives 14 digits and 50 different suppliers; with 100 entries, k = 0 and k = 50 share
            // one, so each supplier has two notes.
            e.ParamByName(QStringLiteral("CNPJ"))
                .SetAsString(QStringLiteral("%1").arg(10000000000000LL + k % 50));
            // Open rather than ExecSQL, because RETURNING gives back a row, the new ID, which the
            // items below need as their parent.
            e.Open();
            const int id = e.FieldByName(QStringLiteral("ID")).AsInteger();
            e.Close();
            for (int n = 1; n <= itens; ++n) {
                i.ParamByName(QStringLiteral("E")).SetAsInteger(id);
                i.ParamByName(QStringLiteral("N")).SetAsInteger(n);
                i.ParamByName(QStringLiteral("EXT")).SetAsString(QString::number(1000 + n));
                // Odd items are linked to their own number and even ones get an empty code: item 1
                // has "1", item 2 has none. The supplier's codes, from 1001 up, repeat in every
                // entry.
                i.ParamByName(QStringLiteral("INT")).SetAsString(n % 2 ? QString::number(n) : QString());
                i.ParamByName(QStringLiteral("XPROD"))
                    .SetAsString(QStringLiteral("HISTORICO %1 %2").arg(k).arg(n));
                i.ExecSQL();
            }
        }
        dm->Transacao->Commit();
    }
};

void BM_LerNota990Itens(benchmark::State& state) {
    nfe::TNFe n;
    notas::Nota(n, notas::Emissor{}, 1, 990);
    nfe::TNFeXmlWriter w(n);
    w.GerarXml();
    const QByteArray xml = w.GetXml().toUtf8();
    TImportNF imp;
    for (auto _ : state) {
        // The hardened parse of the file and the note's values taken as the import stores them.
        TMcXmlDocument d;
        d.LoadFromXml(xml);
        // Reads from n, built before the loop, and not from d, so the figure is the sum of two
        // independent steps.
        imp.LerNota(n);
        benchmark::DoNotOptimize(imp.Dados().Itens.size());
    }
    state.counters["bytes"] = double(xml.size());
}
BENCHMARK(BM_LerNota990Itens)->Unit(benchmark::kMillisecond);

void BM_GravarEntrada990Itens(benchmark::State& state) {
    Banco b;
    int nnf = 0;
    for (auto _ : state) {
        state.PauseTiming();
        nfe::TNFe n;
        // The number rises in each round, so the same database never receives the same note twice.
        notas::Nota(n, notas::Emissor{}, ++nnf, 990);
        TImportNF imp;
        imp.TipoImportacao = 1;
        state.ResumeTiming();
        // The file's text is only an empty element, so handling the full XML of 990 items is not
        // part of this figure.
        imp.ImportarNFe(n, QByteArrayLiteral("<NFe/>"));
        // Success needs both a positive ID and no recorded message, so a warning fails the run
        // even when the entry was stored.
        if (imp.ID_NF <= 0 || !b.dialogos.avisos.isEmpty())
            state.SkipWithError("entrada não gravada");
    }
}
BENCHMARK(BM_GravarEntrada990Itens)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Lote100NotasSobre100MilItens(benchmark::State& state) {
    Banco b;
    // 100 entries of 1000 items make the 100 000 rows, half of them linked. This runs before the
    // loop, outside the timing.
    b.historico(100, 1000);
    int lote = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The vector has the same name as the namespace; notas::Nota still compiles because a name
        // before :: is never looked up as a variable.
        std::vector<std::unique_ptr<nfe::TNFe>> notas;
        for (int k = 0; k < 100; ++k) {
            notas.push_back(std::make_unique<nfe::TNFe>());
            // Numbers go on from batch to batch: 1 to 100 in the first, 101 to 200 in the second,
            // so no note repeats.
            notas::Nota(*notas.back(), notas::Emissor{}, lote * 100 + k + 1, 10);
        }
        ++lote;
        TImportNF imp;
        imp.TipoImportacao = 1;
        state.ResumeTiming();
        // One importer takes the whole batch, note after note, so anything it keeps between calls
        // counts in the result.
        for (const auto& n : notas)
            imp.ImportarNFe(*n, QByteArrayLiteral("<NFe/>"));
    }
}
BENCHMARK(BM_Lote100NotasSobre100MilItens)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
