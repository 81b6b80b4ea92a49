#pragma once
// The product picker for workstations whose database is on the network: the active products are read
// once (and again on "Atualizar Estoque" or an order change) and searched in memory, so that picking a
// product costs no query. The checkout keeps it alive between sales.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

class QComboBox;
class QPushButton;
class QTableView;
class TFiltroTexto;
class TModeloGradeMascaras;

class TFormBuscaProdutos : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormBuscaProdutos(QWidget* parent = nullptr);

    QString CPROD;
    TMemDataset BufDados;
    QTableView* DBGridDados;
    QLineEdit* EditBusca;
    QComboBox* ComboBoxOrdem;
    QComboBox* ComboBoxAscDesc;
    QPushButton* btnAtualizar;

    void EditBuscaChange();
    void DBGridDadosDblClick();
    void btnAtualizarClick();
    void ComboBoxOrdemChange(QObject* sender);
    // Rows kept by the search, and the current row's code.
    int Quantidade() const;
    QString CodigoAtual() const;
    // Before a reuse: first row, empty search and no pick.
    void Reiniciar();

  protected:
    void AoPressionarTecla(QChar& tecla) override;

  private:
    TFiltroTexto* m_filtro;
    TModeloGradeMascaras* m_modelo;
};

extern TFormBuscaProdutos* FormBuscaProdutos;
