#pragma once
// The maintenance commands of the main window's Sistema and Ajuda menus: index statistics, restore of a
// backup, the health check with gfix, the SQL console (isql or the internal window), remote support and
// the updater. Every tool runs from an argument list; the database password reaches the Firebird tools
// only in their environment.
#include <QString>
#include <QStringList>

class QWidget;

namespace ComandosManutencao {

// Recomputes the selectivity of every index named IDX_..., showing its progress in the main window's
// "LabelStatus" and "ProgressBarStatus" when they exist.
void RecalcularIndices(QWidget* principal);
// Asks for a backup file and a new database file and restores the one into the other.
void RestaurarBackup(QWidget* principal);
// Disconnects, runs gfix's full validation appending its output to "log_gfix.txt", opens the log.
void VerificarBanco(QWidget* principal);
// The SQL console: isql in connection modes 0 to 2, the internal window otherwise.
void SQL(QWidget* principal);
void SuporteRemoto(QWidget* principal);
void Atualizacoes(QWidget* principal);

// The log of the health check, in the current folder.
inline QString ArquivoLogGfix() {
    return QStringLiteral("log_gfix.txt");
}
// Firebird's isql: the installation setting "PROGRAMA ISQL" (default "isql-fb" on the PATH); empty when
// it cannot be found.
QString ProgramaIsql();
// The arguments isql gets for the connection settings (the password never among them).
QStringList ArgumentosIsql();
// The terminal isql runs in so the user can type: the installation setting "TERMINAL" (default
// "x-terminal-emulator"); empty (setting empty or not found): isql runs without one.
QString ProgramaTerminal();
// The remote-support program in the data folder.
QString ProgramaSuporteRemoto();
// The updater: the installation setting "PROGRAMA ATUALIZADOR" (default "./Kdinstal").
QString ProgramaAtualizador();

} // namespace ComandosManutencao
