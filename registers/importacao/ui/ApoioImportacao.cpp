#include "registers/importacao/ui/ApoioImportacao.h"

#include <QPainter>

void TDelegadoPendente::paint(QPainter* pintor, const QStyleOptionViewItem& opcao,
                              const QModelIndex& indice) const {
    if (!m_pendente || !m_pendente(indice.row())) {
        QStyledItemDelegate::paint(pintor, opcao, indice);
        return;
    }
    QStyleOptionViewItem o = opcao;
    initStyleOption(&o, indice);
    const bool selecionada = o.state.testFlag(QStyle::State_Selected);
    const QColor fundo = selecionada ? QColor(245, 169, 169) : QColor(255, 0, 0);
    const QColor fonte = selecionada ? QColor(Qt::black) : QColor(Qt::white);
    pintor->fillRect(o.rect, fundo);
    o.state &= ~QStyle::State_Selected;
    o.backgroundBrush = fundo;
    o.palette.setColor(QPalette::Text, fonte);
    o.palette.setColor(QPalette::HighlightedText, fonte);
    QStyledItemDelegate::paint(pintor, o, indice);
}
