#include "fiscal/transport/ui/cte_editor/UnitCTE_CartaCorrecao.h"

TFormCTE_CartaCorrecao::TFormCTE_CartaCorrecao(QWidget* parent) : TKdPadrao(parent) {}
