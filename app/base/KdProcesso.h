#pragma once
// Runs an external program from an argument list (never through a shell), with an environment of its own,
// waiting or not, its output captured.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

struct TOpcoesProcesso {
    // Meaningless for programs without a console on Linux; kept for the callers that pass it.
    bool Visivel = false;
    bool Esperar = true;
    // Added to (or replacing) the inherited variables, for the child only: the Firebird tools get
    // ISC_PASSWORD here, never on their command line.
    QMap<QString, QString> Ambiente;
    QString PastaTrabalho;
    // Time limit while waiting (ms); the child is killed when it passes. -1: none.
    int LimiteMs = -1;
    // Bytes written to the child's standard input, which is then closed.
    QByteArray Entrada;
    // Called with the child's process id once it has started.
    std::function<void(qint64)> AoIniciar;
};

struct TResultadoProcesso {
    bool Iniciado = false;
    bool Terminado = false; // false when not waited for, or killed at the time limit
    int Codigo = -1;        // exit status when Terminado
    qint64 Pid = 0;
    QByteArray Saida;
    QByteArray Erros;
    bool Sucesso() const { return Iniciado && Terminado && Codigo == 0; }
};

class TKdProcesso {
  public:
    // Raises Exception when the program cannot be started.
    static TResultadoProcesso Executar(const QString& programa, const QStringList& argumentos,
                                       const TOpcoesProcesso& opcoes = {});
    // A shell line: only for the user's own command lists, whose job is to run shell lines.
    static TResultadoProcesso ExecutarLinhaShell(const QString& linha, const TOpcoesProcesso& opcoes = {});
};
