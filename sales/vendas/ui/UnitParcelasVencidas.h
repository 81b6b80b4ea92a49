#pragma once
// The open instalments of every client (or one) falling due in a period with their days late, fine and
// interest; the operator selects some and receives them in one payment with change, prints the list or
// opens the sale of an instalment.
#include "app/ui/KdPadrao.h"
#include "platform/core/Currency.h"
#include "platform/dataset/MemDataset.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TModeloGrade;

class TFormParcelasVencidas : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormParcelasVencidas(QWidget* parent = nullptr);

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QDateEdit *dtpInicio, *dtpFim, *dtpCalculo;
    QCheckBox* CheckBoxCobrarAcrescimo;
    QLineEdit *EditMulta, *EditJuros, *EditRecebido, *EditIdentificacao, *EditIDCliente;
    QComboBox *ComboBoxFormaPagamento, *ComboBoxCartoes;
    QGroupBox* GroupBoxIDCliente;
    QPushButton *btnFiltrarData, *btnRecalcular, *btnReceberParcelasSelecionadas, *btnImprimir,
        *btnBuscaCliente, *btnLimpaCliente;
    QLabel *LabelCliente, *LabelTotalEncontrado, *LabelTotalSelecionado, *LabelMultaJurosSelecionado,
        *LabelTroco, *LabelQTDSelecionadas, *LabelQTDParcelas;

    void CarregarDados(int id);
    void MarcarLinha(int linha);
    void CheckBoxCobrarAcrescimoChange();
    void btnRecalcularClick();
    void EditRecebidoChange();
    void btnReceberParcelasSelecionadasClick();
    void btnImprimirClick();
    void DBGridDadosDblClick();
    void DefinirCliente(int id);
    void EditIDClienteEnter();
    // The client id box is closed after every load; a double click on its group opens it again.
    void GroupBoxIDClienteDblClick();

    int ClienteFiltro() const { return m_cliente; }
    int Encontradas() const { return m_encontradas; }
    Currency Troco() const { return m_troco; }

    // The list's printout and the sales list opened on a sale of a date with a client filter.
    static std::function<void(TMemDataset& dados, QWidget* dono)> ImprimirParcelasVencidas;
    static std::function<void(QWidget* dono, int idVenda, TDateTime data, int idCliente)> AbrirVenda;

  private:
    void exibirSelecao(int selecionadas, Currency multaJuros);
    int idAtual() const;
    TModeloGrade* m_modelo;
    int m_cliente = 0, m_encontradas = 0;
    Currency m_selecionado, m_troco;
};
