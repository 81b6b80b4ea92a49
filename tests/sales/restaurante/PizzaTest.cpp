// The pizza's description and price rules, on a table of cases, with its products read from a real
// database; and the pizza item on a table.
#include "sales/restaurante/libMesas.h"
#include "sales/restaurante/libPizza.h"
#include "tests/sales/restaurante/FixtureRestaurante.h"

#include "database/KdDB.h"
#include "devices/posprinter/KdImpTerm.h"
#include "platform/dataset/MemDataset.h"

// Checks how TMontagemPizza turns flavour and border codes into a description and a price, how
// TMesas stores the finished pizza as a table item, and how the kitchen ticket is laid out. The
// constructor inserts the flavours, the borders and the product that stands for a pizza, so each
// test starts with the same codes and prices. The assembly tests fill in the codes and count, call
// Recalcular with the database lookup, and only then read the results.
class PizzaTest : public RestauranteTest {
  protected:
    PizzaTest() {
        // Mixed case on purpose: the descriptions below expect CALABRESA, so the capitals must
        // come from the recalculation.
        produto(QStringLiteral("11"), QStringLiteral("Calabresa"), "40,00");
        produto(QStringLiteral("12"), QStringLiteral("MUSSARELA"), "45,00");
        produto(QStringLiteral("13"), QStringLiteral("PORTUGUESA"), "39,90");
        produto(QStringLiteral("21"), QStringLiteral("FRANGO"), "30,00");
        produto(QStringLiteral("22"), QStringLiteral("ATUM"), "42,50");
        produto(QStringLiteral("23"), QStringLiteral("BACON"), "42,50");
        produto(QStringLiteral("50"), QStringLiteral("CATUPIRY"), "8,00");
        produto(QStringLiteral("51"), QStringLiteral("CHEDDAR"), "5,00");
        produto(QStringLiteral("900"), QStringLiteral("PIZZA"), "0");
    }
};

TEST_F(PizzaTest, DescricaoEPrecoPelasRegras) {
    struct Caso {
        int qtd;
        QStringList sabores;
        const char* borda;
        const char* descr;
        const char* valor;
        bool completa;
    };
    // The dearest visible flavour sets the price and the border is added to it: 40,00 and 45,00
    // with a border of 8,00 give 53,00. An unknown or empty flavour adds no price and leaves the
    // pizza incomplete, while an unknown border does not.
    const Caso casos[] = {
        {2, {"11", "12"}, "50", "1/2 - 11 CALABRESA, 1/2 - 12 MUSSARELA, 50 CATUPIRY", "53,00", true},
        {1, {"13"}, "", "1 - 13 PORTUGUESA", "39,90", true},
        {3,
         {"21", "22", "23"},
         "51",
         "1/3 - 21 FRANGO, 1/3 - 22 ATUM, 1/3 - 23 BACON, 51 CHEDDAR",
         "47,50",
         true},
        // A hidden flavour keeps its code but counts for nothing.
        {2, {"21", "22", "12"}, "", "1/2 - 21 FRANGO, 1/2 - 22 ATUM", "42,50", true},
        // A border that is no product: "Borda Simples", no price.
        {1, {"11"}, "77", "1 - 11 CALABRESA, 77 BORDA SIMPLES", "40,00", true},
        {2, {"11", "99"}, "", "1/2 - 11 CALABRESA", "40,00", false},
        {2, {"", "12"}, "", ", 1/2 - 12 MUSSARELA", "45,00", false},
        {4,
         {"11", "12", "13", "21"},
         "",
         "1/4 - 11 CALABRESA, 1/4 - 12 MUSSARELA, 1/4 - 13 PORTUGUESA, 1/4 - 21 FRANGO",
         "45,00",
         true},
    };
    for (const Caso& c : casos) {
        TMontagemPizza p;
        p.QtdSabores = c.qtd;
        // All the codes of the case are stored, even those past QtdSabores, which is how the
        // hidden flavour gets in.
        for (int k = 0; k < c.sabores.size(); ++k)
            p.Sabores[k] = c.sabores[k];
        p.Borda = QString::fromLatin1(c.borda);
        p.Recalcular(BuscarProdutoPizza);
        EXPECT_EQ(p.Descr, QString::fromUtf8(c.descr)) << c.descr;
        EXPECT_EQ(p.Valor, moeda(c.valor)) << c.descr;
        EXPECT_EQ(p.Completa(), c.completa) << c.descr;
    }
}

TEST_F(PizzaTest, DigitoADigitoNaoRepeteEContagemVoltaOSabor) {
    TMontagemPizza p;
    p.QtdSabores = 3;
    p.Sabores = {QStringLiteral("21"), QStringLiteral("22"), QString()};
    // Recalculates after each keystroke, as when 23 is typed: the half-typed 2 must leave nothing
    // behind in the description.
    for (const char* parcial : {"2", "23"}) {
        p.Sabores[2] = QString::fromLatin1(parcial);
        p.Recalcular(BuscarProdutoPizza);
    }
    EXPECT_EQ(p.Descr, "1/3 - 21 FRANGO, 1/3 - 22 ATUM, 1/3 - 23 BACON");
    // Lowering the count only hides the third flavour. Its code and name stay, so raising the
    // count again brings it back without retyping.
    p.QtdSabores = 2;
    p.Recalcular(BuscarProdutoPizza);
    EXPECT_EQ(p.Descr, "1/2 - 21 FRANGO, 1/2 - 22 ATUM");
    EXPECT_EQ(p.Sabores[2], "23");
    EXPECT_EQ(p.NomesSabores[2], "BACON");
    p.QtdSabores = 3;
    p.Recalcular(BuscarProdutoPizza);
    EXPECT_EQ(p.Valor, moeda("42,50"));
    EXPECT_EQ(TMontagemPizza::Altura(1), 200);
    // Both heights fit 50 more for each flavour after the first: 200 + 3 x 50 = 350.
    EXPECT_EQ(TMontagemPizza::Altura(4), 350);
}

TEST_F(PizzaTest, PizzaNaMesaEPizzaSemCodigoConfigurado) {
    TMesas mesas;
    // A code made only of spaces counts as not configured: the insert warns, returns false and
    // writes no row.
    config.SetCProdPizza(QStringLiteral("  "));
    EXPECT_FALSE(mesas.InserirPizza(3, QStringLiteral("1 - 11 CALABRESA"), moeda("40")));
    EXPECT_EQ(banco.dialogos().avisos.value(0), "Código da pizza padrão não configurado!");
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MESAS_ITENS")), 0);

    config.SetCProdPizza(QStringLiteral("900"));
    EXPECT_TRUE(ExisteProdutoPizza(QStringLiteral("900")));
    EXPECT_FALSE(ExisteProdutoPizza(QStringLiteral("0")));
    ASSERT_TRUE(mesas.InserirPizza(3, QStringLiteral("1 - 11 CALABRESA, 50 CATUPIRY"), moeda("48")));
    // The item points to product 900 but carries the assembled description and the price passed
    // in, not the product's own name and zero price. The quantity is 1, so the total equals that
    // price.
    EXPECT_EQ(valor(QStringLiteral("SELECT P.CPROD || '|' || I.DESCR || '|' || I.QTD || '|' || I.TOTAL FROM "
                                   "MESAS_ITENS I JOIN PRODUTOS P ON P.ID = I.ID_PRODUTO")),
              "900|1 - 11 CALABRESA, 50 CATUPIRY|1.0000|48.0000");
}

// The pizza product deleted after it was configured: the pizza is never rung without its product, the
// insert fails with its message and writes nothing.
TEST_F(PizzaTest, PizzaCujoProdutoSumiuNaoEntraNaMesa) {
    config.SetCProdPizza(QStringLiteral("901"));
    ASSERT_FALSE(ExisteProdutoPizza(QStringLiteral("901")));
    try {
        // Unlike the blank code, which returns false, a configured code with no product must
        // throw.
        TMesas().InserirPizza(3, QStringLiteral("1 - 11 CALABRESA"), moeda("40"));
        ADD_FAILURE() << "a pizza without its product was rung";
    } catch (const std::exception& e) {
        // Only the start of the message is compared, so the detail after the line break may vary.
        EXPECT_TRUE(
            QString::fromUtf8(e.what()).startsWith(QStringLiteral("Erro ao inserir pizza na mesa!\r")))
            << e.what();
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MESAS_ITENS")), 0);
}

TEST_F(PizzaTest, TicketDaCozinha) {
    // A fixed moment lets the date line be compared exactly; the one-digit day, month, minute and
    // second show the zero padding.
    const TDateTime momento = QDateTimeToDateTime(QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)));
    // The lines are printed as given: Calabresa keeps its small letters here, since no
    // recalculation is involved.
    const QStringList r = LinhasTicketPizza(
        {QStringLiteral("1/2 - 11 Calabresa, 1/2 - 12 MUSSARELA"), QStringLiteral("sem cebola")}, 2, momento);
    EXPECT_EQ(r, (QStringList{"<e></ce><n>", "PIZZA", "</n></e></ae>", "Data: 07/03/2026 - Hora: 14:05:09",
                              "Caixa nº 2", "</linha_dupla>", "1/2 - 11 Calabresa, 1/2 - 12 MUSSARELA",
                              "sem cebola", "</linha_dupla>"}));
    TKdImpTerm().Imprimir(r);
    EXPECT_TRUE(guardarRecibo(QStringLiteral("pizza_cozinha")).contains("sem cebola"));
}
