#pragma once
// What the product windows share: a grid model whose display masks read the cell as the grid draws it,
// also through a filter between the grid and the dataset.
#include "app/ui/ApoioJanelas.h"

#include <QMap>

// The grid's model with a display mask per column ("0.00", "#,##0.0000").
class TModeloGradeMascaras : public TModeloGrade {
  public:
    using TModeloGrade::TModeloGrade;
    void DefinirMascara(int coluna, const QString& mascara) override { m_mascaras.insert(coluna, mascara); }
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;

  private:
    QMap<int, QString> m_mascaras;
};
