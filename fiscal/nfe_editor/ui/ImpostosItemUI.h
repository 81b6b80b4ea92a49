#pragma once
// The item editor's tax windows: the doors the item editor opens them through, and what their calculate
// buttons do. The buttons only choose which fields start from the item's base or the registered rule
// when they hold zero; every amount comes from the item tax routine (fiscal/nfe/TributosItem.h).
#include "fiscal/nfe_editor/ui/UnitNF_ICMS.h"
#include "platform/core/Currency.h"

#include <QString>

#include <functional>

struct TDadosFiscal;

// Points the item editor's tax-window doors at the windows of this folder.
void InstalarJanelasImpostos();

namespace impostositemui {

// The closing save of a tax window: false when it failed (a field that cannot be read, a database error),
// the error gone to the program's handler; the window then stays open and the stored group keeps its
// values.
bool GravarAoFechar(const std::function<void()>& salvar);

// The ICMS window's button: the window's code, base, NCM, CEST and taxable quantity, its fields in f.
void CalcularICMS(TFormNF_ICMS::TCalculo calculo, const TFormNF_ICMS& janela, TDadosFiscal& f);

// The PIS or COFINS window's rule button over its fields.
struct TGrupoPISCOFINS {
    int cst = -1; // -1: nothing selected
    Currency vbc, aliquota, valor;
};
void CalcularPISCOFINS(bool cofins, const QString& ncm, const QString& cest, Currency base,
                       TGrupoPISCOFINS& g);

// The interstate window's button over f's VBCUFDEST ... VFCPUFDEST (PICMSINTER already chosen).
void CalcularInterestadual(Currency base, TDadosFiscal& f);

} // namespace impostositemui
