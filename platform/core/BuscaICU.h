#pragma once
// The program's answer to the embedded engine's search for ICU (see BuscaICU.cpp): linked into the
// program itself, and into every test and benchmark process, whose dlopen the engine's calls reach first.

namespace buscaicu {

// True for an ICU library name (libicuuc.so.N, libicui18n.so.N, with or without a folder) whose version
// does not begin with the major version of the ICU loaded in the process: such a name is not looked for.
// False for any other name, and for every name when the process holds no ICU.
bool Recusar(const char* nome);

// Does nothing: a main calls it so that the linker takes this answer from its static library (nothing
// else names it; the engine reaches it by the name dlopen).
void Instalar();

} // namespace buscaicu
