#pragma once
// The instalments of one stored sale with the fine and interest due on a calculation date: receives
// money against a selection of them, deletes and restores them, creates new ones for what the sale has
// not covered, edits a date, a due date or a value, and prints the booklet.
#include "app/ui/KdPadrao.h"
#include "platform/core/Currency.h"
#include "platform/dataset/MemDataset.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class TModeloGrade;

class TFormParcelas : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormParcelas(QWidget* parent = nullptr);

    int ID_Venda = 0;
    int ID_Cliente = 0;

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QCheckBox *CheckBoxAtivas, *CheckBoxCobrarAcrescimo;
    QPushButton *btnExcluirSelecionadas, *btnCriarParcelas, *btnGerarCarne, *btnReceberParcelasSelecionadas,
        *btnRecalcular;
    QComboBox *ComboBoxFormaPagamento, *ComboBoxCartoes;
    QLineEdit *EditIdentificacao, *EditRecebido, *EditMulta, *EditJuros;
    QDateEdit* dtpCalculo;
    QLabel *LabelVenda, *LabelCliente, *LabelTotalParcelas, *LabelTotalVenda, *LabelTotalPago,
        *LabelTotalRestante, *LabelValorSemParcelas, *LabelTotalSelecionado, *LabelMultaJurosSelecionado,
        *LabelTroco, *LabelQTDParcelas, *LabelQTDSelecionadas;
    QMenu* PopupMenuDados;

    void CarregarDados(int id);
    void AtualizarSelecao(int selecionadas, Currency multaJuros);
    // A click in the "X" column of a row flips its mark.
    void MarcarLinha(int linha);
    void CheckBoxCobrarAcrescimoChange();
    // Card forms enable the card brands (the first one chosen); any other form clears them.
    void ComboBoxFormaPagamentoChange();
    // Each time the window becomes active: the list again, and the sale and client labels.
    void FormActivate();
    void btnRecalcularClick();
    void EditRecebidoChange();
    void btnExcluirSelecionadasClick();
    void btnReceberParcelasSelecionadasClick();
    void btnCriarParcelasClick();
    void btnGerarCarneClick();
    // 0 date, 1 due date, 2 value of the current instalment.
    void AlterarParcela(int qual);

    int QtdParcelas() const { return m_quantidade; }
    Currency ValorSemParcelas() const { return m_semParcelas; }
    Currency Troco() const { return m_troco; }

  protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

  private:
    TModeloGrade* m_modelo;
    int m_quantidade = 0;
    Currency m_selecionado, m_semParcelas, m_troco;
    bool m_mostrada = false;
};
