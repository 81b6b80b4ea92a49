#include "shell/SinaisEncerramento.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSinais[] = {SIGTERM, SIGINT, SIGHUP};

int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_sinal = 0;

// Only what is safe inside a signal handler: remember it and wake the event loop.
extern "C" void tratarSinal(int sinal) {
    const int erro = errno;
    g_sinal = sinal;
    const unsigned char byte = static_cast<unsigned char>(sinal);
    if (g_pipe[1] >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    }
    errno = erro;
}

} // namespace

void TSinaisEncerramento::Preparar() {
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_pipe[0] = g_pipe[1] = -1;
    Instalar();
}

TSinaisEncerramento::TSinaisEncerramento(QObject* pai) : QObject(pai) {
    Preparar();
    if (g_pipe[0] >= 0) {
        m_notificador = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
        connect(m_notificador, &QSocketNotifier::activated, this, &TSinaisEncerramento::ler);
    }
}

namespace {
void padroes() {
    struct sigaction padrao {};
    padrao.sa_handler = SIG_DFL;
    sigemptyset(&padrao.sa_mask);
    for (int s : kSinais)
        ::sigaction(s, &padrao, nullptr);
}
} // namespace

bool TSinaisEncerramento::Restaurar() {
    padroes();
    return g_sinal != 0;
}

TSinaisEncerramento::~TSinaisEncerramento() {
    padroes();
    delete m_notificador;
    for (int& fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    g_sinal = 0;
}

void TSinaisEncerramento::Instalar() {
    struct sigaction acao {};
    acao.sa_handler = tratarSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    for (int s : kSinais)
        ::sigaction(s, &acao, nullptr);
}

bool TSinaisEncerramento::Recebido() const {
    return g_sinal != 0;
}
int TSinaisEncerramento::Sinal() const {
    return g_sinal;
}

void TSinaisEncerramento::ler() {
    unsigned char bytes[16];
    ssize_t n = 0;
    while ((n = ::read(g_pipe[0], bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            emit Encerrar(bytes[i]);
}
