#pragma once
// Ends the program when the system asks: SIGTERM (shut-down, timeout, another instance taking over),
// SIGINT and SIGHUP. The handlers only write the signal's number to a pipe; the event loop reads it and
// emits Encerrar, so everything else runs on the GUI thread.
//
// The Firebird client installs its own SIGINT and SIGTERM handlers on its first attachment and then shuts
// every connection down while the program goes on; Instalar must therefore run again once the program has
// connected. Before that the client chains to the handler it found, so an early signal is not lost.
#include <QObject>

class QSocketNotifier;

class TSinaisEncerramento : public QObject {
    Q_OBJECT
  public:
    // Catches the signals from the very start of main, before any application object exists; a signal
    // caught then is delivered once the object below is built and the event loop runs.
    static void Preparar();

    // One at a time (the handlers write to one pipe); needs the application object.
    explicit TSinaisEncerramento(QObject* pai = nullptr);
    ~TSinaisEncerramento() override;

    // Puts the handlers in place (again), over whatever another library installed since.
    static void Instalar();
    // Gives the signals their default actions back (the modes without an event loop); true when one
    // had already arrived.
    static bool Restaurar();
    // A signal has arrived (also when the event loop has not run since), and the last one that did.
    bool Recebido() const;
    int Sinal() const;

  signals:
    // Once for each signal read from the pipe.
    void Encerrar(int sinal);

  private:
    void ler();

    QSocketNotifier* m_notificador = nullptr;
};
