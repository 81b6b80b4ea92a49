// The new unit value and discount of a stored item, and how an amount received is spread over the
// selected instalments.
#include "sales/vendas/RegrasVendas.h"
#include "tests/registers/produtos/BancoProdutos.h"

#include <gtest/gtest.h>

namespace {

using testsupport::C;
using vendas::TModo;

struct CasoItem {
    const char* nome;
    bool acrescimo;
    TModo modo;
    const char *v, *qtd, *precoOuTotal, *esperado;
};

class ItemArmazenado : public ::testing::TestWithParam<CasoItem> {};

TEST_P(ItemArmazenado, NovoValorOuDesconto) {
    const CasoItem& c = GetParam();
    const Currency r = c.acrescimo ? vendas::NovoValorAcrescimo(c.modo, C(c.v), C(c.qtd), C(c.precoOuTotal))
                                   : vendas::NovoDesconto(c.modo, C(c.v), C(c.qtd), C(c.precoOuTotal));
    EXPECT_EQ(r, C(c.esperado));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ItemArmazenado,
    ::testing::Values(
        // Surcharges start from the product's price of today, whatever the stored unit value.
        CasoItem{"AcrescimoTotalEspalhado", true, TModo::Total, "10", "4", "5", "7,5"},
        CasoItem{"AcrescimoTotalDizimaArredonda", true, TModo::Total, "10", "3", "5", "8,33"},
        CasoItem{"AcrescimoUnitario", true, TModo::Unitario, "1", "4", "5", "6"},
        CasoItem{"AcrescimoPorcentagem", true, TModo::Porcentagem, "10", "4", "5", "5,5"},
        CasoItem{"AcrescimoZeroVoltaAoPreco", true, TModo::Unitario, "0", "4", "5", "5"},
        CasoItem{"DescontoTotal", false, TModo::Total, "2,344", "3", "30", "2,34"},
        CasoItem{"DescontoUnitario", false, TModo::Unitario, "0,5", "3", "30", "1,5"},
        CasoItem{"DescontoPorcentagemSobreTotalComDesconto", false, TModo::Porcentagem, "10", "1", "90", "9"},
        CasoItem{"DescontoZeroLimpa", false, TModo::Porcentagem, "0", "1", "90", "0"}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST(DistribuirRecebimento, PagaInteiraDepoisDivideAProximaPelaParteDeJuros) {
    std::vector<vendas::TParcelaLista> l = {{true, C("100"), C("2"), C("1")},
                                            {false, C("100"), C("2"), C("1")},
                                            {true, C("100"), C("2"), C("1")}};
    const auto partes = vendas::DistribuirRecebimento(l, C("200"));
    ASSERT_EQ(partes.size(), 2u);
    EXPECT_EQ(partes[0].linha, 0);
    EXPECT_EQ(partes[0].valor, C("100"));
    EXPECT_EQ(partes[0].juros, C("3"));
    EXPECT_EQ(partes[1].linha, 2);
    EXPECT_EQ(partes[1].juros, C("2,83"));
    EXPECT_EQ(partes[1].valor, C("94,17"));
    // Nothing left after a whole payment: the walk stops there.
    EXPECT_EQ(vendas::DistribuirRecebimento(l, C("103")).size(), 1u);
    // Without fine and interest the whole amount is principal.
    const auto simples = vendas::DistribuirRecebimento({{true, C("100"), C("0"), C("0")}}, C("40"));
    ASSERT_EQ(simples.size(), 1u);
    EXPECT_EQ(simples[0].valor, C("40"));
    EXPECT_EQ(simples[0].juros, C("0"));
}

} // namespace
