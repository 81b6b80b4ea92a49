#pragma once
// The items of one NF-e or NFC-e before it is issued: the list with its running totals, an item added
// from a registered product (or from the typed values) with the tax rule of its NCM and CEST applied at
// once, edited, deleted or duplicated, and the doors to the item's tax windows. Every change is stored
// at once through the engine; closing the window stores nothing more.
#include "app/ui/KdPadrao.h"
#include "platform/core/Currency.h"
#include "platform/dataset/MemDataset.h"

#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class TModeloGrade;

// What the tax windows get of the selected item.
struct TItemJanelaNF {
    int idItem = 0;
    // The item's situation (the ICMS window is chosen by it: 0, 10, 20 ... 900).
    int csosnCst = 0;
    // QCOM × VUNCOM + VFRETE + VSEG + VOUTRO − VDESC, rounded to two decimals.
    Currency base;
    // The taxable quantity (the single-phase ICMS window's QBCMONORET).
    Currency qtrib;
    // The item's codes, to look up the registered tax rule.
    QString ncm, cest;
};

// The item's tax windows, which live elsewhere. Each shows its window modally for the item (it loads
// on activation and stores itself when it closes) and answers true when a window was shown; an unset
// door answers "Operação não disponível!".
struct TJanelasItemNF {
    using TJanela = std::function<bool(QWidget* dono, const TItemJanelaNF& item)>;
    // By item.csosnCst; false for a code without a window (40, 41, 50, 102, 103, 300, 400).
    TJanela ICMS;
    TJanela PIS, COFINS, Combustivel, ICMSInterestadual, Outros, VeiculoNovo;
};

class TFormNF_Itens : public TKdPadrao {
    Q_OBJECT
    Q_PROPERTY(int ID_NF MEMBER ID_NF)
    Q_PROPERTY(int IDDEST MEMBER IDDEST)
    Q_PROPERTY(int TPNF MEMBER TPNF)
    Q_PROPERTY(int Modelo MEMBER Modelo)
  public:
    explicit TFormNF_Itens(QWidget* parent = nullptr);
    ~TFormNF_Itens() override;

    int ID_NF = 0;
    int IDDEST = 0;
    int TPNF = 0;
    int Modelo = 0;

    static TJanelasItemNF Janelas;
    // The NCM and CEST lookups, opened on the NCM typed: the chosen code, empty when none (the product
    // picker is janelas::EscolherProduto); a test answers in their place.
    static std::function<QString(QWidget*dono, const QString&busca)> BuscarNCM, BuscarCEST;

    TMemDataset BufDados;
    QTableView* DBGridDados = nullptr;
    QLineEdit *EditCPROD = nullptr, *EditXPROD = nullptr, *EditNCM = nullptr, *EditCEST = nullptr,
              *EditUCOM = nullptr, *EditQCOM = nullptr, *EditVUNCOM = nullptr, *EditVDESC = nullptr,
              *EditTotal = nullptr;
    QComboBox *ComboBoxCFOP = nullptr, *ComboBoxCSOSN_CST = nullptr;
    QToolButton *btnConsultaProduto = nullptr, *btnConsultaNCM = nullptr, *btnConsultaCest = nullptr;
    QLabel *LabelQTD = nullptr, *LabelTotal = nullptr, *LabelTotalDescontos = nullptr,
           *LabelTotalFrete = nullptr, *LabelTotalSeguro = nullptr, *LabelTotalOutros = nullptr;
    QCheckBox *CheckBoxAutoCFOPCSOSN = nullptr, *CheckBoxPegarTributacaoCadastrada = nullptr;
    QPushButton *btnNovo = nullptr, *btnEditar = nullptr, *btnSalvar = nullptr, *btnCancelar = nullptr,
                *btnExcluir = nullptr, *btnDuplicar = nullptr, *btnICMS = nullptr, *btnPIS = nullptr,
                *btnCOFINS = nullptr, *btnCombustivel = nullptr, *btnICMS_Interestaduais = nullptr,
                *btnVeiculoNovo = nullptr, *btnOutros = nullptr;

    // 0 browse, 1 new item, 3 editing the selected item.
    int Modo() const { return m_modo; }
    int QtdItens() const { return m_qtdItens; }

    // Refreshes the list positioned on the item (0: the first row) and returns to browse mode.
    void CarregaItens(int idItem);
    // Builds and stores the item from the product (0: from the typed values) and the rule of its NCM
    // and CEST, with its ICMS, PIS, COFINS and fuel groups; then opens it for editing.
    void CarregaProduto(int idProduto, const QString& ncm, const QString& cest);

    void DataSourceDadosDataChange();
    // Shared by "Novo" (editar false) and "Editar".
    void btnNovoClick(bool editar);
    void btnSalvarClick();
    void btnCancelarClick();
    // `perguntar` false when Save or Cancel deletes an item whose code was emptied.
    void btnExcluirClick(bool perguntar = true);
    void btnDuplicarClick();
    void EditCPRODExit();
    void btnConsultaProdutoClick();
    void EditNCMExit(bool editDeixado = true);
    void btnConsultaNCMClick();
    void EditCESTExit();
    void btnConsultaCestClick();
    void EditQCOMExit(QLineEdit* edit);
    void ComboBoxCFOPExit();
    void CheckBoxAutoCFOPCSOSNChange();
    void CheckBoxPegarTributacaoCadastradaChange();
    // The seven tax windows' buttons.
    void btnICMSClick();
    void btnPISClick();
    void btnCOFINSClick();
    void btnCombustivelClick();
    void btnICMS_InterestaduaisClick();
    void btnVeiculoNovoClick();
    void btnOutrosClick();

  protected:
    void AoAtivar() override;
    void reject() override;
    void AoPressionarTecla(QChar& tecla) override;
    bool eventFilter(QObject* objeto, QEvent* e) override;

  private:
    // The current row's item id, 0 when the list is empty.
    int itemAtual() const;
    TItemJanelaNF itemJanela() const;
    void abrirJanela(const TJanelasItemNF::TJanela& janela, bool sempreAtualizar);
    void ajustarCFOPCST(int cfop, int cst, int& novoCFOP, int& novoCST) const;
    void selecionarCFOPCST(int cfop, int cst);
    // The entry fields, both lists and the three lookups.
    void habilitarCampos(bool habilitar);
    void modoNavegacao();
    void modoEdicao();
    void mostrarTotal();

    TModeloGrade* m_modelo = nullptr;
    int m_modo = 0;
    int m_qtdItens = 0;
    // The exit handlers of the code, NCM and CEST edits are suspended while the window moves the focus
    // itself.
    bool m_suspenderSaidas = false;
    // A product load inside an edit keeps the edit's picture of the fields.
    bool m_manterEstado = false;
    // The item "Novo" stored by its product load, until it is saved: cancelling the new item (its
    // "Cancelar", Esc, closing the window) deletes it, so the note is left as it was.
    int m_itemNovo = 0;
};
