#pragma once
// The trailers of one MDF-e: internal code, plate, RENAVAM, tare and capacities, body type and state,
// stored as typed. Each save or deletion is written at once.
#include "app/ui/KdPadrao.h"
#include "fiscal/transport/ui/mdfe/ApoioMDF.h"
#include "platform/dataset/MemDataset.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class TModeloGrade;

class TFormMDF_Reboques : public TKdPadrao {
    Q_OBJECT
    Q_PROPERTY(int ID_MDF MEMBER ID_MDF)
  public:
    explicit TFormMDF_Reboques(QWidget* parent = nullptr);
    ~TFormMDF_Reboques() override;

    int ID_MDF = 0;
    // 0 browse, 1 new, 3 edit.
    int Modo = 0;
    int QtdReboques = 0;

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QLineEdit *EditCINT, *EditPLACA, *EditRENAVAM, *EditTARA, *EditCAPKG, *EditCAPM3;
    QComboBox *ComboBoxTPCAR, *ComboBoxUF;
    QPushButton *btnNovo, *btnEditar, *btnExcluir, *btnSalvar, *btnCancelar;

    void Carregar(int id);
    void btnCancelarClick();
    void btnNovoClick(int modo);
    void btnSalvarClick();
    void btnExcluirClick();

  protected:
    void AoAtivar() override;

  private:
    TModeloGrade* m_modelo;
    mdfeui::TEdicaoLinha m_edicao;
};
