#pragma once
// Images for receipt printers: BMP files and ASCII art turned into raster strings (rows of
// Ceil(width / 8) bytes, top row first, most significant bit leftmost, a set bit a black dot),
// and raster strings cut into the column slices of the older ESC/POS image commands.
#include <QByteArray>
#include <QList>
#include <QString>

struct McRaster {
    QByteArray dados;
    int largura = 0;
    int altura = 0;
};

// Reads an uncompressed BMP (1, 4, 8, 24 or 32 bits). A pixel is a dot when 0.3 R + 0.59 G + 0.11 B
// is 127 or less. With apenasMonocromatico any other depth is refused. Returns an empty message on
// success, else the reason.
QString McBmpParaRaster(const QByteArray& bmp, bool apenasMonocromatico, McRaster& raster);

// One text line per row, "1" a dot; the width is the longest line.
McRaster McAsciiArtParaRaster(const QByteArray& texto);

// Column slices of 8 x bytesPorColuna dots (0, or an image shorter than that: one slice for all).
QList<QByteArray> McRasterParaColunas(const QByteArray& raster, int largura, int altura, int bytesPorColuna);
