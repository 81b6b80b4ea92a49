// The one item-tax computation: each case worked by hand, and the ICMS, PIS and COFINS groups it fills
// from a product's tax rule.
#include "fiscal/nfe/TributosItem.h"
#include "fiscal/nfe/libFiscal.h"

#include <gtest/gtest.h>

using namespace tributos;

namespace {

Currency v(long double x) {
    return Currency::fromDouble(x);
}

struct Caso {
    const char* nome;
    TCalculoTributo calculo;
    Currency base, valor, operacao, diferido;
};

TCalculoTributo semAliquotaSemBase(Currency base) {
    TCalculoTributo c = BaseReduzida(base, Currency(), Currency());
    c.zerarBaseSemAliquota = true;
    return c;
}

} // namespace

TEST(TributosItem, CasesWorkedByHand) {
    const Caso casos[] = {
        // A sale of 2 × 10,00 less 1,00 at 18 %.
        {"aliquota", Aliquota(v(19), v(18)), v(19), v(3.42), {}, {}},
        // The base is rounded before the tax is taken from it.
        {"aliquota base arredondada", Aliquota(v(10.0049), v(10)), v(10), v(1), {}, {}},
        {"aliquota zero", Aliquota(v(100), Currency()), v(100), Currency(), {}, {}},
        // CST 20: 100,00 reduced by 33,33 % at 12 %.
        {"reduzida venda", BaseReduzida(v(100), v(33.33), v(12)), v(66.67), v(8), {}, {}},
        // Product load: 2 × 50,00, ICMS_PRED 10, 18 %.
        {"reduzida carga", BaseReduzida(v(100), v(10), v(18)), v(90), v(16.2), {}, {}},
        // ICMS 20 window: Base 200,00, ICMS_PRED 20, 12 %.
        {"reduzida janela", BaseReduzida(v(200), v(20), v(12)), v(160), v(19.2), {}, {}},
        // PIS with PIS_COFINS_PRED 10 at 1,65 %.
        {"reduzida pis", BaseReduzida(v(200), v(10), v(1.65)), v(180), v(2.97), {}, {}},
        {"reduzida pis sem reducao", BaseReduzida(v(100), Currency(), v(1.65)), v(100), v(1.65), {}, {}},
        // A reduction without a rate leaves the base whole.
        {"reducao sem aliquota", BaseReduzida(v(100), v(10), Currency()), v(100), Currency(), {}, {}},
        {"sem aliquota sem base", semAliquotaSemBase(v(100)), Currency(), Currency(), {}, {}},
        // CST 51: 100,00 at 18 % with 33,33 % deferred.
        {"diferimento", Diferimento(v(100), v(18), v(33.33)), v(100), v(12), v(18), v(6)},
        {"sem diferimento", Diferimento(v(100), v(18), Currency()), v(100), v(18), v(18), Currency()},
        // Single phase: 50 units at 1,12 per unit; 10,5 at 1,1234 gives 11,7957.
        {"ad rem", AdRem(v(50), v(1.12)), v(50), v(56), {}, {}},
        {"ad rem fracionado", AdRem(v(10.5), v(1.1234)), v(10.5), v(11.8), {}, {}},
        // Destination share of 1.000,00 at 12 % less the interstate rate.
        {"partilha 12", PartilhaDestino(v(1000), v(12), v(12)), v(1000), Currency(), {}, {}},
        {"partilha 4", PartilhaDestino(v(1000), v(12), v(4)), v(1000), v(80), {}, {}},
        {"partilha negativa", PartilhaDestino(v(1000), v(12), v(18)), v(1000), Currency(), {}, {}},
        // The destination's FCP is a plain rate: 2 % of 1.000,00.
        {"fcp destino", Aliquota(v(1000), v(2)), v(1000), v(20), {}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TResultadoTributo r = Calcular(c.calculo);
        EXPECT_EQ(r.base, c.base) << r.base.toPlainString().toStdString();
        EXPECT_EQ(r.valor, c.valor) << r.valor.toPlainString().toStdString();
        EXPECT_EQ(r.valorOperacao, c.operacao);
        EXPECT_EQ(r.valorDiferido, c.diferido);
        EXPECT_EQ(r.diferido, c.diferido > Currency());
    }
}

TEST(TributosItem, ItemValue) {
    EXPECT_EQ(ValorItem(v(2), v(10), v(1)), v(19));
    EXPECT_EQ(ValorItem(v(3), v(3.3333), Currency()), v(10));
    EXPECT_EQ(ValorItem(v(1.5), v(0.3333), Currency()), v(0.5));
}

TEST(TributosItem, GroupsFromTheRule) {
    TRegraTributaria regra;
    regra.icmsAliquota = v(18);
    regra.icmsReducao = v(10);
    regra.adRemICMSRet = v(1.12);
    regra.pisCST = 1;
    regra.pisAliquota = v(1.65);
    regra.cofinsCST = 1;
    regra.cofinsAliquota = v(7.6);
    regra.pisCofinsReducao = v(10);

    // CST 00 ignores the reduction; CST 20 reduces and clears its FCP and relief.
    TDadosFiscal f;
    f.CSOSN_CST = 0;
    f.PREDBC = v(5);
    ASSERT_TRUE(PreencherICMS(f, regra, v(100)));
    EXPECT_EQ(f.MODBC, 3);
    EXPECT_EQ(f.VBC, v(100));
    EXPECT_EQ(f.PICMS, v(18));
    EXPECT_EQ(f.VICMS, v(18));
    EXPECT_EQ(f.PREDBC, v(5)) << "CST 00 leaves the reduction as it was";

    TDadosFiscal g;
    g.CSOSN_CST = 20;
    g.VFCP = g.VICMSDESON = v(3);
    g.MOTDESICMS = 9;
    ASSERT_TRUE(PreencherICMS(g, regra, v(100)));
    EXPECT_EQ(g.PREDBC, v(10));
    EXPECT_EQ(g.VBC, v(90));
    EXPECT_EQ(g.VICMS, v(16.2));
    EXPECT_EQ(g.VFCP, Currency());
    EXPECT_EQ(g.VICMSDESON, Currency());
    EXPECT_EQ(g.MOTDESICMS, 0);

    // CST 61 on the taxable quantity.
    TDadosFiscal m;
    m.CSOSN_CST = 61;
    m.QTRIB = v(50);
    ASSERT_TRUE(PreencherICMS(m, regra, v(999)));
    EXPECT_EQ(m.QBCMONORET, v(50));
    EXPECT_EQ(m.ADREMICMSRET, v(1.12));
    EXPECT_EQ(m.VICMSMONORET, v(56));

    // A code without a computed group is left alone.
    for (int cst : {40, 102, 500, 900}) {
        TDadosFiscal o;
        o.CSOSN_CST = cst;
        o.VBC = v(7);
        EXPECT_FALSE(PreencherICMS(o, regra, v(100))) << cst;
        EXPECT_EQ(o.VBC, v(7));
        EXPECT_EQ(o.PICMS, Currency());
    }

    TDadosFiscal p;
    p.PIS_QBCPROD = p.PIS_VALIQPROD = v(4);
    // A rule gives no sum-to-total indicator: the ST contributions stay out of vNF.
    p.INDSOMAPISST = p.INDSOMACOFINSST = 1;
    PreencherPIS(p, regra, v(200));
    EXPECT_EQ(p.PIS, 1);
    EXPECT_EQ(p.PIS_VBC, v(180));
    EXPECT_EQ(p.VPIS, v(2.97));
    EXPECT_EQ(p.PIS_QBCPROD, Currency());
    EXPECT_EQ(p.PIS_VALIQPROD, Currency());
    EXPECT_EQ(p.INDSOMAPISST, 0);
    PreencherCOFINS(p, regra, v(200));
    EXPECT_EQ(p.COFINS, 1);
    EXPECT_EQ(p.COFINS_VBC, v(180));
    EXPECT_EQ(p.VCOFINS, v(13.68));
    EXPECT_EQ(p.INDSOMACOFINSST, 0);

    // The item editor's rate 0: no base; the sale keeps the item's value as base.
    TRegraTributaria isento;
    isento.pisCST = 49;
    isento.cofinsCST = 49;
    TDadosFiscal z;
    PreencherPIS(z, isento, v(100), true);
    EXPECT_EQ(z.PIS_VBC, Currency());
    EXPECT_EQ(z.PIS, 49);
    PreencherCOFINS(z, isento, v(100), true);
    EXPECT_EQ(z.COFINS_VBC, Currency());
    PreencherPIS(z, isento, v(100));
    EXPECT_EQ(z.PIS_VBC, v(100));
    EXPECT_EQ(z.VPIS, Currency());
}
