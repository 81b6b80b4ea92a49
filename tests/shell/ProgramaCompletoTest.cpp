// The program's own wiring end to end on a new embedded database: start-up, the real login window with
// the first user, the menus it opens, administrator mode entered and left, and the shut-down with its
// backup.
#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "platform/core/Dialogos.h"
#include "shell/Nucleo.h"
#include "shell/ServicosPrincipal.h"
#include "shell/UnitPrincipal.h"
#include "tests/shell/ProgramaEmTeste.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#if MERCANTA_COM_USUARIOS_UI
TEST(ProgramaCompleto, StartLoginAndLeaveWithABackup) {
    testeshell::ProgramaEmTeste programa;
    DialogosFalsos& dialogos = programa.dialogos;
    {
        TFormPrincipal& j = programa.janela();
        ASSERT_NE(Base, nullptr);
        ASSERT_NE(Config, nullptr);
        ASSERT_NE(DataModulo, nullptr);
        EXPECT_TRUE(j.isEnabled());
        EXPECT_EQ(j.Rotulo("LabelModoConexao")->text(), "Modo de Conexão: Local Embarcado");
        EXPECT_FALSE(j.Menu("MCadastros")->menuAction()->isEnabled());

        // The first user with the installation's initial password.
        testeshell::ProgramaEmTeste::entrarComoGerente(j);
        EXPECT_TRUE(j.Logado) << dialogos.avisos.join(" | ").toStdString();
        EXPECT_EQ(Config->Nome_Usuario, "GERENTE");
        j.Acesso();
        EXPECT_TRUE(j.Menu("MCadastros")->menuAction()->isEnabled());

        // Leaving administrator mode keeps the user logged in, driven as the operator does it: the
        // Sistema menu by its keys ("D" for "A&DM Login", the code, then "M" for "AD&M Logout").
        j.show();
        j.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&j));
        // The headless platform has no menu bar key: the menu is popped up where the bar shows it.
        const auto escolher = [&j](Qt::Key entrada) {
            QMenu* sistema = j.Menu("MSistema");
            sistema->popup(j.mapToGlobal(QPoint(0, 0)));
            EXPECT_TRUE(QTest::qWaitFor([sistema] { return sistema->isVisible(); }));
            QTest::keyClick(sistema, entrada);
            QCoreApplication::processEvents();
            EXPECT_FALSE(sistema->isVisible());
        };
        const auto conferirLogado = [&j](const char* quando) {
            j.Acesso();
            testeshell::ProgramaEmTeste::conferirLogado(j, quando);
        };

        dialogos.respostasEntrada = {"Segredo 1"};
        escolher(Qt::Key_D);
        EXPECT_TRUE(Config->ADM()) << dialogos.entradas.size();
        conferirLogado("in administrator mode");
        EXPECT_TRUE(j.Acao("MADMLogout")->isEnabled());

        escolher(Qt::Key_M);
        EXPECT_FALSE(Config->ADM());
        conferirLogado("after leaving administrator mode");
        EXPECT_FALSE(j.windowTitle().startsWith("Acesso Restrito")) << j.windowTitle().toStdString();
        // The administrator countdown stopped: nothing runs out later.
        EXPECT_FALSE(Base->TimerADMAtivo());

        Config->SetComandosFim("echo fim");
        dialogos.respostas = {true};
        j.close();
        EXPECT_EQ(dialogos.perguntas.last(), "Deseja sair do sistema?");
    }
    // The shut-down sequence freed them through their owner, which clears each global.
    EXPECT_EQ(DataModulo, nullptr);
    EXPECT_EQ(Config, nullptr);
    EXPECT_EQ(Base, nullptr);
    EXPECT_EQ(programa.comandos, QStringList{"echo fim"});
    // The backup armed by the login ran with the Firebird tool into the backup folder.
    EXPECT_EQ(QDir("bkp").entryList({"*.fbk"}).size(), 1);
}

// Every way of opening the database stores the first user's password as a hash, so the login window
// accepts it whichever way the database was first created.
TEST(ProgramaCompleto, FirstUserPasswordIsAHashWhateverCreatesTheDatabase) {
    testsupport::TempDir pasta;
    testsupport::DirGuard guarda(pasta.path());
    DialogosFalsos dialogos;
    TDataModulo::CifrarSenha = nullptr;
    TServicosPrincipal::PrepararBanco();
    TConfig config;
    TDataModulo dm(config.ParametrosBanco());
    dm.AbrirSQL("SELECT SENHA FROM USUARIOS WHERE ID = 1");
    EXPECT_TRUE(dm.Consulta->FieldByName("SENHA").AsString().startsWith("$2b$"));
    dm.Transacao->Commit();
}
#endif

#if MERCANTA_COM_FISCAL_NFE_EDITOR_UI
// The NF-e entries of the menu reach the editor's windows: the note list and the rejection of other
// issuers' notes.
TEST(ProgramaCompleto, NFeEntriesOpenTheEditorWindows) {
    TNucleo nucleo;
    TServicosPrincipal s = TServicosPrincipal::Padrao(nucleo);
    ASSERT_TRUE(s.Janelas.contains("TFormNF"));
    ASSERT_TRUE(s.Janelas.contains("TFormRejeicaoNF"));
    std::unique_ptr<QDialog> rejeicao(s.Janelas.value("TFormRejeicaoNF")());
    EXPECT_EQ(rejeicao->objectName(), "FormRejeicaoNF");
}
#endif

#if MERCANTA_COM_FISCAL_NFE_UI
// The fiscal menu's download by NSU, and the stored events the note list opens, reach their windows.
TEST(ProgramaCompleto, NSUAndEventsEntriesOpenTheirWindows) {
    TNucleo nucleo;
    TServicosPrincipal s = TServicosPrincipal::Padrao(nucleo);
    ASSERT_TRUE(s.Janelas.contains("TFormNSU"));
    ASSERT_TRUE(s.Janelas.contains("TFormEventos"));
    std::unique_ptr<QDialog> eventos(s.Janelas.value("TFormEventos")());
    EXPECT_EQ(eventos->objectName(), "FormEventos");
}
#endif

// A new database comes with the settings' rows, written while it was built: the load that follows the
// creation finds every key and writes nothing (each write to a database in place is a synchronous one).
TEST(ProgramaCompleto, ANewDatabaseComesWithTheSettingsRows) {
    testsupport::TempDir pasta;
    testsupport::DirGuard guarda(pasta.path());
    DialogosFalsos dialogos;
    TNucleo nucleo;
    TConfig& config = nucleo.CriarConfig();
    TServicosPrincipal::PrepararBanco();
    TDataModulo& dm = nucleo.CriarDataModulo(config.ParametrosBanco());
    const auto linhas = [&dm] {
        dm.AbrirSQL("SELECT COUNT(*) AS N, MAX(ID) AS U FROM CONFIG");
        const QString r =
            dm.Consulta->FieldByName("N").AsString() + '/' + dm.Consulta->FieldByName("U").AsString();
        dm.Transacao->Commit();
        return r.toStdString();
    };
    const std::string criadas = linhas();
    config.Carregar();
    EXPECT_EQ(linhas(), criadas);
    EXPECT_GT(std::stoi(criadas), 20) << criadas;
    EXPECT_TRUE(dialogos.avisos.isEmpty()) << dialogos.avisos.join(" | ").toStdString();
}
