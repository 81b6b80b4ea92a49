#pragma once
// One running program per user: a lock file held with flock(2) that records the holder's process id.
// The kernel drops the lock when the holder ends, so a crash never leaves a stale lock behind.
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

class TKdInstancia {
  public:
    explicit TKdInstancia(QString arquivoTrava = ArquivoPadrao());
    ~TKdInstancia();
    TKdInstancia(const TKdInstancia&) = delete;
    TKdInstancia& operator=(const TKdInstancia&) = delete;

    // "Mercanta.lock" in the user's runtime folder (the temporary folder when there is none).
    static QString ArquivoPadrao();

    // Takes the lock without waiting and records this process's id; false when another process holds it.
    bool Adquirir();
    // Keeps trying for up to `milissegundos`.
    bool Aguardar(int milissegundos);
    bool Possui() const { return m_fd >= 0; }
    void Liberar();
    // Process id recorded in the lock file (0 when none).
    qint64 PidRegistrado() const;
    const QString& Arquivo() const { return m_arquivo; }

  private:
    QString m_arquivo;
    int m_fd = -1;
};

// Restart in the safe form: the process recorded by the lock is stopped (only when it runs this same
// program), the program's own path is started again, and this process ends. No script is written and
// nothing is stopped by name.
class TKdReinicio {
  public:
    // Set in the fresh instance's environment: it waits for the lock instead of asking.
    static constexpr const char* VariavelAguardar = "MERCANTA_AGUARDAR_INSTANCIA";

    explicit TKdReinicio(TKdInstancia* instancia);

    QString Programa;
    QStringList Argumentos;
    // Stops a process; the default sends SIGTERM, waits up to 5 s, then SIGKILL.
    std::function<void(qint64)> Parar;
    // Starts the fresh instance; the default starts it detached with the extra variables.
    std::function<void(const QString&, const QStringList&, const QMap<QString, QString>&)> Iniciar;
    // Ends this process; the default asks the event loop to quit.
    std::function<void()> EncerrarEste;

    void Executar();

    // True when the process runs an executable of this file name (checked through /proc).
    static bool MesmoPrograma(qint64 pid, const QString& programa);

  private:
    TKdInstancia* m_instancia;
};

enum class TInicioInstancia { Continuar, Encerrar };

// The start-up guard: with the lock taken, go on; otherwise ask whether to close the other instance.
// No ends this process; Yes restarts (which also ends this process).
TInicioInstancia VerificarInstanciaUnica(TKdInstancia& instancia, TKdReinicio& reinicio);
