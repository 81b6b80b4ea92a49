// From "Enviar" on a stored CT-e to the authorised CT-e stored and its DACTE written: a CT-e carrying 50
// NF-e of cargo is built from its rows, signed, validated, sent to a fake tax authority on loopback that
// answers at once (no checks of its own), stored with its protocol and printed to a PDF. The time the fake
// spends answering is reported apart (sefaz_ms, per CT-e) and is included in the total; proprio_ms is the
// rest, the program's own time.
#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "cte/services/McCTe.h"
#include "cte/services/McCTeConhecimentos.h"
#include "database/KdDB.h"
#include "database/schema/libTabelas.h"
#include "dfe_reports/cte/McCTeDACTeRLClass.h"
#include "fiscal/transport/libCTE.h"
#include "fiscal/transport/libCTEOS.h"
#include "platform/core/Dialogos.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "tests/fiscal/nfe/Emissor.h"
#include "tests/fiscal/transport/cte/LigacaoCTe.h"
#include "tests/fiscal/transport/cte/RegistroCTe.h"
#include "tests/support/TestSupport.h"
#include "tests/support/sefaz/PerfilCTe.h"
#include "tests/support/tls/KitTls.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

namespace {

constexpr int kNotas = 50;

// A valid NF-e key of another issuer: 43 digits and the modulo-11 check digit.
QString chaveNFe(int n) {
    const QString base =
        QStringLiteral("3526031122233300018155001%1100000369").arg(n, 9, 10, QLatin1Char('0'));
    int soma = 0, peso = 2;
    for (int i = base.size() - 1; i >= 0; --i) {
        soma += base.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return base + QString::number(resto < 2 ? 0 : 11 - resto);
}

struct Transportadora {
    QTemporaryDir pasta;
    DialogosGravados dialogos;
    TConfig config;
    std::unique_ptr<TDataModulo> dm;
    std::unique_ptr<testsupport::sefaz::AutoridadeCTe> sefaz;
    std::atomic<qint64> nsSefaz{0};
    // Where the time goes: until the request reaches the authority (built, signed, validated, stored,
    // connected), and the printing of the DACTE.
    QElapsedTimer relogio;
    std::atomic<qint64> nsAteEnvio{0};
    qint64 nsImpressao = 0;
    int impressos = 0;
    QString ultimoPdf;
    int remetente = 0, destinatario = 0;

    Transportadora() {
        QDir::setCurrent(pasta.path());
        Dialogos::definir(&dialogos);
        Config = &config;
        config.ID_Usuario = 1;
        TParametrosBanco p;
        p.LocalBanco = pasta.filePath(QStringLiteral("bench.fdb"));
        p.SenhaCifrada = Encripta(QStringLiteral("masterkey"));
        dm = std::make_unique<TDataModulo>(p);
        DataModulo = dm.get();
        TTabelas::CriarTabelasOuFalhar(*dm);
        dm->CriarUFs();
        testenota::configurarEmissor(config);
        config.SetCRT_Emissor(3);
        config.SetCTESerie(1);
        config.SetCTENumero(1);
        config.SetCTEOSSerie(2);
        config.SetCTEOSNumero(300);
        config.SetNFCertA1(true);
        config.SetNF_LocalCertA1(testsupport::certificadoA1(QStringLiteral("cliente")));
        config.SetNFCertSenha(QStringLiteral("1234"));
        config.SetNF_Local_Arquivos(pasta.filePath(QStringLiteral("fiscal")));
        testsupport::sefaz::AutoridadeFalsa::Opcoes opcoes;
        opcoes.validar = false;
        sefaz = std::make_unique<testsupport::sefaz::AutoridadeCTe>(opcoes);
        sefaz->roteiro(QStringLiteral("CTeRecepcaoSincV4"), [this](const testsupport::sefaz::Pedido& p) {
            nsAteEnvio += relogio.nsecsElapsed();
            QElapsedTimer t;
            t.start();
            auto r = sefaz->padrao(p);
            nsSefaz += t.nsecsElapsed();
            return r;
        });
        TCTE::AjustarComponente = [this](cte::TMcCTe& mc) { testecte::LigarComponente(mc, *sefaz); };
        // The print after the authorisation goes to a PDF through the printer the engine attached.
        TCTE::ImprimirCTe = [this](cte::TMcCTe& mc) {
            auto* dacte = dynamic_cast<cte::TMcCTeDACTeRL*>(mc.DACTE());
            if (!dacte)
                return;
            QElapsedTimer t;
            t.start();
            dacte->MostraPreview = false;
            dacte->SetPathPDF(pasta.filePath(QStringLiteral("dacte")) + u'/');
            mc.Conhecimentos().ImprimirPDF();
            ultimoPdf = dacte->ArquivoPDF();
            nsImpressao += t.nsecsElapsed();
            ++impressos;
        };
        auto cliente = [this](const QString& razao, const QString& cnpj) {
            dm->AbrirSQL(
                QStringLiteral("INSERT INTO CLIENTES (INDIEDEST, CNPJ, RAZAO, FANTASIA, LOGRADOURO, "
                               "NUMERO, BAIRRO, COD_MUNIC, MUNICIPIO, UF, CEP, TEL1, ATIVO) VALUES "
                               "(9, '%1', '%2', '%2', 'RUA A', '10', 'CENTRO', 3304557, "
                               "'RIO DE JANEIRO', 'RJ', '20010000', '2133330000', TRUE) RETURNING ID")
                    .arg(cnpj, razao));
            const int id = dm->Consulta->Fields(0).AsInteger();
            dm->Consulta->Close();
            dm->Transacao->Commit();
            return id;
        };
        remetente = cliente(QStringLiteral("REMETENTE LTDA"), QStringLiteral("11444777000161"));
        destinatario = cliente(QStringLiteral("DESTINATARIO LTDA"), QStringLiteral("11222333000181"));
    }
    static Transportadora& uma() {
        static Transportadora t;
        return t;
    }

    // A saved CT-e with one cargo row and the 50 NF-e keys; its id.
    int registro() {
        TCTE e;
        e.ID_CTE = testecte::RegistroParaEnvio(remetente, destinatario);
        for (int i = 1; i <= kNotas; ++i) {
            e.CHAVE = chaveNFe(i);
            e.InserirChave();
        }
        return e.ID_CTE;
    }
    int status(int id, const QString& tabela = QStringLiteral("CTE")) {
        dm->AbrirSQL(QStringLiteral("SELECT CSTAT FROM %1 WHERE ID = %2").arg(tabela).arg(id));
        const int s = dm->Consulta->Fields(0).AsInteger();
        dm->Consulta->Close();
        dm->Transacao->Commit();
        return s;
    }
};

void BM_EnviarAteCTeAutorizadoEDACTEGravado50Notas(benchmark::State& state) {
    Transportadora& t = Transportadora::uma();
    t.nsSefaz = 0;
    t.nsAteEnvio = 0;
    t.nsImpressao = 0;
    qint64 nsTotal = 0;
    int enviados = 0;
    const int impressosAntes = t.impressos;
    for (auto _ : state) {
        state.PauseTiming();
        const int id = t.registro();
        state.ResumeTiming();
        t.relogio.start();
        TCTE e;
        e.Transmitir(id);
        nsTotal += t.relogio.nsecsElapsed();
        state.PauseTiming();
        ++enviados;
        if (t.status(id) != 100 || t.impressos - impressosAntes != enviados ||
            !QFileInfo(t.ultimoPdf).isFile())
            state.SkipWithError("the CT-e was not authorised and its DACTE written");
        state.ResumeTiming();
    }
    const double n = std::max(enviados, 1);
    state.counters["sefaz_ms"] = benchmark::Counter(double(t.nsSefaz) / 1e6 / n);
    state.counters["ate_envio_ms"] = benchmark::Counter(double(t.nsAteEnvio) / 1e6 / n);
    state.counters["impressao_ms"] = benchmark::Counter(double(t.nsImpressao) / 1e6 / n);
    state.counters["proprio_ms"] = benchmark::Counter(double(nsTotal - t.nsSefaz) / 1e6 / n);
}
BENCHMARK(BM_EnviarAteCTeAutorizadoEDACTEGravado50Notas)->Unit(benchmark::kMillisecond)->Iterations(20);

// A document (CT-e or CT-e OS) sent and cancelled by the carrier, then consulted: the authority's answer
// lists the cancellation its issuer signed, and the reader takes it only whole (the answer's schema, the
// event's two halves, its signature and certificate chain, its author against the document's issuer), at
// each consultation. The exchange with the fake on loopback is included.
template <class Motor, int Motor::*Id>
void consultasDoCancelado(benchmark::State& state, int id, const QString& tabela) {
    Transportadora& t = Transportadora::uma();
    {
        Motor e;
        e.Transmitir(id);
    }
    t.dialogos.respostasEntrada = {QStringLiteral("Valor do frete digitado errado")};
    {
        Motor e;
        e.*Id = id;
        e.Cancelar();
    }
    if (t.status(id, tabela) != 101) {
        state.SkipWithError("the document was not cancelled");
        return;
    }
    for (auto _ : state) {
        t.dialogos.avisos.clear();
        Motor e;
        e.*Id = id;
        e.Consultar();
        state.PauseTiming();
        const QString dito = t.dialogos.avisos.join(QStringLiteral(" | "));
        if (t.status(id, tabela) != 101 || dito.contains(QStringLiteral("nada foi alterado"))) {
            state.SkipWithError(("the listed cancellation was not taken: " + dito).toStdString().c_str());
            break;
        }
        state.ResumeTiming();
    }
}

void BM_ConsultaCTeComCancelamentoListado(benchmark::State& state) {
    consultasDoCancelado<TCTE, &TCTE::ID_CTE>(state, Transportadora::uma().registro(), QStringLiteral("CTE"));
}
BENCHMARK(BM_ConsultaCTeComCancelamentoListado)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_ConsultaCTeOSComCancelamentoListado(benchmark::State& state) {
    consultasDoCancelado<TCTEOS, &TCTEOS::ID_CTEOS>(
        state, testecte::RegistroCTeOSParaEnvio(Transportadora::uma().remetente), QStringLiteral("CTEOS"));
}
BENCHMARK(BM_ConsultaCTeOSComCancelamentoListado)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
