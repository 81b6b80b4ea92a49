// From F12 in the finishing window to the authorised NFC-e stored and its receipt PDF written: a sale of
// 50 items paid in cash is stored, built into the note, signed, sent to a fake tax authority on loopback
// that answers at once (no checks of its own), stored with its protocol and printed to a PDF. The time the
// fake spends answering is reported apart (sefaz_ms, per sale) and is included in the total.
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "database/schema/libTabelas.h"
#include "fiscal/nfe/libFiscal.h"
#include "nfe/danfe/McNFeDANFCeFortes.h"
#include "platform/core/Dialogos.h"
#include "platform/dataset/MemDataset.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "sales/ui/unitFinalizaVenda.h"
#include "sales/vendas/libVendas.h"
#include "shell/LigacoesJanelas.h"
#include "tests/fiscal/nfe/Emissor.h"
#include "tests/fiscal/nfe/LigacaoSefaz.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

namespace {

constexpr int kItens = 50;

struct Loja {
    QTemporaryDir pasta;
    DialogosGravados dialogos;
    TConfig config;
    std::unique_ptr<TDataModulo> dm;
    std::unique_ptr<testenota::LigacaoSefaz> sefaz;
    std::atomic<qint64> nsSefaz{0};
    QElapsedTimer relogio;
    qint64 nsAteEnvio = 0;
    qint64 nsImpressao = 0;

    Loja() {
        QDir::setCurrent(pasta.path());
        Dialogos::definir(&dialogos);
        Config = &config;
        config.ID_Usuario = 1;
        ligacoes::InstalarMotorFiscal();
        TParametrosBanco p;
        p.LocalBanco = pasta.filePath(QStringLiteral("bench.fdb"));
        p.SenhaCifrada = Encripta(QStringLiteral("masterkey"));
        dm = std::make_unique<TDataModulo>(p);
        DataModulo = dm.get();
        TTabelas::CriarTabelasOuFalhar(*dm);
        dm->CriarUFs();
        testenota::configurarEmissor(config);
        config.SetNCaixa(1);
        config.SetAtivaNFC65(true);
        config.SetNFSerie65(1);
        config.SetNFNumero65(1);
        testsupport::sefaz::AutoridadeFalsa::Opcoes opcoes;
        opcoes.validar = false;
        sefaz = std::make_unique<testenota::LigacaoSefaz>(config, opcoes);
        sefaz->sefaz.roteiro(QStringLiteral("NFeAutorizacao4"), [this](const testsupport::sefaz::Pedido& p) {
            QElapsedTimer t;
            t.start();
            auto r = sefaz->sefaz.padrao(p);
            nsSefaz += t.nsecsElapsed();
            return r;
        });
        // Where the time goes: up to the note being built (sale stored, note rows written), the
        // printing of the receipt.
        auto ajustar = TFiscal::AjustarComponente;
        TFiscal::AjustarComponente = [this, ajustar](nfe::TMcNFe& mc) {
            ajustar(mc);
            if (nsAteEnvio == 0)
                nsAteEnvio = relogio.nsecsElapsed();
        };
        auto imprimir = TFiscal::ImprimirNota;
        TFiscal::ImprimirNota = [this, imprimir](nfe::TMcNFe& mc, nfe::TMcDFeDANFeReport& r) {
            QElapsedTimer t;
            t.start();
            imprimir(mc, r);
            nsImpressao += t.nsecsElapsed();
        };
        dm->ExecutarSQL(QStringLiteral("INSERT INTO PRODUTOS_TRIB (NCM, CEST, CFOP, ICMS_CST, PIS_CST, "
                                       "COFINS_CST) VALUES ('22021000', '', '5102', 102, 49, 49)"));
        dm->ExecutarSQL(QStringLiteral("INSERT INTO PRODUTOS_COMB (NCM, CEST) VALUES ('22021000', '')"));
        for (int i = 1; i <= kItens; ++i)
            dm->ExecutarSQL(
                QStringLiteral("INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, XPROD, NCM, "
                               "CEST, UCOM, UTRIB, QTRIB, VENDA, ESTOQUE, ATIVO, ORIGEM, CEAN, "
                               "CEANTRIB) VALUES (1, 1, '%1', 'PRODUTO %1', '22021000', '', "
                               "'UN', 'UN', 1, %1, 1000000, TRUE, 0, 'SEM GTIN', 'SEM GTIN')")
                    .arg(i));
        TVenda v;
        v.AbrirCaixa(Currency());
    }
    static Loja& uma() {
        static Loja l;
        return l;
    }
};

TValorSQL valor(TValorSQL::Tipo tipo, int64_t inteiro, const QString& texto = {}, int escala = 0) {
    TValorSQL r;
    r.tipo = tipo;
    r.inteiro = inteiro;
    r.texto = texto;
    r.escala = escala;
    return r;
}

// The finishing window of a sale of kItens items, paid in cash, with the NFC-e chosen: F12 is next.
std::unique_ptr<TFormFinalizaVenda> janelaDaVenda() {
    using T = TValorSQL::Tipo;
    auto f = std::make_unique<TFormFinalizaVenda>();
    f->BufItensVenda.DefinirCampos(
        std::vector<TMemDataset::TFieldDef>{{QStringLiteral("ID"), T::Inteiro, 0},
                                            {QStringLiteral("ID_PRODUTO"), T::Inteiro, 0},
                                            {QStringLiteral("CODIGO"), T::Texto, 60},
                                            {QStringLiteral("XPROD"), T::Texto, 120},
                                            {QStringLiteral("QTD"), T::Inteiro, 0},
                                            {QStringLiteral("VALOR"), T::Inteiro, 0},
                                            {QStringLiteral("DESCONTO"), T::Inteiro, 0},
                                            {QStringLiteral("TOTAL"), T::Inteiro, 0}});
    for (int i = 1; i <= kItens; ++i)
        f->BufItensVenda.AdicionarRegistro(
            {valor(T::Inteiro, i), valor(T::Inteiro, i), valor(T::Texto, 0, QString::number(i)),
             valor(T::Texto, 0, QStringLiteral("PRODUTO %1").arg(i)),
             valor(T::Inteiro, Currency(1).raw(), {}, 4), valor(T::Inteiro, Currency(i).raw(), {}, 4),
             valor(T::Inteiro, 0, {}, 4), valor(T::Inteiro, Currency(i).raw(), {}, 4)});
    f->show();
    f->EmitirExecute(2);
    f->RegistrarPagamentoExecute();
    return f;
}

void BM_F12AteNFCeAutorizadaEImpressa50Itens(benchmark::State& state) {
    Loja& loja = Loja::uma();
    loja.nsSefaz = 0;
    loja.nsImpressao = 0;
    qint64 nsAteEnvio = 0;
    int vendas = 0;
    // The fake authority's list of printed notes lives as long as the shop, across repetitions.
    const size_t impressosAntes = loja.sefaz->impressos.size();
    const int64_t preparacoesAntes = loja.dm->Conexao->Preparacoes();
    const int64_t confirmacoesAntes = loja.dm->Transacao->Confirmacoes();
    const int64_t ligacoesAntes = loja.dm->Conexao->Ligacoes();
    for (auto _ : state) {
        state.PauseTiming();
        auto f = janelaDaVenda();
        loja.nsAteEnvio = 0;
        loja.relogio.start();
        state.ResumeTiming();
        f->FecharVendaExecute();
        state.PauseTiming();
        nsAteEnvio += loja.nsAteEnvio;
        ++vendas;
        if (!f->VendaFinalizada || loja.sefaz->impressos.size() - impressosAntes != size_t(vendas)) {
            // The run stops here: the library allows no timing after an error.
            const std::string motivo = "the note was not authorised and printed: " +
                                       loja.dialogos.avisos.join(QStringLiteral(" | ")).toStdString();
            state.SkipWithError(motivo.c_str());
            break;
        }
        loja.dialogos.avisos.clear();
        f.reset();
        state.ResumeTiming();
    }
    const double n = std::max(vendas, 1);
    state.counters["sefaz_ms"] = benchmark::Counter(double(loja.nsSefaz) / 1e6 / n);
    state.counters["ate_montagem_ms"] = benchmark::Counter(double(nsAteEnvio) / 1e6 / n);
    state.counters["impressao_ms"] = benchmark::Counter(double(loja.nsImpressao) / 1e6 / n);
    // Statements the engine was asked to prepare per sale (the kept ones are taken up again).
    state.counters["preparos"] =
        benchmark::Counter(double(loja.dm->Conexao->Preparacoes() - preparacoesAntes) / n);
    // Commits per sale: each one a synchronous write on a database with forced writes.
    state.counters["commits"] =
        benchmark::Counter(double(loja.dm->Transacao->Confirmacoes() - confirmacoesAntes) / n);
    // Attachments made per sale (closing the window ends the connection).
    state.counters["ligacoes"] = benchmark::Counter(double(loja.dm->Conexao->Ligacoes() - ligacoesAntes) / n);
}
BENCHMARK(BM_F12AteNFCeAutorizadaEImpressa50Itens)->Unit(benchmark::kMillisecond)->Iterations(30);

int situacaoDaNota(int idNF) {
    TSQLQuery& q = *DataModulo->Consulta;
    q.Close();
    q.SetSQL(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(idNF));
    q.Open();
    const int cStat = q.Eof() ? 0 : q.Fields(0).AsInteger();
    q.Close();
    return cStat;
}

// A sale's NFC-e cancelled by the shop, then consulted: the authority's answer lists the cancellation its
// issuer signed, and the reader takes it only whole (the answer's schema, the event's two halves, its
// signature and certificate chain, its author against the note's issuer), at each consultation. The
// consultation's exchange with the fake on loopback is included.
void BM_ConsultaNFCeComCancelamentoListado(benchmark::State& state) {
    Loja& loja = Loja::uma();
    auto venda = janelaDaVenda();
    venda->FecharVendaExecute();
    venda.reset();
    TSQLQuery& q = *DataModulo->Consulta;
    q.Close();
    q.SetSQL(QStringLiteral("SELECT MAX(ID) FROM NF WHERE MOD = 65"));
    q.Open();
    const int idNF = q.Fields(0).AsInteger();
    q.Close();
    loja.dialogos.respostasEntrada = {QStringLiteral("Cliente desistiu da compra no caixa")};
    TFiscal cancelamento;
    cancelamento.ID_NF = idNF;
    cancelamento.Modelo = 65;
    cancelamento.CancelarNF();
    if (situacaoDaNota(idNF) != 101) {
        const std::string motivo =
            "the note was not cancelled: " + loja.dialogos.avisos.join(QStringLiteral(" | ")).toStdString();
        state.SkipWithError(motivo.c_str());
        return;
    }
    loja.dialogos.avisos.clear();
    int consultas = 0;
    for (auto _ : state) {
        TFiscal f;
        f.ID_NF = idNF;
        f.Modelo = 65;
        f.ConsultarNF();
        ++consultas;
        state.PauseTiming();
        // The consultation shows its result; a refused answer says that nothing was changed.
        const QString dito = loja.dialogos.avisos.join(QStringLiteral(" | "));
        const bool tomada = situacaoDaNota(idNF) == 101 &&
                            dito.contains(QStringLiteral("Status Código: 101")) &&
                            !dito.contains(QStringLiteral("nada foi alterado"));
        loja.dialogos.avisos.clear();
        state.ResumeTiming();
        if (!tomada) {
            const std::string motivo = "the listed cancellation was not taken: " + dito.toStdString();
            state.SkipWithError(motivo.c_str());
            break;
        }
    }
    state.counters["consultas"] = benchmark::Counter(consultas);
}
BENCHMARK(BM_ConsultaNFCeComCancelamentoListado)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
