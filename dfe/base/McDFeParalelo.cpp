#include "dfe/base/McDFeParalelo.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace dfe {

namespace {

constexpr int kMaximoThreads = 8;

// A pool of our own, so the threads (and the per-thread validation contexts and buffers they keep)
// serve one batch after another and never wait behind someone else's tasks.
QThreadPool& Pool() {
    static QThreadPool pool;
    static std::once_flag configurado;
    std::call_once(configurado, [] { pool.setMaxThreadCount(kMaximoThreads); });
    return pool;
}

struct Lote {
    Lote(int total, std::function<void(int)> t) : n(total), trabalho(std::move(t)), erros(size_t(total)) {}
    const int n;
    const std::function<void(int)> trabalho;
    std::vector<std::exception_ptr> erros;
    std::atomic<int> proximo{0};
    std::atomic<int> primeiraFalha;
    std::mutex trava;
    std::condition_variable fim;
    int resolvidos = 0;

    // Takes indices until none is left. A helper that starts late finds none and never touches the
    // caller's documents.
    void Trabalhar() {
        for (int i = proximo.fetch_add(1); i < n; i = proximo.fetch_add(1)) {
            if (i < primeiraFalha.load()) {
                try {
                    trabalho(i);
                } catch (...) {
                    erros[size_t(i)] = std::current_exception();
                    int atual = primeiraFalha.load();
                    while (i < atual && !primeiraFalha.compare_exchange_weak(atual, i)) {
                    }
                }
            }
            std::lock_guard t(trava);
            if (++resolvidos == n)
                fim.notify_all();
        }
    }
};

} // namespace

int ThreadsDoLote(int documentos, int limite) {
    const int pedidas = limite > 0 ? limite : QThread::idealThreadCount();
    return std::max(std::min({pedidas, kMaximoThreads, documentos}), 1);
}

std::vector<std::exception_ptr> ExecutarEmParalelo(int n, int threads,
                                                   const std::function<void(int)>& trabalho) {
    auto lote = std::make_shared<Lote>(n, trabalho);
    lote->primeiraFalha = n;
    if (n <= 0)
        return {};
    for (int t = 1; t < std::min(threads, n); ++t)
        Pool().start([lote] { lote->Trabalhar(); });
    lote->Trabalhar();
    std::unique_lock t(lote->trava);
    lote->fim.wait(t, [&] { return lote->resolvidos == n; });
    return std::move(lote->erros);
}

} // namespace dfe
