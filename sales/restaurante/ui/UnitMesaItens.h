#pragma once
// The items of one table: entry by product code with the quantity multiplier, corrections, deletion,
// ticking, the kitchen ticket, pizza, and the billing into the checkout's open sale.
#include "app/ui/KdPadrao.h"
#include "platform/core/Currency.h"
#include "platform/dataset/MemDataset.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TBufCaixa;
class TModeloGrade;

class TFormMesaItens : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormMesaItens(QWidget* parent = nullptr);
    int ID_Mesa = 0;
    TBufCaixa* BufCaixa = nullptr;
    bool Faturado = false;
    int QTDItens = 0;
    bool BuscaAtiva = false;
    TMemDataset BufDados;
    QTableView* DBGridDados;
    QLineEdit* EditCBarras;
    QLabel *LabelNumeroMesa, *LabelCaixaOcupado, *LabelQTD, *LabelQTDItens, *LabelTotalMesa,
        *LabelTotalSelecionado;
    QPushButton *btnExcluir, *btnImprimirSelecionados, *btnDescricao, *btnQTDItem, *btnValorUnitario,
        *btnFaturar, *btnFaturar1;

    void CarregarItens(int id);
    void CalcularSelecao();
    void AlternarSelecao(int linha);
    void SelecionarExecute();
    void VezesExecute();
    void InsereItemExecute();
    void QuantidadeExecute();
    void ValorUnExecute();
    void DescricaoExecute();
    void ExcluirItemExecute();
    void ImprimirExecute();
    void FaturarExecute();
    void PizzaExecute();
    // Up (-1) or Down (+1) from the code field: the previous or next item; nothing while the grid has
    // the focus (it moves by itself) or the table is empty.
    void RolaItensCimaExecute(int passo);
    // The product search (the product list in search mode), given the text to search; tests replace it.
    static inline std::function<QString(QWidget*, const QString&)> BuscarProduto;
    // The checkout's buffer file.
    QString ArquivoBuf;

  protected:
    void AoAtivar() override;
    void AoPressionarTecla(QChar& tecla) override;
    // F3, F7 and the arrows, the keys of the actions that type no character.
    void keyPressEvent(QKeyEvent* e) override;

  private:
    TModeloGrade* m_modelo;
};
