#pragma once
// The fuel group of one note item (ANP code, CODIF, state of consumption, gas shares, CIDE) with its
// origins. The group is loaded on activation and written whenever the window closes; the origins are
// written at once, one row per click.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TModeloGrade;

class TFormNF_COMBUSTIVEL : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormNF_COMBUSTIVEL(QWidget* parent = nullptr);

    int ID_ITEM = 0;

    TMemDataset BufOrigem;
    QComboBox *ComboBoxANP, *ComboBoxUFCONS, *ComboBoxCUFORIG, *ComboBoxINDIMPORT;
    QLabel *LabelDescrANP, *LabelTotalPORIG;
    QLineEdit *EditCODIF, *EditQTEMP, *EditPGLP, *EditPGNN, *EditPGNI, *EditVPART, *EditQBCPROD,
        *EditVALIQPROD, *EditVCIDE, *EditPORIG;
    QTableView* DBGridOrigem;
    QPushButton *btnConsultaANP, *btnLimpar, *btnADD, *btnExcluir;

    void CarregarDados();
    void Salvar();
    // Lists the origins positioned on the row of the id.
    void CarregaOrigens(int id);
    void ComboBoxANPExit();
    void btnConsultaANPClick();
    void btnLimparClick();
    void btnADDClick();
    void btnExcluirClick();

    // The ANP picker, given the code typed; the code chosen, empty when none. Tests answer it.
    static std::function<QString(QWidget* dono, const QString& busca)> BuscarANP;

  protected:
    void AoAtivar() override;
    void done(int resultado) override;

  private:
    TModeloGrade* m_modelo;
};
