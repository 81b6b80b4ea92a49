#pragma once
// Spreads the independent documents of a batch over a few threads: signing and schema validation are
// each a few milliseconds of CPU per document, and nothing of one document is shared with another.
#include <exception>
#include <functional>
#include <vector>

namespace dfe {

// How many threads a batch of `documentos` takes: `limite` when positive (1 = all on the caller's
// thread), else one per core; at most 8 and at most one per document.
int ThreadsDoLote(int documentos, int limite = 0);

// Runs trabalho(i) for every i in [0, n) on up to `threads` threads, the caller's among them, the
// indices taken in order. Once an index has failed, no higher index starts (those already running
// finish), as a run in order would not have reached them. Answers, per index, what it raised (null
// when it ran to the end or never started); every started call has ended when it returns.
std::vector<std::exception_ptr> ExecutarEmParalelo(int n, int threads,
                                                   const std::function<void(int)>& trabalho);

} // namespace dfe
