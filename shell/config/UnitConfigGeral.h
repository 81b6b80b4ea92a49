#pragma once
// The general settings of the workstation and the shop: everyday switches, the profit margin, the last
// numbers of the fiscal documents, folders, the terminal number and the connection mode and, in
// administrator mode only, the database account and the issuer data with its registry lookup. Every
// value goes through a property of Config; rows are saved when the window closes, the issuer by its own
// "Salvar".
#include "app/ui/KdPadrao.h"

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class TFormConfigGeral : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormConfigGeral(QWidget* parent = nullptr);

    // The administrator login (asks for the installation's code and says when it is wrong); the program
    // sets it.
    static std::function<bool(QWidget* dono)> EntrarADM;

    void FormShow();
    // Saves rows 1 to 28, 44 and 45. False, with the conversion's message, when a number box holds no
    // number: then nothing is stored and the window stays open.
    bool FormClose();
    void btnSalvarClick();
    // Empty when the issuer may be stored; otherwise why not, naming the field (which takes the focus).
    QString RecusaEmissor();
    void btnLoginADMClick();
    void EditCNPJChange();
    void btnConsultaCNPJClick();
    void ComboBoxUFExit();
    void ComboBoxMunicipioExit();
    void EditNumeroExit();
    void EditLocalExportNFsAutoClick();
    void RadioGroupTipoConexaoSelectionChanged(int item);
    void CheckBoxManterPadraoEmissao65Change(QCheckBox* caixa);
    void CheckBoxBloquerarVendas30DiasAtrazoChange();
    void btnAbreLocalBancoClick();
    void btnAbreLocalBackupClick();
    void btnAbreLocalDataClick();
    void btnAbreLocalExpotClick();
    void btnGerarPrivilegiosClick();
    // The connection item chosen (-1 when none).
    int TipoConexaoEscolhido() const;
    void EscolherTipoConexao(int item);

    void done(int resultado) override;

    QGroupBox* GroupBoxDiversos;
    QGroupBox* GroupBoxFiscal;
    QGroupBox* GroupBoxServidor;
    QGroupBox* GroupBoxEmissor;
    QGroupBox* RadioGroupTipoConexao;
    QGroupBox* GroupBoxRotaCatalogo;
    QButtonGroup* BotoesTipoConexao;

    QCheckBox* CheckBoxGerarEtiquetasAuto;
    QCheckBox* CheckBoxPegaUltimoNCMNFItens;
    QCheckBox* CheckBoxFiltroDespesasPeloDiaAtual;
    QCheckBox* CheckBoxBloquerarVendas30DiasAtrazo;
    QCheckBox* CheckBoxReservar4DigitosBalanca;
    QCheckBox* CheckBoxAbrirGavetaCaixa;
    QCheckBox* CheckBoxBackupOnline;
    QCheckBox* CheckBoxMostrarMesas;
    QLineEdit* EditMargemLucro;
    QCheckBox* CheckBoxPegarUltimoNCMNFItens;
    QLineEdit* EditLocalBanco;
    QToolButton* btnAbreLocalBanco;
    QLineEdit* EditLocalBackup;
    QToolButton* btnAbreLocalBackup;
    QLineEdit* EditIPServidor;
    QLineEdit* EditLocalDados;
    QToolButton* btnAbreLocalData;
    QLineEdit* EditNCaixa;
    QCheckBox* CheckBoxManterPadraoEmissao65;
    QCheckBox* CheckBoxManterPadraoSemEmissao;
    QCheckBox* CheckBoxMensagemCupomReconheceDivida;
    QLineEdit* EditNumNFE;
    QLineEdit* EditNumNFC;
    QLineEdit* EditNumCTE;
    QLineEdit* EditNumMDF;
    QLineEdit* EditNumCTEOS;
    QLineEdit* EditLocalExportNFsAuto;
    QToolButton* btnAbreLocalExpot;
    QLineEdit* EditUsuarioBanco;
    QLineEdit* EditSenhaBanco;
    QCheckBox* CheckBoxPossuiInternet;
    QCheckBox* CheckBoxBaixarFrutas;
    QLineEdit* EditCNPJ;
    QToolButton* btnConsultaCNPJ;
    QLineEdit* EditIE;
    QLabel* LabelCodMun;
    QLineEdit* EditRazao;
    QLineEdit* EditFantasia;
    QLineEdit* EditCEP;
    QComboBox* ComboBoxUF;
    QComboBox* ComboBoxMunicipio;
    QLineEdit* EditLogradouro;
    QLineEdit* EditNumero;
    QLineEdit* EditBairro;
    QLineEdit* EditComplemento;
    QLineEdit* EditFone1;
    QLineEdit* EditEmail;
    QComboBox* ComboBoxCRT;
    QLineEdit* EditRotaCatalogo;
    QPushButton* btnLoginADM;
    QPushButton* btnGerarPrivilegios;
    QPushButton* btnSalvar;

  protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* e) override;
    QStringList EstadoCampos() const override;

  private:
    void montar();
    bool m_carregado = false;
    // The next document numbers as shown: only a number the user changed is stored, so one another
    // terminal took meanwhile is never written back.
    std::array<int, 5> m_numerosMostrados{};
};
