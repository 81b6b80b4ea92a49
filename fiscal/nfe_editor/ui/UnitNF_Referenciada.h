#pragma once
// The NF-e keys a note refers to: a key is stored when its check digit holds; a wrong one only turns
// the edit red.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

class QLineEdit;
class QPushButton;
class QTableView;
class TModeloGrade;

class TFormNF_Referenciada : public TKdPadrao {
    Q_OBJECT
    Q_PROPERTY(int ID_NF MEMBER ID_NF)
  public:
    explicit TFormNF_Referenciada(QWidget* parent = nullptr);

    int ID_NF = 0;
    TMemDataset BufDados;
    QLineEdit* EditChave;
    QPushButton *btnAdd, *btnExcluir;
    QTableView* DBGridDados;

    void Listar(int id);
    void btnAddClick();
    void btnExcluirClick();
    void EditChaveChange();

  protected:
    void AoAtivar() override {
        Listar(0);
        GuardarEstadoCampos();
    }

  private:
    TModeloGrade* m_modelo;
};
