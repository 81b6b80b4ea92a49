#pragma once
// The administrator access code: an installation setting ("CodigoADM" of "Instalacao.ini") that holds
// a salted bcrypt hash of the code, never the code itself. No code is built into the program: without the
// setting, administrator mode cannot be opened.
#include <QString>

namespace CodigoADM {

constexpr const char* kChave = "CodigoADM";
// True when the code matches the stored hash (compared by the hash function, in constant time).
bool Verificar(const QString& codigo);
bool Verificar(const QString& codigo, const QString& hash);
// A new salted hash of a code, for the installer ("mercanta --hash-codigo-adm"); empty on failure.
QString GerarHash(const QString& codigo);

} // namespace CodigoADM
