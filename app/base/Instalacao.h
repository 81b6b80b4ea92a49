#pragma once
// Installation settings: values an installer sets per machine that must not live in the source
// (default passwords, hosts, access codes). Read from "Instalacao.ini" in the working folder, or from
// the file named by MERCANTA_INSTALACAO; a missing key gives the caller's default.
#include <QString>
#include <QStringList>

namespace Instalacao {
// Keys are compared without regard to case; sections in the file are ignored.
QString valor(const QString& chave, const QString& padrao = {});
// Stores a value (the installer's settings the program itself sets, such as the administrator code's
// hash): the key keeps its section when the file has it; a new key goes to the section "MERCANTA".
// False, with the cause in erro, when the file cannot be written.
bool gravar(const QString& chave, const QString& valor, QString* erro = nullptr);
// The keys whose values the installer stores enciphered (mail, the maker's service, the technician's CSRT):
// what "mercanta --cifrar-senha KEY" enciphers.
const QStringList& ChavesCifradas();
// One of those values, deciphered under this installation's key; empty when missing. Raises EKdCrypt naming
// the key and the command that enciphers it when the text was not made under this key (written in clear,
// or under another terminal's key).
QString segredo(const QString& chave);
// The maker's contact data (the about box, the main window's picture): "FONE KENDARO", "SiteKendaro" and
// "SLOGAN KENDARO". The site defaults to the maker's, the tagline to the program's name; no telephone is
// built in.
QString FoneFabricante();
QString SiteFabricante();
QString SloganFabricante();
// Path of the settings file in use.
QString arquivo();
// Forgets the cached file (tests that write their own).
void recarregar();
} // namespace Instalacao
