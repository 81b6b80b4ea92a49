#pragma once
// Whether a window shows a text whole: what the operator cannot read to its end was cut.
#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

namespace testsupport {

// A label on one line within its width, or a word-wrapped one within its height.
inline bool RotuloMostraTudo(const QLabel* l) {
    const QRect area = l->contentsRect();
    if (!l->wordWrap())
        return l->fontMetrics().horizontalAdvance(l->text()) <= area.width();
    const QRect texto =
        l->fontMetrics().boundingRect(area, int(l->alignment()) | Qt::TextWordWrap, l->text());
    return texto.height() <= area.height() && texto.width() <= area.width();
}

// A grid cell's text within its column, the margins the style puts on both sides aside.
inline bool CelulaMostraTudo(const QTableView* g, int linha, int coluna) {
    const QString t = g->model()->index(linha, coluna).data().toString();
    const int margem = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
    return g->fontMetrics().horizontalAdvance(t) + margem <= g->columnWidth(coluna);
}

// A grid cell as the grid paints it: the room its delegate asks for to draw the text unelided, within the
// cell's painted rectangle, and the whole cell inside the visible part of the grid (a column scrolled or
// pushed past the grid's edge is cut on the screen whatever its width).
inline bool CelulaPintadaInteira(const QTableView* g, int linha, int coluna) {
    const QModelIndex i = g->model()->index(linha, coluna);
    QStyleOptionViewItem opcao;
    opcao.initFrom(g);
    opcao.font = g->font();
    opcao.fontMetrics = QFontMetrics(opcao.font);
    const int precisa = g->itemDelegateForIndex(i)->sizeHint(opcao, i).width();
    const QRect celula = g->visualRect(i);
    return precisa <= celula.width() && g->viewport()->rect().contains(celula);
}

} // namespace testsupport
