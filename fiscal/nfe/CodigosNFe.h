#pragma once
// The code tables the NF-e editor's combos list.
#include "fiscal/nfe/libFiscal.h"

namespace fiscal {

// Tables of codes only: no engine of its own.
class TCodigosNFe {
  public:
    static void PreencherModBC(TComboItens& combo);
    static void PreencherModBCST(TComboItens& combo);
    static void PreencherMotDesICMS(TComboItens& combo, int cst);
    static void PreencherMotDesICMSST(TComboItens& combo, int cst);
    static void PreencherModFrete(TComboItens& combo);
    static void PreencherTpOp(TComboItens& combo);
    static void PreencherCondVeic(TComboItens& combo);
    static void PreencherTpComb(TComboItens& combo);
    static void PreencherCorDENATRAN(TComboItens& combo);
    static void PreencherTpRest(TComboItens& combo);
    static void PreencherTpVeic(TComboItens& combo);
    static void PreencherEspVeic(TComboItens& combo);
    static void PreencherVIN(TComboItens& combo);
};

} // namespace fiscal
