/*
 * Keeps a per-thread count of live guards; Ativo is true while any remains.
 */
#include "dfe/base/McDFeRespostasSemAviso.h"

namespace {
thread_local int t_guardas = 0;
} // namespace

TRespostasSemAviso::TRespostasSemAviso() {
    ++t_guardas;
}

TRespostasSemAviso::~TRespostasSemAviso() {
    --t_guardas;
}

bool TRespostasSemAviso::Ativo() {
    return t_guardas > 0;
}
