#pragma once
// The record of the monthly accountant packages (RELATORIO_XML) of a period; an administrator may delete
// a row so that the start-up sends that month again.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;
class TModeloGrade;

class TFormRelatorioEnvioXML : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormRelatorioEnvioXML(QWidget* parent = nullptr);

    // Lists the period positioned on the row (the first one when the id is not listed).
    void Atualizar(int id = 0);
    void btnExcluirClick();

    TMemDataset BufDados;
    QDateEdit *dtpInicio, *dtpFim;
    QTableView* DBGridDados;
    QPushButton* btnExcluir;
    QLabel* LabelReg;

  protected:
    void AoAtivar() override;
    bool event(QEvent* e) override;

  private:
    TModeloGrade* m_modelo;
};
