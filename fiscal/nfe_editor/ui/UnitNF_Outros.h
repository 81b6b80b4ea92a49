#pragma once
// The secondary data of one note item: GTINs and barcodes, taxable unit and quantity, origin, benefit
// code, freight, insurance, other expenses, the two indicators and the additional text. Loaded on
// activation, written whenever the window closes.
#include "app/ui/KdPadrao.h"
#include "platform/core/Currency.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class TFormNF_Outros : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormNF_Outros(QWidget* parent = nullptr);

    int ID_Item = 0;

    QLineEdit *EditCEAN, *EditCBARRA, *EditQTRIB, *EditUTRIB, *EditCEANTRIB, *EditCBARRATRIB, *EditVUNTRIB,
        *EditVFRETE, *EditVSEG, *EditVOUTRO, *EditINFADPROD;
    QComboBox *ComboBoxORIGEM, *ComboBoxCBENEF;
    QCheckBox *CheckBoxINDTOT, *CheckBoxINDESCALA;
    QPushButton* btnConsultaCBENEF;

    void CarregarDados();
    void Salvar();
    void EditQTRIBChange();
    void EditCEANExit(QLineEdit* edit);
    void EditCBARRAExit();
    void btnConsultaCBENEFClick();

    // The benefit-code picker: the code chosen, empty when none. Tests answer it.
    static std::function<QString(QWidget* dono)> BuscarCBENEF;

  protected:
    void AoAtivar() override { CarregarDados(); }
    void done(int resultado) override;

  private:
    Currency m_qcom, m_vuncom;
};
