#pragma once
// The PIS and the COFINS group of one note item, twin windows that differ only in their names: loaded on
// activation, written whenever the window closes (a code list left empty removes the group), with a
// button that fills what is still zero from the item's base and the registered rule of its NCM and CEST.
#include "app/ui/KdPadrao.h"
#include "platform/core/Currency.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class TFormNF_PIS_COFINS : public TKdPadrao {
    Q_OBJECT
  public:
    int ID_Item = 0;
    Currency Base;
    QString NCM, CEST;

    QComboBox* ComboBoxCST;
    // EditPPIS / EditPCOFINS and EditVPIS / EditVCOFINS.
    QLineEdit *EditVBC, *EditAliquota, *EditVALIQPROD, *EditQBCPROD, *EditValor;
    QCheckBox* CheckBoxINDSOMA;
    QPushButton *btnCarregarRegras, *btnLimpar;

    bool COFINS() const { return m_cofins; }
    void CarregarDados();
    // Raises the conversion error of a field that cannot be read; the group then keeps its values.
    void Salvar();
    void btnCarregarRegrasClick();
    void btnLimparClick();

  protected:
    TFormNF_PIS_COFINS(bool cofins, QWidget* parent);
    void AoAtivar() override { CarregarDados(); }
    void done(int resultado) override;

  private:
    bool m_cofins;
};

class TFormNF_PIS : public TFormNF_PIS_COFINS {
  public:
    explicit TFormNF_PIS(QWidget* parent = nullptr) : TFormNF_PIS_COFINS(false, parent) {}
};

class TFormNF_COFINS : public TFormNF_PIS_COFINS {
  public:
    explicit TFormNF_COFINS(QWidget* parent = nullptr) : TFormNF_PIS_COFINS(true, parent) {}
};
