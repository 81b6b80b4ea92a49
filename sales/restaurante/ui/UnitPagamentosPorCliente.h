#pragma once
// The payments received for one client or all, optionally within a period, with their total of value
// plus interest and the printout.
#include "app/ui/KdPadrao.h"
#include "platform/core/Currency.h"
#include "platform/dataset/MemDataset.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;
class TModeloGrade;

class TFormPagamentosPorCliente : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormPagamentosPorCliente(QWidget* parent = nullptr);
    TMemDataset BufDados;
    QTableView* DBGridDados;
    QDateEdit *dtpInicio, *dtpFim;
    QCheckBox* CheckBoxPeriodo;
    QLabel *LabelCliente, *LabelTotal, *LabelReg;
    QPushButton *btnBuscaCliente, *btnLimpaCliente, *btnImprimir;
    int IDClienteFiltro = 0;
    Currency TotalPagamentos;

    void CarregaDados();
    void btnBuscaClienteClick(QObject* sender);
    void btnImprimirClick();
    // Opens the sales list of the current payment's sale (installed by the shell; unset does nothing).
    static inline std::function<void(QWidget*, int idVenda)> AbrirVenda;

  private:
    TModeloGrade* m_modelo;
};
