#pragma once
// The action log of this terminal for a period and a search text; every change of the dates or of
// the text reloads it. Printing hands a copy of the rows to the action-log report.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

#include <functional>

class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;
class TFormReportAcoes;
class TModeloGrade;

class TFormRelatorioAcoes : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormRelatorioAcoes(QWidget* parent = nullptr);

    // Rows of the last query.
    int QtdRegistros = 0;

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QGroupBox* GroupBoxPeriodo;
    QDateEdit* dtpInicio;
    QDateEdit* dtpFim;
    QGroupBox* GroupBoxBusca;
    QLineEdit* EditBusca;
    QToolButton* btnLimpaBusca;
    QPushButton* btnImprimir;
    QLabel* LabelQTDReg;

    void CarregaDados();
    void btnLimpaBuscaClick();
    void DBGridDadosDblClick();
    void FormResize();
    void btnImprimirClick();

    // Shows the report's preview; tests put a PDF writer in its place.
    static std::function<void(TFormReportAcoes&, QWidget* pai)> MostrarRelatorio;

  protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    void periodoDoMes();
    TModeloGrade* m_modelo;
};
