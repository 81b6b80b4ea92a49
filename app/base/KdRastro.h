#pragma once
// The back trace of an exception, taken at its throw, and its first frame that names one of the
// program's source files.
#include <QString>

#include <exception>
#include <vector>

namespace rastro {

// Return addresses of the frames where this exception object was thrown, innermost first; empty when
// unknown (not thrown by a throw expression, or too many alive at once). Another exception thrown and
// handled meanwhile does not change them.
std::vector<void*> Lancamento(const std::exception& e);
// "routine line file" of the innermost frame with source-line information outside the system's files,
// at most 200 characters; empty when none is known (no debug information, or addr2line missing).
QString PrimeiraLocalizacao(const std::vector<void*>& quadros);

} // namespace rastro
