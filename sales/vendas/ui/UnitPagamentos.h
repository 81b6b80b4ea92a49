#pragma once
// The payments of one stored sale with its totals: registers a further payment while the sale is not
// fully paid and has no open instalment, deletes and restores payments, reverses an overpayment with a
// negative payment and reprints a payment's receipt.
#include "app/ui/KdPadrao.h"
#include "platform/core/Currency.h"
#include "platform/dataset/MemDataset.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TModeloGrade;

class TFormPagamentos : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormPagamentos(QWidget* parent = nullptr);

    int ID_Venda = 0;
    int ID_Cliente = 0;

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QLineEdit *EditValor, *EditIdentificacao;
    QComboBox *ComboBoxFormaPagamento, *ComboBoxCartoes;
    QPushButton *btnRegistrar, *btnExcluir, *btnEstornar, *btnImprimirCupom, *btnCalc;
    QCheckBox* CheckBoxAtivos;
    QLabel *LabelVenda, *LabelCliente, *LabelTotalVenda, *LabelTotalPago, *LabelRestante,
        *LabelParcelasPendentes, *LabelTotalAcrescimos, *LabelQTDPagamentos;

    void CarregarDados(int id);
    void btnRegistrarClick();
    void btnExcluirClick();
    void btnEstornarClick();
    void btnImprimirCupomClick();
    // The calculator with its tape in MemCalc.txt; its result lands in the value box.
    void btnCalcClick();

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    int bandeira() const;
    TModeloGrade* m_modelo;
    Currency m_pendentes;
    bool m_mostrada = false;
};
