#pragma once
// The one computation of an item's taxes. The note from a sale, the item change, the item editor's
// product load and the calculate buttons of the tax windows all ask it for a base and a value, each
// through the case that fits its group: a plain rate, a reduced base, a deferral, an ad-rem amount per
// unit, or the destination state's share. Amounts are rounded to two decimals half to even with the
// program's rounding, a percentage x of y being x / 100 × y.
#include "platform/core/Currency.h"

#include <QStringList>

namespace fiscal {
struct TItemNota;
}

namespace tributos {

enum class TRegraCalculo {
    Aliquota,        // value = rate % of the base
    BaseReduzida,    // base × (100 − reduction) / 100 when reduction and rate are positive; rate % of it
    Diferimento,     // tax of the operation, the deferred share of it and what is left due
    AdRem,           // value = quantity × amount per unit
    PartilhaDestino, // (destination rate − interstate rate) % of the base, never below zero
};

struct TCalculoTributo {
    TRegraCalculo regra = TRegraCalculo::Aliquota;
    Currency base;           // the base (AdRem: the taxed quantity)
    Currency aliquota;       // rate in % (AdRem: amount per unit; PartilhaDestino: destination rate)
    Currency reducao;        // BaseReduzida: % taken off the base
    Currency diferimento;    // Diferimento: % of the operation's tax that is deferred
    Currency aliquotaOrigem; // PartilhaDestino: the interstate rate
    // The item editor's PIS and COFINS: without a rate there is no base either.
    bool zerarBaseSemAliquota = false;
};

struct TResultadoTributo {
    Currency base;          // the base used, rounded (reduced where the case reduces it)
    Currency valor;         // the tax due
    Currency valorOperacao; // Diferimento: the operation's tax before the deferral (vICMSOp)
    Currency valorDiferido; // Diferimento: the deferred part (vICMSDif)
    bool diferido = false;  // Diferimento with a positive share
};

TResultadoTributo Calcular(const TCalculoTributo& c);

// The cases, ready to be calculated.
TCalculoTributo Aliquota(Currency base, Currency aliquota);
TCalculoTributo BaseReduzida(Currency base, Currency reducao, Currency aliquota);
TCalculoTributo Diferimento(Currency base, Currency aliquota, Currency diferimento);
TCalculoTributo AdRem(Currency quantidade, Currency valorPorUnidade);
TCalculoTributo PartilhaDestino(Currency base, Currency aliquotaDestino, Currency aliquotaInterestadual);

// An item's value: quantity × unit value − discount, rounded to two decimals.
Currency ValorItem(Currency qcom, Currency vuncom, Currency vdesc);

// The registered tax rule of a product's NCM and CEST (PRODUTOS_TRIB) as the item needs it; all zero
// when the product has none.
struct TRegraTributaria {
    Currency icmsAliquota;     // ICMS_PORCENT
    Currency icmsReducao;      // ICMS_PRED
    Currency adRemICMSRet;     // ADREMICMSRET
    int pisCST = 0;            // PIS_CST
    Currency pisAliquota;      // PIS_PORCENT
    int cofinsCST = 0;         // COFINS_CST
    Currency cofinsAliquota;   // COFINS_PORCENT
    Currency pisCofinsReducao; // PIS_COFINS_PRED
};

// ICMS of the item by its CSOSN_CST from the rule on the item's value: CST 00 (rate), 20 (reduced base) and
// 61 (single phase on the taxable quantity item.QTRIB). True when the code is one of these three and the
// group was filled; other codes leave the fields as they were.
bool PreencherICMS(fiscal::TItemNota& item, const TRegraTributaria& r, Currency valorItem);
// CST 61: QBCMONORET = the quantity, ADREMICMSRET and VICMSMONORET from the rate per unit.
void PreencherMonofasico(fiscal::TItemNota& item, Currency quantidade, Currency adRem);
// PIS and COFINS from the rule (reduced base), each into its own base, with no quantity base. A rule
// gives no sum-to-total indicator, so a CST 05 item's ST contribution stays out of vNF (indicator 0):
// the item's price already holds it, and an indicator 1 would make the note cost more than the price
// the customer paid (the authority adds the marked ST to vNF).
void PreencherPIS(fiscal::TItemNota& item, const TRegraTributaria& r, Currency valorItem,
                  bool zerarBaseSemAliquota = false);
void PreencherCOFINS(fiscal::TItemNota& item, const TRegraTributaria& r, Currency valorItem,
                     bool zerarBaseSemAliquota = false);

// A PIS or COFINS ST amount (CST 05) is written after its base and rate or its quantity and amount per
// unit, as the layout requires: the text that refuses a row holding the amount alone ("o PIS" / "a
// COFINS" names the tax), empty when the row can be written. The note's build and the item's window
// tell the same.
QString FaltaBaseST(const QString& tributo, Currency vBC, Currency aliquota, Currency qBCProd,
                    Currency vAliqProd, Currency valor);

// An item whose quantity, price or discount changed (its value going from valorAntes to valorNovo): the
// ICMS (CST 00 and 20), PIS and COFINS groups that are still what the product load made of the former value
// (its rates, the ICMS reduction and pisCofinsReducao) are worked out again on the new value. A group set by
// hand stays as it was; the names of those ("ICMS", "PIS", "COFINS") that have a base the change leaves
// behind come back, for the user to be told.
QStringList AcompanharValor(fiscal::TItemNota& grupos, Currency pisCofinsReducao, Currency valorAntes,
                            Currency valorNovo);

} // namespace tributos
