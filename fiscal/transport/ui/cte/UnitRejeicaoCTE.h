#pragma once
// Keys of CT-e and CT-e OS other carriers issued with the shop as taker, for which the shop declares the
// service in disagreement (event 610110); the stored events are printed, exported and deleted here. Each
// action is one operation of a fresh TCTE; a registered disagreement (135, 136) is kept.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TModeloFinanceiro;

class TFormRejeicaoCTE : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormRejeicaoCTE(QWidget* parent = nullptr);

    int QtdRegistros = 0;

    TMemDataset BufDados;
    QLineEdit *EditChave, *EditMotivo;
    QLabel* LabelStatus;
    QTableView* DBGridDados;
    QPushButton *btnAdicionarChave, *btnTransmitir, *btnImprimir, *btnExportar, *btnExcluir;

    // Reloads positioned on the row of the id (the first row when absent).
    void Listar(int id);
    void EditChaveExit();
    void btnAdicionarChaveClick();
    void btnTransmitirClick();
    void btnImprimirClick();
    void btnExportarClick();
    void btnExcluirClick();

  protected:
    void AoAtivar() override { Listar(0); }

  private:
    int idAtual() const;
    QString campo(const char* nome) const;
    void mostrarStatus();
    TModeloFinanceiro* m_modelo;
};
