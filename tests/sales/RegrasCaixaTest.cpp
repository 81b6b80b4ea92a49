// The checkout's arithmetic: line totals with the one money rounding, discount and surcharge of a line,
// the overpayment cut and the monthly instalments.
#include "sales/RegrasCaixa.h"

#include "platform/core/TotalDeItem.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

Currency M(const char* t) {
    return Currency::fromDouble(QString::fromLatin1(t).replace(u',', u'.').toDouble());
}

using caixa::TForma;

// One line total for the checkout, the stored item and the note: exact, rounded to cents half away from
// zero as the database's ROUND does (a double would turn 1,005 into 1,00).
struct CasoTotal {
    const char *valor, *qtd, *desconto, *total;
};

class TotalLinha : public ::testing::TestWithParam<CasoTotal> {};

TEST_P(TotalLinha, ExatoEMeioParaCima) {
    const CasoTotal& c = GetParam();
    EXPECT_EQ(caixa::TotalLinha(M(c.valor), M(c.qtd), M(c.desconto)), M(c.total))
        << c.valor << " x " << c.qtd << " - " << c.desconto;
}

INSTANTIATE_TEST_SUITE_P(
    RegrasCaixa, TotalLinha,
    ::testing::Values(CasoTotal{"2,25", "0,5", "0", "1,13"},      // 1,125: the half goes up
                      CasoTotal{"10", "3", "1", "29"},            //
                      CasoTotal{"0,333", "3", "0", "1"},          // 0,999
                      CasoTotal{"45,5", "0,75", "3,41", "30,72"}, // 34,125 - 3,41 = 30,715
                      CasoTotal{"1,005", "1", "0", "1,01"},       // not a double's 1,00
                      CasoTotal{"10", "1", "10,005", "-0,01"},    // halves away from zero below it too
                      CasoTotal{"0,01", "0,0001", "0", "0"}));

TEST(RegrasCaixa, QuantidadeSoAcimaDeZero) {
    EXPECT_TRUE(caixa::QuantidadeValida(M("0,0001")));
    EXPECT_FALSE(caixa::QuantidadeValida(Currency()));
    EXPECT_FALSE(caixa::QuantidadeValida(M("-3")));
}

// The cent of 0,750 kg at 45,50 less 10 %: the discount is stored as 3,41, so the line totals 30,72
// everywhere, not 30,71 on the screen and 30,72 in the sale.
TEST(RegrasCaixa, DescontoPercentualTotalizaComoOItemGravado) {
    caixa::TLinhaValores l{M("0,75"), M("45,5"), Currency(), Currency()};
    const caixa::TLinhaValores n = caixa::AplicarDesconto(l, TForma::tfPorcentagem, M("10"));
    EXPECT_EQ(n.DESCONTO, M("3,41"));
    EXPECT_EQ(n.TOTAL, M("30,72"));
    EXPECT_EQ(n.TOTAL, caixa::TotalLinha(n.VALOR, n.QTD, n.DESCONTO));
}

struct CasoDesconto {
    const char* nome;
    TForma forma;
    const char *qtd, *valor, *quanto, *desconto, *total;
};

class Desconto : public ::testing::TestWithParam<CasoDesconto> {};

TEST_P(Desconto, NovoDescontoETotal) {
    const CasoDesconto& c = GetParam();
    caixa::TLinhaValores l{M(c.qtd), M(c.valor), Currency(), Currency()};
    l.TOTAL = caixa::TotalLinha(l.VALOR, l.QTD, l.DESCONTO);
    const caixa::TLinhaValores n = caixa::AplicarDesconto(l, c.forma, M(c.quanto));
    EXPECT_EQ(n.DESCONTO, M(c.desconto)) << c.nome;
    EXPECT_EQ(n.TOTAL, M(c.total)) << c.nome;
    EXPECT_EQ(n.VALOR, l.VALOR);
    EXPECT_EQ(n.QTD, l.QTD);
}

INSTANTIATE_TEST_SUITE_P(
    RegrasCaixa, Desconto,
    ::testing::Values(CasoDesconto{"total", TForma::tfTotal, "3", "10", "5", "5", "25"},
                      CasoDesconto{"unitario", TForma::tfUnitario, "3", "10", "1", "3", "27"},
                      CasoDesconto{"dez_por_cento", TForma::tfPorcentagem, "3", "10", "10", "3", "27"},
                      CasoDesconto{"dez_por_cento_2_50", TForma::tfPorcentagem, "1", "2,5", "10", "0,25",
                                   "2,25"},
                      CasoDesconto{"limpar", TForma::tfLimpar, "3", "10", "0", "0", "30"},
                      // 0,5 × 1,25 = 0,625: the half cent goes up, as the stored item and its note round it.
                      CasoDesconto{"meio_centavo", TForma::tfUnitario, "0,5", "10", "1,25", "0,63", "4,37"}),
    [](const auto& i) { return std::string(i.param.nome); });

struct CasoAcrescimo {
    const char* nome;
    TForma forma;
    const char *qtd, *valor, *desconto, *preco, *quanto, *novoValor, *total, *logado;
};

class Acrescimo : public ::testing::TestWithParam<CasoAcrescimo> {};

TEST_P(Acrescimo, MedidoDoPrecoAtual) {
    const CasoAcrescimo& c = GetParam();
    caixa::TLinhaValores l{M(c.qtd), M(c.valor), M(c.desconto), Currency()};
    Currency logado;
    const caixa::TLinhaValores n = caixa::AplicarAcrescimo(l, c.forma, M(c.quanto), M(c.preco), &logado);
    EXPECT_EQ(n.VALOR, M(c.novoValor)) << c.nome;
    EXPECT_EQ(n.TOTAL, M(c.total)) << c.nome;
    EXPECT_EQ(n.DESCONTO, l.DESCONTO);
    EXPECT_EQ(logado, M(c.logado)) << c.nome;
}

INSTANTIATE_TEST_SUITE_P(
    RegrasCaixa, Acrescimo,
    ::testing::Values(
        // The total comes from the unit value the line keeps (10,33 × 3), as the stored item computes it.
        CasoAcrescimo{"total_1_em_3x10", TForma::tfTotal, "3", "10", "0", "10", "1", "10,33", "30,99", "1"},
        // A second surcharge replaces the first: 10 + 2, not 11 + 2.
        CasoAcrescimo{"unitario_substitui", TForma::tfUnitario, "1", "11", "0", "10", "2", "12", "12", "2"},
        CasoAcrescimo{"porcentagem", TForma::tfPorcentagem, "2", "10", "1", "10", "15", "11,5", "22", "1,5"},
        CasoAcrescimo{"limpar_volta_ao_preco", TForma::tfLimpar, "2", "12", "0", "10", "0", "10", "20", "0"},
        CasoAcrescimo{"quantidade_zero", TForma::tfTotal, "0", "10", "0", "10", "1", "0", "0", "1"}),
    [](const auto& i) { return std::string(i.param.nome); });

// What the box takes (a quantity up to 9 999 999 999) times a price above 92 233 leaves what money holds:
// the line is refused as any total above 9 999 999 999,00 is, never raised as an error.
TEST(RegrasCaixa, TotalAceitoAteOLimiteDaVenda) {
    const Currency qtdMaxima = Currency(999999999) * Currency(10) + Currency(9);
    EXPECT_EQ(TotalDeItemAceito(M("92234"), qtdMaxima, Currency()), std::nullopt);
    EXPECT_EQ(TotalDeItemAceito(M("2000000"), M("5000"), Currency()), std::nullopt);
    EXPECT_EQ(TotalDeItemAceito(M("1"), qtdMaxima, Currency()), TotalDeItemMaximo());
    EXPECT_EQ(TotalDeItemAceito(M("1,25"), M("0,5"), Currency()), M("0,63"));
    EXPECT_EQ(caixa::MensagemValorInvalido(), QStringLiteral("Valor inválido!"));
}

// The one limit of every item row: its size either way, and a product beyond what money holds, refused
// rather than raised; the refusal names the item and its factors in readable Portuguese.
TEST(RegrasCaixa, LimiteDoTotalDeItemNosDoisSentidos) {
    EXPECT_EQ(TotalDeItemMaximo(), M("9999999999"));
    EXPECT_EQ(TotalDeItemAceito(M("9999999999,01"), Currency(1)), std::nullopt);
    EXPECT_EQ(TotalDeItemAceito(M("-9999999999,01"), Currency(1)), std::nullopt);
    EXPECT_EQ(TotalDeItemAceito(M("-9999999999"), Currency(1)), M("-9999999999"));
    EXPECT_EQ(TotalDeItemAceito(Currency(1), Currency(1), M("10000000000,01")), std::nullopt);
    EXPECT_EQ(TotalDeItemAceito(Currency(1), Currency(1), M("10000000000")), M("-9999999999"));
    EXPECT_EQ(TotalDeItemAceito(Currency::fromRaw(INT64_MAX), Currency::fromRaw(INT64_MAX)), std::nullopt);
    EXPECT_EQ(TotalDeItemAceito(M("999999"), M("99999"), M("89998900002")), M("9999999999"));
    EXPECT_EQ(TotalDeItemAceito(M("999999"), M("99999"), M("89998900001,99")), std::nullopt);
    EXPECT_EQ(
        RecusaDoTotalDeItem(QStringLiteral("  CAFÉ "), M("999999,5"), M("999999999")),
        QStringLiteral("Valor inválido!\rO item \"CAFÉ\" não foi gravado: a quantidade 999999999 vezes o "
                       "valor 999999,5 passa do total que um item aceita (9.999.999.999,00)."));
    // An operation beyond money is told in readable Portuguese wherever it reaches the user.
    try {
        (void)(Currency::fromRaw(INT64_MAX) * Currency(2));
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Valor fora do limite de moeda (multiplicação)"));
    }
}

TEST(RegrasCaixa, PagamentoAcimaDoRestanteViraTroco) {
    const caixa::TPagamentoCortado p = caixa::CortarPagamento(M("50"), M("30"));
    EXPECT_EQ(p.valor, M("30"));
    EXPECT_EQ(p.troco, M("20"));
    const caixa::TPagamentoCortado parcial = caixa::CortarPagamento(M("10"), M("30"));
    EXPECT_EQ(parcial.valor, M("10"));
    EXPECT_EQ(parcial.troco, Currency());
    EXPECT_EQ(caixa::CalcularTroco(M("5"), M("30")), Currency());
}

struct CasoParcelas {
    const char* nome;
    const char* valor;
    int n;
    QDate primeira;
    std::vector<std::tuple<QDate, const char*, const char*>> esperadas;
};

class Parcelas : public ::testing::TestWithParam<CasoParcelas> {};

TEST_P(Parcelas, ValoresRotulosEVencimentos) {
    const CasoParcelas& c = GetParam();
    const auto r = caixa::DividirParcelas(M(c.valor), c.n, QDateToDateTime(c.primeira));
    ASSERT_EQ(r.size(), c.esperadas.size());
    Currency soma;
    for (size_t i = 0; i < r.size(); ++i) {
        const auto& [data, rotulo, valor] = c.esperadas[i];
        EXPECT_EQ(DateToQDate(r[i].vencimento), data) << c.nome << " " << i;
        EXPECT_EQ(r[i].rotulo, QString::fromLatin1(rotulo));
        EXPECT_EQ(r[i].valor, M(valor)) << c.nome << " " << i;
        soma += r[i].valor;
    }
    EXPECT_EQ(soma, M(c.valor)) << "the instalments add up to the value";
}

INSTANTIATE_TEST_SUITE_P(
    RegrasCaixa, Parcelas,
    ::testing::Values(CasoParcelas{"cem_em_tres",
                                   "100",
                                   3,
                                   QDate(2027, 1, 10),
                                   {{QDate(2027, 1, 10), "01/03", "33,33"},
                                    {QDate(2027, 2, 10), "02/03", "33,33"},
                                    {QDate(2027, 3, 10), "03/03", "33,34"}}},
                      CasoParcelas{"dia_31_mensal",
                                   "90",
                                   3,
                                   QDate(2027, 1, 31),
                                   {{QDate(2027, 1, 31), "01/03", "30"},
                                    {QDate(2027, 2, 28), "02/03", "30"},
                                    {QDate(2027, 3, 28), "03/03", "30"}}},
                      CasoParcelas{"dia_31_bissexto",
                                   "10",
                                   2,
                                   QDate(2028, 1, 31),
                                   {{QDate(2028, 1, 31), "01/02", "5"}, {QDate(2028, 2, 29), "02/02", "5"}}},
                      CasoParcelas{"resto_negativo",
                                   "0,05",
                                   3,
                                   QDate(2027, 12, 5),
                                   {{QDate(2027, 12, 5), "01/03", "0,02"},
                                    {QDate(2028, 1, 5), "02/03", "0,02"},
                                    {QDate(2028, 2, 5), "03/03", "0,01"}}},
                      CasoParcelas{
                          "uma", "7,5", 1, QDate(2027, 6, 1), {{QDate(2027, 6, 1), "01/01", "7,5"}}}),
    [](const auto& i) { return std::string(i.param.nome); });

} // namespace
