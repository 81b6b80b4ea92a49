// The real program asked to end by the system: it leaves at once with status 0, asks nothing, runs no
// backup and leaves its database whole. And the second instance's "Sim" now ends the first one promptly.
#include "app/base/KdInstancia.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// A folder where the program has already started once, and a private runtime folder for its lock.
class ProgramaAberto {
  public:
    ProgramaAberto() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", execucao.path());
        env.remove("MERCANTA_AGUARDAR_INSTANCIA");
        programa.setProcessEnvironment(env);
        programa.setWorkingDirectory(pasta.path());
        // The first start creates and seeds the database; later starts are short.
        QProcess primeira;
        primeira.setProcessEnvironment(env);
        primeira.setWorkingDirectory(pasta.path());
        primeira.start(MERCANTA_EXE, {"--medir"});
        EXPECT_TRUE(primeira.waitForFinished(180000));
        EXPECT_EQ(primeira.exitCode(), 0) << primeira.readAllStandardError().toStdString();
    }
    ~ProgramaAberto() {
        // Killing it in the middle of database work could leave the engine's shared locks held.
        if (programa.state() != QProcess::NotRunning) {
            programa.terminate();
            if (!programa.waitForFinished(30000))
                programa.kill();
            programa.waitForFinished(5000);
        }
    }

    void iniciar() {
        programa.start(MERCANTA_EXE, {});
        ASSERT_TRUE(programa.waitForStarted(10000));
    }

    // The start-up has run and the idle main window let the database go: the file was open and is closed.
    bool aguardarOcioso(int ms = 90000) {
        const QString banco = QFileInfo(pasta.file("db.fdb")).canonicalFilePath();
        const QString fds = QStringLiteral("/proc/%1/fd").arg(programa.processId());
        bool aberto = false;
        int fechadoHa = 0;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms && programa.state() == QProcess::Running) {
            bool agora = false;
            for (const QFileInfo& f : QDir(fds).entryInfoList(QDir::Files | QDir::System))
                if (f.symLinkTarget() == banco)
                    agora = true;
            aberto = aberto || agora;
            fechadoHa = aberto && !agora ? fechadoHa + 1 : 0;
            if (fechadoHa >= 10)
                return true; // a second without it
            QThread::msleep(100);
        }
        return false;
    }

    // The start-up is under way: main runs (its signal handlers are in place) and the database is open.
    // A fixed pause could end before a loaded machine has even loaded the program's libraries.
    bool aguardarBancoAberto(int ms = 60000) {
        const QString banco = QFileInfo(pasta.file("db.fdb")).canonicalFilePath();
        const QString fds = QStringLiteral("/proc/%1/fd").arg(programa.processId());
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms && programa.state() == QProcess::Running) {
            for (const QFileInfo& f : QDir(fds).entryInfoList(QDir::Files | QDir::System))
                if (f.symLinkTarget() == banco)
                    return true;
            QThread::msleep(20);
        }
        return false;
    }

    void sinal(int s) { ::kill(pid_t(programa.processId()), s); }

    // The database opens and checks clean with the Firebird tools.
    void verificarBanco() {
        QProcess gfix;
        gfix.setWorkingDirectory(pasta.path());
        gfix.start("gfix", {"-v", "-full", "db.fdb", "-user", "SYSDBA"});
        ASSERT_TRUE(gfix.waitForFinished(60000));
        EXPECT_EQ(gfix.exitCode(), 0);
        EXPECT_TRUE(gfix.readAll().trimmed().isEmpty());
        QProcess isql;
        isql.setWorkingDirectory(pasta.path());
        isql.start("isql-fb", {"-user", "SYSDBA", "-q", "db.fdb"});
        ASSERT_TRUE(isql.waitForStarted());
        isql.write("SELECT COUNT(*) FROM USUARIOS;\n");
        isql.closeWriteChannel();
        ASSERT_TRUE(isql.waitForFinished(60000));
        const QString saida = QString::fromUtf8(isql.readAllStandardOutput());
        EXPECT_TRUE(saida.contains("COUNT"))
            << saida.toStdString() << isql.readAllStandardError().toStdString();
    }

    testsupport::TempDir pasta;
    testsupport::TempDir execucao;
    QProcess programa;
};

struct CasoSinal {
    const char* nome;
    int sinal;
    bool ocioso; // sent to the idle main window, or in the middle of the start-up
};

class Sinais : public ::testing::TestWithParam<CasoSinal> {};

TEST_P(Sinais, TheProgramEndsCleanlyWithStatusZero) {
    const CasoSinal& c = GetParam();
    ProgramaAberto p;
    p.iniciar();
    if (c.ocioso)
        ASSERT_TRUE(p.aguardarOcioso()) << p.programa.readAllStandardError().toStdString();
    else
        ASSERT_TRUE(p.aguardarBancoAberto()) << p.programa.readAllStandardError().toStdString();
    QElapsedTimer t;
    t.start();
    p.sinal(c.sinal);
    // In the middle of the start-up the signal is honoured when the start-up ends, which a loaded
    // machine can stretch; at the idle window it is honoured at once.
    ASSERT_TRUE(p.programa.waitForFinished(c.ocioso ? 10000 : 60000)) << "still running";
    if (c.ocioso) {
        EXPECT_LT(t.elapsed(), 5000);
    }
    EXPECT_EQ(p.programa.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.programa.exitCode(), 0);
    const QByteArray erros = p.programa.readAllStandardError();
    EXPECT_FALSE(erros.contains("shutdown")) << erros.toStdString();
    // Nothing reached the exception logger, and no backup was made.
    EXPECT_FALSE(QFile::exists(p.pasta.file("Log_Erros.txt"))) << p.pasta.file("Log_Erros.txt").toStdString();
    EXPECT_TRUE(QDir(p.pasta.file("bkp")).entryList({"*.fbk"}).isEmpty());
    p.verificarBanco();
}

INSTANTIATE_TEST_SUITE_P(Programa, Sinais,
                         ::testing::Values(CasoSinal{"Term", SIGTERM, true}, CasoSinal{"Int", SIGINT, true},
                                           CasoSinal{"Hup", SIGHUP, true},
                                           CasoSinal{"TermDuringStartUp", SIGTERM, false}),
                         [](const auto& i) { return std::string(i.param.nome); });

// The three ending signals as /proc shows them: a mask of bits, bit n-1 for signal n.
quint64 mascara(const QByteArray& status, const char* campo) {
    for (const QByteArray& linha : status.split('\n'))
        if (linha.startsWith(campo))
            return linha.mid(int(qstrlen(campo))).trimmed().toULongLong(nullptr, 16);
    return 0;
}

// Sent in the first instants of the program (a launcher that started it in the background, with SIGINT
// ignored): from the program's first instruction each is held back or caught, then honoured as at the
// idle window — status 0, never the default action, never ignored.
TEST(Programa, SignalsInTheFirstInstantsEndItCleanly) {
    ProgramaAberto p;
    constexpr quint64 kFim = (1ull << (SIGHUP - 1)) | (1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1));
    struct Caso {
        int sinal;
        int atrasoMs; // after the first instruction
    };
    for (const Caso c : {Caso{SIGINT, 0}, Caso{SIGINT, 20}, Caso{SIGINT, 150}, Caso{SIGTERM, 0},
                         Caso{SIGTERM, 20}, Caso{SIGHUP, 0}, Caso{SIGHUP, 150}}) {
        SCOPED_TRACE(testing::Message() << "sinal " << c.sinal << " após " << c.atrasoMs << " ms");
        p.programa.setChildProcessModifier([] {
            sigset_t nenhum;
            sigemptyset(&nenhum);
            sigprocmask(SIG_SETMASK, &nenhum, nullptr);
            signal(SIGINT, SIG_IGN); // as a shell starting a job in the background leaves it
        });
        p.iniciar();
        const QString status = QStringLiteral("/proc/%1/status").arg(p.programa.processId());
        // The program's own first instruction has run once the signals are held back or caught.
        QElapsedTimer t;
        t.start();
        bool pronto = false;
        while (!pronto && t.elapsed() < 30000 && p.programa.state() == QProcess::Running) {
            QFile f(status);
            if (f.open(QIODevice::ReadOnly)) {
                const QByteArray s = f.readAll();
                pronto = ((mascara(s, "SigBlk:") | mascara(s, "SigCgt:")) & kFim) == kFim;
            }
        }
        ASSERT_TRUE(pronto) << "the program never took the signals";
        if (c.atrasoMs > 0)
            QThread::msleep(c.atrasoMs);
        p.sinal(c.sinal);
        ASSERT_TRUE(p.programa.waitForFinished(60000)) << "still running: the signal was lost";
        EXPECT_EQ(p.programa.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.programa.exitCode(), 0) << p.programa.readAllStandardError().toStdString();
    }
    EXPECT_FALSE(QFile::exists(p.pasta.file("Log_Erros.txt")));
    p.verificarBanco();
}

// "Sim" to the second instance's question: the restart stops the running program with SIGTERM, which now
// ends it at once instead of waiting out the grace time and killing it.
TEST(Programa, SecondInstanceYesEndsTheFirstPromptly) {
    ProgramaAberto p;
    p.iniciar();
    ASSERT_TRUE(p.aguardarOcioso()) << p.programa.readAllStandardError().toStdString();
    TKdInstancia instancia(QDir(p.execucao.path()).filePath("Mercanta.lock"));
    ASSERT_FALSE(instancia.Adquirir());
    EXPECT_EQ(instancia.PidRegistrado(), p.programa.processId());
    TKdReinicio reinicio(&instancia);
    // What the running program calls itself: the program the launcher became.
    reinicio.Programa = MERCANTA_PROGRAMA;
    QStringList iniciados;
    reinicio.Iniciar = [&iniciados](const QString& programa, const QStringList&,
                                    const QMap<QString, QString>&) { iniciados << programa; };
    reinicio.EncerrarEste = [] {};
    QElapsedTimer t;
    t.start();
    reinicio.Executar();
    EXPECT_LT(t.elapsed(), 4000); // the default stop waits 5 s before it kills
    ASSERT_TRUE(p.programa.waitForFinished(5000));
    EXPECT_EQ(p.programa.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.programa.exitCode(), 0);
    EXPECT_EQ(iniciados, QStringList{MERCANTA_PROGRAMA});
    EXPECT_TRUE(instancia.Adquirir()); // the lock went with the old instance
    p.verificarBanco();
}

} // namespace
