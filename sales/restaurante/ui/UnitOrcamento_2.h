#pragma once
// The items of one budget: add, change and delete items by product code, with the live item total.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TModeloGrade;

class TFormOrcamento_2 : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormOrcamento_2(QWidget* parent = nullptr);
    int Acao = 0;
    int ID_Cliente = 0;
    int ID_Orca = 0;
    int QTDItens = 0;
    TMemDataset BufDados;
    QTableView* DBGridDados;
    QLabel *LabelCliente, *LabelNumero, *LabelQTDItens, *LabelTotal;
    QLineEdit *EditCPROD, *EditDescr, *EditQTD, *EditValor, *EditDesconto, *EditTotal;
    QPushButton *btnBuscaItem, *btnNovo, *btnEditar, *btnSalvar, *btnCancelar, *btnExcluir;

    void CarregarItens(int id);
    void btnCancelarClick();
    void btnNovoClick(QObject* sender);
    void EditQTDChange();
    // Looks the code up; porBusca: the search button started it (the product's text and price win).
    void EditCPRODExit(bool porBusca = false);
    void btnBuscaItemClick();
    void btnSalvarClick();
    void btnExcluirClick();
    // The product search (the product list in search mode); tests replace it.
    static inline std::function<QString(QWidget*)> BuscarProduto;

  protected:
    void AoAtivar() override;
};
