#pragma once
// The unloading municipalities of one MDF-e and, for each, the NF-e and CT-e unloaded there by access
// key. Every button writes at once.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class TModeloGrade;

class TFormMDF_Descargas : public TKdPadrao {
    Q_OBJECT
    Q_PROPERTY(int ID_MDF MEMBER ID_MDF)
  public:
    explicit TFormMDF_Descargas(QWidget* parent = nullptr);
    ~TFormMDF_Descargas() override;

    int ID_MDF = 0;
    // The issuer type the editor shows, saved or not, which decides the keys taken; 0: the stored one.
    int TPEMIT = 0;
    // The selected unloading municipality.
    int IdDescarga = 0;

    TMemDataset BufMunicipios, BufDocumentos;
    QTableView *DBGridMunicipios, *DBGridDocumentos;
    QComboBox *ComboBoxUF, *ComboBoxMun;
    QLineEdit* EditChave;
    QPushButton *btnAddMun, *btnDelMun, *btnAddDoc, *btnDelDoc;

    // Reads the municipalities again, selecting the id (the first row when absent), and its documents.
    void CarregarMunicipios(int id);
    void CarregarDocumentos(int id);
    void ComboBoxUFChange();
    void btnAddMunClick();
    void btnDelMunClick();
    void EditChaveExit();
    void btnAddDocClick();
    void btnDelDocClick();

  protected:
    void AoAtivar() override;
    bool eventFilter(QObject* objeto, QEvent* e) override;

  private:
    void municipioSelecionado();

    TModeloGrade *m_modeloMunicipios, *m_modeloDocumentos;
    bool m_carregando = false;
    QString m_ufMunicipios; // the state whose towns the town box holds
};
