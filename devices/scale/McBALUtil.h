#pragma once
// Text and number helpers shared by the scale drivers. Answers are bytes; the drivers see them as
// Latin-1 text (one character per byte). Positions count from 1, as the scale protocols are written.
// Numbers are always read with a local decimal comma: no driver touches a program-wide format.
#include <QString>

namespace mcbal {

inline constexpr char16_t STX = 0x02, ETX = 0x03, EOT = 0x04, ENQ = 0x05, ACK = 0x06, SOH = 0x01, TAB = 0x09,
                          LF = 0x0A, CR = 0x0D;

// Position (from 1) of sub in s at or after inicio; 0 when absent.
int Pos(const QString& sub, const QString& s, int inicio = 1);
int Pos(QChar c, const QString& s, int inicio = 1);
// The last position of c in s; 0 when absent.
int UltimaPos(QChar c, const QString& s);
// contagem characters from inicio (from 1); a start below 1 counts from the first character and
// characters past the end are simply missing.
QString Copiar(const QString& s, int inicio, int contagem);
// Characters de to ate inclusive (from 1).
QString Trecho(const QString& s, int de, int ate);
// The character at i (from 1), or a NUL outside the text.
QChar Car(const QString& s, int i);
// Spaces and control characters off both ends.
QString Aparar(const QString& s);
// Every "." and "," becomes the decimal comma.
QString NormalizarSeparador(QString s);
// First character of the trimmed text, a space when it is empty.
QChar LetraStatus(const QString& texto);
// "I" -1, "N" -2, "S" -10, anything else `outro`.
double CodigoLetra(QChar letra, double outro);

// A decimal number with the comma as separator (blanks around it allowed, an exponent allowed).
bool LerDecimal(const QString& texto, double& valor);
// A whole number (leading blanks and a sign allowed).
bool LerInteiro(const QString& texto, qint64& valor);
// A text with a comma read as a decimal number, any other as a whole number divided by divisor.
bool Converter(const QString& texto, double divisor, double& valor);
// A number read from an answer as the reading it stands for: a negative one is the negative code,
// never a weight, and a negative zero is zero.
double Pesar(double valor);

// The value as the program writes numbers: up to 15 significant digits and a decimal comma.
QString FormatarNumero(double valor);

} // namespace mcbal
