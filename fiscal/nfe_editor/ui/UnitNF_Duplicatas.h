#pragma once
// The duplicatas (instalments of the invoice) of a note: number, due date and value, each row written at
// once. The window browses (Estado 0) or edits a new (1) or the selected (3) row.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;
class TModeloGrade;

class TFormNF_Duplicatas : public TKdPadrao {
    Q_OBJECT
    Q_PROPERTY(int ID_NF MEMBER ID_NF)
  public:
    explicit TFormNF_Duplicatas(QWidget* parent = nullptr);

    int ID_NF = 0;
    int Estado = 0;
    int QtdDuplicatas = 0;
    TMemDataset BufDados;
    QLineEdit *EditNDUP, *EditVDUP;
    QDateEdit* dtpDVENC;
    QPushButton *btnNova, *btnEditar, *btnSalvar, *btnCancelar, *btnExcluir;
    QTableView* DBGridDados;

    // Reloads on the row (the current one when 0).
    void Listar(int id = 0);
    void btnNovaClick(bool editar);
    void btnSalvarClick();
    void btnCancelarClick();
    void btnExcluirClick();
    void EditNDUPExit();

  protected:
    void AoAtivar() override { Listar(); }
    QStringList EstadoCampos() const override;

  private:
    int idAtual() const;
    int proximoNumero();
    TModeloGrade* m_modelo;
};
