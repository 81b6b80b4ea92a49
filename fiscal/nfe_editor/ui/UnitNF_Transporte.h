#pragma once
// The transport of one note: freight mode, carrier (typed, looked up by CNPJ in the company registry, or
// copied from an earlier note's carrier, a client or a supplier), vehicle, trailers and volumes. Trailers
// and volumes are written at once, one row per click; mode, carrier and vehicle whenever the window
// closes.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;
class TModeloGrade;

class TFormNF_Transporte : public TKdPadrao {
    Q_OBJECT
    Q_PROPERTY(int ID_NF MEMBER ID_NF)
  public:
    explicit TFormNF_Transporte(QWidget* parent = nullptr);

    int ID_NF = 0;

    TMemDataset BufReb, BufVol;
    QComboBox *ComboBoxMODFRETE, *ComboBoxUFTransp, *ComboBoxMunicipio, *ComboBoxUFVeic, *ComboBoxUFReboque;
    QGroupBox* GroupBoxTranportadora;
    QLineEdit *EditCNPJCPF, *EditIE, *EditXNOME, *EditXENDER, *EditPlacaVeic, *EditRNTC_Veic, *EditPlacaReb,
        *EditRNTC_Reb, *EditQVOL, *EditESP, *EditMARCA, *EditNVOL, *EditPESOB, *EditPESOL;
    QTableView *DBGridReb, *DBGridVolumes;
    QPushButton *btnConsultaCNPJ, *btnConsultaAntigos, *btnConsultaClientes, *btnConsultaFornecedores,
        *btnAddReboque, *btnExcluirReboque, *btnAddVol, *btnExcluirVol;

    void CarregarDados();
    void AtualizarReboques();
    void AtualizarVolumes();
    // Mode, carrier and vehicle into the note.
    void Salvar();

    void ComboBoxMODFRETEChange();
    void ComboBoxUFTranspExit();
    void EditCNPJCPFChange();
    void btnConsultaCNPJClick();
    void btnConsultaAntigosClick();
    void btnConsultaClientesClick();
    void btnConsultaFornecedoresClick();
    void EditPlacaExit(QLineEdit* placa);
    void btnAddReboqueClick();
    void btnExcluirReboqueClick();
    void btnAddVolClick();
    void btnExcluirVolClick();

  protected:
    void AoAtivar() override;
    void done(int resultado) override;

  private:
    void definirUF(const QString& uf);
    void limparVolume();
    TModeloGrade *m_modeloReb, *m_modeloVol;
};
