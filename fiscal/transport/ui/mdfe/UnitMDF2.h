#pragma once
// One MDF-e (road modal) being written: the header, the traction vehicle, the cargo totals, the route,
// the loading municipalities, the trip start and the additional texts, created, cloned or opened as the
// list asks. The drivers, trailers, unloading places and insurance are kept by their own windows, which
// write at once. Saving stores the row with its route and loading lists, then builds and signs the
// manifest and keeps its key and XML without sending it.
#include "app/ui/KdPadrao.h"

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QListWidget;
class QPushButton;

class TFormMDF2 : public TKdPadrao {
    Q_OBJECT
    Q_PROPERTY(int ID_MDF MEMBER ID_MDF)
    Q_PROPERTY(int Acao MEMBER Acao)
  public:
    explicit TFormMDF2(QWidget* parent = nullptr);
    ~TFormMDF2() override;

    // The manifest; after new or clone, the new row, which the opener reads back.
    int ID_MDF = 0;
    // 1 new, 2 clone, 3 edit.
    int Acao = 0;
    // Nothing typed since the last load or save.
    bool Salvo = true;

    QLineEdit *EditSERIE, *EditNMDF, *EditRNTRC, *EditCIOT, *EditCINT, *EditPLACA, *EditRENAVAM, *EditTARA,
        *EditCAPKG, *EditCAPM3, *EditQCARGA, *EditVCARGA, *EditINFCPL, *EditINFADFISCO;
    QComboBox *ComboBoxUFINI, *ComboBoxUFFIM, *ComboBoxTPEMIT, *ComboBoxTPROD, *ComboBoxTPCAR,
        *ComboBoxUFVeiculo, *ComboBoxCUNID, *ComboBoxUFPercurso, *ComboBoxUFCarga, *ComboBoxMunCarga;
    QDateTimeEdit* dtpInicioViagem;
    QListWidget *ListBoxPercurso, *ListBoxCarga;
    QPushButton *btnAddPercurso, *btnDelPercurso, *btnCimaPercurso, *btnBaixoPercurso, *btnAddCarga,
        *btnDelCarga, *btnCondutores, *btnReboques, *btnDescarrega, *btnSeguro, *btnSalvar;

    // The opening: creates or clones the manifest as Acao asks, then loads it. False when a question was
    // answered No; a failed creation or clone raises, nothing loaded.
    bool Iniciar();
    void CarregarDados();

    void btnAddPercursoClick();
    void btnDelPercursoClick();
    // Moves the selected state one place (-1 up, +1 down); nothing at the ends or with no selection.
    void MoverPercurso(int passo);
    void ComboBoxUFCargaChange();
    void btnAddCargaClick();
    void btnDelCargaClick();
    // Stores the row, its loading places and route, builds and signs the manifest (validated against the
    // layout) and keeps it unsent, then closes.
    void btnSalvarClick();

  protected:
    void AoAtivar() override;
    void closeEvent(QCloseEvent* e) override;
    void done(int resultado) override;

  private:
    void alterado();
    // Asks before unsaved changes are dropped; false keeps the window open.
    bool podeFechar();
    template <class J> void abrir();

    bool m_preenchendo = false;
    bool m_fechando = false;
    QString m_ciotAvisado;
};
