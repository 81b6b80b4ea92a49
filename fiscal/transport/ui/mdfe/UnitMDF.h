#pragma once
// The shop's MDF-e documents (model 58), newest first, with their status: from here the operator creates,
// edits or clones a manifest in the editor, transmits, consults, cancels or closes it, prints, exports or
// mails it to its drivers, deletes it and opens its stored events. Each action runs on the selected row
// through a fresh engine object and the list is read again afterwards.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class TModeloGrade;

class TFormMDF : public TKdPadrao {
    Q_OBJECT
    Q_PROPERTY(int ID_MDF MEMBER ID_MDF)
  public:
    explicit TFormMDF(QWidget* parent = nullptr);
    ~TFormMDF() override;

    // The row to position on after an action.
    int ID_MDF = 0;
    // What the editor is opened for: 1 new, 2 clone, 3 edit.
    int Acao = 0;
    int QtdRegistros = 0;

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QLabel* LabelStatus;
    QProgressBar* ProgressBarra;
    QPushButton *btnNovo, *btnEditar, *btnClonar, *btnTransmitir, *btnConsultar, *btnCancelarMDF, *btnExcluir,
        *btnEncerrar, *btnImprimir, *btnExportar, *btnEmail, *btnEventos;

    // Reads every manifest again, positioned on the id (the first row when it is not listed).
    void Listar(int id);
    // The selected row's id and status (0 with no rows).
    int IdAtual() const;
    int CStatAtual() const;
    void Progresso(int maximo, int posicao, const QString& texto);

    // Acao 1 new, 2 clone, 3 edit.
    void btnNovoClick(int acao);
    void btnTransmitirClick();
    void btnConsultarClick();
    void btnCancelarMDFClick();
    void btnExcluirClick();
    void btnEncerrarClick();
    void btnImprimirClick();
    void btnExportarClick();
    void btnEmailClick();
    void btnEventosClick();

  private:
    void mostrarSelecionada();

    TModeloGrade* m_modelo;
};
