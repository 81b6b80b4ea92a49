#pragma once
// The product edit window: every field of one product with the rules that run as the operator leaves
// each field (code, cost and price, GTIN, NCM and CEST with the tax rule and fuel group stored for the
// pair), the code lookups and the save through TProduto. A new, cloned or edited product, or a new one
// linked to a purchase item that the product list prefills before showing.
#include "app/ui/KdPadrao.h"
#include "app/usuarios/TipoAcao.h"
#include "platform/core/Currency.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;

class TFormProdutos2 : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormProdutos2(QWidget* parent = nullptr);

    TAcao Acao = TAcao::acNulo;
    int ID_Produto = 0;
    bool Vinculo = false;
    bool VinculoSalvo = false;

    QLineEdit* EditCPROD;
    QLineEdit* EditXPROD;
    QLineEdit* EditCUSTO;
    QLineEdit* EditLUCRO;
    QLineEdit* EditVENDA;
    QLineEdit* EditUCom;
    QLineEdit* EditESTOQUE;
    QLineEdit* EditMINIMO;
    QLineEdit* EditCEAN;
    QLineEdit* EditNCM;
    QLineEdit* EditCEST;
    QLineEdit* EditCBARRA;
    QLineEdit* EditCBARRATRIB;
    QLineEdit* EditCEANTRIB;
    QLineEdit* EditUTRIB;
    QLineEdit* EditQTRIB;
    QCheckBox* CheckBoxBALANCA;
    QComboBox* ComboBoxORIGEM;
    QComboBox* ComboBoxGRUPO;
    QComboBox* ComboBoxFORNECEDOR;
    QComboBox* ComboBoxCBENEF;
    QComboBox* ComboBoxCFOP;
    QComboBox* ComboBoxCstICMS;
    QLineEdit* EditICMS_PORCENT;
    QLineEdit* EditICMS_PRED;
    QComboBox* ComboBoxCstIPI;
    QLineEdit* EditIPI_PORCENT;
    QComboBox* ComboBoxCstPIS;
    QLineEdit* EditPIS_PORCENT;
    QComboBox* ComboBoxCstCOFINS;
    QLineEdit* EditCOFINS_PORCENT;
    QLineEdit* EditPIS_COFINS_PRED;
    QLineEdit* EditADREMICMSRET;
    QComboBox* ComboBoxANP;
    QLineEdit* EditQTEMP;
    QLineEdit* EditPGLP;
    QLineEdit* EditPGNN;
    QLineEdit* EditPGNI;
    QLineEdit* EditVPART;
    QLineEdit* EditQBCPROD;
    QLineEdit* EditVALIQPROD;
    QLineEdit* EditVCIDE;
    QLineEdit* EditCODIF;
    QComboBox* ComboBoxUFCONS;
    QLineEdit* EditINFADPROD;
    QLineEdit* EditLote;
    QDateEdit* dtpFabricacao;
    QDateEdit* dtpValidade;
    QLineEdit* EditVALOR_PROMO;
    QCheckBox* CheckBoxCatalogo;
    QDateEdit* dtpIniCatalogo;
    QDateEdit* dtpFimCatalogo;
    QLabel* LabelDescrNCM;
    QLabel* LabelDescrCESTST;
    QLabel* LabelDescrANP;
    QLabel* LabelDescrCFOP;
    QPushButton* btnSalvar;
    QToolButton* btnConsultaNCM;
    QToolButton* btnConsultaCest;
    QToolButton* btnConsultaCBENEF;
    QToolButton* btnConsultaANP;

    // Runs once, when the window is first shown (tests call it without a screen).
    void FormShow();
    // The exit rules; sender is the control left.
    void EditCPRODExit(QObject* sender);
    void EditCUSTOExit(QObject* sender);
    void EditCEANExit(QObject* sender);
    void EditNCMExit();
    void EditCESTExit();
    void CheckBoxBALANCAChange();
    void ComboBoxCFOPChange();
    void ComboBoxCFOPExit();
    void btnConsultaNCMClick();
    void btnConsultaCestClick();
    void btnConsultaCBENEFClick();
    void btnConsultaANPClick();
    void btnSalvarClick();
    void CarregarTributacao(const QString& ncm, const QString& cest);
    void CarregarCombustivel(const QString& ncm, const QString& cest);

    // Selects the entry whose attached integer (or text) is given; none when no entry has it.
    static void SelecionarCodigo(QComboBox* combo, int codigo);
    static void SelecionarTexto(QComboBox* combo, const QString& texto);
    // Selects the CFOP's entry, adding it when the list lacks it (a code stored or given by a rule).
    static void SelecionarCFOP(QComboBox* combo, const QString& cfop);
    // The integer of the selected entry, -1 when none is selected.
    static int Codigo(const QComboBox* combo);
    bool Invalido(const QWidget* campo) const;

  protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* e) override;
    QStringList EstadoCampos() const override;

  private:
    QGroupBox* grupo(const QString& titulo, int x, int y, int largura, QWidget* campo,
                     QWidget* pai = nullptr);
    // tamanho only for a box whose text is not its column's (values; NCM and CEST take the dotted form and
    // keep the digits). The text boxes take their columns' sizes.
    QLineEdit* edit(const QString& nome, int tamanho = 0);
    QLineEdit* valor(const QString& nome);
    QComboBox* combo(const QString& nome);
    void pintar(QWidget* campo, bool invalido);
    // Why the code cannot be this product's (a four-character code of a product not sold by weight, or
    // another product's code); empty when it can.
    QString recusaDoCodigo(const QString& codigo);
    void carregarProduto();
    void cortarNCMCEST();

    bool m_mostrado = false;
    // What the product held when loaded: a user without the right to change stock or price saves these.
    Currency m_estoqueCarregado;
    Currency m_vendaCarregada;
    bool m_podeEstoque = true;
    bool m_podeVenda = true;
    // The code the window gave an empty code box as it was left.
    QString m_codigoProposto;
};

extern TFormProdutos2* FormProdutos2;
