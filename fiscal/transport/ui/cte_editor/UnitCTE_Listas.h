#pragma once
// The child rows of one CT-e, each list in its own small window: cargo quantity lines, the NF-e keys it
// carries and the previous CT-e keys with their issuer. Every action writes at once through a fresh engine
// and reloads the list; nothing waits for the editor's "Salvar".
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

#include <QList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TModeloGrade;
struct TColunaGrade;

// What the three lists share: the grid over the engine's rows, the hidden id column, "Adicionar" and
// "Excluir", and the caption "<trade name> - <suffix>".
class TFormCTE_Lista : public TKdPadrao {
    Q_OBJECT
    Q_PROPERTY(int ID_CTE MEMBER ID_CTE)
  public:
    int ID_CTE = 0;
    int QTD_REG = 0;

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QPushButton *btnAdicionar, *btnExcluir;

    // Reloads the rows (the first selected); "Excluir" only with rows.
    void Listar();
    void btnAdicionarClick();
    void btnExcluirClick();

  protected:
    TFormCTE_Lista(QWidget* parent, const QString& nome, const QString& sufixo, int alturaCampos);
    void AoAtivar() override;
    // The id of the selected row (0 with no rows).
    int idAtual() const;

    virtual void listar(TMemDataset& dados) = 0;
    virtual QList<TColunaGrade> colunas() const = 0;
    // False when the window refused the row itself (the fields stay as typed).
    virtual bool adicionar() = 0;
    virtual void excluir(int id) = 0;

  private:
    TModeloGrade* m_modelo;
};

// The cargo quantity lines (unit code, kind of measure, quantity).
class TFormCTE_INF_CARGA : public TFormCTE_Lista {
    Q_OBJECT
  public:
    explicit TFormCTE_INF_CARGA(QWidget* parent = nullptr);
    QComboBox* ComboBoxCUNID;
    QLineEdit *EditTPMED, *EditQCARGA;

  protected:
    void listar(TMemDataset& dados) override;
    QList<TColunaGrade> colunas() const override;
    bool adicionar() override;
    void excluir(int id) override;
};

// The NF-e keys the CT-e carries.
class TFormCTE_CHAVES : public TFormCTE_Lista {
    Q_OBJECT
  public:
    explicit TFormCTE_CHAVES(QWidget* parent = nullptr);
    QLineEdit* EditChave;

  protected:
    void listar(TMemDataset& dados) override;
    QList<TColunaGrade> colunas() const override;
    bool adicionar() override;
    void excluir(int id) override;
};

// The previous CT-e keys, each with its issuer (a client). The key can be typed only once an issuer is
// chosen; clearing the issuer empties and locks the key again.
class TFormCTE_CHAVES_ANT_CTE : public TFormCTE_Lista {
    Q_OBJECT
    Q_PROPERTY(int ID_Cliente READ ID_Cliente WRITE SetID_Cliente)
  public:
    explicit TFormCTE_CHAVES_ANT_CTE(QWidget* parent = nullptr);

    int ID_Cliente() const { return m_idCliente; }
    void SetID_Cliente(int id);

    QGroupBox* GroupBoxIDCliente;
    QLineEdit *EditIDCliente, *EditChave;
    QLabel* LabelCliente;
    QPushButton *btnBuscaCliente, *btnLimpaCliente;

    // Enter in, or leaving, the issuer's ID edit; the picker opens when it is left empty.
    void EditIDClienteEnter();
    void btnBuscaClienteClick();
    // Leaving the key: only its digits stay; a non-empty invalid key is painted and warned.
    void EditChaveExit();

  protected:
    void listar(TMemDataset& dados) override;
    QList<TColunaGrade> colunas() const override;
    bool adicionar() override;
    void excluir(int id) override;

  private:
    void mostrarCliente();
    int m_idCliente = 0;
};
