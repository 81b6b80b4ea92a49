#pragma once
// Creates, clones or opens one CT-e OS record and edits it: numbering, CFOP and nature, the route (start and
// end state and municipality), the taker, type and service, the values, the trip time, the charter term or
// state registration, the vehicle and the texts. Saving stores the record and builds the signed document
// once, keeping its key and XML without sending it. The record exists from the opening on (a new or
// cloned one is created before the editor shows it).
#include "app/ui/KdPadrao.h"
#include "app/usuarios/TipoAcao.h"

class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TFormCTEOS_2 : public TKdPadrao {
    Q_OBJECT
    Q_PROPERTY(int ID_CTEOS MEMBER ID_CTEOS)
  public:
    explicit TFormCTEOS_2(QWidget* parent = nullptr);
    ~TFormCTEOS_2() override;

    TAcao Acao = TAcao::acNulo;
    int ID_CTEOS = 0;
    int ID_Tomador = 0;
    // No change since the last load or save.
    bool Salvo = true;

    QLineEdit *EditSerie, *EditNCT, *EditNATOP, *EditIDTomador, *EditVTPREST, *EditVREC, *EditTAF,
        *EditVEIC_PLACA, *EditVEIC_RENAVAM, *EditCPLXOBX, *EditXDESCRSERV;
    QComboBox *ComboBoxCFOP, *ComboBoxUF_Ini, *ComboBoxMunicipio_Ini, *ComboBoxUF_Fim, *ComboBoxMunicipio_Fim,
        *ComboBoxTPCTEOS, *ComboBoxTPSERV, *ComboBoxVEIC_UF;
    QDateTimeEdit* dtpDHVIAGEM;
    QGroupBox *GroupBoxSerie, *GroupBoxNCT, *GroupBoxIDTomador, *GroupBoxTAF;
    QLabel* LabelTomador;
    QToolButton *btnBuscaTomador, *btnLimpaTomador, *btnBuscaTAF_NroRegistroEstadual;
    QPushButton* btnSalvar;

    // The opening: creates or clones the record as Acao asks, then loads it. False when a question was
    // answered No; a failed creation or clone raises (ID_CTEOS 0 after a failed clone).
    bool Iniciar();
    void CarregarDados();
    // Stores the inputs and builds the document (validated against the layout only from the button, which
    // also closes the window). False when the record was refused.
    bool Salvar(bool doBotao);
    void MostrarTomador();
    // The end state decides the CFOP and whether the number typed is the charter term or the state
    // registration.
    void UFFimAlterada();
    void UFIniAlterada();
    // The newest record's charter term or state registration, as the end state asks.
    void btnBuscaTAFClick();
    // True when the end of the trip lies in the issuer's state.
    bool DentroDoEstado() const;
    // The number box holds the size its meaning takes (or nothing); says which otherwise.
    bool NumeroTAFValido();

  protected:
    void AoAtivar() override;
    void closeEvent(QCloseEvent* e) override;
    void done(int resultado) override;

  private:
    void alterado();
    // False, with the taker and its document named, when the client's document is no valid CNPJ or CPF.
    bool tomadorAceito(int idCliente);
    bool podeFechar();

    bool m_preenchendo = false;
    // The number box holds the state registration (end state the issuer's) rather than the charter term.
    bool m_registroEstadual = false;
    bool m_fechando = false;
};
