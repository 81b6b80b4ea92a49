#include "app/base/KdRastro.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <cstdlib>
#include <dlfcn.h>
#include <execinfo.h>

namespace {
constexpr int kMaxQuadros = 48;
thread_local void* t_quadros[kMaxQuadros];
thread_local int t_total = 0;

using CxaThrow = void (*)(void*, void*, void (*)(void*));
} // namespace

// Every throw passes here first: the frames are recorded while the thrower is still on the stack, then the
// runtime's own routine goes on as usual.
// The type information travels as void*, as the compiler declares the routine itself.
extern "C" [[noreturn]] void __cxa_throw(void* objeto, void* tipo, void (*destrutor)(void*)) {
    static const CxaThrow original = reinterpret_cast<CxaThrow>(dlsym(RTLD_NEXT, "__cxa_throw"));
    t_total = backtrace(t_quadros, kMaxQuadros);
    if (!original)
        std::abort();
    original(objeto, tipo, destrutor);
    __builtin_unreachable();
}

namespace rastro {

std::vector<void*> UltimoLancamento() {
    // Frame 0 is the hook above.
    if (t_total <= 1)
        return {};
    return std::vector<void*>(t_quadros + 1, t_quadros + t_total);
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
