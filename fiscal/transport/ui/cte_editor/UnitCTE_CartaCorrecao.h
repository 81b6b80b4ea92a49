#pragma once
// The correction letters (CC-e) of one CT-e: a letter is written and stored unsent, corrected while
// unsent, transmitted, and once registered (135) printed, exported or mailed, never again edited, sent or
// deleted. The window browses (Estado 0) or edits a new (1) or the selected (3) letter.
#include "app/ui/KdPadrao.h"

class TFormCTE_CartaCorrecao : public TKdPadrao {
    Q_OBJECT
    Q_PROPERTY(int ID_CTE MEMBER ID_CTE)
  public:
    explicit TFormCTE_CartaCorrecao(QWidget* parent = nullptr);

    int ID_CTE = 0;
    int Estado = 0;
    int QtdCartas = 0;
};
