#pragma once
// The ICMS shared between the states of origin and destination of one note item: loaded on activation,
// written whenever the window closes (a zero base removes the group), with a button that fills what is
// still zero from the item's base and the usual rates.
#include "app/ui/KdPadrao.h"
#include "platform/core/Currency.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TFormNF_ICMS_Interestadual : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormNF_ICMS_Interestadual(QWidget* parent = nullptr);

    int ID_Item = 0;
    Currency Base;

    QComboBox* ComboBoxPICMSINTER;
    QLineEdit *EditVBCUFDEST, *EditPICMSUFDEST, *EditVICMSUFDEST, *EditVBCFCPUFDEST, *EditPFCPUFDEST,
        *EditVFCPUFDEST;
    QPushButton *btnCarregarRegras, *btnLimpar;

    void CarregarDados();
    void Salvar();
    void btnCarregarRegrasClick();
    void btnLimparClick();

  protected:
    void AoAtivar() override { CarregarDados(); }
    void done(int resultado) override;

  private:
    QList<QLineEdit*> edits() const;
};
