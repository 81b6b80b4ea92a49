#pragma once
// The documents the national distribution service sent the shop (table NSUS): the next batch after the
// last NSU, the rows of a period, the recipient's awareness or confirmation of a note, printing a
// received note, exporting the period's notes or keys, and keys added by hand or from a text file.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class TFiltroTexto;
class TModeloGrade;

class TFormNSU : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormNSU(QWidget* parent = nullptr);

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QLineEdit *EditUltimaNSU, *EditMaxNSU, *EditChave;
    QDateEdit *dtpInicio, *dtpFim;
    QPushButton *btnBuscarDocumentos, *btnReconhecer, *btnTomarCiencia, *btnImprimir, *btnExcluir,
        *btnExportarXML, *btnExportarChaves, *btnCopiarChave, *btnLimpar, *btnAdicionarChave,
        *btnImportarChaves;
    QGroupBox *GroupBox1, *GroupBox2;
    QProgressBar* Barra;
    QLabel *LabelStatus, *LabelQTDReg, *LabelXMotivo;

    // Lists the period again, back on the row of the id (the current row's when 0, else the first).
    void Atualizar(int id = 0);
    void DataSourceDadosDataChange();
    void btnBuscarDocumentosClick();
    void btnReconhecerClick(bool ciencia);
    void btnImprimirClick();
    void btnExcluirClick();
    void btnExportarXMLClick(bool somenteChaves);
    void btnCopiarChaveClick();
    void btnLimparClick();
    void EditChaveEnter();
    void EditChaveExit();
    void EditChaveChange();
    void btnAdicionarChaveClick();
    void btnImportarChavesClick();

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

  private:
    // The row the user sees chosen, the dataset's cursor put on it; false when none is (the key filter
    // hides the row that was): no action then reaches a row the user cannot see.
    bool linhaEscolhida();
    int idAtual() const;
    QString campo(const char* nome) const;
    // Adds a valid key by hand; false when it is not a valid access key.
    bool adicionarChave(const QString& chave, const QString& motivo);
    void aplicarFiltro();
    TModeloGrade* m_modelo;
    TFiltroTexto* m_filtro;
};
