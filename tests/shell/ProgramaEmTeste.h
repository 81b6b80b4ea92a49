#pragma once
// The program's own wiring on a new embedded database in a folder of its own, the installation holding an
// administrator code ("Segredo 1"), the dialog door faked; the main window, and the first user logged in
// through the real login window as the operator does it.
#include "app/config/libConfig.h"
#include "app/ui/KdPadrao.h"
#include "platform/core/Dialogos.h"
#include "shell/CodigoADM.h"
#include "shell/Nucleo.h"
#include "shell/ServicosPrincipal.h"
#include "shell/UnitPrincipal.h"
#include "tests/support/InstalacaoTeste.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

namespace testeshell {

class ProgramaEmTeste {
  public:
    ProgramaEmTeste() : servicos(TServicosPrincipal::Padrao(nucleo)) {
        // The commands the shut-down would run are kept, not run.
        servicos.ExecutarComando = [this](const QString& linha) {
            comandos << linha;
            return true;
        };
    }

    TFormPrincipal& janela() {
        TFormPrincipal& j = nucleo.CriarJanela(servicos);
        j.FormCreate();
        return j;
    }
    // The login window the menu opens, answered with the first user and the installation's initial
    // password.
    static void entrarComoGerente(TFormPrincipal& j) {
        QTimer::singleShot(0, [] {
            auto* login = qobject_cast<TKdPadrao*>(QApplication::activeModalWidget());
            ASSERT_NE(login, nullptr);
            auto* combo = login->findChild<QComboBox*>("ComboBoxUsuario");
            combo->setCurrentIndex(combo->findText("GERENTE"));
            login->findChild<QLineEdit*>("EditSenha")->setText("GERENTE");
            login->findChild<QPushButton*>("btnEntrar")->click();
            if (login->isVisible())
                login->close();
        });
        j.ActionLoginExecute();
    }
    // The first user logged in and what that opens: the menus and the cash register, not the login.
    static void conferirLogado(const TFormPrincipal& j, const char* quando) {
        EXPECT_TRUE(j.Logado) << quando;
        EXPECT_EQ(Config->Nome_Usuario, "GERENTE") << quando;
        for (const char* menu : {"MCadastros", "MFinanceiro", "MFiscal", "MRelatorios", "MOutros"})
            EXPECT_TRUE(j.Menu(menu)->menuAction()->isEnabled()) << quando << " " << menu;
        EXPECT_TRUE(j.Acao("ActionCaixa")->isEnabled()) << quando;
        EXPECT_FALSE(j.Acao("ActionLogin")->isEnabled()) << quando;
    }

    testsupport::TempDir pasta;
    testsupport::DirGuard guarda{pasta.path()};
    testsupport::InstalacaoTeste instalacao{
        "[MERCANTA]\r\nCodigoADM=" + CodigoADM::GerarHash("Segredo 1").toLatin1() + "\r\n"};
    DialogosFalsos dialogos;
    TNucleo nucleo;
    TServicosPrincipal servicos;
    QStringList comandos;
};

} // namespace testeshell
