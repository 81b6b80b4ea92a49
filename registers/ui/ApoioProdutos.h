#pragma once
// What the product windows share: grid columns laid out from a table of fields (title, alignment, share
// of the width, display mask, shown or hidden), the masks applied as the grid draws the cells.
#include "app/ui/ApoioJanelas.h"

#include <QMap>

#include <initializer_list>

class QTableView;
class TMemDataset;

// The grid's model with a display mask per column ("0.00", "#,##0.0000").
class TModeloGradeMascaras : public TModeloGrade {
  public:
    using TModeloGrade::TModeloGrade;
    void DefinirMascara(int coluna, const QString& mascara) { m_mascaras.insert(coluna, mascara); }
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;

  private:
    QMap<int, QString> m_mascaras;
};

struct TColunaMascara {
    TColunaMascara(const char* c, QString t, bool centro, double p, QString m = {}, bool v = true)
        : campo(c), titulo(std::move(t)), centrado(centro), parte(p), mascara(std::move(m)), visivel(v) {}
    const char* campo;
    QString titulo;
    bool centrado;
    double parte; // of the grid's width minus 40 pixels, truncated to whole pixels
    QString mascara;
    bool visivel;
};

// Titles, alignments, widths, masks and visibility of the dataset's columns; fields not named are hidden.
void DefinirColunas(QTableView* grade, const TMemDataset& dados, TModeloGradeMascaras* modelo, int largura,
                    std::initializer_list<TColunaMascara> colunas);
