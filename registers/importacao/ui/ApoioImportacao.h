#pragma once
// What the purchase-entry windows share: the red painting of a row that needs attention (a purchase not
// yet in stock, an item whose cost exceeds its sale price), light red with black text when the row is
// selected, red with white text otherwise.
#include <QStyledItemDelegate>

#include <functional>

class TDelegadoPendente : public QStyledItemDelegate {
  public:
    // `pendente` answers for a row of the grid's model.
    TDelegadoPendente(QObject* pai, std::function<bool(int linha)> pendente)
        : QStyledItemDelegate(pai), m_pendente(std::move(pendente)) {}
    void paint(QPainter* pintor, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override;

  private:
    std::function<bool(int)> m_pendente;
};
