#include "platform/core/Memoria.h"

#include <malloc.h>

namespace Memoria {

bool ManterHeap(const TAjustes& ajustes) {
    // Setting the mapping limit also stops glibc from moving it (and the trim limit) as blocks come and go.
    bool ok = mallopt(M_TRIM_THRESHOLD, ajustes.LimiteDevolucao) == 1;
    ok = mallopt(M_TOP_PAD, ajustes.FolgaCrescimento) == 1 && ok;
    ok = mallopt(M_MMAP_THRESHOLD, ajustes.LimiteMapeamento) == 1 && ok;
    return ok;
}

} // namespace Memoria
