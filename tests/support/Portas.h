#pragma once
// Ports for the servers tests start: none depends on a port staying free between choosing it and binding it.
#include <QtGlobal>

#include <functional>

namespace testsupport {

// A port on 127.0.0.1 where nobody listens, for the object's lifetime: a socket bound to it that never
// listens, so a connection to it is refused and no other process can take the port meanwhile.
class PortaSemServidor {
  public:
    PortaSemServidor();
    ~PortaSemServidor();
    PortaSemServidor(const PortaSemServidor&) = delete;
    PortaSemServidor& operator=(const PortaSemServidor&) = delete;
    int porta() const { return m_porta; }

  private:
    int m_socket = -1;
    int m_porta = 0;
};
// True when process `pid` holds a socket listening on TCP `porta` of 127.0.0.1 (or of every address).
bool processoEscuta(qint64 pid, int porta);
// A server that must be told its port and cannot report one of its own choice (a program's configuration
// file): `iniciar(porta)` starts it on a port the kernel has just handed out and returns its process id (0
// when it did not start). Once that process listens on the port, the port; when it ends or does not listen
// within `esperaMs` (another process took the port in between), `parar()` and another port, up to
// `tentativas` times; 0 after that.
int iniciarEscutando(const std::function<qint64(int porta)>& iniciar, const std::function<void()>& parar,
                     int tentativas = 5, int esperaMs = 20000);

} // namespace testsupport
