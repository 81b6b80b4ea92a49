/*
 * Sets up and resets a note in memory, and gives PIS and COFINS amounts as they count in the
 * written XML. Each ValorEscrito overload first applies a shared rule that may make the amount
 * zero, then rounds what remains.
 */
#include "nfe/model/McNFeClasses.h"

#include "platform/core/ArredondamentoEscrito.h"

namespace nfe {

TNFe::TNFe() {
    // Both addresses start national.
    Emit.EnderEmit.cPais = 1058;
    Emit.EnderEmit.xPais = QStringLiteral("BRASIL");
    Dest.EnderDest.cPais = 1058;
    Dest.EnderDest.xPais = QStringLiteral("BRASIL");
}

// Assigning a fresh note reruns the constructor, so the national address defaults come back as
// well.
void TNFe::Limpar() {
    *this = TNFe();
}

bool PISCOFINSSoComCST(int cst) {
    return cst >= 4 && cst <= 9;
}

// One positive pair is enough: a base of 100 with rate 0 counts, while four zeros don't.
bool PISCOFINSSTComValor(Currency vBC, Currency aliquota, Currency qBCProd, Currency vAliqProd) {
    return aliquota + vBC > 0 || vAliqProd + qBCProd > 0;
}

Currency ValorEscrito(const TPIS& p) {
    return PISCOFINSSoComCST(CSTPisToString(p.CST).toInt()) ? Currency() : ArredondarComoEscrito(p.vPIS);
}

Currency ValorEscrito(const TPISST& p) {
    return PISCOFINSSTComValor(p.vBC, p.pPIS, p.qBCProd, p.vAliqProd) ? ArredondarComoEscrito(p.vPIS)
                                                                      : Currency();
}

Currency ValorEscrito(const TCOFINS& c) {
    return PISCOFINSSoComCST(CSTCofinsToString(c.CST).toInt()) ? Currency()
                                                               : ArredondarComoEscrito(c.vCOFINS);
}

Currency ValorEscrito(const TCOFINSST& c) {
    return PISCOFINSSTComValor(c.vBC, c.pCOFINS, c.qBCProd, c.vAliqProd) ? ArredondarComoEscrito(c.vCOFINS)
                                                                         : Currency();
}

} // namespace nfe
