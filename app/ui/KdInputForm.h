#pragma once
// The window of the typed input box: a base window with no controls of its own; the input box puts the
// prompt, the answer control and the OK button on it for each question.
#include "app/ui/KdPadrao.h"

class TinForm : public TKdPadrao {
    Q_OBJECT
  public:
    using TKdPadrao::PermitirRedimensionar;
    using TKdPadrao::TKdPadrao;
};

// The open question's window (nullptr between questions).
extern TinForm* inForm;
