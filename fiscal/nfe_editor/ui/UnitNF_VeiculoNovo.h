#pragma once
// The new-vehicle group of one note item: loaded on activation, written whenever the window closes. The
// clear button empties the chassis, which takes the group out of the note on that close.
#include "app/ui/KdPadrao.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TFormNF_VeiculoNovo : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormNF_VeiculoNovo(QWidget* parent = nullptr);

    int ID_Item = 0;

    QLineEdit *EditCHASSI, *EditCCOR, *EditXCOR, *EditPOT, *EditCILIN, *EditPESOL, *EditPESOB, *EditNSERIE,
        *EditNMOTOR, *EditCMT, *EditDIST, *EditANOMOD, *EditANOFAB, *EditTPPINT, *EditCMOD, *EditLOTA;
    QComboBox *ComboBoxTPOP, *ComboBoxTPCOMB, *ComboBoxTPVEIC, *ComboBoxESPVEIC, *ComboBoxVIN, *ComboBoxCONDVEIC,
        *ComboBoxCCORDENATRAN, *ComboBoxTPREST;
    QPushButton* btnLimpaVeiculoNovo;

    void CarregarDados();
    // Raises the conversion error of a year or capacity that is not a whole number.
    void Salvar();
    void btnLimpaVeiculoNovoClick();

  protected:
    void AoAtivar() override { CarregarDados(); }
    void done(int resultado) override;
};
