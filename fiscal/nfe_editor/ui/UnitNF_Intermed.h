#pragma once
// The intermediary of the sale (marketplace) of one note: loaded on opening, stored on closing. With an
// intermediary its CNPJ is required and a close without one is refused.
#include "app/ui/KdPadrao.h"

class QComboBox;
class QLineEdit;

class TFormNF_Intermed : public TKdPadrao {
    Q_OBJECT
    Q_PROPERTY(int ID_NF MEMBER ID_NF)
  public:
    explicit TFormNF_Intermed(QWidget* parent = nullptr);

    int ID_NF = 0;
    QComboBox* ComboBoxINDINTERMED;
    QLineEdit *EditCNPJ, *EditIDCADINTTRAN;

    void CarregarDados();
    void ComboBoxINDINTERMEDChange();
    void EditCNPJExit();
    // False (after the warning) when the window must stay open.
    bool Salvar();

  protected:
    void AoAtivar() override { CarregarDados(); }
    void done(int resultado) override;
};
