/*
 * Adds up a note's total from the accumulated sums and hands amount formatting to the base helper,
 * touching no state.
 */
#include "fiscal/nfe/GerarNFe.h"

#include "app/base/KdBase.h"

namespace fiscal {

Currency ValorTotalDaNota(const TAcumuladosNFe& a) {
    return a.produtos + a.frete + a.seguro + a.outros - a.desconto + a.icmsST + a.fcpST + a.pisSTNoTotal +
           a.cofinsSTNoTotal;
}

QString formatarValor(int casas, Currency v, bool milhar) {
    return TKdBase::FormatarValor(uint8_t(casas), milhar, v);
}

} // namespace fiscal
