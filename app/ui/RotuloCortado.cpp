#include "app/ui/RotuloCortado.h"

#include <QPainter>
#include <QStyle>

void TRotuloCortado::DefinirTexto(const QString& texto) {
    setText(texto);
    setToolTip(texto);
}

namespace {
QRect areaDoTexto(const QLabel& l) {
    return l.contentsRect().adjusted(l.margin(), l.margin(), -l.margin(), -l.margin());
}
} // namespace

QString TRotuloCortado::TextoVisivel() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, areaDoTexto(*this).width());
}

void TRotuloCortado::paintEvent(QPaintEvent*) {
    QPainter p(this);
    drawFrame(&p);
    style()->drawItemText(&p, areaDoTexto(*this), QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), TextoVisivel(), foregroundRole());
}
