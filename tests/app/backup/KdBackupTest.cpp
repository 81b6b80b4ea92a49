// Backup, restore, rotation and the integrity check with the real gbak and gfix, on embedded databases
// of the test's own and on a private Firebird server.
#include "app/backup/KdBackup.h"
#include "app/base/Instalacao.h"
#include "app/config/libConfig.h"
#include "database/FbSql.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "tests/app/api/ServicoFalso.h"
#include "tests/app/mail/ServidorSmtpTeste.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/Portas.h"
#include "tests/support/RelogioFalso.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>

#include <utility>

#include <sys/stat.h>

using namespace testsupport;

namespace {

// Runs isql-fb on a database (embedded, or through a server with the password in the environment).
QString isql(const QString& banco, const QString& sql, const QString& senha = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!senha.isEmpty())
        env.insert("ISC_PASSWORD", senha);
    p.setProcessEnvironment(env);
    p.start("isql-fb", {"-q", "-user", "SYSDBA", banco});
    p.waitForStarted();
    p.write(sql.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
}

int contar(const QString& banco, const QString& tabela, const QString& senha = {}) {
    const QString saida = isql(banco, "select 'N=' || count(*) from " + tabela + ";\n", senha);
    const auto m = QRegularExpression("N=(\\d+)").match(saida);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

const char* const kTabela = "create table T_TESTE (ID integer not null primary key, TEXTO varchar(200))";
// 3000 rows in one statement without variables, so that it also goes through the data module (which takes
// ":name" for a parameter): 1000 numbers from a recursive table (the engine's depth limit) three times.
const char* const kLinhas =
    "insert into T_TESTE with recursive r(n) as (select 0 from rdb$database union all select n + 1 from r "
    "where n < 999) select r.n + 1000 * k.k, 'linha ' || (r.n + 1000 * k.k) || ' com algum texto para ocupar "
    "paginas' from r cross join (select 0 k from rdb$database union all select 1 from rdb$database union all "
    "select 2 from rdb$database) k";
const QString kCarga = QString(kTabela) + ";\ncommit;\n" + kLinhas + ";\ncommit;\n";

// Permission bits of a file or folder.
int modo(const QString& caminho) {
    struct stat st {};
    if (::stat(QFile::encodeName(caminho).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

class Copia : public ::testing::Test {
  protected:
    void SetUp() override {
        KdCrypt::esquecerChave();
        Instalacao::recarregar();
        Config = &config;
        // The rows go in through the data module already attached (an isql process costs more than the
        // load); then the tools need the file to themselves: the data module lets go of it.
        ASSERT_TRUE(banco.dm().ExecutarSQL(kTabela));
        ASSERT_TRUE(banco.dm().ExecutarSQL(kLinhas));
        banco.dm().Desconectar();
        banco.dialogos().avisos.clear();
        arquivoBanco = banco.pasta().file("db.fdb");
        config.SetLocalBanco(arquivoBanco);
        config.SetLocalBackup(banco.pasta().file("bkp"));
        config.SetUsuarioBanco("SYSDBA");
        config.SetSenhaBanco(Encripta(kSenha));
        config.GeraLogBackup = false;
    }
    void TearDown() override { Config = nullptr; }
    QStringList& avisos() { return banco.dialogos().avisos; }
    QStringList backups() const {
        return QDir(config.LocalBackup()).entryList({"*.fbk", "*.FBK"}, QDir::Files, QDir::Name);
    }
    // A backup file of the given size (sparse), named by its time stamp.
    void criarBackup(const QString& nome, qint64 tamanho) {
        QDir().mkpath(config.LocalBackup());
        QFile f(config.LocalBackup() + "/" + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(tamanho));
    }

    static inline const QString kSenha = QStringLiteral("Segr3do-do-Banco");
    BancoTeste banco;
    TConfig config;
    QString arquivoBanco;
};

TEST_F(Copia, BackupRestoresWithTheSameRowsAndKeepsThePasswordOffTheCommandLine) {
    // A wrapper in front of gbak records its command line and environment as the kernel holds them.
    const QString embrulho = banco.pasta().file("gbak-espiao.sh");
    writeFile(embrulho, "#!/bin/sh\n"
                        "tr '\\0' '\\n' < /proc/$$/cmdline >> \"$(dirname \"$0\")/cmdline.txt\"\n"
                        "printf '%s\\n' \"$ISC_PASSWORD\" >> \"$(dirname \"$0\")/ambiente.txt\"\n"
                        "exec gbak \"$@\"\n");
    QFile::setPermissions(embrulho, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    escreverInstalacao({{"PROGRAMA GBAK", embrulho}});
    config.GeraLogBackup = true;

    testsupport::RelogioFalso relogio(QDateTime(QDate(2026, 12, 13), QTime(16, 5, 9)));
    TKdBackup copia;
    EXPECT_EQ(copia.ArquivoBanco(), arquivoBanco);
    EXPECT_EQ(copia.ArquivoBackup(), config.LocalBackup() + "/2026.12.13_16.05.09.fbk");
    EXPECT_EQ(config.NomeArquivoBackup, "2026.12.13_16.05.09.fbk");
    EXPECT_TRUE(QDir(config.LocalBackup()).exists());
    ASSERT_TRUE(copia.Backup());
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join("|").toStdString();
    ASSERT_TRUE(QFileInfo(copia.ArquivoBackup()).size() > 0);
    EXPECT_TRUE(readFile(TKdBackup::ArquivoLog()).contains("gbak"));
    // Every row is in there, password hashes included: owner and group only, like the database.
    EXPECT_EQ(modo(config.LocalBackup()), 0750);
    EXPECT_EQ(modo(copia.ArquivoBackup()), 0640);

    TKdBackup restauracao;
    restauracao.Modo = TModoB::mbRestaura;
    restauracao.OrigemRestaura = copia.ArquivoBackup();
    restauracao.DestinoRestaura = banco.pasta().file("restaurado.fdb");
    ASSERT_TRUE(restauracao.Backup());
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join("|").toStdString();
    EXPECT_EQ(contar(restauracao.DestinoRestaura, "T_TESTE"), 3000);
    EXPECT_EQ(contar(restauracao.DestinoRestaura, "CONFIG"), contar(arquivoBanco, "CONFIG"));
    EXPECT_EQ(contar(restauracao.DestinoRestaura, "RDB$RELATIONS"), contar(arquivoBanco, "RDB$RELATIONS"));

    const QString linhas = QString::fromUtf8(readFile(banco.pasta().file("cmdline.txt")));
    EXPECT_TRUE(linhas.contains("-user\nSYSDBA\n")) << linhas.toStdString();
    EXPECT_TRUE(linhas.contains("\n-b\n") && linhas.contains("\n-c\n"));
    EXPECT_FALSE(linhas.contains(kSenha));
    EXPECT_EQ(readFile(banco.pasta().file("ambiente.txt")), (kSenha + "\n" + kSenha + "\n").toUtf8());

    // Restoring over an existing file fails in gbak, and now says so.
    ASSERT_TRUE(restauracao.Backup());
    ASSERT_EQ(avisos().size(), 1);
    EXPECT_TRUE(avisos()[0].startsWith("Falha ao restaurar o backup!\r")) << avisos()[0].toStdString();

    // A password written in clear in "Config.ini", which the data module connects with, backs up as well.
    config.SetSenhaBanco(kSenha);
    testsupport::RelogioFalso depois(QDateTime(QDate(2026, 12, 14), QTime(9, 0, 0)));
    TKdBackup emClaro;
    ASSERT_TRUE(emClaro.Backup());
    EXPECT_EQ(avisos().size(), 1) << avisos().join("|").toStdString();
    EXPECT_GT(QFileInfo(emClaro.ArquivoBackup()).size(), 0);
    EXPECT_TRUE(readFile(banco.pasta().file("ambiente.txt")).endsWith((kSenha + "\n").toUtf8()));
}

TEST_F(Copia, AnExistingOpenFolderIsClosedToOthersAndBackupsAreNeverWorldReadable) {
    ASSERT_TRUE(QDir().mkdir(config.LocalBackup(), QFile::Permissions(0x7755)));
    ::umask(0); // even a permissive umask gives no more than 0640
    TKdBackup copia;
    ASSERT_TRUE(copia.Backup());
    ::umask(022);
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join("|").toStdString();
    EXPECT_EQ(modo(config.LocalBackup()), 0750);
    EXPECT_EQ(modo(copia.ArquivoBackup()), 0640);
    EXPECT_GT(QFileInfo(copia.ArquivoBackup()).size(), 0);
}

TEST_F(Copia, AFailedBackupIsReportedRemovedAndNeitherRotatedNorUploaded) {
    for (int i = 0; i < 8; ++i)
        criarBackup(QString("2026.01.0%1_10.00.00.fbk").arg(i + 1), 500000);
    config.SetLocalBanco(banco.pasta().file("nao-existe.fdb"));
    banco.dm().Conectar();
    config.SetBackupOnLine(true);
    banco.dm().Desconectar();
    avisos().clear();
    TKdBackup copia;
    EXPECT_TRUE(copia.Backup());
    ASSERT_EQ(avisos().size(), 1) << avisos().join("|").toStdString();
    EXPECT_TRUE(avisos()[0].startsWith("Falha ao gerar o backup do banco de dados!\r"));
    EXPECT_FALSE(QFileInfo::exists(copia.ArquivoBackup()));
    EXPECT_EQ(backups().size(), 8);
}

TEST_F(Copia, AMissingToolWarnsAndDoesNothing) {
    escreverInstalacao({{"PROGRAMA GBAK", "./gbak"}});
    TKdBackup copia;
    EXPECT_FALSE(copia.Backup());
    EXPECT_EQ(avisos(), QStringList{"Arquivo ./gbak não encontrado!"});
    EXPECT_FALSE(QFileInfo::exists(copia.ArquivoBackup()));
}

TEST_F(Copia, RotationDeletesTheOldestByItsWriteTime) {
    struct Caso {
        int quantos;
        int pequeno; // index of a small file, -1 none
        qint64 tamanhoPequeno;
        int restantes;
        bool aviso;
    };
    const Caso casos[] = {
        {7, -1, 0, 7, false},     {8, -1, 0, 7, false}, {10, -1, 0, 7, false}, {8, 5, 399999, 8, true},
        {8, 5, 400000, 7, false}, {9, 8, 10, 8, true}, // one pass deletes the oldest, the next finds the
                                                       // small newest
    };
    for (const Caso& c : casos) {
        QDir(config.LocalBackup()).removeRecursively();
        avisos().clear();
        // Created newest first and with write times reversed: the later a name, the older its write time.
        for (int i = c.quantos - 1; i >= 0; --i) {
            const QString nome =
                QString("2026.%1.15_08.30.00.%2").arg(i + 1, 2, 10, QChar('0')).arg(i % 2 ? "FBK" : "fbk");
            criarBackup(nome, i == c.pequeno ? c.tamanhoPequeno : 450000);
            QFile f(config.LocalBackup() + "/" + nome);
            f.open(QIODevice::ReadWrite);
            f.setFileTime(QDateTime(QDate(2027, 1, 1), QTime(0, 0)).addDays(-i),
                          QFileDevice::FileModificationTime);
        }
        TKdBackup copia;
        copia.RotacionarBackups();
        const QStringList restam = backups();
        EXPECT_EQ(restam.size(), c.restantes) << c.quantos << " " << c.pequeno;
        EXPECT_EQ(!avisos().isEmpty(), c.aviso);
        if (c.aviso) {
            EXPECT_EQ(
                avisos(),
                QStringList{"Atenção!\rFalha no backup!\rEntre em contato com o suporte imediatamente!"});
        }
        // Each pass deletes the oldest write time among the first eight listed: the seven first names stay.
        if (restam.size() == 7) {
            EXPECT_EQ(restam.last().left(7), QStringLiteral("2026.07"));
        }
    }
}

TEST_F(Copia, TheIntegrityCheckFindsADamagedCopyAndPassesAHealthyOne) {
    EXPECT_FALSE(TKdBackup().VerificarBanco());
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join("|").toStdString();

    config.SetLocalBanco(banco.pasta().file("ausente.fdb"));
    EXPECT_FALSE(TKdBackup().VerificarBanco());
    EXPECT_TRUE(avisos().isEmpty());

    // Every fourth page past the first few is overwritten in its middle.
    const QString danificado = banco.pasta().file("danificado.fdb");
    QFile::copy(arquivoBanco, danificado);
    {
        QFile f(danificado);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 pagina = 8192;
        for (qint64 p = 12; p * pagina < f.size(); p += 4) {
            f.seek(p * pagina + 200);
            f.write(QByteArray(3000, '\xA5'));
        }
    }
    config.SetLocalBanco(danificado);
    EXPECT_TRUE(TKdBackup::VerificarBancoAoIniciar());
    ASSERT_EQ(avisos().size(), 2) << avisos().join("|").toStdString();
    EXPECT_FALSE(avisos()[0].trimmed().isEmpty());
    EXPECT_FALSE(avisos()[0].startsWith("Não foi possível verificar")) << avisos()[0].toStdString();
    EXPECT_EQ(avisos()[1], "Seu banco aparenta estar corrompido, avise o suporte o mais rápido possível!");

    // The embedded check runs inside this process: no gfix is started, even a broken one configured.
    const QString gfix = banco.pasta().file("gfix-falso.sh");
    writeFile(gfix, "#!/bin/sh\ntouch \"$(dirname \"$0\")/gfix-rodou\"\nexit 0\n");
    QFile::setPermissions(gfix, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    escreverInstalacao({{"PROGRAMA GFIX", gfix}});
    avisos().clear();
    EXPECT_TRUE(TKdBackup().VerificarBanco());
    EXPECT_FALSE(QFileInfo::exists(banco.pasta().file("gfix-rodou")));
    config.SetLocalBanco(arquivoBanco);
    avisos().clear();
    EXPECT_FALSE(TKdBackup().VerificarBanco());
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join("|").toStdString();
}

// The validation needs the file to itself: with another attachment open it cannot tell, and says so
// instead of calling the database damaged or sound.
TEST_F(Copia, TheIntegrityCheckSaysWhenItCannotTell) {
    TIBConnection outra;
    outra.DatabaseName = arquivoBanco;
    outra.UserName = "SYSDBA";
    outra.Password = kSenha;
    outra.Open();
    EXPECT_FALSE(TKdBackup::VerificarBancoAoIniciar());
    ASSERT_EQ(avisos().size(), 1) << avisos().join("|").toStdString();
    EXPECT_TRUE(avisos()[0].startsWith("Não foi possível verificar o banco de dados!\r"))
        << avisos()[0].toStdString();
    outra.Close();

    avisos().clear();
    EXPECT_FALSE(TKdBackup::VerificarBancoAoIniciar());
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join("|").toStdString();
}

TEST_F(Copia, TheIntegrityCheckReadsBothStreamsAndTheExitStatus) {
    struct Caso {
        const char* script; // body of a stand-in for gfix
        bool danificado;
        const char* inicioAviso; // empty: no warning
    };
    const Caso casos[] = {
        {"printf '%s' \"$ISC_PASSWORD\" > senha.txt; tr '\\0' ' ' < /proc/$$/cmdline > cmdline.txt; exit 0",
         false, ""},
        {"echo 'Summary of validation errors' ; exit 0", true, "Summary of validation errors"},
        {"echo 'internal Firebird consistency check (index inconsistent)' >&2; exit 1", true,
         "internal Firebird"},
        {"echo 'Your user name and password are not defined.' >&2; exit 1", false,
         "Não foi possível verificar o banco de dados!\rYour user name"},
        {"exit 3", false, "Não foi possível verificar o banco de dados!\r"},
        {"kill -9 $$", false, "Não foi possível verificar o banco de dados!\r"},
    };
    // gfix serves the modes with a server; the embedded engine checks inside the process.
    config.SetTipoConexao(TTipoConexao::tcWindowsLocalInstalado);
    const QString gfix = banco.pasta().file("gfix-falso.sh");
    escreverInstalacao({{"PROGRAMA GFIX", gfix}, {"SENHA VERIFICACAO BANCO", "Verif1cacao"}});
    for (const Caso& c : casos) {
        writeFile(gfix, QByteArray("#!/bin/sh\n") + c.script + "\n");
        QFile::setPermissions(gfix, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        avisos().clear();
        EXPECT_EQ(TKdBackup().VerificarBanco(), c.danificado) << c.script;
        if (*c.inicioAviso) {
            ASSERT_EQ(avisos().size(), 1) << c.script;
            EXPECT_TRUE(avisos()[0].startsWith(QString::fromUtf8(c.inicioAviso)))
                << avisos()[0].toStdString();
        } else {
            EXPECT_TRUE(avisos().isEmpty()) << c.script;
        }
    }
    // The check's password went in the environment only.
    EXPECT_EQ(readFile(banco.pasta().file("senha.txt")), "Verif1cacao");
    const QByteArray linha = readFile(banco.pasta().file("cmdline.txt"));
    // The installed server holds the file: the check reaches it through that server.
    EXPECT_TRUE(linha.contains("-v -full " +
                               EnderecoBanco("localhost", config.PortaBanco(), arquivoBanco).toUtf8() +
                               " -user SYSDBA"))
        << linha.toStdString();
    EXPECT_FALSE(linha.contains("Verif1cacao"));
}

// A fresh installation: the online copy is on by default, but neither the maker's service nor the
// shop's name is set. The exit backup must not answer with the upload's and the mail's errors.
TEST_F(Copia, OnlineCopyWithoutTheServiceIsSkippedWithALogLineAndNoDialog) {
    escreverInstalacao({});
    banco.dm().Conectar();
    config.SetBackupOnLine(true);
    banco.dm().Desconectar();
    avisos().clear();
    QFile::remove(TKdBackup::ArquivoLog());

    TKdBackup copia;
    ASSERT_TRUE(copia.Backup());
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join("|").toStdString();
    EXPECT_TRUE(QFileInfo(copia.ArquivoBackup()).size() > 0);
    const QString log = QString::fromUtf8(readFile(TKdBackup::ArquivoLog()));
    EXPECT_TRUE(log.contains("Backup online ignorado: endereço do serviço não configurado."))
        << log.toStdString();
    QFile::remove(TKdBackup::ArquivoLog());
}

TEST_F(Copia, OnlineCopyUploadsAndMailsSupportWhenTheServiceRefuses) {
    ServicoFalso servico;
    std::atomic<int> status{200};
    servico.Post("/api/uploads/backup_cliente", [&](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(status == 200 ? "ok" : "cota excedida", "text/plain");
    });
    servico.iniciar();
    ServidorSmtpTeste smtp;
    ASSERT_TRUE(smtp.pronto());
    escreverInstalacao({{"KDAPI ENDERECO", servico.endereco()},
                        {"KDAPI USUARIO", "loja@kendaro.teste"},
                        {"KDAPI SENHA", Encripta("Abc123def45")},
                        {"ArquivoCA", caPem()},
                        {"EMAIL HOST", "127.0.0.1"},
                        {"EMAIL PORTA", QString::number(smtp.porta())},
                        {"EMAIL USUARIO", smtp.usuario()},
                        {"EMAIL SENHA", Encripta(smtp.senha())},
                        {"EMAIL", "sistema@kendaro.teste"},
                        {"EMAIL SUPORTE", "suporte@kendaro.teste"}});
    banco.dm().Conectar();
    config.SetBackupOnLine(true);
    config.SetCNPJEmissor("11222333000181");
    banco.dm().Desconectar();
    avisos().clear();

    TKdBackup copia;
    copia.RazaoEmissor = "LOJA X";
    copia.EmailEmissor = "loja@x.teste";
    ASSERT_TRUE(copia.Backup());
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join("|").toStdString();
    ASSERT_EQ(servico.pedidos().size(), 1);
    EXPECT_EQ(servico.pedidos()[0].cabecalho("X-File-Name"),
              "11222333000181_" + QFileInfo(copia.ArquivoBackup()).fileName().toUtf8());
    EXPECT_EQ(servico.pedidos()[0].corpo, readFile(copia.ArquivoBackup()));
    EXPECT_TRUE(smtp.mensagens().isEmpty());

    status = 507;
    testsupport::RelogioFalso relogio(QDateTime(QDate(2030, 1, 1), QTime(1, 2, 3)));
    TKdBackup segunda;
    segunda.RazaoEmissor = "LOJA X";
    segunda.EmailEmissor = "loja@x.teste";
    ASSERT_TRUE(segunda.Backup());
    EXPECT_EQ(avisos(), QStringList{"Erro: cota excedida"});
    const QList<QJsonObject> mails = smtp.esperar(1);
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0]["subject"].toString(), "Falha do backup online.");
    EXPECT_EQ(mails[0]["to"].toArray().toVariantList(), QVariantList{"suporte@kendaro.teste"});
    EXPECT_EQ(mails[0]["reply_to"].toString(), "loja@x.teste");
    EXPECT_EQ(mails[0]["from_nome"].toString(), "LOJA X");
    EXPECT_TRUE(mails[0]["corpo"]
                    .toString()
                    .replace("\r\n", "\n")
                    .startsWith("O backup online do cliente LOJA X falhou com o erro: \ncota excedida"));

    // A restore never uploads; a mail that cannot go out is told.
    const PortaSemServidor semServidor;
    escreverInstalacao({{"KDAPI ENDERECO", servico.endereco()},
                        {"KDAPI USUARIO", "loja@kendaro.teste"},
                        {"KDAPI SENHA", Encripta("Abc123def45")},
                        {"ArquivoCA", caPem()},
                        {"EMAIL HOST", "127.0.0.1"},
                        {"EMAIL PORTA", QString::number(semServidor.porta())},
                        {"EMAIL", "sistema@kendaro.teste"},
                        {"EMAIL SUPORTE", "suporte@kendaro.teste"}});
    servico.limpar();
    avisos().clear();
    TKdBackup restauracao;
    restauracao.Modo = TModoB::mbRestaura;
    restauracao.OrigemRestaura = copia.ArquivoBackup();
    restauracao.DestinoRestaura = banco.pasta().file("r.fdb");
    restauracao.Backup();
    EXPECT_TRUE(servico.pedidos().isEmpty());
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join("|").toStdString();

    testsupport::RelogioFalso outro(QDateTime(QDate(2031, 1, 1), QTime(1, 2, 3)));
    TKdBackup terceira;
    terceira.RazaoEmissor = "LOJA X";
    terceira.EmailEmissor = "loja@x.teste";
    terceira.Backup();
    EXPECT_EQ(avisos(),
              QStringList({"Erro: cota excedida", "Falha ao enviar erro de backup ao desenvolvedor!"}));
}

TEST_F(Copia, ServerModeBacksUpThroughTheServiceManagerWithoutLogOrRotation) {
    FirebirdServer servidor(QStringLiteral("S3nha-Servidor"));
    ASSERT_TRUE(servidor.start()) << servidor.erro().toStdString();
    const QString caminho = servidor.dataDir() + "/loja.fdb";
    const QString remoto = QString("127.0.0.1/%1:%2").arg(servidor.port()).arg(caminho);
    isql("", QString("create database '%1' user 'SYSDBA' password '%2';\n").arg(remoto, servidor.password()) +
                 kCarga);
    ASSERT_EQ(contar(remoto, "T_TESTE", servidor.password()), 3000);

    config.SetLocalBackup(servidor.dataDir() + "/bkp");
    for (int i = 0; i < 9; ++i)
        criarBackup(QString("2026.02.0%1_10.00.00.fbk").arg(i + 1), 500000);
    config.SetTipoConexao(TTipoConexao::tcRedeLocal);
    config.SetIP_Servidor_Banco("127.0.0.1");
    config.SetPortaBanco(servidor.port());
    config.SetLocalBanco(caminho);
    config.SetSenhaBanco(Encripta(servidor.password()));
    config.GeraLogBackup = true;
    QFile::remove(TKdBackup::ArquivoLog());

    TKdBackup copia;
    ASSERT_TRUE(copia.Backup());
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join("|").toStdString();
    EXPECT_EQ(backups().size(), 10);
    EXPECT_FALSE(QFileInfo::exists(TKdBackup::ArquivoLog()));
    const QString restaurado = banco.pasta().file("do-servidor.fdb");
    QProcess gbak;
    gbak.start("gbak", {"-c", copia.ArquivoBackup(), restaurado});
    ASSERT_TRUE(gbak.waitForFinished(60000));
    EXPECT_EQ(contar(restaurado, "T_TESTE"), 3000);

    TKdBackup restauracao;
    restauracao.Modo = TModoB::mbRestaura;
    restauracao.OrigemRestaura = copia.ArquivoBackup();
    restauracao.DestinoRestaura = servidor.dataDir() + "/outro.fdb";
    EXPECT_FALSE(restauracao.Backup());
    EXPECT_FALSE(QFileInfo::exists(restauracao.DestinoRestaura));

    // A wrong password is reported, not taken for a backup.
    config.SetSenhaBanco(Encripta("errada"));
    testsupport::RelogioFalso relogio(QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
    TKdBackup errada;
    EXPECT_TRUE(errada.Backup());
    ASSERT_EQ(avisos().size(), 1);
    EXPECT_TRUE(avisos()[0].startsWith("Falha ao gerar o backup do banco de dados!\r"));
}

// The installed server (or a network terminal on the server's own machine) holds the file while any terminal
// is attached: the backup and the start-up check reach it through the server, never opening it beside it.
TEST_F(Copia, AServerHeldDatabaseIsBackedUpAndCheckedThroughTheServer) {
    FirebirdServer servidor(QStringLiteral("S3nha-Servidor"));
    ASSERT_TRUE(servidor.start()) << servidor.erro().toStdString();
    const QString caminho = servidor.dataDir() + "/loja.fdb";
    const QString remoto = QString("127.0.0.1/%1:%2").arg(servidor.port()).arg(caminho);
    // Rows enough for a backup over the rotation's minimum size, so that the rotation runs past it.
    isql("", QString("create database '%1' user 'SYSDBA' password '%2';\n").arg(remoto, servidor.password()) +
                 kCarga +
                 "insert into T_TESTE select ID + 3000, TEXTO || TEXTO from T_TESTE;\n"
                 "insert into T_TESTE select ID + 6000, TEXTO || TEXTO from T_TESTE;\ncommit;\n");
    ASSERT_EQ(contar(remoto, "T_TESTE", servidor.password()), 12000);
    TIBConnection outroTerminal;
    outroTerminal.HostName = "127.0.0.1";
    outroTerminal.Port = servidor.port();
    outroTerminal.DatabaseName = caminho;
    outroTerminal.UserName = "SYSDBA";
    outroTerminal.Password = servidor.password();
    outroTerminal.Open();

    config.SetTipoConexao(TTipoConexao::tcWindowsLocalInstalado);
    config.SetIP_Servidor_Banco("127.0.0.1");
    config.SetPortaBanco(servidor.port());
    config.SetLocalBanco(caminho);
    config.SetSenhaBanco(Encripta(servidor.password()));
    escreverInstalacao({{"SENHA VERIFICACAO BANCO", servidor.password()}});
    for (int i = 0; i < 8; ++i)
        criarBackup(QString("2026.02.0%1_10.00.00.fbk").arg(i + 1), 500000);

    TKdBackup copia;
    ASSERT_TRUE(copia.Backup());
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join("|").toStdString();
    EXPECT_EQ(backups().size(), TKdBackup::BackupsMantidos);
    EXPECT_TRUE(backups().contains(QFileInfo(copia.ArquivoBackup()).fileName()));
    const QString restaurado = banco.pasta().file("do-servidor.fdb");
    QProcess gbak;
    gbak.start("gbak", {"-c", copia.ArquivoBackup(), restaurado});
    ASSERT_TRUE(gbak.waitForFinished(60000));
    EXPECT_EQ(contar(restaurado, "T_TESTE"), 12000);

    // The start-up check beside the other terminal (the server's own validation) and alone (the full one).
    EXPECT_FALSE(TKdBackup::VerificarBancoAoIniciar());
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join("|").toStdString();
    outroTerminal.Close();
    EXPECT_FALSE(TKdBackup::VerificarBancoAoIniciar());
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join("|").toStdString();

    // A network terminal left at a relative backup folder: the server cannot name it, so the backup comes
    // over the link into this terminal's own folder, and the user is told where it went.
    QString feito;
    {
        DirGuard naPastaDoPrograma(banco.pasta().path());
        config.SetTipoConexao(TTipoConexao::tcRedeLocal);
        config.SetLocalBackup("./bkp-terminal");
        TKdBackup rede;
        EXPECT_TRUE(rede.Backup());
        feito = banco.pasta().file("bkp-terminal/" + QFileInfo(rede.ArquivoBackup()).fileName());
    }
    EXPECT_EQ(avisos(),
              QStringList{QString::fromUtf8("O backup do banco de dados foi gravado nesta estação, em "
                                            "\"%1\": a pasta de backup \"./bkp-terminal\" é "
                                            "relativa e o servidor não a conhece. Para gravar os "
                                            "backups no servidor, informe em \"LOCAL BACKUP\" uma "
                                            "pasta do servidor.")
                              .arg(QFileInfo(feito).absoluteFilePath())});
    EXPECT_GT(QFileInfo(feito).size(), 0);
}

} // namespace
