#pragma once
// The code-page edge: the database holds Windows-1252, the program works in UTF-8.
#include <QByteArray>
#include <QString>

// A character Windows-1252 cannot hold becomes its unaccented base letter when it has one, else '?',
// so a save never fails on an odd character.
QByteArray Utf8ParaWin1252(const QString& texto);
QString Win1252ParaUtf8(const QByteArray& bytes);
QString Win1252ParaUtf8(const char* dados, qsizetype tamanho);

// Case changes of the letters a-z only: keys, codes and port names are compared byte by byte, so an
// accented letter or the locale must never change them.
QChar MaiusculaAscii(QChar c);
QString MaiusculasAscii(QString texto);
QString MinusculasAscii(QString texto);
