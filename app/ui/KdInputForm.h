#pragma once
// The window of the typed input box: a base window with no controls of its own; the input box puts the
// prompt, the answer control and the OK button on it for each question.
#include "app/ui/KdPadrao.h"

#include <QLineEdit>

#include <functional>

class TinForm : public TKdPadrao {
    Q_OBJECT
  public:
    using TKdPadrao::PermitirRedimensionar;
    using TKdPadrao::TKdPadrao;

    // Set: Enter in the answer's edit confirms the question at once, instead of moving on to OK.
    std::function<void()> EnterNoCampoConfirma;

  protected:
    void AoPressionarTecla(QChar& tecla) override {
        if (tecla == QChar(13) && EnterNoCampoConfirma && qobject_cast<QLineEdit*>(focusWidget())) {
            tecla = QChar();
            EnterNoCampoConfirma();
        }
    }
};

// The open question's window (nullptr between questions).
extern TinForm* inForm;
