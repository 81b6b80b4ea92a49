#pragma once
// The purchase XMLs: imports the chosen files as purchase entries, lists the entries of a period (those
// not yet in stock in red), prints the DANFE of one and opens its items.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

class QAction;
class QButtonGroup;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class TModeloGradeMascaras;

class TFormProdutos_ImportarXML_Entrada : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormProdutos_ImportarXML_Entrada(QWidget* parent = nullptr);

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QDateEdit* dtpIni;
    QDateEdit* dtpFim;
    QButtonGroup* RadioGroupSituacao;
    QLineEdit* EditBusca;
    QLabel* LabelQtdReg;
    QProgressBar* Barra;
    QPushButton* btnImportar;
    QPushButton* btnVisualizar;
    QPushButton* btnImprimir;
    QAction* ImportarXML;
    QAction* VisualizarItensXML;
    QAction* ImprimirXML;

    // Reloads the list keeping the entry of that ID selected (0: the first).
    void Atualizar(int id);
    void ImportarXMLExecute();
    void VisualizarItensXMLExecute();
    void ImprimirXMLExecute();
    int Quantidade() const { return m_quantidade; }

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    bool pendente(int linha) const;
    TModeloGradeMascaras* m_modelo;
    int m_quantidade = 0;
    bool m_pronta = false;
};
