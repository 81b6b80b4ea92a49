#pragma once
// The product register: lists, searches and filters the products and opens the edit window for a new,
// cloned or edited one. The same window is the product picker of other windows (Busca) and, for an
// item of a purchase XML, picks or creates the product linked to it (Vinculo, DadosVinculo).
#include "app/ui/KdPadrao.h"
#include "app/usuarios/TipoAcao.h"
#include "platform/core/Currency.h"
#include "platform/dataset/MemDataset.h"
#include "registers/produtos/IndiceBuscaProdutos.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;
class TFormProdutos2;
class TModeloGradeMascaras;
class QTimer;

// What the purchase-entry items window hands over for one item; CPROD comes back.
struct TDadosVinculo {
    int ID_FORNECEDOR = 0;
    QString CPROD;
    QString CBARRA;
    QString CBARRATRIB;
    QString CEAN;
    QString CEANTRIB;
    QString XPROD;
    QString NCM;
    QString INFADPROD;
    QString CEST;
    QString UCOM;
    QString UTRIB;
    QString CBENEF;
    QString CFOP;
    int ICMS_CST = 0;
    Currency ICMS_PORCENT;
    int IPI_CST = 0;
    Currency IPI_PORCENT;
    int PIS_CST = 0;
    Currency PIS_PORCENT;
    int COFINS_CST = 0;
    Currency COFINS_PORCENT;
    Currency ADREMICMSRET;
    Currency ICMS_PRED;
    int CPRODANP = 0;
    QString DESCANP;
    Currency PGLP;
    Currency PGNN;
    Currency PGNI;
    Currency VPART;
    QString CODIF;
    Currency QTEMP;
    Currency QBCPROD;
    Currency VALIQPROD;
    Currency VCIDE;
    QString UFCONS;
    Currency CUSTO;
};

class TFormProdutos : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormProdutos(QWidget* parent = nullptr);

    // Picker mode and linked mode, set before showing.
    bool Busca = false;
    bool Vinculo = false;
    TDadosVinculo DadosVinculo;
    // The picked product.
    QString CPROD;
    int ID_Produto = 0;
    QString Descr;
    Currency Valor;

    TMemDataset BufDados;
    QTableView* DBGridProdutos;
    QLineEdit* EditBusca;
    QCheckBox* CheckBoxAtivos;
    QComboBox* ComboBoxGrupo;
    QComboBox* ComboBoxOrdem;
    QComboBox* ComboBoxAscDesc;
    QButtonGroup* RadioGroupEstoque;
    QDateEdit* dtpInicio;
    QDateEdit* dtpFim;
    QLabel* LabelQTD;
    QPushButton* btnNovo;
    QPushButton* btnEditar;
    QPushButton* btnClonar;
    QPushButton* btnExcluir;
    QPushButton* btnImprimir;
    QPushButton* btnNCMInvalido;
    QPushButton* btnProdutosVencidos;
    QToolButton* btnExportBalanca;

    void Atualizar(int id);
    void ComboBoxGrupoChange(QObject* sender);
    void btnClonarClick(QObject* sender);
    void btnExcluirClick();
    void btnImprimirClick();
    void btnNCMInvalidoClick();
    void btnProdutosVencidosClick();
    void btnExportBalancaClick();
    void DBGridProdutosDblClick();
    int IDAtual() const;
    int Quantidade() const { return m_quantidade; }
    // The count of a list longer than its first block waits for a pause in the typing: each keystroke
    // then costs only the rows on screen. True while it waits.
    static constexpr int kPausaContagemMs = 300;
    bool ContagemPendente() const;
    // The position selected in the stock filter.
    int FiltroEstoque() const;
    void SelecionarFiltroEstoque(int posicao);

  protected:
    void AoPressionarTecla(QChar& tecla) override;
    void showEvent(QShowEvent* e) override;

  private:
    void prefixarVinculo(TFormProdutos2& f);
    void mostrarQuantidade();
    void contar();
    bool permitido(int local);
    TModeloGradeMascaras* m_modelo;
    QTimer* m_contagem;
    // Loaded as the window opens; each keystroke refreshes it when a product changed anywhere.
    TIndiceBuscaProdutos m_indiceBusca;
    int m_quantidade = 0;
    bool m_verEstoque = false;
    bool m_criado = false;
};

extern TFormProdutos* FormProdutos;
