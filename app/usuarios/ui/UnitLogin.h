#pragma once
// Which user is working: the user is picked from the active ones and the password checked. On
// acceptance the user's ID and name go to Config for every later permission check and log entry.
#include "app/ui/KdPadrao.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class TFormLogin : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormLogin(QWidget* parent = nullptr);

    // The last attempt in this window was accepted.
    bool Logado() const { return m_logado; }

    QComboBox* ComboBoxUsuario;
    QLineEdit* EditSenha;
    QPushButton* btnEntrar;
    QLabel* LabelVisor;
    QCheckBox* CheckBoxMostrarSenha;

    void btnEntrarClick();
    void CheckBoxMostrarSenhaClick();

  private:
    bool m_logado = false;
};
