#pragma once
// GTIN (EAN/UPC) barcodes of 8, 12, 13 and 14 digits: modulo-10 check digit, weights 3 and 1 from the right.
#include <QString>
#include <QStringView>

namespace util {

// Check digit for the body (the code without its last digit); -1 when the body holds a non-digit or is empty.
int DigitoGTIN(QStringView corpo);
// True for 8, 12, 13 or 14 digits whose last digit is the check digit. Surrounding blanks are not accepted:
// callers trim what users typed.
bool ValidarGTIN(QStringView codigo);

} // namespace util
