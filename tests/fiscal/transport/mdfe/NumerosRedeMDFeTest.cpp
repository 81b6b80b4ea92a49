// Four terminals creating manifests at once on one database of a real Firebird server on loopback:
// each terminal is a process of its own (the engine works on the program's one data module), and
// together they use every number of the series once.
#include "app/config/libConfig.h"
#include "database/schema/libTabelas.h"
#include "fiscal/transport/libMDF.h"
#include "platform/core/Dialogos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kPorTerminal = 10;
constexpr int kTerminais = 4;

// Not a test of its own (kept out of ctest): the terminal's side, which the test below starts in a
// process of its own.
TEST(MDFeTerminal, CreatesManifests) {
    const QByteArray banco = qgetenv("MDF_TERMINAL_BANCO");
    if (banco.isEmpty())
        GTEST_SKIP() << "run by MDFeRede as a terminal";
    TParametrosBanco p;
    p.TipoConexao = TTipoConexao::tcRedeLocal;
    p.Host = QString::fromLocal8Bit(qgetenv("MDF_TERMINAL_HOST"));
    p.Porta = qgetenv("MDF_TERMINAL_PORTA").toInt();
    p.LocalBanco = QString::fromLocal8Bit(banco);
    p.SenhaCifrada = QString::fromLocal8Bit(qgetenv("MDF_TERMINAL_SENHA"));
    DialogosFalsos dialogos;
    TDataModulo dm(p);
    DataModulo = &dm;
    TConfig config;
    config.SetDataModulo(&dm);
    config.Carregar();
    Config = &config;
    for (int k = 0; k < kPorTerminal; ++k) {
        TMDF m;
        ASSERT_NO_THROW(m.Inserir()) << k;
    }
    Config = nullptr;
    DataModulo = nullptr;
}

class MDFeRede : public testsupport::TesteComServidor {};

TEST_F(MDFeRede, FourTerminalsNeverShareNorSkipANumber) {
    if (HasFatalFailure())
        return;
    const QString arquivo = QStringLiteral("mdf.fdb");
    testsupport::writeFile("Config.ini", "[CONFIGS]\nTIPO CONEXAO=2\n");
    DialogosFalsos dialogos;
    const TParametrosBanco p = parametros(TTipoConexao::tcWindowsLocalInstalado, arquivo);
    TDataModulo dm(p);
    DataModulo = &dm;
    TTabelas::CriarTabelasOuFalhar(dm);
    {
        TConfig config;
        config.SetDataModulo(&dm);
        config.Carregar();
        config.SetMDFSerie(1);
        config.SetMDFNumero(1);
    }
    DataModulo = nullptr;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MDF_TERMINAL_BANCO", p.LocalBanco);
    env.insert("MDF_TERMINAL_HOST", p.Host);
    env.insert("MDF_TERMINAL_PORTA", QString::number(p.Porta));
    env.insert("MDF_TERMINAL_SENHA", p.SenhaCifrada);
    const QString programa = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    std::vector<std::unique_ptr<QProcess>> terminais;
    for (int i = 0; i < kTerminais; ++i) {
        auto t = std::make_unique<QProcess>();
        t->setProcessEnvironment(env);
        t->setProcessChannelMode(QProcess::MergedChannels);
        t->start(programa, {QStringLiteral("--gtest_filter=MDFeTerminal.CreatesManifests")});
        terminais.push_back(std::move(t));
    }
    for (auto& t : terminais) {
        ASSERT_TRUE(t->waitForFinished(180000));
        EXPECT_EQ(t->exitCode(), 0) << t->readAll().toStdString();
    }

    TDataModulo leitor(p);
    leitor.AbrirSQL(QStringLiteral("SELECT NMDF, SERIE FROM MDF ORDER BY NMDF"));
    std::vector<int> numeros;
    for (; !leitor.Consulta->Eof(); leitor.Consulta->Next()) {
        numeros.push_back(leitor.Consulta->FieldByName("NMDF").AsInteger());
        EXPECT_EQ(leitor.Consulta->FieldByName("SERIE").AsInteger(), 1);
    }
    leitor.Consulta->Close();
    leitor.Transacao->Commit();
    std::vector<int> esperado;
    for (int n = 1; n <= kTerminais * kPorTerminal; ++n)
        esperado.push_back(n);
    EXPECT_EQ(numeros, esperado); // no duplicate and no gap
}

} // namespace
