#pragma once
// The internal SQL console: what is typed runs on the program's own connection. A SELECT fills the grid;
// anything else runs and is committed only after the operator confirms it. Three buttons append
// ready-made statements for the table chosen in the list.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QTableView;

class TFormSQL : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormSQL(QWidget* parent = nullptr);

    // A query: the text, upper-cased and trimmed of characters below 33, begins with "SELECT".
    static bool EhConsulta(const QString& texto);

    void MemoSQLChange();
    void btnExecutarClick();
    void btnSelectClick();
    void btnMaxIDClick();
    void btnAutoIncrementoClick();
    void btnLimparClick();

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QPlainTextEdit* MemoSQL;
    QPushButton* btnExecutar;
    QPushButton* btnSelect;
    QGroupBox* GroupBox1;
    QComboBox* ComboBoxTabelas;
    QPushButton* btnAutoIncremento;
    QPushButton* btnLimpar;
    QPushButton* btnMaxID;

  private:
    void acrescentar(const QString& linha);
};
