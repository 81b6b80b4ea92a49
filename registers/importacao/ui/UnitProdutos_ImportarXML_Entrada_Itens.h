#pragma once
// The items of one purchase entry: each linked to a product of the shop (picked, or created prefilled
// from the item), ignored, or split into units; sale prices adjusted by the margin; then the whole
// purchase put into stock, or taken out again.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

class QAction;
class QLabel;
class QPushButton;
class QTableView;
class TModeloGradeMascaras;

class TFormProdutos_ImportarXML_Entrada_Itens : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormProdutos_ImportarXML_Entrada_Itens(QWidget* parent = nullptr);

    // Set by the caller before showing.
    int ID_XML_Entrada = 0;
    bool Importado = false;
    int ID_Fornecedor = 0;
    QString CNPJ_Emissor;

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QLabel* LabelProdutoVinculado;
    QLabel* LabelReg;
    QAction* FracionarItemSelecionado;
    QAction* RestauraQTDOriginal;
    QAction* VincularProdutoSelecionado;
    QAction* IrProdutoVinculado;
    QAction* AdicionarItensEstoque;
    QAction* IgnorarItemEstoque;
    QAction* DesvincularSelecionado;
    QAction* EstornarEstoque;
    QAction* AjustarPrecoVendaAuto;
    QPushButton* btnVincularProdutoSelecionado;

    void Atualizar(int id);
    void VincularAnteriores();
    void DataSourceDadosDataChange();
    void FracionarItemSelecionadoExecute();
    void RestauraQTDOriginalExecute();
    void VincularProdutoSelecionadoExecute();
    void IrProdutoVinculadoExecute();
    void IgnorarItemEstoqueExecute();
    void DesvincularSelecionadoExecute();
    void AdicionarItensEstoqueExecute();
    void EstornarEstoqueExecute();
    void AjustarPrecoVendaAutoExecute();
    int Quantidade() const { return m_quantidade; }

  protected:
    void AoAtivar() override;

  private:
    int idAtual() const;
    QString codigoAtual() const;
    bool pintarVermelho(int linha) const;
    bool permitido(int local, const QString& mensagem);
    TModeloGradeMascaras* m_modelo;
    int m_quantidade = 0;
};

extern TFormProdutos_ImportarXML_Entrada_Itens* FormProdutos_ImportarXML_Entrada_Itens;
