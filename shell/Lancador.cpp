// The command that starts the program. It is linked alone and statically, so its first instruction runs
// at once, before any library is loaded: it holds the ending signals back and gives them their default
// action (a launcher that started us in the background may have left SIGINT ignored, which would drop it),
// then replaces itself with the program beside it. A mask and pending signals survive the exec; the
// program puts its handlers in place and lets them through, so a signal sent in the first instants is
// honoured like any other instead of killing the program half-started or being lost.
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int, char** argv) {
    const int sinais[] = {SIGTERM, SIGINT, SIGHUP};
    sigset_t fim;
    sigemptyset(&fim);
    for (int s : sinais)
        sigaddset(&fim, s);
    sigprocmask(SIG_BLOCK, &fim, nullptr);
    for (int s : sinais)
        signal(s, SIG_DFL);

    char caminho[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", caminho, sizeof caminho - 1);
    if (n <= 0) {
        std::perror("mercanta");
        return 127;
    }
    caminho[n] = '\0';
    char* barra = std::strrchr(caminho, '/');
    const char kPrograma[] = "mercanta-programa";
    if (!barra || size_t(barra + 1 - caminho) + sizeof kPrograma > sizeof caminho) {
        std::fputs("mercanta: pasta do programa inválida\n", stderr);
        return 127;
    }
    std::memcpy(barra + 1, kPrograma, sizeof kPrograma);
    execv(caminho, argv);
    std::fprintf(stderr, "mercanta: não foi possível iniciar %s: %s\n", caminho, std::strerror(errno));
    return 127;
}
