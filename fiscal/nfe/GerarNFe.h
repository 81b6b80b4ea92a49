#pragma once
// What the document build keeps while it runs: the sums the items add to, and the number texts for
// the layout's amounts (the amounts are rounded by platform/core/ArredondamentoEscrito.h). The build's units
// hold the NF-e model, whose names clash with the base helper's, so they reach the helper through these
// functions.
#include "platform/core/Currency.h"

#include <QString>

namespace fiscal {

struct TAcumuladosNFe {
    Currency produtos, desconto, frete, seguro, outros;
    Currency baseICMS, icms, baseICMSST, icmsST, pis, cofins, pisST, cofinsST;
    Currency fcpUFDest, icmsUFDest, federal, estadual;
    // What the items write of their ICMS group (bases and amounts above, FCP, FCP-ST, FCP-ST retained
    // before, relieved ICMS, single-phase quantities and amounts): their totals are those sums, as the
    // authority checks them.
    Currency fcp, fcpST, fcpSTRet, icmsDesonerado;
    Currency qBCMono, icmsMono, qBCMonoReten, icmsMonoReten, qBCMonoRet, icmsMonoRet;
    Currency pagamentos, duplicatas;
    // The PIS-ST and COFINS-ST their groups write with the indicator that they make up the note's total.
    Currency pisSTNoTotal, cofinsSTNoTotal;
};

// vNF as the authority sums it: products + freight + insurance + other − discount + ICMS-ST + FCP-ST,
// plus the PIS-ST and COFINS-ST whose items say they make up the total.
Currency ValorTotalDaNota(const TAcumuladosNFe& a);

// Without a thousands separator unless asked.
QString formatarValor(int casas, Currency v, bool milhar = false);

} // namespace fiscal
