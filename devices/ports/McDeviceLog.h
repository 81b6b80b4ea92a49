#pragma once
// Trace lines shared by the device layer, the scale drivers and the receipt printer.
#include <QByteArray>
#include <QString>

// Control bytes by name ("[STX]", "[ESC]"), printable ASCII as itself, any other byte as "[decimal]".
QByteArray McTraduzirBytes(const QByteArray& dados);

// Appends "-- dd/mm hh:nn:ss:zzz" + separador + texto + CR LF to the file; the file is created when
// missing (not its folder) and any failure loses the line silently.
void McGravarLinhaLog(const QString& arquivo, const QByteArray& texto, const char* separador);
