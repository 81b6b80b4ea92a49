// The login, users, permissions and action-log windows driven offscreen on an embedded database.
#include "app/ui/RotuloCortado.h"
#include "app/usuarios/libUsuarios.h"
#include "app/usuarios/ui/UnitLogin.h"
#include "app/usuarios/ui/UnitPermissaoAcesso.h"
#include "app/usuarios/ui/UnitRelatorioAcoes.h"
#include "app/usuarios/ui/UnitReportAcoes.h"
#include "app/usuarios/ui/UnitUsuarios.h"
#include "tests/app/usuarios/BancoUsuarios.h"
#include "tests/support/TeclaSegurada.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace testsupport;

namespace {

int novoUsuario(const QString& nome, const QString& senha) {
    TUsuarios u;
    u.SetAcao(TAcao::acNovo);
    u.SetNome(nome);
    u.SetSenha(TUsuarios::CifrarSenha(senha));
    return u.Salvar();
}

void mostrar(QWidget& w) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

void digitar(QLineEdit* edit, const QString& texto) {
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, texto);
}

QStringList textosDaGrade(const QTableView* grade) {
    QStringList r;
    const QAbstractItemModel* m = grade->model();
    for (int c = 0; c < m->columnCount(); ++c)
        r << m->headerData(c, Qt::Horizontal).toString();
    for (int l = 0; l < m->rowCount(); ++l)
        for (int c = 0; c < m->columnCount(); ++c)
            r << m->index(l, c).data().toString();
    return r;
}

QStringList titulosVisiveis(const QTableView* grade) {
    QStringList r;
    for (int c = 0; c < grade->model()->columnCount(); ++c)
        if (!grade->isColumnHidden(c))
            r << grade->model()->headerData(c, Qt::Horizontal).toString();
    return r;
}

bool vermelho(const QLineEdit* e) {
    return e->palette().color(QPalette::Base) == TKdPadrao::CorInvalido;
}

bool algumHash(const QStringList& textos) {
    for (const QString& t : textos)
        if (t.contains(QStringLiteral("$2b$")))
            return true;
    return false;
}

} // namespace

// A user's name as long as its column (60 characters) is shown in the user list cut with "…" where the box
// ends, never mid-letter, and whole in its tip; what is painted is the cut name.
TEST(JanelaLogin, ALongUserNameEndsInAnEllipsisAndIsWholeInItsTip) {
    BancoUsuarios b;
    const QString nome = QStringLiteral("MARIA APARECIDA DOS SANTOS FERREIRA DE ALBUQUERQUE CAVALCANT");
    ASSERT_EQ(nome.size(), 60);
    novoUsuario(nome, "SENHA1");
    TFormLogin f;
    mostrar(f);
    const int i = f.ComboBoxUsuario->findText(nome);
    ASSERT_GE(i, 0);
    f.ComboBoxUsuario->setCurrentIndex(i);
    EXPECT_EQ(f.ComboBoxUsuario->toolTip(), nome);
    const QString visivel = TRotuloCortado::TextoVisivel(f.ComboBoxUsuario);
    EXPECT_TRUE(visivel.endsWith(QChar(0x2026))) << visivel.toStdString();
    EXPECT_TRUE(nome.startsWith(visivel.chopped(1)));
    // What is painted is the cut name: the same list showing the cut name as its item paints the same.
    const QImage pintado = f.ComboBoxUsuario->grab().toImage();
    f.ComboBoxUsuario->setItemText(i, visivel);
    EXPECT_EQ(TRotuloCortado::TextoVisivel(f.ComboBoxUsuario), visivel);
    EXPECT_EQ(f.ComboBoxUsuario->grab().toImage(), pintado);
    f.ComboBoxUsuario->setItemText(i, nome);
    f.reject();
}

TEST(JanelaLogin, WrongThenRightPasswordLogsTheChosenUserIn) {
    BancoUsuarios b;
    const int maria = novoUsuario("MARIA", "SENHA1");
    const int bloqueado = novoUsuario("ZECA", "Z");
    TUsuarios().AtivarDesativar(bloqueado, false);
    b.config().ID_Usuario = 7;

    TFormLogin f;
    EXPECT_EQ(f.windowTitle(), "Login");
    EXPECT_FALSE(f.LabelVisor->isVisibleTo(&f));
    EXPECT_FALSE(f.Logado());
    ASSERT_EQ(f.ComboBoxUsuario->count(), 2); // the blocked user is not offered
    EXPECT_EQ(f.ComboBoxUsuario->currentText(), "GERENTE");
    mostrar(f);
    EXPECT_EQ(QApplication::focusWidget(), f.EditSenha);

    // Type-ahead in the user list.
    f.ComboBoxUsuario->setFocus();
    QTest::keyClick(f.ComboBoxUsuario, Qt::Key_M);
    EXPECT_EQ(f.ComboBoxUsuario->currentText(), "MARIA");

    digitar(f.EditSenha, "abcdefghijkl");
    EXPECT_EQ(f.EditSenha->text(), "ABCDEFGHIJ"); // upper case, at most 10
    EXPECT_EQ(f.EditSenha->echoMode(), QLineEdit::Password);
    f.CheckBoxMostrarSenha->setChecked(true);
    EXPECT_EQ(f.EditSenha->echoMode(), QLineEdit::Normal);
    f.CheckBoxMostrarSenha->setChecked(false);
    EXPECT_EQ(f.EditSenha->echoMode(), QLineEdit::Password);

    f.btnEntrar->click();
    EXPECT_FALSE(f.Logado());
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.LabelVisor->isVisible());
    EXPECT_EQ(f.LabelVisor->text(), QString::fromUtf8("Senha Inválida!"));
    EXPECT_TRUE(vermelho(f.EditSenha));
    // The wrong password is gone and the cursor waits for the next one.
    EXPECT_TRUE(f.EditSenha->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), f.EditSenha);
    EXPECT_EQ(b.config().ID_Usuario, 0);
    EXPECT_TRUE(b.config().Nome_Usuario.isEmpty());

    // Enter in the password box moves to Entrar; the password typed in lower case is accepted.
    digitar(f.EditSenha, "senha1");
    QTest::keyClick(f.EditSenha, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.btnEntrar);
    // The user sees the focus on Entrar, and a second Enter presses it.
    QWidget* anel = f.btnEntrar->findChild<QWidget*>("AnelFoco");
    ASSERT_NE(anel, nullptr);
    EXPECT_TRUE(anel->isVisible());
    f.grab().save(artifactsDir("ui") + "/login_foco_entrar.png");
    QTest::keyClick(f.btnEntrar, Qt::Key_Return);
    EXPECT_TRUE(f.Logado());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(b.config().ID_Usuario, maria);
    EXPECT_EQ(b.config().Nome_Usuario, "MARIA");
}

// The login as the main window opens it, by Enter, some starts in a row: the Enter that opened it may
// still be held, and its repeats reach the new window. They do not act there: the window waits with
// "Senha Inválida!" hidden and a white password box, and the password typed then Enter, Enter logs in.
TEST(JanelaLogin, OpenedByAHeldEnterWaitsForThePassword) {
    BancoUsuarios b;
    for (int partida = 1; partida <= 3; ++partida) {
        SCOPED_TRACE(partida);
        QWidget principal;
        principal.resize(800, 400);
        mostrar(principal);
        bool logado = false;
        bool fechada = false;
        QTimer::singleShot(0, &principal, [&] {
            TFormLogin f;
            f.SetDono(&principal);
            QTimer::singleShot(0, &f, [&] {
                if (!QTest::qWaitForWindowActive(&f)) {
                    ADD_FAILURE() << "the login window never became active";
                    f.reject();
                    return;
                }
                for (int repeticao = 0; repeticao < 3; ++repeticao) {
                    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                                    true);
                    QWidget* foco = QApplication::focusWidget();
                    QApplication::sendEvent(foco ? foco : &f, &enter);
                    QApplication::processEvents();
                }
                // The window manager has it active before the program does: the keys wait for that.
                for (int espera = 0; espera < 50 && QApplication::activeWindow() != &f; ++espera)
                    QTest::qWait(100);
                EXPECT_FALSE(f.LabelVisor->isVisible());
                EXPECT_FALSE(vermelho(f.EditSenha));
                f.grab().save(artifactsDir("ui") + QStringLiteral("/login_ao_abrir_%1.png").arg(partida));
                if (QApplication::focusWidget() != f.EditSenha) {
                    ADD_FAILURE() << "the password box has no focus";
                    f.reject();
                    return;
                }
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("gerente"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                if (f.isVisible())
                    f.reject();
            });
            f.exec();
            logado = f.Logado();
            fechada = true;
        });
        for (int espera = 0; espera < 100 && !fechada; ++espera)
            QTest::qWait(100);
        ASSERT_TRUE(fechada);
        EXPECT_TRUE(logado);
        EXPECT_EQ(b.config().ID_Usuario, 1);
    }
}

// Enter held down in the login with no password typed: the first press moves to "Entrar" (Enter moves to
// the next field) and the key's repeats press nothing. On an X server the server's own auto-repeat holds
// the key; offscreen the repeats come as the server hands them over when the toolkit cannot mark them:
// presses alone, and a release with a press at the same moment.
TEST(JanelaLogin, HeldEnterWithTheServersRepeatPressesNothing) {
    BancoUsuarios b;
    TFormLogin f;
    mostrar(f);
    ASSERT_EQ(QApplication::focusWidget(), f.EditSenha);
    ulong momento = 5000;
    auto enviar = [&](QEvent::Type tipo, ulong quando) {
        QKeyEvent k(tipo, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        k.setTimestamp(quando);
        QWidget* foco = QApplication::focusWidget();
        QApplication::sendEvent(foco ? foco : &f, &k);
        QApplication::processEvents();
    };
    TeclaSegurada tecla;
    if (tecla.disponivel()) {
        tecla.segurar(0xff0d, 1500); // XK_Return, past the server's repeat delay
    } else {
        enviar(QEvent::KeyPress, momento);
        for (int i = 0; i < 4; ++i)
            enviar(QEvent::KeyPress, momento += i == 0 ? 660 : 40);
        for (int i = 0; i < 4; ++i) {
            enviar(QEvent::KeyRelease, momento += 40);
            enviar(QEvent::KeyPress, momento);
        }
        enviar(QEvent::KeyRelease, momento += 30);
    }
    EXPECT_FALSE(f.LabelVisor->isVisible());
    EXPECT_FALSE(vermelho(f.EditSenha));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), f.btnEntrar);
    // A press of its own is a press: Enter on "Entrar" tries the empty password.
    enviar(QEvent::KeyPress, momento += 400);
    enviar(QEvent::KeyRelease, momento += 80);
    EXPECT_TRUE(f.LabelVisor->isVisible());
    EXPECT_FALSE(f.Logado());
}

TEST(JanelaLogin, EscClosesWithoutLoginAndTheSeededManagerLogsIn) {
    BancoUsuarios b;
    {
        TFormLogin f;
        mostrar(f);
        QTest::keyClick(f.EditSenha, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
        EXPECT_FALSE(f.Logado());
    }
    TFormLogin f;
    mostrar(f);
    digitar(f.EditSenha, "gerente"); // the installation's default, typed as the window upper-cases it
    f.btnEntrar->click();
    EXPECT_TRUE(f.Logado());
    EXPECT_EQ(b.config().ID_Usuario, 1);
}

TEST(JanelaUsuarios, CreateEditBlockAndUnblockWithoutShowingPasswords) {
    BancoUsuarios b;
    b.config().ID_Usuario = 1;
    const int bloqueado = novoUsuario("ANTIGO", "X");
    TUsuarios().AtivarDesativar(bloqueado, false);
    auto& avisos = b.dialogos().avisos;
    const QString log =
        QStringLiteral("SELECT CAMPO || '|' || VAL_ANTIGO || '|' || VAL_NOVO FROM RELATORIO_ALTERACOES "
                       "WHERE TABELA = 'USUARIOS' AND CAMPO <> 'ATIVO' ORDER BY ID");

    TFormUsuarios f;
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8(" - Usuários")); // no trade name set
    EXPECT_EQ(titulosVisiveis(f.DBGridUsuarios), QStringList{"Nome"});
    EXPECT_EQ(f.BufUsuarios.RecordCount(), 1);
    mostrar(f);
    EXPECT_FALSE(f.EditNome->isEnabled());
    EXPECT_TRUE(f.btnNovo->isEnabled());

    // New user: the confirmation must match.
    f.btnNovo->click();
    EXPECT_EQ(f.Acao, TAcao::acNovo);
    EXPECT_FALSE(f.DBGridUsuarios->isEnabled());
    EXPECT_TRUE(f.btnSalvar->isEnabled());
    digitar(f.EditNome, "joao");
    digitar(f.EditSenha, "abc");
    digitar(f.EditConfSenha, "abd");
    f.EditNome->setFocus(); // leaving the confirmation colours it
    EXPECT_TRUE(vermelho(f.EditConfSenha));
    f.btnSalvar->click();
    EXPECT_EQ(avisos.value(0), QString::fromUtf8("As senhas não conferem!"));
    EXPECT_EQ(QApplication::focusWidget(), f.EditConfSenha);
    EXPECT_EQ(b.inteiro("SELECT COUNT(*) FROM USUARIOS"), 2);

    // A blocked user's name counts too: leaving the box warns and colours it, and Salvar refuses it.
    const QString jaExiste = QString::fromUtf8("Nome de Usuário já Cadastrado!");
    digitar(f.EditNome, "antigo");
    digitar(f.EditConfSenha, "abc");
    EXPECT_EQ(avisos.value(1), jaExiste);
    EXPECT_TRUE(vermelho(f.EditNome));
    f.btnSalvar->click();
    EXPECT_EQ(avisos.value(2), jaExiste);
    EXPECT_EQ(QApplication::focusWidget(), f.EditNome);

    digitar(f.EditNome, "joao");
    f.btnSalvar->click();
    EXPECT_EQ(avisos.size(), 3);
    const int joao = b.inteiro("SELECT ID FROM USUARIOS WHERE NOME = 'JOAO'");
    ASSERT_GT(joao, 0);
    EXPECT_EQ(f.Acao, TAcao::acNulo);
    EXPECT_TRUE(f.DBGridUsuarios->isEnabled());
    EXPECT_TRUE(f.EditNome->text().isEmpty());
    EXPECT_EQ(f.BufUsuarios.FieldByName("ID").AsInteger(), joao);
    EXPECT_EQ(f.DBGridUsuarios->currentIndex().row(), f.BufUsuarios.RecNo() - 1);
    EXPECT_TRUE(TUsuarios().Logar(joao, "ABC"));
    EXPECT_FALSE(algumHash(textosDaGrade(f.DBGridUsuarios)));

    // Picking a row in the grid moves the list to it.
    f.DBGridUsuarios->selectRow(0);
    EXPECT_EQ(f.BufUsuarios.FieldByName("NOME").AsString(), "GERENTE");
    f.DBGridUsuarios->selectRow(1);
    EXPECT_EQ(f.BufUsuarios.FieldByName("ID").AsInteger(), joao);

    // Alterar without touching the passwords keeps the hash; the same name is accepted.
    const QString hash = b.valor(QStringLiteral("SELECT SENHA FROM USUARIOS WHERE ID = %1").arg(joao));
    f.btnAlterar->click();
    EXPECT_EQ(f.EditNome->text(), "JOAO");
    EXPECT_TRUE(f.EditSenha->text().isEmpty());
    f.btnSalvar->click();
    EXPECT_EQ(f.Acao, TAcao::acNulo);
    EXPECT_EQ(b.valor(QStringLiteral("SELECT SENHA FROM USUARIOS WHERE ID = %1").arg(joao)), hash);
    EXPECT_TRUE(b.coluna(log).isEmpty());
    f.btnAlterar->click();
    digitar(f.EditNome, "joao silva");
    f.btnSalvar->click();
    f.btnAlterar->click();
    digitar(f.EditSenha, "novA");
    digitar(f.EditConfSenha, "nova");
    f.btnSalvar->click();
    EXPECT_EQ(b.coluna(log), QStringList({"NOME|JOAO|JOAO SILVA", "SENHA||ALTERADA"}));
    EXPECT_TRUE(TUsuarios().Logar(joao, "NOVA"));
    EXPECT_EQ(avisos.size(), 3) << avisos.join(" / ").toStdString();
    // The same password typed again is no change: the hash stays and nothing more is logged.
    const QString novo = b.valor(QStringLiteral("SELECT SENHA FROM USUARIOS WHERE ID = %1").arg(joao));
    f.btnAlterar->click();
    digitar(f.EditSenha, "nova");
    digitar(f.EditConfSenha, "nova");
    f.btnSalvar->click();
    EXPECT_EQ(b.valor(QStringLiteral("SELECT SENHA FROM USUARIOS WHERE ID = %1").arg(joao)), novo);
    EXPECT_EQ(b.coluna(log), QStringList({"NOME|JOAO|JOAO SILVA", "SENHA||ALTERADA"}));

    // A blank name raises the property's error; the window keeps editing.
    f.btnNovo->click();
    digitar(f.EditSenha, "a");
    digitar(f.EditConfSenha, "a");
    EXPECT_EQ(erroDe([&] { f.btnSalvarClick(); }), QString::fromUtf8("O nome não pode ser em branco!"));
    EXPECT_EQ(f.Acao, TAcao::acNovo);
    // "Cancelar" over the typed passwords asks first; Yes drops them.
    b.dialogos().perguntas.clear();
    b.dialogos().respostas = {true};
    f.btnCancelar->click();
    EXPECT_EQ(b.dialogos().perguntas, QStringList{TKdPadrao::PerguntaSairSemSalvar});
    EXPECT_EQ(f.Acao, TAcao::acNulo);

    // Blocking: never the manager; otherwise the list shows the row before.
    f.BufUsuarios.First();
    EXPECT_EQ(f.BufUsuarios.FieldByName("ID").AsInteger(), 1);
    f.btnBloquear->click();
    EXPECT_EQ(avisos.value(3), QString::fromUtf8("Não é permitido bloquerar o Gerente!"));
    EXPECT_EQ(b.inteiro("SELECT COUNT(*) FROM USUARIOS WHERE ATIVO"), 2);
    ASSERT_TRUE(f.BufUsuarios.Locate("ID", QString::number(joao)));
    f.btnBloquear->click();
    EXPECT_EQ(f.BufUsuarios.RecordCount(), 1);
    EXPECT_EQ(f.BufUsuarios.FieldByName("ID").AsInteger(), 1);

    // The blocked list: the button unblocks.
    f.CheckBoxAtivos->setChecked(false);
    EXPECT_EQ(f.btnBloquear->text(), "Desbloquear");
    EXPECT_EQ(f.BufUsuarios.RecordCount(), 2);
    ASSERT_TRUE(f.BufUsuarios.Locate("ID", QString::number(joao)));
    f.btnBloquear->click();
    EXPECT_EQ(b.inteiro(QStringLiteral("SELECT COUNT(*) FROM USUARIOS WHERE ATIVO AND ID = %1").arg(joao)),
              1);
    f.CheckBoxAtivos->setChecked(true);
    EXPECT_EQ(f.btnBloquear->text(), "Bloquear");
    EXPECT_EQ(f.BufUsuarios.RecordCount(), 2);
    EXPECT_FALSE(
        algumHash(b.coluna("SELECT VAL_ANTIGO || VAL_NOVO || IDENTIFICACAO FROM RELATORIO_ALTERACOES")));

    // Esc closes the window even in the middle of an edit.
    f.btnNovo->click();
    QTest::keyClick(f.EditNome, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

// "Salvar" clicked straight from the confirmation box: the box's exit trims it first, as the click of every
// button of the windows gives it, so "abc" against "abc " is the same password.
TEST(JanelaUsuarios, AClickOnSalvarRunsTheExitOfTheBoxLeftFirst) {
    BancoUsuarios b;
    b.config().ID_Usuario = 1;
    TFormUsuarios f;
    mostrar(f);
    f.btnNovo->click();
    digitar(f.EditNome, "maria");
    digitar(f.EditSenha, "abc");
    digitar(f.EditConfSenha, "abc ");
    ASSERT_EQ(QApplication::focusWidget(), f.EditConfSenha);
    QTest::mouseClick(f.btnSalvar, Qt::LeftButton);
    EXPECT_TRUE(b.dialogos().avisos.isEmpty()) << b.dialogos().avisos.join(u'|').toStdString();
    EXPECT_EQ(b.inteiro("SELECT COUNT(*) FROM USUARIOS WHERE NOME = 'MARIA'"), 1);
    EXPECT_EQ(f.Acao, TAcao::acNulo);
}

TEST(JanelaPermissoes, ShowsAndSwitchesThePermissionsOfActiveUsers) {
    BancoUsuarios b;
    const int novo = novoUsuario("NOVO", "1");
    const int bloqueado = novoUsuario("BLOQ", "1");
    TUsuarios().AtivarDesativar(bloqueado, false);

    TFormPermissoesAcesso f;
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Permissões de Acesso"));
    ASSERT_EQ(f.ComboBoxUsuarios->count(), 2);
    EXPECT_EQ(f.ComboBoxUsuarios->findText("BLOQ"), -1);
    ASSERT_EQ(f.ComboBoxLocais->count(), 13);
    EXPECT_EQ(f.ComboBoxLocais->itemText(0), "ACRESCIMO_CAIXA");
    EXPECT_EQ(titulosVisiveis(f.DBGridDados), QStringList({QString::fromUtf8("Usuário"), "Local", "Ativo"}));
    EXPECT_EQ(f.BufDados.RecordCount(), 13); // GERENTE's rows
    EXPECT_TRUE(f.CheckBoxAtivo->isChecked());
    mostrar(f);

    // A new user has ALTERA_ESTOQUE to VER_ESTOQUE, all active.
    f.ComboBoxUsuarios->setCurrentIndex(f.ComboBoxUsuarios->findText("NOVO"));
    ASSERT_EQ(f.BufDados.RecordCount(), 8);
    for (f.BufDados.First(); !f.BufDados.Eof(); f.BufDados.Next())
        EXPECT_TRUE(f.BufDados.FieldByName("ATIVO").AsBoolean());
    EXPECT_TRUE(f.CheckBoxAtivo->isChecked()); // ACRESCIMO_CAIXA

    // Switching it off writes at once.
    f.CheckBoxAtivo->setChecked(false);
    EXPECT_FALSE(TUsuarios().VerificarPermissao(TLocalAcesso::ACRESCIMO_CAIXA, novo));
    ASSERT_TRUE(f.BufDados.Locate("DESCR", "ACRESCIMO_CAIXA"));
    EXPECT_FALSE(f.BufDados.FieldByName("ATIVO").AsBoolean());
    f.CheckBoxAtivo->setChecked(true);
    EXPECT_TRUE(TUsuarios().VerificarPermissao(TLocalAcesso::ACRESCIMO_CAIXA, novo));

    // GERENTE holds VER_BALANCO; moving to a user without that row unchecks the box, which writes the
    // state just read: a row with ATIVO false.
    f.ComboBoxUsuarios->setCurrentIndex(f.ComboBoxUsuarios->findText("GERENTE"));
    f.ComboBoxLocais->setCurrentIndex(f.ComboBoxLocais->findText("VER_BALANCO"));
    EXPECT_TRUE(f.CheckBoxAtivo->isChecked());
    f.ComboBoxUsuarios->setCurrentIndex(f.ComboBoxUsuarios->findText("NOVO"));
    EXPECT_FALSE(f.CheckBoxAtivo->isChecked());
    EXPECT_EQ(
        b.valor(
            QStringLiteral("SELECT ATIVO FROM PERMISSOES WHERE ID_USUARIO = %1 AND ID_LOCAL = 12").arg(novo)),
        "False");
    EXPECT_EQ(f.BufDados.RecordCount(), 9);
    EXPECT_EQ(f.BufDados.FieldByName("NOME").AsString(), "NOVO");

    // The state shows as a check box in the grid, not as the words True/False.
    const QAbstractItemModel* grade = f.DBGridDados->model();
    int ativo = -1;
    for (int i = 0; i < grade->columnCount(); ++i)
        if (grade->headerData(i, Qt::Horizontal).toString() == "Ativo")
            ativo = i;
    ASSERT_GE(ativo, 0);
    for (int linha = 0; linha < grade->rowCount(); ++linha) {
        const QModelIndex celula = grade->index(linha, ativo);
        EXPECT_TRUE(grade->data(celula, Qt::CheckStateRole).isValid()) << linha;
        EXPECT_TRUE(grade->data(celula).toString().isEmpty()) << linha;
    }
    f.grab().save(artifactsDir("ui") + "/permissoes_grade.png");
}

TEST(JanelaRelatorioAcoes, FiltersByPeriodAndTextAndPrintsThePdf) {
    BancoUsuarios b;
    b.config().ID_Usuario = 1;
    int caixa = 1;
    TDataModulo::NumeroCaixa = [&caixa] { return caixa; };
    auto& dm = b.dm();
    dm.RegistrarAlteracao("Cliente: ALFA", "CLIENTES", "RAZAO", "alfa velha", "ALFA NOVA");
    dm.RegistrarAlteracao("Produto: BETA", "PRODUTOS", "VENDA", "1,00", "2,00");
    dm.RegistrarAlteracao(QString("Produto: GAMA com uma identificacao longa ").repeated(3), "PRODUTOS",
                          "XPROD", "antes", "depois X");
    const int joao = novoUsuario("JOAO", "1");
    TUsuarios u;
    u.SetID(joao);
    u.SetAcao(TAcao::acEditar);
    u.SetNome("JOAO");
    u.SetSenha(TUsuarios::CifrarSenha("2"));
    u.Salvar(); // the password change: logged without either hash
    caixa = 2;
    dm.RegistrarAlteracao("Outro terminal", "CLIENTES", "RAZAO", "a", "b");
    caixa = 1;

    TFormRelatorioAcoes f;
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8(" - Relatório de Ações")); // no trade name set
    const QDate hoje = QDate::currentDate();
    EXPECT_EQ(f.dtpInicio->date(), QDate(hoje.year(), hoje.month(), 1));
    EXPECT_EQ(f.dtpFim->date(), QDate(hoje.year(), hoje.month(), hoje.daysInMonth()));
    EXPECT_EQ(f.QtdRegistros, 4);
    EXPECT_EQ(f.LabelQTDReg->text(), "4 Registros encontrados.");
    EXPECT_EQ(titulosVisiveis(f.DBGridDados),
              QStringList({"Data", "Hora", QString::fromUtf8("Identificação"), "Tabela", "Campo",
                           "Valor Antigo", "Valor Novo", QString::fromUtf8("Usuário")}));
    EXPECT_EQ(f.BufDados.FieldByName("IDENTIFICACAO").AsString(),
              QString::fromUtf8("Usuário: JOAO")); // newest first
    EXPECT_EQ(f.BufDados.FieldByName("NOME").AsString(), "GERENTE");
    EXPECT_FALSE(algumHash(textosDaGrade(f.DBGridDados)));
    EXPECT_FALSE(textosDaGrade(f.DBGridDados).contains("Outro terminal"));

    // Layout at 800 pixels and maximised.
    mostrar(f);
    EXPECT_EQ(f.width(), 800);
    EXPECT_EQ(f.DBGridDados->columnWidth(2), 145);
    EXPECT_EQ(f.GroupBoxPeriodo->x(), f.GroupBoxBusca->x() - 200);
    EXPECT_GE(f.GroupBoxPeriodo->x(), 0);
    EXPECT_LT(f.GroupBoxPeriodo->geometry().right(), f.GroupBoxBusca->x());
    // Every month's date fits its picker, in the picker's own lower-case month names.
    {
        const QSignalBlocker bloqueio(f.dtpInicio);
        const QDate antes = f.dtpInicio->date();
        auto* edit = f.dtpInicio->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        for (int mes = 1; mes <= 12; ++mes) {
            f.dtpInicio->setDate(QDate(2026, mes, 28));
            const QString texto = edit->text();
            EXPECT_TRUE(texto.endsWith(" de 2026") && texto.contains(" de ")) << texto.toStdString();
            EXPECT_EQ(texto, texto.toLower()) << texto.toStdString();
            EXPECT_LE(edit->fontMetrics().horizontalAdvance(texto), edit->contentsRect().width() - 4)
                << texto.toStdString();
            EXPECT_LE(f.dtpInicio->geometry().right(), f.GroupBoxPeriodo->contentsRect().right());
        }
        f.dtpInicio->setDate(QDate(2026, 12, 1));
        f.grab().save(artifactsDir("ui") + "/relatorio_acoes_periodo.png");
        f.dtpInicio->setDate(antes);
    }
    f.resize(1000, 600);
    EXPECT_EQ(f.DBGridDados->columnWidth(2), 345);
    EXPECT_EQ(f.GroupBoxBusca->x(), 500 - f.GroupBoxBusca->width() / 2);
    f.resize(800, 550);

    // Each character reloads; the search ignores case.
    f.EditBusca->setFocus();
    QTest::keyClick(f.EditBusca, Qt::Key_X);
    EXPECT_EQ(f.LabelQTDReg->text(), "1 Registros encontrados.");
    QTest::keyClicks(f.EditBusca, "Y");
    EXPECT_EQ(f.QtdRegistros, 0);
    f.DBGridDadosDblClick(); // nothing on an empty grid
    EXPECT_TRUE(b.dialogos().avisos.isEmpty());
    f.btnLimpaBusca->click();
    EXPECT_TRUE(f.EditBusca->text().isEmpty());
    EXPECT_EQ(f.QtdRegistros, 4);

    // An end before the start lists nothing.
    f.dtpFim->setDate(f.dtpInicio->date().addDays(-1));
    EXPECT_EQ(f.LabelQTDReg->text(), "0 Registros encontrados.");
    f.btnLimpaBusca->click();
    EXPECT_EQ(f.QtdRegistros, 4);

    // A double click shows the whole identification.
    ASSERT_TRUE(f.BufDados.Locate("CAMPO", "XPROD"));
    f.DBGridDadosDblClick();
    EXPECT_EQ(b.dialogos().avisos.value(0),
              QString("Produto: GAMA com uma identificacao longa ").repeated(3).trimmed());

    // The printout: every row in the order of the list, whatever row the grid is on.
    const QString pdf = artifactsDir("pdf") + QStringLiteral("/relatorio_acoes.pdf");
    QFile::remove(pdf);
    int linhas = -1;
    TFormRelatorioAcoes::MostrarRelatorio = [&](TFormReportAcoes& r, QWidget*) {
        linhas = r.Buf.RecordCount();
        r.RLReportAcoes.salvarPdf(pdf);
    };
    f.btnImprimir->click();
    TFormRelatorioAcoes::MostrarRelatorio = [](TFormReportAcoes& r, QWidget* pai) {
        r.RLReportAcoes.visualizar(pai);
    };
    EXPECT_EQ(linhas, 4);
    ASSERT_TRUE(QFile::exists(pdf));
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext not installed";
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* esperado :
         {"Relatório de Ações", "Identificação:", "Valor Antigo:", "Valor Novo:", "Usuário", "Cliente: ALFA",
          "ALFA NOVA", "Produto: BETA", "ALTERADA", "GERENTE", "fl. 1/1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains("Outro terminal"));
    EXPECT_FALSE(texto.contains("$2b$"));
    EXPECT_LT(texto.indexOf(QString::fromUtf8("Usuário: JOAO")), texto.indexOf("Cliente: ALFA"));
}
