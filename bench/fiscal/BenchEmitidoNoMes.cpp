// The month's authorised exits that every NFC-e and NF-e issue reads, on an embedded database holding
// 1,000 and 30,000 counted items of the month (notes of 50 items): the two figures should be alike.
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "database/schema/libTabelas.h"
#include "fiscal/nfe/EmissaoNF.h"
#include "fiscal/nfe/libFiscal.h"
#include "platform/core/Dialogos.h"
#include "platform/kdcrypt/KdCrypt.h"

#include "bench/support/BancoDoBench.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

constexpr int kItensPorNota = 50;

struct Mes : BancoDoBench {
    int ultimaNota = 0;

    explicit Mes(int itens) {
        // Authorised exits spread over this month's days, written as the issue writes them: the note,
        // its items, then its answer.
        const QDate hoje = QDate::currentDate();
        dm->ExecutarSQL(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE N INTEGER = 0; DECLARE I INTEGER; DECLARE ID INTEGER; BEGIN "
                "WHILE (N < %1) DO BEGIN "
                "INSERT INTO NF (MOD, SERIE, NNF, TPNF, DATA_EMISSAO) VALUES (65, '1', :N + 1, 1, "
                "DATEADD(MOD(:N, %3) DAY TO DATE '%2')) RETURNING ID INTO :ID; I = 0; "
                "WHILE (I < %4) DO BEGIN INSERT INTO NF_ITENS (ID_NF, CFOP, QCOM, VUNCOM, VDESC) VALUES "
                "(:ID, '5102', 1.5, 3.3333 + :I, 0.01); I = I + 1; END "
                "UPDATE NF SET CSTAT = 100 WHERE ID = :ID; N = N + 1; END END")
                .arg(itens / kItensPorNota)
                .arg(QDate(hoje.year(), hoje.month(), 1).toString(Qt::ISODate))
                .arg(hoje.day())
                .arg(kItensPorNota));
        dm->AbrirSQL(QStringLiteral("SELECT MAX(ID) FROM NF"));
        ultimaNota = dm->Consulta->Fields(0).AsInteger();
        dm->Consulta->Close();
        dm->Transacao->Commit();
    }
};

Mes& mes(int itens) {
    static std::map<int, std::unique_ptr<Mes>> meses;
    auto& m = meses[itens];
    if (!m)
        m = std::make_unique<Mes>(itens);
    DataModulo = m->dm.get();
    Config = m->config.get();
    return *m;
}

// What the issue reads once the note is built: the month, and the month with the note in hand.
void BM_EmitidoNoMes(benchmark::State& state) {
    Mes& m = mes(static_cast<int>(state.range(0)));
    TFiscal f;
    fiscal::TEmissaoNF emissao(f);
    for (auto _ : state) {
        const auto emitido = emissao.emitidoNoMes(m.ultimaNota);
        benchmark::DoNotOptimize(emitido.comNota);
    }
}
BENCHMARK(BM_EmitidoNoMes)->Arg(1000)->Arg(30000)->Unit(benchmark::kMicrosecond);

} // namespace
