/*
 * Computes an item's taxes and writes them into its ICMS, PIS and COFINS groups. Small builders
 * describe a calculation as a TCalculoTributo, Calcular turns it into base and value by its rule,
 * and the fill functions copy rates and results into the item. When the item's value changes
 * later, AcompanharValor repeats the calculation on the former value to tell computed groups,
 * which it updates, from those altered by hand, which it reports. Both paths must therefore keep
 * using the same rules and rounding.
 */
#include "fiscal/nfe/TributosItem.h"

#include "fiscal/nfe/GerarNFe.h"
#include "fiscal/nfe/ItemNota.h"
#include "nfe/model/McNFeItens.h"
#include "platform/core/ArredondamentoEscrito.h"

#include <functional>

namespace tributos {

namespace {

// x % of y, rounded.
Currency porcento(Currency x, Currency y) {
    // The 100 divides the product before it is rounded to 2 places: 18 % of 150.00 gives 27.00.
    return ProdutoComoEscrito(x, y, 2, 100);
}

// PIS and COFINS share the rule's reduction.
TResultadoTributo contribuicao(const TRegraTributaria& r, Currency aliquota, Currency valorItem, bool zerar) {
    TCalculoTributo c = BaseReduzida(valorItem, r.pisCofinsReducao, aliquota);
    c.zerarBaseSemAliquota = zerar;
    return Calcular(c);
}

} // namespace

// Each rule sets only its own fields of the result; the rest keep their defaults. BaseReduzida and
// Aliquota leave the switch and share the code below it.
TResultadoTributo Calcular(const TCalculoTributo& c) {
    TResultadoTributo r;
    switch (c.regra) {
    case TRegraCalculo::AdRem:
        // The base here is a quantity, so it is kept unrounded; only the money is rounded. 10
        // units at 1.25 give 12.50.
        r.base = c.base;
        r.valor = ProdutoComoEscrito(c.base, c.aliquota, 2);
        return r;
    case TRegraCalculo::PartilhaDestino:
        r.base = ArredondarComoEscrito(c.base, 2);
        // Only the difference between the rates is charged: 18 % against 12 % on 1000.00 gives
        // 60.00. A destination rate below the interstate one would come out negative and is held
        // at zero.
        r.valor = porcento(c.aliquota - c.aliquotaOrigem, r.base);
        if (r.valor < Currency())
            r.valor = Currency();
        return r;
    case TRegraCalculo::Diferimento:
        r.base = ArredondarComoEscrito(c.base, 2);
        r.valorOperacao = porcento(c.aliquota, r.base);
        r.valor = r.valorOperacao;
        if (c.diferimento > Currency()) {
            r.diferido = true;
            // The deferred part is rounded and the tax due is what remains, so the two add up to
            // the operation's tax exactly: 18 % of 1000.00 is 180.00, and deferring 50 % leaves
            // 90.00 and 90.00.
            r.valorDiferido = porcento(c.diferimento, r.valorOperacao);
            r.valor = r.valorOperacao - r.valorDiferido;
        }
        return r;
    case TRegraCalculo::BaseReduzida:
    case TRegraCalculo::Aliquota:
        break;
    }
    r.base = ArredondarComoEscrito(c.base, 2);
    // The reduction acts on the rounded base and the tax on the rounded reduced base: 1000.00 less
    // 33.33 % is 666.70, and 18 % of that is 120.01. Without a rate the base stays whole, unless
    // zeroed next.
    if (c.regra == TRegraCalculo::BaseReduzida && c.reducao > Currency() && c.aliquota > Currency())
        r.base = ProdutoComoEscrito(Currency(100) - c.reducao, r.base, 2, 100);
    if (c.zerarBaseSemAliquota && c.aliquota == Currency())
        r.base = Currency();
    r.valor = porcento(c.aliquota, r.base);
    return r;
}

TCalculoTributo Aliquota(Currency base, Currency aliquota) {
    TCalculoTributo c;
    c.regra = TRegraCalculo::Aliquota;
    c.base = base;
    c.aliquota = aliquota;
    return c;
}

TCalculoTributo BaseReduzida(Currency base, Currency reducao, Currency aliquota) {
    TCalculoTributo c = Aliquota(base, aliquota);
    c.regra = TRegraCalculo::BaseReduzida;
    c.reducao = reducao;
    return c;
}

TCalculoTributo Diferimento(Currency base, Currency aliquota, Currency diferimento) {
    TCalculoTributo c = Aliquota(base, aliquota);
    c.regra = TRegraCalculo::Diferimento;
    c.diferimento = diferimento;
    return c;
}

TCalculoTributo AdRem(Currency quantidade, Currency valorPorUnidade) {
    TCalculoTributo c = Aliquota(quantidade, valorPorUnidade);
    c.regra = TRegraCalculo::AdRem;
    return c;
}

TCalculoTributo PartilhaDestino(Currency base, Currency aliquotaDestino, Currency aliquotaInterestadual) {
    TCalculoTributo c = Aliquota(base, aliquotaDestino);
    c.regra = TRegraCalculo::PartilhaDestino;
    c.aliquotaOrigem = aliquotaInterestadual;
    return c;
}

Currency ValorItem(Currency qcom, Currency vuncom, Currency vdesc) {
    return TotalComoEscrito(vuncom, qcom, vdesc);
}

// Fills the group for codes 0, 20 and 61; for another code it returns false and leaves the item
// untouched. Code 61 works on the item's taxable quantity, so QTRIB must be set beforehand, and
// valorItem plays no part.
bool PreencherICMS(fiscal::TItemNota& item, const TRegraTributaria& r, Currency valorItem) {
    switch (item.CSOSN_CST) {
    case 0: {
        item.MODBC = 3;
        item.PICMS = r.icmsAliquota;
        const TResultadoTributo t = Calcular(Aliquota(valorItem, item.PICMS));
        item.VBC = t.base;
        item.VICMS = t.valor;
        item.PFCP = item.VFCP = Currency();
        return true;
    }
    case 20: {
        item.MODBC = 3;
        item.PREDBC = r.icmsReducao;
        item.PICMS = r.icmsAliquota;
        const TResultadoTributo t = Calcular(BaseReduzida(valorItem, item.PREDBC, item.PICMS));
        item.VBC = t.base;
        item.VICMS = t.valor;
        item.VBCFCP = item.PFCP = item.VFCP = item.VICMSDESON = Currency();
        item.MOTDESICMS = 0;
        return true;
    }
    case 61:
        PreencherMonofasico(item, item.QTRIB, r.adRemICMSRet);
        return true;
    default:
        return false;
    }
}

void PreencherMonofasico(fiscal::TItemNota& item, Currency quantidade, Currency adRem) {
    item.QBCMONORET = quantidade;
    item.ADREMICMSRET = adRem;
    item.VICMSMONORET = Calcular(AdRem(quantidade, adRem)).valor;
}

// The rate is stored first and the calculation reads it back from the item, as AcompanharValor
// will. With zerarBaseSemAliquota a zero rate stores a zero base; otherwise the full rounded value
// stays as the base.
void PreencherPIS(fiscal::TItemNota& item, const TRegraTributaria& r, Currency valorItem,
                  bool zerarBaseSemAliquota) {
    item.PIS = r.pisCST;
    item.PPIS = r.pisAliquota;
    const TResultadoTributo t = contribuicao(r, item.PPIS, valorItem, zerarBaseSemAliquota);
    item.PIS_VBC = t.base;
    item.VPIS = t.valor;
    // A percentage calculation excludes one by quantity; a PIS_QBCPROD left over would make
    // AcompanharValor treat the group as manual.
    item.PIS_QBCPROD = item.PIS_VALIQPROD = Currency();
    item.INDSOMAPISST = 0;
}

void PreencherCOFINS(fiscal::TItemNota& item, const TRegraTributaria& r, Currency valorItem,
                     bool zerarBaseSemAliquota) {
    item.COFINS = r.cofinsCST;
    item.PCOFINS = r.cofinsAliquota;
    const TResultadoTributo t = contribuicao(r, item.PCOFINS, valorItem, zerarBaseSemAliquota);
    item.COFINS_VBC = t.base;
    item.VCOFINS = t.valor;
    item.COFINS_QBCPROD = item.COFINS_VALIQPROD = Currency();
    item.INDSOMACOFINSST = 0;
}

namespace {

// A base and its tax, as a group stores them.
struct TBaseImposto {
    // References into the item itself, so assigning to them changes the stored group.
    Currency& base;
    Currency& valor;
};

// True when the group is what the calculation gives on the former value; it then takes the new value's.
bool seguir(TBaseImposto g, const std::function<TCalculoTributo(Currency)>& calculo, Currency antes,
            Currency novo) {
    // Both figures must match. With 18 % and a value going from 100.00 to 200.00, a stored 100.00
    // and 18.00 become 200.00 and 36.00, while a tax typed as 17.50 leaves the group as it is.
    const TResultadoTributo a = Calcular(calculo(antes));
    if (g.base != a.base || g.valor != a.valor)
        return false;
    const TResultadoTributo n = Calcular(calculo(novo));
    g.base = n.base;
    g.valor = n.valor;
    return true;
}

} // namespace

// Updates in place the groups that still follow the former value and returns the names of those
// the user must look at. A group that cannot be followed but has no base is not named.
QStringList AcompanharValor(fiscal::TItemNota& g, Currency pisCofinsReducao, Currency antes, Currency novo) {
    QStringList manuais;
    if (antes == novo)
        return manuais;
    const bool icmsCalculado = g.CSOSN_CST == 0 || g.CSOSN_CST == 20;
    // PREDBC counts only for code 20, since filling code 0 does not clear it. With a zero
    // reduction, BaseReduzida gives the same as Aliquota.
    const Currency reducaoICMS = g.CSOSN_CST == 20 ? g.PREDBC : Currency();
    const bool icms =
        icmsCalculado &&
        seguir(
            {g.VBC, g.VICMS}, [&](Currency v) { return BaseReduzida(v, reducaoICMS, g.PICMS); }, antes, novo);
    if (!icms && g.VBC != Currency())
        manuais << QStringLiteral("ICMS");
    // PIS and COFINS: the product load's reduced base, none without a rate.
    auto contribuicao = [&](Currency aliquota) {
        // Captured by value because the inner function runs after the outer one, and its
        // parameter, are gone.
        return [aliquota, pisCofinsReducao](Currency v) {
            TCalculoTributo c = BaseReduzida(v, pisCofinsReducao, aliquota);
            c.zerarBaseSemAliquota = true;
            return c;
        };
    };
    // The quantity test comes first so that seguir, which writes to the item, never runs on a
    // group taxed by quantity.
    if (!(g.PIS_QBCPROD == Currency() && seguir({g.PIS_VBC, g.VPIS}, contribuicao(g.PPIS), antes, novo)) &&
        (g.PIS_VBC != Currency() || g.PIS_QBCPROD != Currency()))
        manuais << QStringLiteral("PIS");
    if (!(g.COFINS_QBCPROD == Currency() &&
          seguir({g.COFINS_VBC, g.VCOFINS}, contribuicao(g.PCOFINS), antes, novo)) &&
        (g.COFINS_VBC != Currency() || g.COFINS_QBCPROD != Currency()))
        manuais << QStringLiteral("COFINS");
    return manuais;
}

QString FaltaBaseST(const QString& tributo, Currency vBC, Currency aliquota, Currency qBCProd,
                    Currency vAliqProd, Currency valor) {
    // No text when there is no ST value to justify or when PISCOFINSSTComValor accepts the base
    // and rate, or quantity and rate.
    if (valor <= Currency() || PISCOFINSSTComValor(vBC, aliquota, qBCProd, vAliqProd))
        return {};
    return tributo + QStringLiteral(" ST tem valor sem base de cálculo. Informe a base de cálculo e a "
                                    "alíquota, ou a quantidade e a alíquota em reais.");
}

} // namespace tributos
