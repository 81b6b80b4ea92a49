#pragma once
// The checkout scale of this workstation: its model and the port it is reached by. Saved whenever the
// window closes; the window itself never talks to the scale.
#include "app/ui/KdPadrao.h"

class QComboBox;
class QGroupBox;
class QLineEdit;

class TFormConfigBalanca : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormConfigBalanca(QWidget* parent = nullptr);

    void FormShow();
    void FormClose();
    void done(int resultado) override;

    QGroupBox* GroupBoxModelo;
    QComboBox* ComboBoxModelo;
    QGroupBox* GroupBoxPorta;
    QLineEdit* EditPorta;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    bool m_carregado = false;
};
