#pragma once
// The accounts payable window: bills by due-date period and search, new (once or monthly), edit, delete,
// pay as an expense of the open cash register, print and export to CSV.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TModeloGrade;

class TFormContasPagar : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormContasPagar(QWidget* parent = nullptr);
    TMemDataset BufDados;
    QTableView* DBGridDados;
    QLineEdit* EditBusca;
    QLineEdit* EditDescr;
    QLineEdit* EditValor;
    QDateEdit *dtpIni, *dtpFim, *dtpVencimento, *dtpOperacao;
    QComboBox* ComboBoxRepetir;
    QLabel *LabelTotal, *LabelTotalSelecionado;
    QPushButton *btnNovo, *btnEditar, *btnSalvar, *btnCancelar, *btnExcluir, *btnPagar, *btnImprimir,
        *btnExportarCSV;
    QPushButton *btnNoPeriodo, *btnVencidas, *btnMesAnterior, *btnMesAtual, *btnProximoMes;
    int Modo() const { return m_modo; }

    void CarregarDados(int id);
    void btnNovoClick(QObject* sender);
    void btnSalvarClick();
    void btnCancelarClick();
    void btnExcluirClick(bool pagar);
    void btnNoPeriodoClick(QObject* sender);
    void btnImprimirClick();
    void btnExportarCSVClick();
    // A click in the SELECIONADO column of the row.
    void DBGridDadosCellClick(int linha, int coluna);

  protected:
    void AoAtivar() override;
    bool eventFilter(QObject* objeto, QEvent* e) override;

  private:
    TModeloGrade* m_modelo;
    int m_modo = 0;
    int m_quantidade = 0;
};
