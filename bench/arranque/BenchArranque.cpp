// Start-up of the real program as a user starts it (`mercanta --medir`, off screen): a later start on an
// existing database, to the enabled main window, and a first start in an empty folder, which creates the
// database with its whole schema and seeds. Each repetition is one start of a new process.
//
// The time reported runs from the process's start to the line the program writes once its main window is
// enabled, less the pauses the program makes on purpose (the splash fade-in, 256 steps of 7 ms, and on a
// first start the states seed, 29 steps of 100 ms): what is left is the work. The counters give the
// program's own figure (`janela_ms`, from its main on, pauses taken out too), the whole process to its
// end (`processo_ms`, less the pauses) and the CPU time the process used (`cpu_ms`), which the pauses do
// not touch and the other load of the machine touches least.
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

constexpr double kPausaAbertura = 256 * 7; // splash fade-in
constexpr double kPausaUFs = 29 * 100;     // states seed of a new database

QString programa() {
    const QByteArray outro = qgetenv("MERCANTA_EXE");
    return outro.isEmpty() ? QStringLiteral(MERCANTA_EXE_PADRAO) : QString::fromLocal8Bit(outro);
}

double cpuFilhosMs() {
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(r.ru_utime) + ms(r.ru_stime);
}

struct Medida {
    bool ok = false;
    QString erro;
    double paredeMs = 0;   // to the enabled window
    double processoMs = 0; // to the end of the process
    double cpuMs = 0;
    double janelaMs = 0; // the program's own figure
};

// One start of the program in `pasta`, to its enabled main window and out.
Medida iniciar(const QString& pasta) {
    Medida m;
    QProcess p;
    p.setWorkingDirectory(pasta);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    const double cpu0 = cpuFilhosMs();
    QElapsedTimer relogio;
    relogio.start();
    p.start(programa(), {QStringLiteral("--medir")});
    const QByteArray prefixo = "Janela principal habilitada em ";
    QByteArray saida;
    while (!saida.contains('\n') && p.waitForReadyRead(180000))
        saida += p.readAllStandardOutput();
    m.paredeMs = double(relogio.nsecsElapsed()) / 1e6;
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        m.erro = QStringLiteral("the program did not end: ") + programa();
        return m;
    }
    m.processoMs = double(relogio.nsecsElapsed()) / 1e6;
    m.cpuMs = cpuFilhosMs() - cpu0;
    saida += p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !saida.startsWith(prefixo)) {
        m.erro = QString::fromLocal8Bit(saida + p.readAllStandardError()).left(400);
        return m;
    }
    m.janelaMs = saida.mid(prefixo.size()).split(' ').value(0).toDouble();
    m.ok = true;
    return m;
}

struct Somas {
    double cpu = 0, janela = 0, processo = 0;
};

void registrar(benchmark::State& state, const Medida& m, double pausas, Somas& somas) {
    state.SetIterationTime((m.paredeMs - pausas) / 1000.0);
    somas.cpu += m.cpuMs;
    somas.janela += m.janelaMs - pausas;
    somas.processo += m.processoMs - pausas;
}

void contadores(benchmark::State& state, const Somas& somas) {
    const double n = double(state.iterations());
    state.counters["cpu_ms"] = somas.cpu / n;
    state.counters["janela_ms"] = somas.janela / n;
    state.counters["processo_ms"] = somas.processo / n;
}

// A later start: the database and the settings are there (made once, untimed).
void BM_InicioComBanco(benchmark::State& state) {
    QTemporaryDir pasta;
    const Medida primeira = iniciar(pasta.path());
    if (!primeira.ok) {
        state.SkipWithError(qPrintable(primeira.erro));
        return;
    }
    Somas somas;
    for (auto _ : state) {
        const Medida m = iniciar(pasta.path());
        if (!m.ok) {
            state.SkipWithError(qPrintable(m.erro));
            return;
        }
        registrar(state, m, kPausaAbertura, somas);
    }
    contadores(state, somas);
}
BENCHMARK(BM_InicioComBanco)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A first start: an empty folder, where the program creates its settings and its database.
void BM_PrimeiroInicio(benchmark::State& state) {
    Somas somas;
    for (auto _ : state) {
        QTemporaryDir pasta;
        const Medida m = iniciar(pasta.path());
        if (!m.ok || !QFile::exists(pasta.filePath(QStringLiteral("db.fdb")))) {
            state.SkipWithError(qPrintable(m.ok ? QStringLiteral("no database made") : m.erro));
            return;
        }
        registrar(state, m, kPausaAbertura + kPausaUFs, somas);
    }
    contadores(state, somas);
}
BENCHMARK(BM_PrimeiroInicio)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
