#pragma once
// Installation settings: values an installer sets per machine that must not live in the source
// (default passwords, hosts, access codes). Read from "Instalacao.ini" in the program folder, or from
// the file named by MERCANTA_INSTALACAO; a missing key gives the caller's default.
#include <QString>

namespace Instalacao {
// Keys are compared without regard to case; sections in the file are ignored.
QString valor(const QString& chave, const QString& padrao = {});
// Stores a value (the installer's settings the program itself sets, such as the administrator code's
// hash): the key keeps its section when the file has it; a new key goes to the section "MERCANTA".
// False, with the cause in erro, when the file cannot be written.
bool gravar(const QString& chave, const QString& valor, QString* erro = nullptr);
// Path of the settings file in use.
QString arquivo();
// Forgets the cached file (tests that write their own).
void recarregar();
} // namespace Instalacao
