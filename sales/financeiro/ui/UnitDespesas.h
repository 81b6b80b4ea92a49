#pragma once
// The expense entry window: lists this terminal's expenses of a period by group, search and state;
// records, changes, deletes and restores them; prints the list (A4 or receipt) or one payment slip.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TModeloGrade;

class TFormDespesas : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormDespesas(QWidget* parent = nullptr);

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QDateEdit* dtpInicio;
    QDateEdit* dtpFim;
    QCheckBox* CheckBoxAtivos;
    QCheckBox* CheckBoxOrdenarPorGrupo;
    QLineEdit* EditBusca;
    QComboBox* ComboBoxGrupoBusca;
    QComboBox* ComboBoxGrupo;
    QLineEdit* EditDescr;
    QLineEdit* EditValor;
    QLabel* LabelTotal;
    QPushButton *btnNovo, *btnEditar, *btnSalvar, *btnCancelar, *btnExcluir, *btnImprimir;

    // Reloads the list, selecting that expense (or the first).
    void Atualizar(int id);
    void dtpInicioChange(QObject* sender);
    void btnNovoClick(QObject* sender);
    void btnSalvarClick();
    void btnCancelarClick();
    void btnExcluirClick();
    void btnImprimirClick();
    // 0 browsing, 1 new, 3 changing the selected row.
    int Modo() const { return m_modo; }
    int QtdRegistros() const { return m_quantidade; }

  private:
    int idAtual() const;
    void estadoEdicao();
    TModeloGrade* m_modelo;
    int m_modo = 0;
    int m_quantidade = 0;
};
