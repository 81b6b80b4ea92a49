#pragma once
// The other data of a note: a menu of the windows that edit the delivery and pickup places, the
// intermediary, the duplicatas and the transport.
#include "app/ui/KdPadrao.h"

class QPushButton;

class TFormNF_3 : public TKdPadrao {
    Q_OBJECT
    Q_PROPERTY(int ID_NF MEMBER ID_NF)
  public:
    explicit TFormNF_3(QWidget* parent = nullptr);

    int ID_NF = 0;
    QPushButton *btnLocalEntrega, *btnLocalRetirada, *btnIntermediador, *btnDuplicata, *btnTransporte;

    // Tipo 0 delivery, 1 pickup.
    void btnLocalEntregaClick(int tipo);
    void btnIntermediadorClick();
    void btnDuplicataClick();
    void btnTransporteClick();
};
