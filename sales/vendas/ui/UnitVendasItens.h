#pragma once
// The items of one stored sale with its totals: adds an item (out of stock), returns a quantity to
// stock, and puts a surcharge or a discount on one item or, by percentage, on every item.
#include "app/ui/KdPadrao.h"
#include "platform/core/Currency.h"
#include "platform/dataset/MemDataset.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TModeloGrade;

class TFormVendasItens : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormVendasItens(QWidget* parent = nullptr);

    int ID_Venda = 0;
    int IDCliente = 0;

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QLineEdit* EditQTD;
    QPushButton *btnAcrescentarItem, *btnDevolverItem, *btnAcrescimo, *btnDesconto;
    QLabel *LabelCliente, *LabelNVenda, *LabelQTDItens, *LabelTotalVendas, *LabelPago, *LabelRestante;

    void CarregarDados(int idItem);
    void btnAcrescentarItemClick();
    void btnDevolverItemClick();
    void btnAcrescimoClick();
    void btnDescontoClick();

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    // The quantity rules shared by adding and returning; nothing when the operation must stop.
    std::optional<Currency> quantidade(std::optional<Currency> maximo);
    void descAcres(bool desconto);
    TModeloGrade* m_modelo;
    bool m_mostrada = false;
};
