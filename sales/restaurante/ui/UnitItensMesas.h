#pragma once
// The history of the table items by period, table and state, coloured by state, with the restore
// command that brings a billed or deleted item back to its table.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class TModeloGrade;

class TFormItensMesas : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormItensMesas(QWidget* parent = nullptr);
    TMemDataset BufDados;
    QTableView* DBGridDados;
    QDateEdit* dtpInicio;
    QDateEdit* dtpFim;
    QLineEdit* EditMesas;
    QList<QRadioButton*> RadioGroupSituacao; // Todas, Faturadas, Excluidas, Pendentes
    QLabel* LabelTotal;
    QLabel* LabelQTDItens;
    QPushButton* btnRestaurar;
    int QTDRegistros = 0;

    void CarregarDados(int id);
    void btnRestaurarClick();
    int Situacao() const;
    // The colours of a row: brush and font, selected or not; invalid for the default drawing.
    static void CoresLinha(bool ativo, bool faturado, bool selecionado, QColor& fundo, QColor& fonte);
};
