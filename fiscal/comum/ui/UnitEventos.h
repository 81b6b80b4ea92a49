#pragma once
// The event XMLs stored for one fiscal document (NF-e/NFC-e, CT-e, MDF-e, CT-e OS): printed, saved as
// PDF, imported from a file of the same document and deleted.
#include "app/ui/KdPadrao.h"

class QComboBox;
class QPushButton;

class TFormEventos : public TKdPadrao {
    Q_OBJECT
    Q_PROPERTY(int ID MEMBER ID)
    Q_PROPERTY(int Modelo MEMBER Modelo)
  public:
    explicit TFormEventos(QWidget* parent = nullptr);

    // The document's id (NF.ID, CTE.ID, MDF.ID, CTEOS.ID) and its model (55, 57, 58, 67).
    int ID = 0;
    int Modelo = 0;

    QComboBox* ComboBoxEventos;
    QPushButton *btnImprimir, *btnExportar, *btnImportar, *btnExcluir;

    // Refills the list and selects the event of the id (the first when absent).
    void Listar(int id = 0);
    void btnImprimirClick(bool exportar);
    void btnImportarClick();
    void btnExcluirClick();

  protected:
    void AoAtivar() override;

  private:
    int idSelecionado() const;
    // Whether the model's events can be read and printed.
    bool eventosLegiveis() const;
};
