#include "fiscal/transport/ui/cte_editor/UnitCTE_2.h"

TFormCTE_2::TFormCTE_2(QWidget* parent) : TKdPadrao(parent) {}

TFormCTE_2::~TFormCTE_2() = default;
