#pragma once
// The movement of one cash opening: its receipts (of every form or one), expenses, reversals and
// withdrawals with their totals, float, balance and the amount in the drawer, and its statements. The
// closing reads what it stores from the public totals, which always count every payment form.
#include "app/ui/KdPadrao.h"
#include "platform/core/Currency.h"
#include "platform/dataset/MemDataset.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class TModeloGrade;

class TFormMovimentoCaixa : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormMovimentoCaixa(QWidget* parent = nullptr);

    // The opening shown; left at 0, the terminal's current opening.
    int ID_AberturaCaixa = 0;
    Currency Receitas, Despesas, Estornos, EmCaixa;

    TMemDataset BufReceitas, BufDespesas, BufEstornos, BufSangria;
    QTableView *DBGridReceitas, *DBGridDespesas, *DBGridEstornos, *DBGridSangria;
    QComboBox* ComboBoxFormaPag;
    QLabel *LabelReceitas, *LabelDespesas, *LabelEstornos, *LabelSangria, *LabelTroco, *LabelSaldo,
        *LabelEmCaixa;
    QPushButton *btnA4Detalhada, *btnCupomDetalhada, *btnCupomResumida;

    void Atualizar();
    void DBGridReceitasDblClick(QTableView* grade);
    void DBGridDespesasDblClick();
    void DBGridSangriaDblClick();
    void btnCupomDetalhadaClick(QObject* sender);
    void btnA4DetalhadaClick();

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    TModeloGrade *m_receitas, *m_despesas, *m_estornos, *m_sangria;
    bool m_colunasMedidas = false;
};
