/*
 * Draws one prepared page on a painter, whatever the device's resolution. The painter is scaled
 * once so that every element keeps its 96 dpi coordinates, and the elements are then drawn in list
 * order, so later ones cover earlier ones. Text shares a remembered font and pen across elements,
 * which holds only as long as the branches that change the pen say so. Rotated elements go through
 * one helper that turns the painter around their centre.
 */
#include "platform/report/PaginaPreparada.h"
#include "platform/report/RelatorioTipos.h"

#include <QPainter>
#include <QTextDocument>
#include <cmath>

namespace relatorio {

namespace {

// Normalises the angle to 0..359 first, since % keeps the sign of a negative number: -90 becomes
// 270 and 450 becomes 90, both vertical.
bool Vertical(double angulo) {
    const int a = (int(std::lround(angulo)) % 360 + 360) % 360;
    return a == 90 || a == 270;
}

// Pads with zeros but never cuts: 7 with 3 digits gives "007", 1234 with 3 digits stays "1234".
QString Numero(int n, int digitos) {
    return QString::number(n).rightJustified(digitos, u'0');
}

// Rotates the painter around the centre of ret and gives the rectangle to draw in.
QRectF Girar(QPainter& p, const QRectF& ret, double angulo) {
    // The caller must save and restore the painter around this. Qt turns clockwise for positive
    // angles, so the minus sign makes them counter-clockwise.
    p.translate(ret.center());
    p.rotate(-angulo);
    // At a quarter turn the sides swap, so a 20 x 100 box is drawn in as 100 x 20 and covers the
    // original area once turned.
    const QSizeF s = Vertical(angulo) ? ret.size().transposed() : ret.size();
    return QRectF(-s.width() / 2, -s.height() / 2, s.width(), s.height());
}

} // namespace

void DesenharPagina(QPainter& pintor, const PaginaPreparada& pagina, double dpiX, double dpiY) {
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing, true);
    pintor.setRenderHint(QPainter::TextAntialiasing, true);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // At 600 dpi the factor is 6.25, so 96 report pixels become 600 dots, one inch.
    pintor.scale(dpiX / PixelsPorPolegada, dpiY / PixelsPorPolegada);
    // Font points follow the device's resolution; the scale above already enlarges them.
    const double fatorFonte = PixelsPorPolegada / dpiY;

    // Most texts of a page share a few fonts and one colour: the painter's font and pen change only
    // when they differ, since each change makes the output resolve the font again.
    QFont fonteAtual;
    bool temFonte = false;
    QColor corAtual;
    bool canetaDeTexto = false;
    for (const Elemento& e : pagina.elementos) {
        switch (e.tipo) {
        case Elemento::Tipo::Texto:
        case Elemento::Tipo::InfoPagina: {
            QString texto = e.texto;
            // The marks are replaced in a copy of the text, so the prepared page keeps them and
            // can be drawn again.
            if (e.tipo == Elemento::Tipo::InfoPagina) {
                texto.replace(QChar(Elemento::MarcaPagina), Numero(pagina.numero, e.digitos));
                texto.replace(QChar(Elemento::MarcaTotal), Numero(pagina.total, e.digitos));
            }
            // The cheap shared-data test comes before the full comparison. fonteAtual holds the
            // unscaled font, as the elements carry it; comparing with the scaled one would miss
            // every time.
            if (!temFonte || !(e.fonte.isCopyOf(fonteAtual) || e.fonte == fonteAtual)) {
                fonteAtual = e.fonte;
                temFonte = true;
                QFont f = e.fonte;
                // At 600 dpi a 10 pt font is set as 1.6 pt, which the 6.25 scale brings back to
                // 10. A font sized in pixels reports -1 here and is left alone.
                if (f.pointSizeF() > 0)
                    f.setPointSizeF(f.pointSizeF() * fatorFonte);
                pintor.setFont(f);
            }
            if (!canetaDeTexto || e.cor != corAtual) {
                corAtual = e.cor;
                canetaDeTexto = true;
                pintor.setPen(e.cor);
            }
            if (e.angulo != 0) {
                // Font and pen are set before this save, so the restore leaves them matching the
                // remembered values.
                pintor.save();
                const QRectF r = Girar(pintor, e.ret, e.angulo);
                pintor.drawText(r, int(e.alinhamento) | Qt::TextDontClip, texto);
                pintor.restore();
            } else {
                // Unlike rotated text, upright text stays on one line, with line breaks treated as
                // spaces; both may run past their rectangle.
                pintor.drawText(e.ret, int(e.alinhamento) | Qt::TextDontClip | Qt::TextSingleLine, texto);
            }
            break;
        }
        case Elemento::Tipo::Linha:
            // The pen is about to change, so the next text must set its own again even if its
            // colour is the same.
            canetaDeTexto = false;
            pintor.setPen(e.caneta);
            pintor.drawLine(e.linha);
            break;
        case Elemento::Tipo::Retangulo:
            canetaDeTexto = false;
            pintor.setPen(e.caneta);
            pintor.setBrush(e.pincel);
            pintor.drawRect(e.ret);
            pintor.setBrush(Qt::NoBrush);
            break;
        case Elemento::Tipo::Elipse:
            canetaDeTexto = false;
            pintor.setPen(e.caneta);
            pintor.setBrush(e.pincel);
            pintor.drawEllipse(e.ret);
            pintor.setBrush(Qt::NoBrush);
            break;
        case Elemento::Tipo::Imagem:
            pintor.drawImage(e.ret, e.imagem);
            break;
        case Elemento::Tipo::Documento: {
            if (!e.documento)
                break;
            pintor.save();
            pintor.translate(e.ret.topLeft());
            // The rectangle is in the document's own coordinates and clips whatever does not fit
            // the element.
            e.documento->drawContents(&pintor, QRectF(QPointF(0, 0), e.ret.size()));
            pintor.restore();
            break;
        }
        case Elemento::Tipo::Barras: {
            if (!e.forma)
                break;
            pintor.save();
            // Modules are filled without anti-aliasing seams between neighbours.
            pintor.setRenderHint(QPainter::Antialiasing, false);
            QRectF r = e.ret;
            if (e.angulo != 0)
                r = Girar(pintor, e.ret, e.angulo);
            pintor.translate(r.topLeft());
            // The path is stretched by the rectangle's size, so its coordinates are fractions of
            // it: in a box 200 wide, x = 0.5 lands at 100.
            pintor.scale(r.width(), r.height());
            pintor.fillPath(*e.forma, e.cor);
            pintor.restore();
            break;
        }
        }
    }
    pintor.restore();
}

} // namespace relatorio
