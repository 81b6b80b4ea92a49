#pragma once
// The delivery (Tipo 0) or pickup (Tipo 1) place of a note when it differs from the recipient's or the
// issuer's address: loaded on opening, stored on closing; an empty document removes the place.
#include "app/ui/KdPadrao.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TFormNF_LocalEntregaRetirada : public TKdPadrao {
    Q_OBJECT
    Q_PROPERTY(int ID_NF MEMBER ID_NF)
    Q_PROPERTY(int Tipo MEMBER Tipo)
  public:
    explicit TFormNF_LocalEntregaRetirada(QWidget* parent = nullptr);

    int ID_NF = 0;
    int Tipo = 0;
    QLineEdit *EditCNPJCPF, *EditIE, *EditXNOME, *EditXLGR, *EditNRO, *EditXCPL, *EditXBAIRRO, *EditCEP,
        *EditFONE;
    QComboBox *ComboBoxUF, *ComboBoxMunicipio;
    QPushButton *btnConsultaCNPJ, *btnLimpar;

    void CarregarDados();
    void EditCNPJCPFExit();
    void EditCNPJCPFChange();
    void EditNROExit();
    void EditCEPExit();
    void ComboBoxUFExit();
    void btnConsultaCNPJClick();
    void btnLimparClick();
    void Salvar();

  protected:
    void AoAtivar() override;
    void done(int resultado) override;

  private:
    void definirUF(const QString& uf);
};
