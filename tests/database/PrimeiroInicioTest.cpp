// A first start killed at random moments: every later start must finish the database by itself, with
// the same catalogue and rows as a start that was never interrupted, and a file in which gfix finds
// nothing (see faltasDaValidacao).
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace testsupport;

namespace {

struct Resultado {
    int codigo = -1;
    QString saida;
    QString erros;
    qint64 ms = 0;
};

// The embedded engine's lock and shared-memory files of a process that is killed stay behind: the test's
// processes keep theirs in the test's own folder, never in the machine's shared one.
void isolar(QProcess& p, const QString& pasta) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD_LOCK"), pasta + QStringLiteral("/fb_lock"));
    p.setProcessEnvironment(env);
}

Resultado iniciar(const QString& pasta, const QStringList& opcoes = {}) {
    QProcess p;
    isolar(p, pasta);
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral(INICIO_BANCO_TESTE), QStringList{pasta} + opcoes);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(-1);
        return {-2, QString(), QStringLiteral("did not finish in 120 s"), t.elapsed()};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError()),
            t.elapsed()};
}

// Starts the program's first start and kills it with SIGKILL after the given time.
void iniciarEMatar(const QString& pasta, int ms) {
    QProcess p;
    isolar(p, pasta);
    p.start(QStringLiteral(INICIO_BANCO_TESTE), {pasta});
    p.waitForStarted();
    if (!p.waitForFinished(ms)) {
        p.kill();
        // Reaped before the restart, so that no attachment of the killed start is still being torn down.
        p.waitForFinished(-1);
    }
}

// What gfix -v -full finds wrong in a file: every line it prints. The program's start-up check takes any
// report as damage ("Seu banco aparenta estar corrompido"), warnings included, so a killed start may leave
// none. Rows that went in place did: a kill while the municipalities went in left, in gfix's words,
// "Number of database page warnings : 25" and "Number of index page warnings : 2" (firebird.log: "Page 647
// is an orphan", "Index 1 misses node on page 683 level 1 ... in table MUNICIPIOS"); every such step now
// writes on a copy put in place.
QString faltasDaValidacao(const QString& relatorio) {
    QStringList faltas;
    for (const QString& linha : relatorio.split(u'\n'))
        if (!linha.trimmed().isEmpty())
            faltas << linha.trimmed();
    return faltas.join(u'\n');
}

QString validar(const QString& banco) {
    QProcess gfix;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_PASSWORD"), QStringLiteral("masterkey"));
    gfix.setProcessEnvironment(env);
    gfix.start(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-full"), banco,
                                        QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    if (!gfix.waitForFinished(120000) || gfix.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("gfix did not run: ") + gfix.errorString();
    const QString relatorio =
        QString::fromLocal8Bit(gfix.readAllStandardOutput() + gfix.readAllStandardError()).trimmed();
    const QString faltas = faltasDaValidacao(relatorio);
    return faltas.isEmpty() ? QString() : relatorio;
}

// The lines of the restart's description that differ from the clean start's, for the failure's text.
QString diferencas(const QString& esperado, const QString& obtido) {
    const QStringList a = esperado.split(u'\n'), b = obtido.split(u'\n');
    QStringList r;
    for (const QString& l : a)
        if (!b.contains(l))
            r << QStringLiteral("  - ") + l;
    for (const QString& l : b)
        if (!a.contains(l))
            r << QStringLiteral("  + ") + l;
    return r.join(u'\n');
}

// Kills are spread evenly over a start's duration (one random moment in each slice), so every stage is
// hit; a few kills in a row go to the same folder before the restart that is compared, which also covers
// a start killed while completing what an earlier one left. `preparar` readies each folder first.
void matarEComparar(const TempDir& raiz, const QString& nome,
                    const std::function<void(const QString&)>& preparar, int mortes) {
    const QString limpo = raiz.file(nome);
    QDir().mkpath(limpo);
    preparar(limpo);
    const Resultado referencia = iniciar(limpo);
    ASSERT_EQ(referencia.codigo, 0) << referencia.erros.toStdString();
    ASSERT_TRUE(referencia.saida.contains(QStringLiteral("MUNICIPIOS: 5570")));
    // A restart of a complete database changes nothing.
    const Resultado outra = iniciar(limpo);
    ASSERT_EQ(outra.saida, referencia.saida) << diferencas(referencia.saida, outra.saida).toStdString();

    // MERCANTA_MORTES gives another count when looking into a fault.
    if (qEnvironmentVariableIsSet("MERCANTA_MORTES"))
        mortes = qEnvironmentVariableIntValue("MERCANTA_MORTES");
    constexpr int kPorPasta = 5;
    const int duracao = int(referencia.ms);
    std::vector<int> momentos;
    for (int i = 0; i < mortes; ++i)
        momentos.push_back(
            int((qint64(duracao) * i + QRandomGenerator::global()->bounded(duracao + 1)) / mortes));
    // Each folder gets moments from all over the run, not only early or only late ones.
    std::shuffle(momentos.begin(), momentos.end(), *QRandomGenerator::global());
    const int pastas = (mortes + kPorPasta - 1) / kPorPasta;
    std::atomic<int> proxima{0};
    std::mutex trava;
    std::vector<QString> falhas;
    const auto trabalhar = [&] {
        for (int i = proxima++; i < pastas; i = proxima++) {
            const QString pasta = raiz.file(nome + QStringLiteral("_morte%1").arg(i));
            QDir().mkpath(pasta);
            preparar(pasta);
            QStringList mortas;
            for (int k = i * kPorPasta; k < std::min(mortes, (i + 1) * kPorPasta); ++k) {
                iniciarEMatar(pasta, momentos[size_t(k)]);
                mortas << QString::number(momentos[size_t(k)]);
            }
            const Resultado r = iniciar(pasta);
            QString falha;
            if (r.codigo != 0)
                falha = QStringLiteral("exit %1 after %2 ms: %3").arg(r.codigo).arg(r.ms).arg(r.erros);
            else if (r.saida != referencia.saida)
                falha = QStringLiteral("different database:\n") + diferencas(referencia.saida, r.saida);
            else if (QFile::exists(pasta + QStringLiteral("/db.fdb.novo")))
                falha = QStringLiteral("temporary file left");
            else if (const QString v = validar(pasta + QStringLiteral("/db.fdb")); !v.isEmpty())
                falha = QStringLiteral("gfix: ") + v;
            if (!falha.isEmpty()) {
                std::lock_guard l(trava);
                falhas.push_back(
                    QStringLiteral("%1: killed after %2 ms: %3").arg(pasta, mortas.join(u','), falha));
                // Written at once: a run that ctest stops at its time limit still shows why it failed.
                std::fprintf(stderr, "FAILURE %s\n", falhas.back().toUtf8().constData());
                std::fflush(stderr);
            }
        }
    };
    std::vector<std::thread> trabalhadores;
    for (int t = 0; t < 3; ++t)
        trabalhadores.emplace_back(trabalhar);
    for (std::thread& t : trabalhadores)
        t.join();
    // The count first, then each restart's reason on its own lines.
    if (!falhas.empty())
        ADD_FAILURE() << falhas.size() << " of " << pastas << " restarts after kills failed:\n"
                      << QStringList(falhas.begin(), falhas.end()).join(u'\n').toStdString();
}

} // namespace

// A first start: the database is built under a temporary name and renamed into place when complete.
TEST(PrimeiroInicio, KilledAtAnyMomentTheNextStartCompletesTheSameDatabase) {
    TempDir raiz;
    matarEComparar(
        raiz, QStringLiteral("novo"), [](const QString&) {}, 50);
}

// A database that already holds only the base tables (an older version's): the main tables, then the
// states, the municipalities and the fiscal codes, are each made on a copy put in place when complete, and
// a start killed meanwhile is completed by the next one with a file gfix finds nothing in.
TEST(PrimeiroInicio, KilledWhileCompletingAnExistingDatabaseTheNextStartCompletesIt) {
    TempDir raiz;
    matarEComparar(
        raiz, QStringLiteral("antigo"),
        [](const QString& pasta) {
            const Resultado r = iniciar(pasta, {QStringLiteral("--base")});
            ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();
        },
        30);
}

// How a gfix report is read: only a silent one passes; orphan pages and half-split index pages are faults
// as much as errors, since the program's start-up check reports them all as damage.
TEST(PrimeiroInicio, AnyReportOfTheValidationIsAFault) {
    const QString resumo = QStringLiteral("Summary of validation errors\n");
    const struct {
        QString relatorio;
        bool aceito;
    } casos[] = {
        {QString(), true},
        {QStringLiteral("\n  \n"), true},
        {resumo + QStringLiteral("\n\tNumber of database page warnings\t: 3"), false},
        {resumo + QStringLiteral(
                      "\n\tNumber of index page warnings\t: 2\n\tNumber of database page warnings\t: 25"),
         false},
        {resumo + QStringLiteral("\n\tNumber of database page errors\t: 3"), false},
        {resumo + QStringLiteral("\n\tNumber of index page errors\t: 1"), false},
        {resumo + QStringLiteral("\n\tNumber of record level errors\t: 1"), false},
        {resumo +
             QStringLiteral("\n\tNumber of database page warnings\t: 3\n\tNumber of data page errors\t: 1"),
         false},
        {resumo + QStringLiteral("\n\tNumber of record level warnings\t: 1"), false},
        {resumo + QStringLiteral("\n\tNumber of pointer page warnings\t: 1"), false},
        {resumo + QStringLiteral("\n\tNumber of inventory page warnings\t: 1"), false},
        {QStringLiteral("I/O error during \"open\" operation for file \"db.fdb\""), false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(faltasDaValidacao(c.relatorio).isEmpty(), c.aceito) << c.relatorio.toStdString();
}
