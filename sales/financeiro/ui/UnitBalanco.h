#pragma once
// The financial balance of a date range: receipts of sales and instalments, reversals and expenses, for
// every terminal or one and every payment form or one, with the balance in blue or red.
#include "app/ui/KdPadrao.h"
#include "platform/core/Currency.h"
#include "platform/dataset/MemDataset.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;
class TModeloGrade;

class TFormBalanco : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormBalanco(QWidget* parent = nullptr);

    QDateEdit* dtpInicio;
    QDateEdit* dtpFim;
    QComboBox* ComboBoxNCaixa;
    QComboBox* ComboBoxFormaPagamento;
    TMemDataset BufReceitas, BufEstornos, BufDespesas;
    QTableView *DBGridReceitas, *DBGridEstornos, *DBGridDespesas;
    QLabel *LabelReceitas, *LabelEstornos, *LabelDespesas, *LabelSaldo;
    QPushButton* btnImprimir;

    void dtpInicioChange();
    void AtualizarReceitas(int id);
    void AtualizarEstornos(int id);
    void AtualizarDespesas(int id);
    void DBGridReceitasDblClick(QTableView* grade);
    void DBGridDespesasDblClick();
    void btnImprimirClick();

  private:
    Currency m_receitas, m_estornos, m_despesas;
    TModeloGrade *m_mReceitas, *m_mEstornos, *m_mDespesas;
};
