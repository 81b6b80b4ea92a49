#pragma once
// Builds the access key of a note of this issuer known only by its number (issued elsewhere, or lost)
// and registers it with the program's status 98, so that the note list can consult it by key.
#include "app/ui/KdPadrao.h"
#include "platform/core/DateTime.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

class TFormNF_GerarChave : public TKdPadrao {
    Q_OBJECT
    Q_PROPERTY(int ID_NF MEMBER ID_NF)
    Q_PROPERTY(int Modelo MEMBER Modelo)
    Q_PROPERTY(double Periodo MEMBER Periodo)
  public:
    explicit TFormNF_GerarChave(QWidget* parent = nullptr);

    int ID_NF = 0;
    int Modelo = 55;
    TDateTime Periodo = 0;

    QComboBox *ComboBoxMOD, *ComboBoxFINNFE;
    QLineEdit *EditSerie, *EditNNF;
    QDateEdit* dtpPeriodo;
    QPushButton* btnGerar;

    // The key of the parts (empty after TChaveNF's warning when a part has the wrong length). The numeric
    // code is the number times three, the rule of the notes this window rebuilds; the notes the program
    // issues itself draw theirs at random and keep the key they were given.
    static QString MontarChave(int cUF, TDateTime periodo, const QString& cnpj, int modelo, int serie,
                               int nNF, int tpEmis);

    void Mostrar();
    void EditSerieExit(QLineEdit* edit);
    // True when the note was registered (the window then closes).
    bool btnGerarClick();
};
