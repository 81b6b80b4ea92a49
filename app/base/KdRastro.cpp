#include "app/base/KdRastro.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <execinfo.h>

namespace {
constexpr int kMaxQuadros = 48;
// Exceptions alive at the same time (thrown and not yet destroyed); past that a throw is not traced.
constexpr int kMaxVivas = 64;

using CxaThrow = void (*)(void*, void*, void (*)(void*));
using Destrutor = void (*)(void*);

// The trace of one exception object, kept from its throw until the object is destroyed, so a handler
// that throws and swallows something else before re-throwing still logs where its own failure began.
struct Registro {
    const void* objeto = nullptr; // null: a free slot
    Destrutor destrutor = nullptr;
    int total = 0;
    void* quadros[kMaxQuadros];
};

Registro g_vivas[kMaxVivas];
// A spin lock: the throw path neither allocates nor raises.
std::atomic_flag g_trava = ATOMIC_FLAG_INIT;

class Trava {
  public:
    Trava() {
        while (g_trava.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~Trava() { g_trava.clear(std::memory_order_release); }
    Trava(const Trava&) = delete;
    Trava& operator=(const Trava&) = delete;
};

// Runs instead of the object's own destructor: the trace goes with the object.
void esquecer(void* objeto) {
    Destrutor destrutor = nullptr;
    {
        Trava t;
        for (Registro& l : g_vivas)
            if (l.objeto == objeto) {
                destrutor = l.destrutor;
                l.objeto = nullptr;
                break;
            }
    }
    if (destrutor)
        destrutor(objeto);
}

// Keeps the trace; false when every slot is taken (the object then keeps its own destructor).
bool registrar(void* objeto, Destrutor destrutor, void* const* quadros, int total) {
    Trava t;
    for (Registro& l : g_vivas)
        if (!l.objeto) {
            l.objeto = objeto;
            l.destrutor = destrutor;
            l.total = total;
            std::copy(quadros, quadros + total, l.quadros);
            return true;
        }
    return false;
}

} // namespace

// Every throw passes here first: the frames are recorded while the thrower is still on the stack, then the
// runtime's own routine goes on as usual.
// The type information travels as void*, as the compiler declares the routine itself.
extern "C" [[noreturn]] void __cxa_throw(void* objeto, void* tipo, void (*destrutor)(void*)) {
    static const CxaThrow original = reinterpret_cast<CxaThrow>(dlsym(RTLD_NEXT, "__cxa_throw"));
    void* quadros[kMaxQuadros];
    const int total = backtrace(quadros, kMaxQuadros);
    if (!original)
        std::abort();
    // Frame 0 is this hook.
    const bool guardado = total > 1 && registrar(objeto, destrutor, quadros + 1, total - 1);
    original(objeto, tipo, guardado ? &esquecer : destrutor);
    __builtin_unreachable();
}

namespace rastro {

std::vector<void*> Lancamento(const std::exception& e) {
    // The thrown object itself, whichever base the handler caught it by.
    const void* objeto = dynamic_cast<const void*>(&e);
    Trava t;
    for (const Registro& l : g_vivas)
        if (l.objeto == objeto)
            return std::vector<void*>(l.quadros, l.quadros + l.total);
    return {};
}

QString PrimeiraLocalizacao(const std::vector<void*>& quadros) {
    static const QString addr2line = QStandardPaths::findExecutable(QStringLiteral("addr2line"));
    if (addr2line.isEmpty())
        return {};
    for (size_t i = 0; i < quadros.size(); ++i) {
        Dl_info info{};
        if (!dladdr(quadros[i], &info) || !info.dli_fname)
            continue;
        // Return addresses point after the call; one byte back lands inside it.
        const auto deslocamento =
            reinterpret_cast<quintptr>(quadros[i]) - reinterpret_cast<quintptr>(info.dli_fbase) - 1;
        QString modulo = QString::fromLocal8Bit(info.dli_fname);
        // The main program is named as it was started, relative to a folder that may have changed since.
        if (QFileInfo(modulo).isRelative())
            modulo = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
        if (modulo.startsWith(u"/usr/") || modulo.startsWith(u"/lib"))
            continue; // the system's libraries
        QProcess p;
        p.start(addr2line, {QStringLiteral("-C"), QStringLiteral("-f"), QStringLiteral("-e"), modulo,
                            QStringLiteral("0x") + QString::number(deslocamento, 16)});
        if (!p.waitForFinished(5000)) {
            p.kill();
            return {};
        }
        const QStringList linhas = QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n');
        if (linhas.size() < 2)
            continue;
        const QString funcao = linhas[0].trimmed();
        QString local = linhas[1].trimmed();
        local = local.section(u' ', 0, 0); // drops "(discriminator n)"
        const qsizetype dois = local.lastIndexOf(u':');
        if (dois < 0)
            continue;
        const QString arquivo = local.left(dois);
        const QString linha = local.mid(dois + 1);
        if (arquivo.startsWith(u"??") || arquivo.startsWith(u"/usr/") || linha == u"0" || linha == u"?")
            continue;
        return (funcao + u' ' + linha + u' ' + QFileInfo(arquivo).fileName()).left(200);
    }
    return {};
}

} // namespace rastro
