#pragma once
// The back trace of the last exception thrown on this thread, taken at the throw, and its first frame
// that names one of the program's source files.
#include <QString>
#include <vector>

namespace rastro {

// Return addresses of the frames of the last throw on this thread, innermost first.
std::vector<void*> UltimoLancamento();
// "routine line file" of the innermost frame with source-line information outside the system's files,
// at most 200 characters; empty when none is known (no debug information, or addr2line missing).
QString PrimeiraLocalizacao(const std::vector<void*>& quadros);

} // namespace rastro
