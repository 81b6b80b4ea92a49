#pragma once
// The administrator access code: an installation setting ("CodigoADM" of "Instalacao.ini") that holds
// a salted bcrypt hash of the code, never the code itself. No code is built into the program: while the
// setting is missing, the first administrator login asks the user to choose the code.
#include <QString>

class QWidget;

namespace CodigoADM {

constexpr const char* kChave = "CodigoADM";
// True when the code matches the stored hash (compared by the hash function, in constant time).
bool Verificar(const QString& codigo);
bool Verificar(const QString& codigo, const QString& hash);
// True when a hash is stored.
bool Definido();
// The administrator login: asks for the code (a wrong one opens nothing and says nothing); when no code is
// set yet, asks for a new one typed twice and stores its hash. True when administrator mode may open.
bool Entrar(QWidget* dono);
// A new salted hash of a code, for the installer ("mercanta --hash-codigo-adm"); empty on failure.
QString GerarHash(const QString& codigo);

} // namespace CodigoADM
