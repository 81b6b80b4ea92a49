#pragma once
// Barcode and QR-code symbols through libzint, as vector shapes in unit coordinates (0..1 on both
// axes, quiet zones included), so they are drawn sharp at any size and resolution.
#include <QByteArray>
#include <QPainterPath>
#include <QString>

namespace relatorio {

enum class TipoBarras { Code128, Code39, EAN13, QRCode };

struct SimboloBarras {
    bool valido = false;
    QString erro;
    QPainterPath forma;        // dark modules, in unit coordinates
    double larguraModulos = 0; // symbol width in modules (X-dimensions), quiet zones included
    double alturaModulos = 0;
};

// Encodes the data. Code 128 picks its subsets by itself (all-digit data of even length, such as the
// 44-digit access keys, goes entirely in subset C). Code 39 takes upper-case text without check digit, its
// wide elements three narrow ones wide; EAN-13 takes 12 digits or 13 with a right check digit. QR codes take
// the bytes as given (UTF-8) at error-correction level nivelQR (1 L, 2 M, 3 Q, 4 H).
SimboloBarras GerarSimbolo(TipoBarras tipo, const QByteArray& dados, int nivelQR = 2);

} // namespace relatorio
