#pragma once
// Small pieces the settings windows share: combo items chosen by their attached code, and the letter
// case of an edit box (the base window makes every edit upper case).
#include <QString>

class QComboBox;
class QLineEdit;

// Selects the item whose attached code is codigo; no selection when no item has it.
void SelecionarItemCombo(QComboBox* combo, int codigo);
// The code attached to the chosen item; -1 when none is chosen.
int LerCodigoCombo(const QComboBox* combo);

enum class TCaixa { Normal, Maiuscula, Minuscula };
void DefinirCaixa(QLineEdit* edit, TCaixa caixa);
