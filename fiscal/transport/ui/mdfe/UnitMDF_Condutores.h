#pragma once
// The drivers of one MDF-e: name, CPF and the e-mail to which the list mails the manifest. Each save or
// deletion is written at once.
#include "app/ui/KdPadrao.h"
#include "fiscal/transport/ui/mdfe/ApoioMDF.h"
#include "platform/dataset/MemDataset.h"

class QLineEdit;
class QPushButton;
class QTableView;
class TModeloGrade;

class TFormMDF_Condutores : public TKdPadrao {
    Q_OBJECT
    Q_PROPERTY(int ID_MDF MEMBER ID_MDF)
  public:
    explicit TFormMDF_Condutores(QWidget* parent = nullptr);
    ~TFormMDF_Condutores() override;

    int ID_MDF = 0;
    // 0 browse, 1 new, 3 edit.
    int Modo = 0;
    int QtdCondutores = 0;

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QLineEdit *EditXNOME, *EditCPF, *EditEmail;
    QPushButton *btnNovo, *btnEditar, *btnExcluir, *btnSalvar, *btnCancelar;

    // Reads the drivers again, selecting the id (the first row when absent), in the browse state.
    void Carregar(int id);
    void btnCancelarClick();
    // modo 1 new, 3 edit of the selected driver.
    void btnNovoClick(int modo);
    void btnSalvarClick();
    void btnExcluirClick();

  protected:
    void AoAtivar() override;

  private:
    TModeloGrade* m_modelo;
    mdfeui::TEdicaoLinha m_edicao;
};
