#pragma once
// The withdrawals window: lists this terminal's withdrawals of the current opening or of a period, enters
// and corrects them, deletes and restores them.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TModeloGrade;

class TFormSangrias : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormSangrias(QWidget* parent = nullptr);

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QDateEdit* dtpInicio;
    QDateEdit* dtpFim;
    QCheckBox* CheckBoxAtivos;
    QCheckBox* CheckBoxCaixaAtual;
    QLineEdit* EditDescr;
    QLineEdit* EditValor;
    QLabel* LabelTotal;
    QLabel* LabelQTDReg;
    QPushButton *btnNovo, *btnEditar, *btnSalvar, *btnCancelar, *btnExcluir;

    void Atualizar(int id);
    void dtpInicioChange(QObject* sender);
    void EditDescrExit();
    void btnNovoClick(QObject* sender);
    void btnSalvarClick();
    void btnCancelarClick();
    void btnExcluirClick();
    int Modo() const { return m_modo; }
    int QtdRegistros() const { return m_quantidade; }

  private:
    int idAtual() const;
    TModeloGrade* m_modelo;
    int m_modo = 0;
    int m_quantidade = 0;
};
