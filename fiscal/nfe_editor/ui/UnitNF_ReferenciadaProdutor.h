#pragma once
// The rural producers' notes a note refers to (state, month, document, IE, series and number), opened
// with the note's client as the producer.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;
class TModeloGrade;

class TFormNF_ReferenciadaProdutor : public TKdPadrao {
    Q_OBJECT
    Q_PROPERTY(int ID_NF MEMBER ID_NF)
    Q_PROPERTY(int ID_Cliente MEMBER ID_Cliente)
  public:
    explicit TFormNF_ReferenciadaProdutor(QWidget* parent = nullptr);

    int ID_NF = 0;
    int ID_Cliente = 0;
    TMemDataset BufDados;
    QComboBox* ComboBoxUF;
    QDateEdit* dtpMMAA;
    QLineEdit *EditCNPJ_CPF, *EditIE, *EditSerie, *EditNNF;
    QPushButton *btnAdd, *btnExcluir;
    QTableView* DBGridDados;

    void CarregarDados();
    void Listar(int id);
    void btnAddClick();
    void btnExcluirClick();
    void DBGridDadosDblClick();
    void EditCNPJ_CPFExit();

  protected:
    void AoAtivar() override { CarregarDados(); }
    QStringList EstadoCampos() const override;

  private:
    TModeloGrade* m_modelo;
};
