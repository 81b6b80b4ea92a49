#include "platform/core/Dialogos.h"

#include <cstdio>

namespace {
class DialogosConsole : public Dialogos {
public:
    void MostrarAviso(const QString& m) override { std::fprintf(stderr, "Aviso! %s\n", qPrintable(m)); }
    bool Confirmar(const QString& p) override {
        std::fprintf(stderr, "Confirmação! %s (não)\n", qPrintable(p));
        return false;
    }
};
DialogosConsole g_console;
Dialogos* g_atual = &g_console;
}  // namespace

Dialogos& Dialogos::atual() { return *g_atual; }
void Dialogos::definir(Dialogos* d) { g_atual = d ? d : &g_console; }
