#pragma once
// The budget list: client and period filters, active or deactivated budgets, new and edit through the
// item editor, deactivate or restore, print (A4 or receipt) and invoice into a sale.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;
class TModeloGrade;

class TFormOrcamento : public TKdPadrao {
    Q_OBJECT
    // The main window reads it after the list closed: a budget was invoiced, open the sales list.
    Q_PROPERTY(bool Faturado MEMBER Faturado)
  public:
    explicit TFormOrcamento(QWidget* parent = nullptr);
    TMemDataset BufDados;
    QTableView* DBGridDados;
    QDateEdit *dtpInicio, *dtpFim;
    QCheckBox* CheckBoxAtivos;
    QLabel *LabelCliente, *LabelQTDRegistros;
    QPushButton *btnBuscaCliente, *btnLimpaCliente, *BtnNovo, *BtnEditar, *btnExcluir, *BtnImprimir,
        *BtnFaturar;
    bool Faturado = false;
    int IDClienteFiltro = 0;
    int QTDRegistros = 0;

    void CarregarDados(int id);
    void BtnNovoClick(QObject* sender);
    void btnBuscaClienteClick(QObject* sender);
    void btnExcluirClick();
    void BtnImprimirClick();
    void BtnFaturarClick();
    // The hint of a row: the sale it was invoiced in, or "Não Faturado".
    QString Dica(int linha) const;

  private:
    void atualizarFaturar();
    TModeloGrade* m_modelo;
};
