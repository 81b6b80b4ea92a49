#pragma once
// The list of expense groups: adds and renames them (names are unique by the records' check).
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

class QLineEdit;
class QPushButton;
class QTableView;
class TModeloGrade;

class TFormDespesasGrupo : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormDespesasGrupo(QWidget* parent = nullptr);

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QLineEdit* EditDescr;
    QPushButton *btnNovo, *btnEditar, *btnSalvar, *btnCancelar;

    void Atualizar(int id);
    void btnNovoClick(QObject* sender);
    void btnSalvarClick();
    void btnCancelarClick();
    void EditDescrExit();
    int Modo() const { return m_modo; }

  private:
    TModeloGrade* m_modelo;
    int m_modo = 0;
    int m_quantidade = 0;
};
