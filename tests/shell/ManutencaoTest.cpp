// The maintenance commands and their windows on an embedded database: the SQL console against the
// program's own connection, the Firebird tools replaced by scripts that record how they were started
// (never a password on the command line), and the wiring that leaves no entry of the shell unbuilt.
#include "app/base/Instalacao.h"
#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "platform/core/KdSistemaUI.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "shell/ComandosManutencao.h"
#include "shell/Nucleo.h"
#include "shell/ServicosPrincipal.h"
#include "shell/UnitPrincipal.h"
#include "shell/ui/UnitSQL.h"
#include "shell/ui/UnitSobre.h"
#include "tests/app/usuarios/BancoUsuarios.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace testsupport;

namespace {

// A file that can't be opened reads as empty, just like an empty one, so a tool that never ran
// shows up as a failed comparison in the test. The bytes come back undecoded, and callers
// comparing them with a path decode them as UTF-8.
QByteArray lerArquivo(const QString& nome) {
    QFile f(nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A stand-in for a tool: writes its arguments, one a line, and the Firebird variables it was given.
QString ferramentaFalsa(const QString& nome, const QString& registro) {
    // The name may carry a subfolder, as in "dados/rustdesk"; the test using it makes that folder
    // first. The absolute path keeps the script reachable whatever folder it is started from.
    const QString caminho = QDir::current().absoluteFilePath(nome);
    // Both redirections append, so two runs leave two records in the same file. A variable that
    // was not handed over expands to nothing, which is how "user=" with no name can be expected
    // below. The last echo goes to standard output rather than to the record, so a test can tell
    // captured output from arguments.
    writeFile(caminho, ("#!/bin/sh\nfor a in \"$@\"; do echo \"arg=$a\"; done >> '" + registro +
                        "'\necho \"user=$ISC_USER senha=$ISC_PASSWORD\" >> '" + registro + "'\necho saida-" +
                        nome + "\n")
                           .toUtf8());
    // The execute bit is added to the permissions the file already has; without it the script
    // could not be started as a program.
    QFile::setPermissions(caminho, QFile::permissions(caminho) | QFile::ExeOwner);
    return caminho;
}

// Builds the text from the given pairs alone, one key=value line each, so a test that calls this
// again must repeat the keys it still needs. An empty list gives an empty text, which stands for a
// fresh install.
void escreverInstalacao(const QList<QPair<QString, QString>>& valores) {
    QByteArray texto;
    for (const auto& [chave, valor] : valores)
        texto += (chave + u'=' + valor + u'\n').toUtf8();
    writeFile(Instalacao::arquivo(), texto);
    // The reload has to come after the write, so that the code under test works from the new keys
    // and not from those read earlier.
    Instalacao::recarregar();
}

// Fixture shared by the maintenance tests. Its members are built before the constructor body runs,
// so the database and the recorded dialogs already exist when the body sets up the configuration,
// and they are still alive while the destructor body cleans up.
class Manutencao : public ::testing::Test {
  protected:
    Manutencao() {
        KdCrypt::esquecerChave();
        // The password is stored encrypted, while the tool tests expect it in clear in the child's
        // ISC_PASSWORD. They therefore also cover the decryption on the way out.
        Config->SetSenhaBanco(Encripta("s3nh@Secreta"));
        Config->SetLocalBanco(QDir::current().absoluteFilePath("db.fdb"));
        // Tests compare the whole list of notices, so anything recorded during the setup has to go
        // first.
        dialogos().avisos.clear();
    }
    ~Manutencao() override {
        // Removing the file before reloading matters: in the other order the keys of this test
        // would be read back in and reach the next one.
        QFile::remove(Instalacao::arquivo());
        Instalacao::recarregar();
    }
    DialogosGravados& dialogos() { return banco.dialogos(); }
    QString valor(const QString& sql) { return banco.valor(sql); }

    // Declaration order is construction order, and destruction runs in reverse: the database is
    // there first and goes last.
    BancoUsuarios banco;
    TKdBase base;
    TKdSistemaUIFalso sistema;
};

// ------------------------------------------------------------------ SQL console

TEST(ConsoleSQL, WhatCountsAsAQuery) {
    // Only the first word counts, in any case and after any white space. A DELETE behind a
    // semicolon does not change the verdict, while a WITH query or a SELECT behind a comment
    // counts as a statement, and so does an empty text.
    const struct {
        const char* texto;
        bool consulta;
    } casos[] = {{"SELECT 1 FROM RDB$DATABASE", true},
                 {"\n   \t\nselect * from config", true},
                 {"sElEcT", true},
                 {"SELECT 1 FROM RDB$DATABASE; DELETE FROM CONFIG", true},
                 {"WITH X AS (SELECT 1 A FROM RDB$DATABASE) SELECT A FROM X", false},
                 {"-- comentario\nSELECT 1 FROM RDB$DATABASE", false},
                 {"UPDATE CONFIG SET VALOR = 'SELECT'", false},
                 {"", false}};
    for (const auto& c : casos)
        EXPECT_EQ(TFormSQL::EhConsulta(c.texto), c.consulta) << c.texto;
}

TEST_F(Manutencao, ConsoleShowsAQueryAndCommitsAStatementOnlyWhenConfirmed) {
    // The one row this test reads, tries to change and finally changes; its value tells which of
    // the steps took effect.
    Config->GravarConfig("CHAVE_SQL", "antes");
    TFormSQL j;
    EXPECT_EQ(j.windowTitle(), "SQL");
    EXPECT_GT(j.ComboBoxTabelas->count(), 0);
    EXPECT_EQ(j.ComboBoxTabelas->currentIndex(), 0);

    // The caption is checked before any click, so it has to follow the text as it changes: "Open"
    // for a query, "Executar" for the rest. The leading line break and lower case repeat the
    // classification rule through the window.
    j.MemoSQL->setPlainText("\nselect campo, valor from config where campo = 'CHAVE_SQL'");
    EXPECT_EQ(j.btnExecutar->text(), "Open");
    j.btnExecutar->click();
    // A query runs without asking; the confirmation belongs to statements.
    EXPECT_TRUE(dialogos().perguntas.isEmpty());
    ASSERT_EQ(j.BufDados.RecordCount(), 1);
    EXPECT_EQ(j.BufDados.FieldByName("VALOR").AsString(), "antes");
    // Column 1 is VALOR because the query lists campo first. This checks that the grid shows the
    // same row as the buffer.
    EXPECT_EQ(j.DBGridDados->model()->index(0, 1).data().toString(), "antes");

    // Not confirmed: nothing runs.
    j.MemoSQL->setPlainText("UPDATE CONFIG SET VALOR = 'depois' WHERE CAMPO = 'CHAVE_SQL'");
    EXPECT_EQ(j.btnExecutar->text(), "Executar");
    // The answer must be queued before the click, since the question is asked and answered inside
    // it.
    dialogos().respostas = {false};
    j.btnExecutar->click();
    EXPECT_EQ(dialogos().perguntas, QStringList{"Deseja executar e commitar o código atual?"});
    EXPECT_EQ(valor("SELECT VALOR FROM CONFIG WHERE CAMPO = 'CHAVE_SQL'"), "antes");

    // Confirmed: committed at once.
    dialogos().respostas = {true};
    // The memo still holds the same UPDATE, so only the answer differs from the previous click.
    j.btnExecutar->click();
    EXPECT_EQ(dialogos().avisos, QStringList{"Executado com sucesso!"});
    banco.dm().Desconectar(); // read on a fresh connection: it was committed
    EXPECT_EQ(valor("SELECT VALOR FROM CONFIG WHERE CAMPO = 'CHAVE_SQL'"), "depois");
    j.show();
    // Lets the event loop run briefly so the window is painted before its picture is taken.
    QTest::qWait(20);
    j.grab().save(artifactsDir("ui") + "/TFormSQL.png");
}

TEST_F(Manutencao, ConsoleReportsTheEnginesMessageAndChangesNothing) {
    Config->GravarConfig("CHAVE_SQL", "antes");
    TFormSQL j;
    // A good query first gives the grid one row, which each failure below must leave in place.
    j.MemoSQL->setPlainText("SELECT CAMPO FROM CONFIG WHERE CAMPO = 'CHAVE_SQL'");
    j.btnExecutar->click();
    ASSERT_EQ(j.BufDados.RecordCount(), 1);

    // The first case fails while running, on the division by zero; the others are refused for an
    // unknown column or an unknown word. The last is a real query, so it also covers the path that
    // could have replaced the grid's rows.
    const struct {
        const char* sql;
        const char* engine;
    } casos[] = {{"UPDATE CONFIG SET VALOR = 'x' WHERE CAMPO = 'CHAVE_SQL' AND 1/0 = 1", "divide"},
                 {"UPDATE CONFIG SET VALOR = 'x' WHERE NAO_HA = 1", "NAO_HA"},
                 {"SELEC * FROM CONFIG", "Token unknown"},
                 {"SELECT NADA FROM CONFIG", "NADA"}};
    for (const auto& c : casos) {
        j.MemoSQL->setPlainText(c.sql);
        // Set anew on each turn because statements ask for confirmation. The SELECT case asks
        // nothing and leaves its answer unused.
        dialogos().respostas = {true};
        QString erro;
        try {
            // The handler is called directly instead of through click(): the exception must reach
            // this catch, and Qt does not support exceptions travelling through its signal
            // delivery.
            j.btnExecutarClick();
        } catch (const std::exception& e) {
            erro = MensagemDe(e);
        }
        // If nothing is thrown, erro stays empty and this check fails, so a silent success is
        // caught too.
        EXPECT_TRUE(erro.startsWith("Erro!\r")) << erro.toStdString();
        EXPECT_TRUE(erro.contains(c.engine, Qt::CaseInsensitive)) << erro.toStdString();
        EXPECT_EQ(valor("SELECT VALOR FROM CONFIG WHERE CAMPO = 'CHAVE_SQL'"), "antes") << c.sql;
        EXPECT_EQ(j.BufDados.RecordCount(), 1) << c.sql; // the grid keeps the last good query
    }
}

TEST_F(Manutencao, ConsoleTemplatesAppendToTheText) {
    // This table has no ID column, which the last step of the test relies on. Both tables are
    // created before the window, whose table list is searched by name below.
    banco.dm().ExecutarSQL("CREATE TABLE T_DUAS (SIGLA VARCHAR(6), DESCR VARCHAR(30))");
    banco.dm().ExecutarSQL(
        "CREATE TABLE COM_ID (ID INTEGER GENERATED BY DEFAULT AS IDENTITY, NOME VARCHAR(5))");
    // Three inserts move the identity counter to 3, the number expected later in the RESTART WITH
    // text.
    for (int i = 0; i < 3; ++i)
        banco.dm().ExecutarSQL("INSERT INTO COM_ID (NOME) VALUES ('a')");
    TFormSQL j;
    // A failed ASSERT inside the lambda leaves only the lambda, not the test; the checks that
    // follow would then run with the previous table still chosen.
    auto escolher = [&j](const QString& tabela) {
        const int i = j.ComboBoxTabelas->findText(tabela);
        ASSERT_GE(i, 0) << tabela.toStdString();
        j.ComboBoxTabelas->setCurrentIndex(i);
    };
    escolher("CONFIG");
    j.btnMaxID->click();
    EXPECT_EQ(j.MemoSQL->toPlainText(), "SELECT MAX(ID) M FROM CONFIG");
    escolher("T_DUAS");
    j.btnSelect->click();
    // The memo already held the MAX(ID) text, so the new template lands on a second line:
    // linhas[0] is the old text and linhas[1] the new one.
    const QStringList linhas = j.MemoSQL->toPlainText().split('\n');
    ASSERT_EQ(linhas.size(), 2);
    // The order of the columns is not part of the contract, so both are accepted.
    EXPECT_TRUE(linhas[1] == "SELECT SIGLA, DESCR FROM T_DUAS" ||
                linhas[1] == "SELECT DESCR, SIGLA FROM T_DUAS")
        << linhas[1].toStdString();

    j.btnLimpar->click();
    EXPECT_TRUE(j.MemoSQL->toPlainText().isEmpty());
    escolher("COM_ID");
    j.btnAutoIncremento->click();
    EXPECT_EQ(
        j.MemoSQL->toPlainText(),
        "--Obs: Código com número atual do incremento\nALTER TABLE COM_ID ALTER COLUMN ID RESTART WITH 3");
    EXPECT_EQ(j.btnExecutar->text(), "Executar"); // a comment first: not a query

    // A table whose ID is no identity: the data module's error, nothing appended.
    j.btnLimpar->click();
    escolher("T_DUAS");
    // Called directly for the same reason as in the error test: the exception has to come straight
    // back to the check.
    EXPECT_ANY_THROW(j.btnAutoIncrementoClick());
    EXPECT_TRUE(j.MemoSQL->toPlainText().isEmpty());
}

// ------------------------------------------------------------------ commands

TEST_F(Manutencao, RecalculatingIndexesUpdatesTheirStatistics) {
    banco.dm().ExecutarSQL("CREATE TABLE T_IDX (A INTEGER)");
    // The index is created while the table is empty, and Firebird does not refresh the stored
    // statistic as rows are inserted. The value read into antes is therefore out of date until the
    // command recalculates it.
    banco.dm().ExecutarSQL("CREATE INDEX IDX_T_IDX_A ON T_IDX (A)");
    for (int i = 0; i < 10; ++i)
        banco.dm().ExecutarSQL(QString("INSERT INTO T_IDX VALUES (%1)").arg(i));
    const QString antes =
        valor("SELECT RDB$STATISTICS FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IDX_T_IDX_A'");
    // The command is given only the parent widget, so the label and the bar carry the object names
    // by which it can find them among the children.
    QWidget principal;
    auto* status = new QLabel(&principal);
    status->setObjectName("LabelStatus");
    auto* barra = new QProgressBar(&principal);
    barra->setObjectName("ProgressBarStatus");
    ComandosManutencao::RecalcularIndices(&principal);
    // Done: the status line is cleared for the command's status name, and no box follows.
    EXPECT_TRUE(status->text().isEmpty()) << status->text().toStdString();
    EXPECT_TRUE(dialogos().avisos.isEmpty()) << dialogos().avisos.join('|').toStdString();
    EXPECT_EQ(barra->value(), 0);
    // The maximum left on the bar equals the number of indexes handled. In LIKE the underscore
    // matches any one character, so the count takes every name that starts with IDX and has at
    // least one more character.
    EXPECT_EQ(barra->maximum(),
              banco.inteiro("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME LIKE 'IDX_%'"));
    const QString depois =
        valor("SELECT RDB$STATISTICS FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IDX_T_IDX_A'");
    EXPECT_NE(antes, depois);
    EXPECT_NEAR(QString(depois).replace(',', '.').toDouble(), 0.1, 1e-6) << depois.toStdString();
}

TEST_F(Manutencao, HealthCheckAppendsGfixOutputAndKeepsThePasswordOffTheCommandLine) {
    const QString registro = QDir::current().absoluteFilePath("gfix.txt");
    escreverInstalacao({{"PROGRAMA GFIX", ferramentaFalsa("gfix", registro)}});
    ComandosManutencao::VerificarBanco(nullptr);
    // The command closes the program's own connection before the tool works on the database. The
    // second call then starts from the closed state and must work as well.
    EXPECT_FALSE(banco.dm().Conexao->Connected());
    ComandosManutencao::VerificarBanco(nullptr);
    EXPECT_EQ(lerArquivo("log_gfix.txt"), "saida-gfix\nsaida-gfix\n");
    const QString args = QString::fromUtf8(lerArquivo(registro));
    // One run's full record: the switches and the database path as arguments, the user and
    // password only in the environment. Two identical runs must give exactly this text twice.
    const QString linha =
        "arg=-v\narg=-full\narg=" + Config->LocalBanco() + "\nuser=SYSDBA senha=s3nh@Secreta\n";
    EXPECT_EQ(args, linha + linha);
    // Each run opens the log once, hence two entries after two runs.
    ASSERT_EQ(sistema.urls.size(), 2);
    EXPECT_TRUE(sistema.urls[0].endsWith("/log_gfix.txt"));
}

TEST_F(Manutencao, SqlCommandStartsIsqlByModeOrTheInternalConsole) {
    const QString registro = QDir::current().absoluteFilePath("isql.txt");
    escreverInstalacao({{"PROGRAMA ISQL", ferramentaFalsa("isql", registro)}, {"TERMINAL", ""}});
    Config->SetUsuarioBanco("SYSDBA");
    Config->SetTipoConexao(TTipoConexao::tcWindowsLocalEmbarcado);
    Config->SetLocalBanco(QDir::current().absoluteFilePath("db.fdb"));
    ComandosManutencao::SQL(nullptr);
    // For the embedded mode the path is passed bare. The user goes as -u, so ISC_USER stays empty,
    // and the password still goes through the environment. The record is read right after the
    // call, so the command has to wait for the tool to end.
    EXPECT_EQ(QString::fromUtf8(lerArquivo(registro)),
              "arg=-u\narg=SYSDBA\narg=" + Config->LocalBanco() + "\nuser= senha=s3nh@Secreta\n");
    // Clears the record so that its absence at the end proves the internal console started no
    // tool.
    QFile::remove(registro);

    Config->SetTipoConexao(TTipoConexao::tcRedeLocal);
    Config->SetIP_Servidor_Banco("10.1.1.5");
    Config->SetLocalBanco("/srv/loja.fdb");
    // On the network the database argument is server and path joined by a colon. Only the argument
    // list is checked here; nothing is started.
    EXPECT_EQ(ComandosManutencao::ArgumentosIsql(), (QStringList{"-u", "SYSDBA", "10.1.1.5:/srv/loja.fdb"}));

    // Mode 3: the internal window, and no tool.
    Config->SetTipoConexao(TTipoConexao::tcLinuxOnline);
    QString aberta;
    // The modal window blocks the call below, so the closing has to be queued beforehand; it runs
    // inside the window's own event loop. If no window opens, aberta stays empty and the class
    // check fails.
    QTimer::singleShot(0, [&aberta] {
        QWidget* w = QApplication::activeModalWidget();
        if (w) {
            aberta = w->metaObject()->className();
            w->close();
        }
    });
    QWidget principal;
    auto* status = new QLabel(&principal);
    status->setObjectName("LabelStatus");
    ComandosManutencao::SQL(&principal);
    EXPECT_EQ(aberta, "TFormSQL");
    EXPECT_EQ(status->text(), "Último recurso acessado \"SQL\"");
    EXPECT_FALSE(QFile::exists(registro));
}

TEST_F(Manutencao, RestoreRemoteSupportAndUpdater) {
    // Cancelling the first restore dialog asks nothing more.
    ComandosManutencao::RestaurarBackup(nullptr);
    EXPECT_EQ(sistema.titulos, QStringList{"Selecione um arquivo de Backup!"});
    EXPECT_EQ(sistema.filtros, QStringList{"Firebird|*.FBK"});

    // The support tool is looked for in the data folder: the first call finds none and warns, the
    // second finds the script placed there.
    Config->SetLocalData(QDir::current().absoluteFilePath("dados"));
    QDir().mkdir("dados");
    ComandosManutencao::SuporteRemoto(nullptr);
    EXPECT_EQ(dialogos().avisos, QStringList{"RustDesk não encontrado!"});
    dialogos().avisos.clear();
    const QString registro = QDir::current().absoluteFilePath("rd.txt");
    ferramentaFalsa("dados/rustdesk", registro);
    ComandosManutencao::SuporteRemoto(nullptr);
    EXPECT_TRUE(dialogos().avisos.isEmpty());
    // The tool is started without waiting for it to end, so its record is polled for up to five
    // seconds instead of being read at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(registro); }, 5000));

    // A missing updater is reported; a present one is started.
    escreverInstalacao({{"PROGRAMA ATUALIZADOR", "./nao_existe"}});
    ComandosManutencao::Atualizacoes(nullptr);
    // The notice quotes the path just as configured, and says that no update was checked.
    EXPECT_EQ(
        dialogos().avisos,
        QStringList{"O programa de atualização não está instalado nesta máquina (./nao_existe): nenhuma "
                    "atualização foi verificada. Atualize pelo pacote de instalação do sistema."});
    dialogos().avisos.clear();
    const QString reg2 = QDir::current().absoluteFilePath("upd.txt");
    escreverInstalacao({{"PROGRAMA ATUALIZADOR", ferramentaFalsa("Kdinstal", reg2)}});
    ComandosManutencao::Atualizacoes(nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(reg2); }, 5000));
}

TEST_F(Manutencao, AboutBoxLinkColourAndSite) {
    // The keys are written before the window is created, because the labels are checked straight
    // after its construction.
    escreverInstalacao({{"SiteKendaro", "https://kendaro.example"}, {"FONE KENDARO", "(11) 5555-0000"}});
    TFormSobre j;
    EXPECT_EQ(j.Label2->text(), "https://kendaro.example");
    EXPECT_EQ(j.Label1->text(), "(11) 5555-0000");
    EXPECT_TRUE(j.Label2->font().bold());
    j.Label2MouseEnter();
    EXPECT_EQ(j.Label2->palette().color(QPalette::WindowText), QColor(Qt::blue));
    j.Label2MouseLeave();
    EXPECT_EQ(j.Label2->palette().color(QPalette::WindowText), QColor(Qt::black));
    j.show();
    // The window is shown first so that the click meets a laid-out label.
    QTest::mouseClick(j.Label2, Qt::LeftButton);
    EXPECT_EQ(sistema.urls, QStringList{"https://kendaro.example"});
    EXPECT_TRUE(j.isVisible());
    // Pressed on the link, dragged off it and let go: no click, nothing opened. The toolkit delivers the
    // release to the label that took the press, with the point where the pointer is.
    QTest::mousePress(j.Label2, Qt::LeftButton, {}, QPoint(2, 2));
    // Forty pixels past both the width and the height is outside the label whatever size its text
    // gives it.
    QTest::mouseMove(j.Label2, QPoint(j.Label2->width() + 40, j.Label2->height() + 40));
    QTest::mouseRelease(j.Label2, Qt::LeftButton, {},
                        QPoint(j.Label2->width() + 40, j.Label2->height() + 40));
    // Still the single entry left by the plain click above.
    EXPECT_EQ(sistema.urls.size(), 1);
    j.grab().save(artifactsDir("ui") + "/TFormSobre.png");
}

// The box holds the picture and the maker's three contact labels, nothing more, each shown whatever the
// installation holds for it.
TEST_F(Manutencao, AboutBoxHoldsThePictureAndTheThreeContactLabels) {
    escreverInstalacao({{"SLOGAN KENDARO", "Sistemas para o comércio"}});
    TFormSobre j;
    // isVisible is false for the children of a window not yet shown, so without this the list
    // would be empty.
    j.show();
    QStringList rotulos;
    for (const QLabel* l : j.findChildren<QLabel*>())
        if (l->isVisible())
            rotulos << l->objectName();
    // Sorted so the comparison does not depend on the order in which the labels were created.
    rotulos.sort();
    EXPECT_EQ(rotulos, (QStringList{"Image1", "Label1", "Label2", "Label3"}));
    EXPECT_EQ(j.Label3->text(), QString::fromUtf8("Sistemas para o comércio"));
}

// On a fresh install (none of the maker's keys set) the box shows the carried picture, the maker's site
// (which it opens, as the main window's picture does) and the program's name; the keys still replace them.
TEST_F(Manutencao, AboutBoxOnAFreshInstallShowsThePictureAndTheMakersData) {
    escreverInstalacao({});
    {
        TFormSobre j;
        EXPECT_FALSE(j.Image1->pixmap().isNull());
        EXPECT_EQ(j.Label2->text(), QStringLiteral("https://www.mercanta.com.br"));
        EXPECT_EQ(j.Label3->text(), TKdBase::NomePrograma());
        j.Label2Click();
        EXPECT_EQ(sistema.urls, QStringList{QStringLiteral("https://www.mercanta.com.br")});
    }
    TNucleo nucleo;
    // The main window's service has to open the same address through the same recorder, which
    // makes this the second entry after the one from the box.
    TServicosPrincipal::Padrao(nucleo).AbrirSite();
    EXPECT_EQ(sistema.urls.size(), 2);
    EXPECT_EQ(sistema.urls.value(1), QStringLiteral("https://www.mercanta.com.br"));

    escreverInstalacao({{"SiteKendaro", "https://kendaro.example"}, {"SLOGAN KENDARO", "Sistemas"}});
    // A new window is built after the keys change, so the replaced texts are checked on a box that
    // started with them.
    TFormSobre j;
    EXPECT_EQ(j.Label2->text(), QStringLiteral("https://kendaro.example"));
    EXPECT_EQ(j.Label3->text(), QStringLiteral("Sistemas"));
}

// Every entry of the shell's Sistema and Ajuda menus opens its window or runs its command.
TEST(ServicosPrincipalPadrao, NoShellEntryIsLeftInDevelopment) {
    TNucleo nucleo;
    // Windows and commands sit in two separate tables, each checked by name before the main window
    // is built from them.
    TServicosPrincipal s = TServicosPrincipal::Padrao(nucleo);
    for (const char* janela : {"TFormConfigGeral", "TFormConfigImpressao", "TFormConfigBalanca",
                               "TFormConfig", "TFormExecutar", "TFormSobre"})
        EXPECT_TRUE(s.Janelas.contains(janela)) << janela;
    for (const char* comando : {"MReiniciar", "MRecalcularIndices", "MRestaurarBackup", "MVerificaDB", "MSQL",
                                "MSuporteRemoto", "MAtualizacoes"})
        EXPECT_TRUE(s.Comandos.contains(comando)) << comando;
    TFormPrincipal& j = nucleo.CriarJanela(s);
    // Wider than the two tables above: entries such as MUsuarios or MBackupLog are checked only
    // here, through the finished menu.
    for (const char* nome :
         {"MReiniciar", "MConfigGeral", "MRelatorioAcoes", "MConfigImpressao", "MConfigBalanca",
          "MRecalcularIndices", "MRestaurarBackup", "MConfigADM", "MPermissoesAcesso", "MBackupLog",
          "MVerificaDB", "MComandos", "MSQL", "MUsuarios", "MSobre", "MSuporteRemoto", "MAtualizacoes"}) {
        // An ASSERT rather than an EXPECT because the action is dereferenced below; a missing
        // entry ends the test at that name.
        ASSERT_NE(j.Acao(nome), nullptr) << nome;
        EXPECT_TRUE(j.Disponivel(nome)) << nome;
        EXPECT_FALSE(j.Acao(nome)->text().contains("Em desenvolvimento")) << nome;
    }
}

} // namespace
