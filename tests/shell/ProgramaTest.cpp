#include "app/base/Instalacao.h"
#include "app/mail/KdContaEmail.h"
#include "platform/core/BuscaICU.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unicode/uvernum.h>

// Started in an empty folder, the program writes its settings file and a WIN1252 database there.
TEST(Programa, FirstStartInAnEmptyFolder) {
    testsupport::TempDir pasta;
    QProcess p;
    p.setWorkingDirectory(pasta.path());
    p.start(MERCANTA_EXE, {"--verificar"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(pasta.file("Config.ini")));
    EXPECT_TRUE(QFile::exists(pasta.file("db.fdb")));
    EXPECT_TRUE(QFile::exists(pasta.file("kdcrypt.key")));
    EXPECT_EQ(QFile(pasta.file("kdcrypt.key")).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    QProcess segunda;
    segunda.setWorkingDirectory(pasta.path());
    segunda.start(MERCANTA_EXE, {"--verificar"});
    ASSERT_TRUE(segunda.waitForFinished(60000));
    const QByteArray saida = segunda.readAllStandardOutput();
    EXPECT_TRUE(saida.startsWith("Versão Firebird: 3.")) << saida.toStdString();
    EXPECT_FALSE(segunda.readAllStandardError().contains("banco de dados"));
}

// The whole start-up with the program's own wiring, without a screen or a user: first start on a new
// database, then a later start on the same folder.
TEST(Programa, StartUpReachesAnEnabledMainWindow) {
    testsupport::TempDir pasta;
    for (int vez = 0; vez < 2; ++vez) {
        QProcess p;
        p.setWorkingDirectory(pasta.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        QStringList args{"--medir"};
        if (vez == 1)
            args << "--captura" << testsupport::artifactsDir("ui") + "/inicio.png";
        p.start(MERCANTA_EXE, args);
        ASSERT_TRUE(p.waitForFinished(120000));
        const QByteArray erros = p.readAllStandardError();
        EXPECT_EQ(p.exitCode(), 0) << erros.toStdString();
        EXPECT_TRUE(p.readAllStandardOutput().startsWith("Janela principal habilitada em ")) << vez;
        if (vez == 1) {
            EXPECT_FALSE(erros.contains("banco")) << erros.toStdString();
            EXPECT_FALSE(erros.contains("pendentes")) << erros.toStdString();
        }
    }
    EXPECT_TRUE(QFile::exists(pasta.file("db.fdb")));
    EXPECT_TRUE(QFile::exists(testsupport::artifactsDir("ui") + "/inicio.png"));
}

// The embedded engine finds ICU without the dynamic loader searching the library folders for versions
// that are not there: in the loader's own trace (LD_DEBUG) of a first start, which creates the database and
// attaches to it again, every ICU library looked for is one that was loaded, and the engine works (it
// refuses to attach without ICU).
TEST(Programa, TheEngineFindsICUWithoutSearchingTheLibraryFolders) {
    testsupport::TempDir pasta;
    QProcess p;
    p.setWorkingDirectory(pasta.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_DEBUG", "libs");
    p.setProcessEnvironment(env);
    p.start(MERCANTA_EXE, {"--verificar"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QByteArray rastro = p.readAllStandardError();
    EXPECT_EQ(p.exitCode(), 0) << rastro.right(2000).toStdString();
    EXPECT_TRUE(p.readAllStandardOutput().startsWith("Versão Firebird: 3."));
    QSet<QByteArray> procuradas, carregadas;
    for (const QByteArray& linha : rastro.split('\n')) {
        const qsizetype f = linha.indexOf("find library=libicu");
        if (f >= 0)
            procuradas.insert(linha.mid(f + 13).split(' ').value(0));
        const qsizetype c = linha.indexOf("calling init: ");
        if (c >= 0)
            carregadas.insert(linha.mid(linha.lastIndexOf('/') + 1).trimmed());
    }
    EXPECT_FALSE(procuradas.isEmpty()) << "no trace of the loader";
    EXPECT_TRUE(carregadas.contains(procuradas))
        << QList<QByteArray>((procuradas - carregadas).values()).join(' ').left(500).toStdString();
}

// The names the program answers without the loader: the engine's ICU names of other versions. The ICU
// the process holds (Qt's), under each of the engine's spellings, and every other name go to the loader.
TEST(Programa, OnlyICUNamesOfAnotherVersionAreAnsweredWithoutTheLoader) {
    const QByteArray m = QByteArray::number(U_ICU_VERSION_MAJOR_NUM);
    void* carregada = dlopen(("libicuuc.so." + m).constData(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(carregada, nullptr) << "no ICU in the process";
    dlclose(carregada);
    const struct {
        QByteArray nome;
        bool recusado;
    } casos[] = {
        {"libicuuc.so." + m, false},
        {"libicui18n.so." + m + ".1", false},
        {"libicuuc.so." + m + "_1", false},
        {"/usr/lib/x86_64-linux-gnu/libicui18n.so." + m, false},
        {"libicuuc.so.4", true},
        {"libicui18n.so.4_8", true},
        {"/opt/icu/libicuuc.so.3.8", true},
        {"libicuuc.so." + m + "0", true},
        {"libicuuc.so." + m.left(1) + "_" + m.mid(1), true},
        {"libicuuc.so", false},
        {"libicudata.so.4", false},
        {"libQt6Core.so.6", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(buscaicu::Recusar(c.nome.constData()), c.recusado) << c.nome.toStdString();
    EXPECT_FALSE(buscaicu::Recusar(nullptr));
}

TEST(Programa, AdministratorCodeHashForTheInstaller) {
    QProcess p;
    p.start(MERCANTA_EXE, {"--hash-codigo-adm"});
    ASSERT_TRUE(p.waitForStarted());
    p.write("1234567890\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString saida = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    EXPECT_TRUE(saida.startsWith("CodigoADM=$2b$12$")) << saida.toStdString();
    EXPECT_FALSE(saida.contains("1234567890"));
}

// An installer enciphers each password the installation file keeps enciphered: the program, run in the
// installation's folder, reads it from the standard input and prints the line under this installation's
// key; the setting then loads as the password typed. The value never travels on the command line, and a
// password written in clear is refused by name with the command that mends it.
TEST(Programa, PasswordsEncipheredForTheInstaller) {
    testsupport::TempDir pasta;
    const QString instalacao = pasta.file("Instalacao.ini");
    {
        QFile f(instalacao);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[MERCANTA]\nARQUIVO CHAVE=" + pasta.file("chave-da-loja.key").toUtf8() + "\n");
    }
    const QString senha = QString::fromUtf8("Séñha de correio = 1;2");
    const struct {
        const char* chave;
        bool aceita;
    } casos[] = {{"EMAIL SENHA", true},
                 {"kdapi senha", true},
                 {"RESP TEC CSRT", true},
                 {"SENHA GERENTE", false},
                 {"", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        QProcess p;
        p.setWorkingDirectory(pasta.path());
        QStringList args{"--cifrar-senha"};
        if (*c.chave)
            args << QString::fromLatin1(c.chave);
        p.start(MERCANTA_EXE, args);
        ASSERT_TRUE(p.waitForStarted());
        p.write(senha.toUtf8() + "\n");
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(60000));
        const QByteArray saida = p.readAllStandardOutput();
        EXPECT_EQ(p.exitCode() == 0, c.aceita) << p.readAllStandardError().toStdString();
        if (!c.aceita) {
            EXPECT_TRUE(saida.isEmpty());
            continue;
        }
        EXPECT_TRUE(saida.startsWith(QByteArray(c.chave).toUpper() + "=KD1:")) << saida.toStdString();
        EXPECT_FALSE(saida.contains(senha.toUtf8()));
        QFile f(instalacao);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(saida);
    }
    EXPECT_TRUE(QFile::exists(pasta.file("chave-da-loja.key")));
    EXPECT_FALSE(QFile::exists(pasta.file("kdcrypt.key")));

    // The settings load as the program reads them.
    qputenv("MERCANTA_INSTALACAO", instalacao.toLocal8Bit());
    Instalacao::recarregar();
    KdCrypt::esquecerChave();
    EXPECT_EQ(KdContaEmail::Email_Password(), senha);
    for (const QString& chave : Instalacao::ChavesCifradas())
        EXPECT_EQ(Instalacao::segredo(chave), senha) << chave.toStdString();

    // Written in clear, the password is named with the way to encipher it.
    {
        QFile f(instalacao);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("EMAIL SENHA=senha-em-claro\n");
    }
    Instalacao::recarregar();
    try {
        KdContaEmail::Email_Password();
        ADD_FAILURE() << "a password in clear was taken";
    } catch (const EKdCrypt& e) {
        const QString m = e.Message();
        EXPECT_TRUE(m.contains("\"EMAIL SENHA\"") && m.contains("--cifrar-senha")) << m.toStdString();
        // Where to run it: the working folder, as the installer's guide says, not the program's folder.
        EXPECT_TRUE(
            m.contains(QString::fromUtf8("executado na pasta de trabalho da instalação (a pasta em que o "
                                         "programa é iniciado)")))
            << m.toStdString();
        EXPECT_FALSE(m.contains("senha-em-claro"));
    }
    qunsetenv("MERCANTA_INSTALACAO");
    Instalacao::recarregar();
    KdCrypt::esquecerChave();
}

// The modes that open no window run without any display, and --help lists the options.
TEST(Programa, ModesWithoutAWindowNeedNoDisplay) {
    testsupport::TempDir pasta;
    const struct {
        QStringList args;
        QByteArray entrada;
        QByteArray saida;
    } casos[] = {
        {{"--help"}, {}, "--verificar"},
        {{"-h"}, {}, "Uso: mercanta"},
        {{"--hash-codigo-adm"}, "1234567890\n", "CodigoADM=$2b$"},
        {{"--verificar"}, {}, "Versão Firebird: "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(v);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(pasta.path());
        p.start(MERCANTA_EXE, c.args);
        ASSERT_TRUE(p.waitForStarted());
        p.write(c.entrada);
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_TRUE(p.readAllStandardOutput().contains(c.saida));
    }
}

TEST(Programa, HelpStartsNothing) {
    testsupport::TempDir pasta;
    QProcess p;
    p.setWorkingDirectory(pasta.path());
    p.start(MERCANTA_EXE, {"--help"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(pasta.file("Config.ini")));
    EXPECT_FALSE(QFile::exists(pasta.file("db.fdb")));
}
