#pragma once
// Printed texts and the workstation's receipt printer: the booklet message, the header and footer of
// every receipt (in the receipt tag language), the printer, blank lines, columns, cut and condensed
// font, and two receipt switches. Also fills the header from the issuer data and prints a test receipt
// and the list of tags.
#include "app/ui/KdPadrao.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFormConfigImpressao : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormConfigImpressao(QWidget* parent = nullptr);

    void CarregaConfig();
    void MemoMensagemCarneChange(QPlainTextEdit* memo);
    // False (after the conversion's message) when a count is not a whole number: then nothing is stored.
    bool btnSalvarClick(QObject* sender);
    void btnTestarTermicaPadraoClick();
    void btnCarregarDadosEmissorClick();
    void btnListaComandosClick();
    // The lines of the test receipt for the texts in the window.
    QStringList LinhasTeste() const;

    QGroupBox* GroupBoxMensagemCarne;
    QPlainTextEdit* MemoMensagemCarne;
    QGroupBox* GroupBoxMsgInicio;
    QPlainTextEdit* MemoMsgInicioTermicaPadrao;
    QGroupBox* GroupBoxMsgFim;
    QPlainTextEdit* MemoMsgFimTermicaPadrao;
    QGroupBox* GroupBoxImpressoraTermicaPadrao;
    QComboBox* ComboBoxImpressorasTermicaPadrao;
    QLineEdit* EditQTDLinhasInicioTermicaPadrao;
    QLineEdit* EditQTDLinhasFimTermicaPadrao;
    QLineEdit* EditQTDColunasTermicaPadrao;
    QCheckBox* CheckBoxCortaTermicaPadrao;
    QCheckBox* CheckBoxFonteCondensadaTermicaPadrao;
    QCheckBox* CheckBoxImprimeRecebimentoTermica;
    QCheckBox* CheckBoxImprimeEnderecoClienteVenda;
    QPushButton* btnSalvar;
    QPushButton* btnTestarTermicaPadrao;
    QPushButton* btnCarregarDadosEmissor;
    QPushButton* btnListaComandos;

    static constexpr int kMaxMensagemCarne = 128;

  protected:
    bool eventFilter(QObject* objeto, QEvent* e) override;
};
