#pragma once
// The permissions window: shows and switches the permission of one active user at one access point,
// and lists that user's permissions. Every change is written at once.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

class QCheckBox;
class QComboBox;
class QTableView;
class TModeloGrade;

class TFormPermissoesAcesso : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormPermissoesAcesso(QWidget* parent = nullptr);

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QComboBox* ComboBoxUsuarios;
    QComboBox* ComboBoxLocais;
    QCheckBox* CheckBoxAtivo;

    void ComboBoxUsuariosChange();
    void CheckBoxAtivoClick();
    void CarregaDados();

  private:
    void ajustarColunas();
    TModeloGrade* m_modelo;
};
