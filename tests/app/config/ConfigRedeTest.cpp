// Terminals sharing one database on a real Firebird server on loopback: the document numbers they see
// and take.
#include "app/config/libConfig.h"
#include "platform/core/Dialogos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

namespace {

// One workstation: its own connection to the server and its own settings object.
struct Terminal {
    std::unique_ptr<TDataModulo> dm;
    std::unique_ptr<TConfig> config;
};

class ConfigRede : public testsupport::TesteComServidor {
  protected:
    void SetUp() override {
        TesteComServidor::SetUp();
        if (HasFatalFailure())
            return;
        arquivo = QStringLiteral("loja%1.fdb").arg(++contador);
        testsupport::writeFile("Config.ini", "[CONFIGS]\nTIPO CONEXAO=2\n");
        // The first terminal creates the database through the server, as the local-server mode does
        // (after the warning that it could not reach it).
        TDataModulo criador(parametros(TTipoConexao::tcWindowsLocalInstalado));
        ASSERT_TRUE(criador.ExisteTabela("CONFIG"));
        dialogos.avisos.clear();
    }

    TParametrosBanco parametros(TTipoConexao tipo) const {
        return TesteComServidor::parametros(tipo, arquivo);
    }

    Terminal terminal() {
        Terminal t;
        t.dm = std::make_unique<TDataModulo>(parametros(TTipoConexao::tcRedeLocal));
        t.config = std::make_unique<TConfig>();
        t.config->SetDataModulo(t.dm.get());
        t.config->Carregar();
        return t;
    }

    DialogosFalsos dialogos;
    QString arquivo;
    static inline int contador = 0;
};

TEST_F(ConfigRede, NetworkModeReadsTheNumbersOtherTerminalsWrote) {
    Terminal a = terminal();
    Terminal b = terminal();
    ASSERT_EQ(a.config->TipoConexao(), TTipoConexao::tcRedeLocal);
    EXPECT_TRUE(dialogos.avisos.isEmpty()) << dialogos.avisos.join("; ").toStdString();
    a.dm->AbrirSQL(
        "SELECT MON$REMOTE_PROTOCOL AS P FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
    EXPECT_EQ(a.dm->Consulta->FieldByName("P").AsString().trimmed(), "TCPv4");

    EXPECT_EQ(a.config->NumeroNotaFiscal55(), 1);
    b.config->SetNFNumero55(120);
    b.config->SetNFNumero65(7);
    b.config->SetCTENumero(30);
    b.config->SetCTEOSNumero(40);
    b.config->SetMDFNumero(50);
    b.config->SetNFSerie55(2);
    EXPECT_EQ(a.config->NumeroNotaFiscal55(), 120);
    EXPECT_EQ(a.config->GetNFNumero65(), 7);
    EXPECT_EQ(a.config->NumeroCTE(), 30);
    EXPECT_EQ(a.config->NumeroCTEOS(), 40);
    // The MDF-e number and the series keep this terminal's cache.
    EXPECT_EQ(a.config->NumeroMDF(), 1);
    EXPECT_EQ(a.config->SerieNotaFiscal55(), 1);

    // The advance after a document does not move back the number another terminal took meanwhile; a
    // number assigned (typed in a settings window) is stored, below the stored one too.
    a.config->AvancarNumero(TDocumentoNumerado::NFe55, 2);
    EXPECT_EQ(b.config->NumeroNotaFiscal55(), 120);
    a.config->AvancarNumero(TDocumentoNumerado::MDFe, 3);
    EXPECT_EQ(a.config->NumeroMDF(), 50);
    b.config->SetMDFNumero(2);
    a.config->Carregar();
    EXPECT_EQ(a.config->NumeroMDF(), 2);
    a.config->SetNFNumero55(2);
    EXPECT_EQ(b.config->NumeroNotaFiscal55(), 2);
    a.config->SetNFNumero55(120);

    // A deleted row reads as an empty text, which is no number.
    b.dm->ExcluirConfig("NF_NUMERO_55");
    try {
        a.config->NumeroNotaFiscal55();
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.ClassName(), "EConvertError");
    }
}

TEST_F(ConfigRede, AWaitingTerminalTakesTheNextNumberOnceTheFirstCommits) {
    Terminal a = terminal();
    Terminal b = terminal();
    for (const bool confirmar : {true, false}) {
        const int n = a.config->ReservarNumero(TDocumentoNumerado::NFe55);
        std::atomic<int> tomado{0};
        QString falha;
        std::thread outro([&] {
            try {
                tomado = b.config->ReservarNumero(TDocumentoNumerado::NFe55);
                b.dm->Transacao->Commit();
            } catch (const std::exception& e) {
                falha = MensagemDe(e);
            }
        });
        QThread::msleep(300);
        EXPECT_EQ(tomado.load(), 0) << "the second terminal did not wait";
        if (confirmar)
            a.dm->Transacao->Commit();
        else
            a.dm->Transacao->Rollback();
        outro.join();
        EXPECT_TRUE(falha.isEmpty()) << falha.toStdString();
        // Committed, the number is used and the other takes the next; rolled back, it is given back.
        EXPECT_EQ(tomado.load(), confirmar ? n + 1 : n);
    }
    QString v;
    a.dm->LerConfig("NF_NUMERO_55", v);
    EXPECT_EQ(v, "4");
}

// Terminals starting at once on a database that lacks its settings rows (the number rows among them):
// each writes the missing defaults, the losers of a row wait and write again, and every one starts.
TEST_F(ConfigRede, TerminalsLoadingAtOnceOnMissingRowsAllStart) {
    constexpr int kTerminais = 4;
    for (int rodada = 0; rodada < 3; ++rodada) {
        std::vector<std::unique_ptr<TDataModulo>> bancos;
        std::vector<std::unique_ptr<TConfig>> configs;
        for (int i = 0; i < kTerminais; ++i) {
            bancos.push_back(std::make_unique<TDataModulo>(parametros(TTipoConexao::tcRedeLocal)));
            configs.push_back(std::make_unique<TConfig>());
        }
        bancos[0]->ExecutarSQL("DELETE FROM CONFIG");
        bancos[0]->Transacao->Commit();
        std::latch largada(kTerminais);
        std::vector<QString> falhas(kTerminais);
        std::vector<std::thread> threads;
        for (int i = 0; i < kTerminais; ++i)
            threads.emplace_back([&, i] {
                largada.arrive_and_wait();
                try {
                    configs[size_t(i)]->SetDataModulo(bancos[size_t(i)].get());
                    configs[size_t(i)]->Carregar();
                } catch (const std::exception& e) {
                    falhas[size_t(i)] = MensagemDe(e);
                }
            });
        for (auto& th : threads)
            th.join();
        for (const QString& f : falhas)
            EXPECT_TRUE(f.isEmpty()) << f.toStdString();
        for (const auto& c : configs)
            EXPECT_EQ(c->NumeroNotaFiscal65(), 1);
        QString v;
        bancos[0]->LerConfig("NF_NUMERO_55", v);
        EXPECT_EQ(v, "1");
    }
}

// Terminals issuing at once: each takes its numbers, none fails, and together they use every number
// once. A terminal that loses the row to another waits a little and tries again.
class ConfigRedeDisputa : public ConfigRede, public ::testing::WithParamInterface<int> {};

TEST_P(ConfigRedeDisputa, TerminalsIssuingAtOnceNeverShareNorSkipANumber) {
    const int nTerminais = GetParam();
    std::vector<Terminal> terminais;
    for (int i = 0; i < nTerminais; ++i)
        terminais.push_back(terminal());
    terminais[0].dm->ExecutarSQL("CREATE TABLE DOCS (NUMERO INTEGER NOT NULL PRIMARY KEY, CAIXA INTEGER)");
    constexpr int kPorTerminal = 25;
    std::vector<std::vector<int>> numeros(static_cast<size_t>(nTerminais));
    std::vector<QString> falhas(static_cast<size_t>(nTerminais));
    std::vector<std::thread> threads;
    for (int i = 0; i < nTerminais; ++i) {
        threads.emplace_back([&, i] {
            Terminal& t = terminais[size_t(i)];
            try {
                for (int k = 0; k < kPorTerminal; ++k) {
                    const int n = t.config->ReservarNumero(TDocumentoNumerado::NFCe65);
                    t.dm->Consulta->SetSQL("INSERT INTO DOCS (NUMERO, CAIXA) VALUES (:N, :C)");
                    t.dm->Consulta->ParamByName("N").SetAsInteger(n);
                    t.dm->Consulta->ParamByName("C").SetAsInteger(i + 1);
                    t.dm->Consulta->ExecSQL();
                    t.dm->Transacao->Commit();
                    numeros[size_t(i)].push_back(n);
                }
            } catch (const std::exception& e) {
                falhas[size_t(i)] = MensagemDe(e);
            }
        });
    }
    for (auto& th : threads)
        th.join();
    for (const QString& f : falhas)
        EXPECT_TRUE(f.isEmpty()) << f.toStdString();

    std::vector<int> todos;
    for (const auto& lista : numeros)
        todos.insert(todos.end(), lista.begin(), lista.end());
    std::sort(todos.begin(), todos.end());
    std::vector<int> esperado(size_t(nTerminais * kPorTerminal));
    for (size_t k = 0; k < esperado.size(); ++k)
        esperado[k] = int(k) + 1;
    EXPECT_EQ(todos, esperado); // no duplicate and no gap
    // Each terminal's own numbers only grow.
    for (const auto& lista : numeros)
        EXPECT_TRUE(std::is_sorted(lista.begin(), lista.end()));
    EXPECT_EQ(terminais[1].config->NumeroNotaFiscal65(), nTerminais * kPorTerminal + 1);
}

INSTANTIATE_TEST_SUITE_P(Terminais, ConfigRedeDisputa, ::testing::Values(2, 4),
                         [](const auto& info) { return std::to_string(info.param) + "Terminais"; });

} // namespace
