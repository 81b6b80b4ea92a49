/*
 * Runs a child process and returns its id, output and exit status in one result. Executar either
 * detaches the child and returns at once, or feeds its input, waits and collects both output
 * streams; ExecutarLinhaShell goes through the same path with /bin/sh as the program. A failed
 * start raises an exception, while a time limit or a crash is reported through Terminado.
 */
#include "app/base/KdProcesso.h"

#include "platform/core/Excecao.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

namespace {

QProcessEnvironment ambienteDoFilho(const QMap<QString, QString>& extra) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        env.insert(it.key(), it.value());
    return env;
}

[[noreturn]] void falhaAoIniciar(const QString& programa, const QString& motivo) {
    throw Exception(QStringLiteral("Não foi possível executar \"%1\": %2").arg(programa, motivo));
}

} // namespace

TResultadoProcesso TKdProcesso::Executar(const QString& programa, const QStringList& argumentos,
                                         const TOpcoesProcesso& opcoes) {
    TResultadoProcesso r;
    QProcess p;
    p.setProgram(programa);
    p.setArguments(argumentos);
    p.setProcessEnvironment(ambienteDoFilho(opcoes.Ambiente));
    if (!opcoes.PastaTrabalho.isEmpty())
        p.setWorkingDirectory(opcoes.PastaTrabalho);

    if (!opcoes.Esperar) {
        // Detached: it outlives this call and is not waited for, so it reads as not finished.
        p.setStandardInputFile(QProcess::nullDevice());
        if (!p.startDetached(&r.Pid))
            falhaAoIniciar(programa, p.errorString());
        r.Iniciado = true;
        if (opcoes.AoIniciar)
            opcoes.AoIniciar(r.Pid);
        return r;
    }

    p.start();
    if (!p.waitForStarted(-1))
        falhaAoIniciar(programa, p.errorString());
    r.Iniciado = true;
    r.Pid = p.processId();
    if (!opcoes.Entrada.isEmpty())
        p.write(opcoes.Entrada);
    // Sends end of input even when Entrada is empty, so a tool that reads until the end does not
    // wait forever.
    p.closeWriteChannel();
    if (opcoes.AoIniciar)
        opcoes.AoIniciar(r.Pid);

    if (QCoreApplication::instance()) {
        // Keep painting and timers alive while the tool runs; user input waits.
        QEventLoop laco;
        QObject::connect(&p, &QProcess::finished, &laco, &QEventLoop::quit);
        QTimer limite;
        if (opcoes.LimiteMs >= 0) {
            limite.setSingleShot(true);
            QObject::connect(&limite, &QTimer::timeout, &laco, &QEventLoop::quit);
            limite.start(opcoes.LimiteMs);
        }
        // The child may already have ended, and its finished signal would then never come to quit
        // the loop.
        if (p.state() != QProcess::NotRunning)
            laco.exec(QEventLoop::ExcludeUserInputEvents);
    } else {
        p.waitForFinished(opcoes.LimiteMs);
    }
    // Still running here means the wait ended first. The output produced so far is kept, while
    // Terminado stays false and Codigo stays -1.
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
        r.Saida = p.readAllStandardOutput();
        r.Erros = p.readAllStandardError();
        return r;
    }
    r.Saida = p.readAllStandardOutput();
    r.Erros = p.readAllStandardError();
    // A child ended by a signal has no meaningful exit code, so it also gives false and -1.
    r.Terminado = p.exitStatus() == QProcess::NormalExit;
    r.Codigo = r.Terminado ? p.exitCode() : -1;
    return r;
}

TResultadoProcesso TKdProcesso::ExecutarLinhaShell(const QString& linha, const TOpcoesProcesso& opcoes) {
    // The whole line is a single argument after -c, so the shell itself handles its pipes, quotes
    // and variables.
    return Executar(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), linha}, opcoes);
}
