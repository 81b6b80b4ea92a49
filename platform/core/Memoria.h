#pragma once
// The allocator's settings of the program, set once before anything else allocates much.

namespace Memoria {

// What the allocator is given: the free space it keeps at the heap's top before giving it back to the
// system, the extra it asks for each time the heap grows, and the size from which a block gets a mapping of
// its own instead of a place in the heap.
struct TAjustes {
    int LimiteDevolucao;
    int FolgaCrescimento;
    int LimiteMapeamento;
};

// The program's: the heap grows in large steps and is not handed back, so the start-up (and the work after
// it) does not shrink and grow it again and again, nor map and unmap its larger buffers one by one; each
// return of memory to the system is a flush of the page tables, costly on virtual machines.
constexpr TAjustes kAjustesPrograma{256 * 1024 * 1024, 16 * 1024 * 1024, 32 * 1024 * 1024};

// Applies `ajustes` to the C library's allocator; false when it refused one of them.
bool ManterHeap(const TAjustes& ajustes = kAjustesPrograma);

} // namespace Memoria
