// The embedded Firebird 3 engine looks for ICU by asking the dynamic loader for every name and version it
// knows (libicuuc.so.4, .4_19, .419 ... down to the one installed), twice per name and again each time the
// engine is loaded: close to a thousand failed lookups per start, each of them a search of the library
// folders and a map and unmap of the loader's cache, the unmap a flush of the page tables of every thread.
// The engine has no setting for this lookup (its ICU version list only serves the collations).
//
// The program already holds an ICU, the one Qt is linked with. This program's dlopen, which the engine's
// calls reach first, turns the engine's ICU names of any other version into a path that cannot exist, which
// the loader refuses at once with its usual message, so the engine goes through its list without a search and
// settles on the loaded ICU, which the loader gives back without a search either. Without an ICU in the
// process, or for any other name, the call goes to the C library unchanged, as a jump, so the loader still
// sees the original caller (its library's search path).
#include "platform/core/BuscaICU.h"

#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cstring>
#include <string_view>

namespace {

using FnDlopen = void* (*)(const char*, int);

std::atomic<FnDlopen> g_dlopen{nullptr};

FnDlopen dlopenDoSistema() {
    FnDlopen f = g_dlopen.load(std::memory_order_acquire);
    if (!f) {
        f = reinterpret_cast<FnDlopen>(dlsym(RTLD_NEXT, "dlopen"));
        g_dlopen.store(f, std::memory_order_release);
    }
    return f;
}

const char* const kPrefixos[] = {"libicuuc.so.", "libicui18n.so."};

const char* nomeBase(const char* caminho) {
    const char* barra = std::strrchr(caminho, '/');
    return barra ? barra + 1 : caminho;
}

// The version part of an ICU library name ("72" of "libicuuc.so.72"), or null for another name.
const char* versaoICU(const char* caminho) {
    const char* nome = nomeBase(caminho);
    for (const char* p : kPrefixos) {
        const size_t n = std::strlen(p);
        if (std::strncmp(nome, p, n) == 0)
            return nome + n;
    }
    return nullptr;
}

// The leading number of a version part: 72 of "72", "72.1" and "72_1", 7 of "7_2".
std::string_view numeroInicial(const char* versao) {
    return {versao, std::strspn(versao, "0123456789")};
}

// The major version of the ICU in the process ("72"), read once from the loaded libraries.
struct TICUCarregada {
    char versao[16] = {};
    TICUCarregada() {
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* dados) {
                const char* v = info->dlpi_name ? versaoICU(info->dlpi_name) : nullptr;
                const std::string_view numero = v ? numeroInicial(v) : std::string_view();
                auto* self = static_cast<TICUCarregada*>(dados);
                if (numero.empty() || numero.size() >= sizeof self->versao)
                    return 0;
                numero.copy(self->versao, numero.size());
                return 1;
            },
            this);
    }
};

} // namespace

namespace buscaicu {

bool Recusar(const char* nome) {
    if (!nome)
        return false;
    const char* v = versaoICU(nome);
    if (!v)
        return false;
    // The loaded major under any of the engine's spellings ("72", "72.1", "72_1") goes to the loader.
    static const TICUCarregada carregada;
    return carregada.versao[0] && numeroInicial(v) != carregada.versao;
}

void Instalar() {}

} // namespace buscaicu

extern "C" void* dlopen(const char* nome, int modo) {
    if (buscaicu::Recusar(nome)) {
        // A path that cannot exist: the loader fails at once and leaves its usual message for dlerror().
        char impossivel[256] = "/dev/null/";
        std::strncat(impossivel, nomeBase(nome), sizeof impossivel - std::strlen(impossivel) - 1);
        return dlopenDoSistema()(impossivel, modo);
    }
    return dlopenDoSistema()(nome, modo);
}
