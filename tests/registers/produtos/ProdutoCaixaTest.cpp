// The checkout item lookup: codes, barcodes and scale labels become lines of the open sale; the stock
// decrement stays in the sale's transaction and loses no unit when two terminals sell at once.
#include "tests/registers/produtos/BancoProdutos.h"

#include "sales/BufCaixa.h"
#include "sales/ItensCaixa.h"
#include "tests/support/BancoTeste.h"

#include <atomic>
#include <thread>

using namespace testsupport;

namespace {

// Seeds the products before each test, so a case can name a code and know its price, its scale
// flag and its barcode. Changing a price here changes the totals expected below.
class ProdutoCaixa : public BancoProdutos {
  protected:
    void SetUp() override {
        novoProduto(QStringLiteral("789"), C("2,5"));
        novoProduto(QStringLiteral("0123"), C("10"), true);
        novoProduto(QStringLiteral("0124"), C("7"), false);
        novoProduto(QStringLiteral("0125"), C("0"), true);
        // The barcode has the shape of a scale label for 0124, which is not sold by weight. The
        // lookup has to fall back to the whole text to find this product and its price of 4.
        novoProduto(QStringLiteral("EAN"), C("4"), false, QStringLiteral("2012400005000"));
        novoProduto(QStringLiteral("CARO"), C("2000000"));
        // 5000 units come to 9999999999, one below the 10000000000 that 5000 units of CARO cost;
        // the pair brackets the largest accepted total.
        novoProduto(QStringLiteral("LIMITE"), C("1999999,9998"));
        novoProduto(QStringLiteral("BARRA"), C("3"), false, QStringLiteral("7891234567895"));
        dialogos().avisos.clear();
    }
};

// A checkout line made for the product of a typed code, or a pizza, each through a product of its own.
bool inserirItem(TBufCaixa& buf, const QString& codigo, Currency quantidade) {
    TProduto p;
    return caixa::InserirItem(p, buf, codigo, quantidade);
}
bool inserirPizza(TBufCaixa& buf, const QString& descricao, Currency preco) {
    TProduto p;
    return caixa::InserirItemPizza(p, buf, descricao, preco);
}

// One lookup and the line it should leave. Numbers are text with a decimal comma, read through C.
// When inserido is false the four line fields stay unread, since the loop moves on after checking
// that the buffer is empty.
struct CasoItem {
    const char* nome;
    QString codigo;
    const char* qtd;
    bool inserido;
    const char* aviso;
    const char* codigoLinha;
    const char* qtdLinha;
    const char* valor;
    const char* total;
};

TEST_F(ProdutoCaixa, InserirItemCaixaSegueATabelaDeCasos) {
    // A scale label carries the product code after its leading 2 and the amount to pay, in cents,
    // before its last digit. 2012300005000 means product 0123 and 5,00; at 10 per unit the line
    // gets 5 / 10 = 0,5, and the typed quantity of 9 is ignored. In 2012300020500 the amount is
    // 20,50, which gives 2,05.
    const CasoItem casos[] = {
        {"código com brancos", QStringLiteral(" 789 "), "2", true, "", "789", "2", "2,5", "5"},
        {"vazio", QString(), "1", false, "", "", "", "", ""},
        {"só brancos", QStringLiteral("   "), "1", false, "", "", "", "", ""},
        {"etiqueta de peso", QStringLiteral("2012300005000"), "9", true, "", "0123", "0,5", "10", "5"},
        {"etiqueta com decimais", QStringLiteral("2012300020500"), "1", true, "", "0123", "2,05", "10",
         "20,5"},
        {"etiqueta de produto sem balança busca o texto inteiro", QStringLiteral("2012400005000"), "1", true,
         "", "2012400005000", "1", "4", "4"},
        {"etiqueta de produto sem balança e sem código", QStringLiteral("2012400007000"), "1", false,
         "Produto não encontrado!", "", "", "", ""},
        // The label's value over a price of 0 gives no quantity: no line of quantity 0 enters the sale.
        {"etiqueta de balança com preço zero", QStringLiteral("2012500005000"), "1", false,
         "Quantidade inválida!\rA quantidade deve ser maior que zero.", "", "", "", ""},
        {"acima do limite", QStringLiteral("CARO"), "5000", false, "Valor inválido!", "", "", "", ""},
        {"exatamente no limite", QStringLiteral("LIMITE"), "5000", true, "", "LIMITE", "5000", "1999999,9998",
         "9999999999"},
        {"código de barras", QStringLiteral("7891234567895"), "1", true, "", "7891234567895", "1", "3", "3"},
        {"texto maior que as colunas", QString(40, QLatin1Char('7')), "1", false, "Produto não encontrado!",
         "", "", "", ""},
        {"texto maior que o código", QString(70, QLatin1Char('7')), "1", false, "Produto não encontrado!", "",
         "", "", ""},
    };
    for (const CasoItem& c : casos) {
        SCOPED_TRACE(c.nome);
        dialogos().avisos.clear();
        TBufCaixa buf;
        EXPECT_EQ(inserirItem(buf, c.codigo, C(c.qtd)), c.inserido);
        // Joining the messages makes a second, unexpected one fail the case too; an empty text
        // stands for no message.
        EXPECT_EQ(dialogos().avisos.join('|'), QString::fromUtf8(c.aviso));
        if (!c.inserido) {
            EXPECT_EQ(buf.RecordCount(), 0);
            continue;
        }
        ASSERT_EQ(buf.RecordCount(), 1);
        const TItemCaixa i = buf.Atual();
        EXPECT_EQ(i.ID, 1);
        EXPECT_EQ(i.CODIGO, QString::fromUtf8(c.codigoLinha));
        EXPECT_EQ(i.QTD, C(c.qtdLinha));
        EXPECT_EQ(i.VALOR, C(c.valor));
        EXPECT_EQ(i.TOTAL, C(c.total));
        EXPECT_EQ(i.DESCONTO, Currency());
        // The line keeps the text that found the product, so 7891234567895 stays on it and not
        // BARRA. The ID is therefore looked up by either column.
        EXPECT_EQ(
            i.ID_PRODUTO,
            inteiro(
                QStringLiteral("SELECT ID FROM PRODUTOS WHERE CPROD = '%1' OR CBARRA = '%1'").arg(i.CODIGO)));
    }
}

TEST_F(ProdutoCaixa, LinhasNovasContinuamANumeracaoDaVenda) {
    TBufCaixa buf;
    // Lines are added to the buffer directly here, so it is opened first; in the case table above
    // InserirItem gets an unopened buffer and still adds its line.
    buf.Open();
    for (int i = 1; i <= 3; ++i)
        buf.Adicionar(
            {i, 0, QStringLiteral("X"), QStringLiteral("X"), Currency(1), Currency(1), {}, Currency(1)});
    TProduto p;
    ASSERT_TRUE(caixa::InserirItem(p, buf, QStringLiteral("789"), Currency(1)));
    ASSERT_TRUE(caixa::InserirItem(p, buf, QStringLiteral("0123"), Currency(2)));
    EXPECT_EQ(buf.Atual().ID, 5);
    buf.Prior();
    EXPECT_EQ(buf.Atual().ID, 4);
    EXPECT_EQ(p.SomarCampo(buf, QStringLiteral("TOTAL")), C("25,5"));
}

TEST_F(ProdutoCaixa, EtiquetaComValorQueNaoENumeroFalha) {
    TBufCaixa buf;
    // A letter in the amount does not stop the text from being taken as a label, so the insert
    // throws instead of reporting an unknown product. Twelve characters, or a leading 3, do not
    // make a label.
    EXPECT_TRUE(TProduto().EtiquetaBalanca(QStringLiteral("20123001A5000")));
    EXPECT_ANY_THROW(inserirItem(buf, QStringLiteral("20123001A5000"), Currency(1)));
    EXPECT_FALSE(TProduto().EtiquetaBalanca(QStringLiteral("201230000500")));
    EXPECT_FALSE(TProduto().EtiquetaBalanca(QStringLiteral("3012300005000")));
}

TEST_F(ProdutoCaixa, PizzaEntraMesmoSemProdutoComOCodigo) {
    const std::pair<QString, int> casos[] = {
        {QStringLiteral("NENHUM"), 0},
        {QStringLiteral("789"), inteiro(QStringLiteral("SELECT ID FROM PRODUTOS WHERE CPROD = '789'"))}};
    for (const auto& [codigo, id] : casos) {
        // The line takes its code from the configuration. With no product under that code it goes
        // in with ID_PRODUTO 0; with 789 it gets that product's ID but keeps the price given,
        // 45,9, not the product's 2,5.
        config().SetCProdPizza(codigo);
        TBufCaixa buf;
        EXPECT_TRUE(inserirPizza(buf, QStringLiteral("PIZZA 1/2 CALABRESA"), C("45,9")));
        const TItemCaixa i = buf.Atual();
        EXPECT_EQ(i.ID_PRODUTO, id);
        EXPECT_EQ(i.CODIGO, codigo);
        EXPECT_EQ(i.QTD, Currency(1));
        EXPECT_EQ(i.TOTAL, C("45,9"));
    }
}

TEST_F(ProdutoCaixa, PrecoDeVendaPorCodigoBarrasOuId) {
    TProduto p;
    EXPECT_EQ(p.ObterPrecoVenda(QStringLiteral("789")), C("2,5"));
    EXPECT_EQ(p.ObterPrecoVenda(QStringLiteral("7891234567895")), C("3"));
    EXPECT_EQ(p.ObterPrecoVenda(QStringLiteral(" 789")), Currency()) << "the code is not trimmed";
    EXPECT_EQ(p.ObterPrecoVenda(QString(80, QLatin1Char('1'))), Currency());
    EXPECT_EQ(
        p.ObterPrecoVendaPorID(inteiro(QStringLiteral("SELECT ID FROM PRODUTOS WHERE CPROD = 'BARRA'"))),
        C("3"));
    EXPECT_EQ(p.ObterPrecoVendaPorID(99999), Currency());
}

TEST_F(ProdutoCaixa, BaixarEstoqueNaoConfirmaEDizSeFicouNegativo) {
    struct {
        const char* estoque;
        const char* qtd;
        bool negativo;
    } casos[] = {{"2", "3", true}, {"3", "3", false}, {"5", "1,5", false}};
    const int id = novoProduto(QStringLiteral("EST"), C("1"));
    for (const auto& c : casos) {
        // This reset must outlive the Rollback below, because the stock read after it has to equal
        // this value again.
        executar(QStringLiteral("UPDATE PRODUTOS SET ESTOQUE = %1 WHERE ID = %2")
                     .arg(QString::fromLatin1(c.estoque))
                     .arg(id));
        // True means the stock ended below zero: 2 - 3 = -1 does, 3 - 3 = 0 does not.
        EXPECT_EQ(TProduto().BaixarEstoque(id, C(c.qtd)), c.negativo) << c.estoque << " - " << c.qtd;
        ASSERT_TRUE(dm().Transacao->Active()) << "the decrement waits for the sale's commit";
        dm().Transacao->Rollback();
        EXPECT_EQ(moeda(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE ID = %1").arg(id)), C(c.estoque));
    }
    EXPECT_FALSE(TProduto().BaixarEstoque(99999, Currency(1)));
    // A stock never counted (NULL) is taken as 0, as every other movement takes it: the unit sold is not
    // lost and the product shows among the negative stocks.
    executar(QStringLiteral("UPDATE PRODUTOS SET ESTOQUE = NULL WHERE ID = %1").arg(id));
    EXPECT_TRUE(TProduto().BaixarEstoque(id, C("1")));
    EXPECT_EQ(moeda(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE ID = %1").arg(id)), C("-1"));
    dm().Transacao->Rollback();
}

// Two terminals on one database, each selling the same product in its own transactions at once: every
// committed sale takes its unit out.
TEST_F(ProdutoCaixa, DuasConexoesBaixandoAoMesmoTempoNaoPerdemUnidade) {
    const int id = novoProduto(QStringLiteral("CONC"), C("1"), false, QString(), Currency(1000));
    TParametrosBanco parametros;
    parametros.LocalBanco = QStringLiteral("./db.fdb");
    parametros.SenhaCifrada = senhaCifrada();
    // Two terminals of 150 sales take 300 of the 1000 units, so 700 must remain.
    constexpr int kVendas = 150;
    std::atomic<int> conflitos{0};
    std::atomic<bool> falhou{false};
    auto terminal = [&] {
        try {
            // Each thread builds a data module of its own, so its decrements and commits run in a
            // transaction apart from the other's.
            TDataModulo outro(parametros);
            // A sale counts after its Commit succeeds. A conflict leaves vendidas as it was, so
            // the loop goes round until 150 sales are really stored.
            for (int vendidas = 0; vendidas < kVendas;) {
                try {
                    TProduto(outro).BaixarEstoque(id, Currency(1));
                    outro.Transacao->Commit();
                    ++vendidas;
                } catch (const EDatabaseError&) {
                    ++conflitos; // the sale was rolled back whole; the terminal tries it again
                    outro.Desfazer();
                }
            }
        } catch (...) {
            // An exception that leaves a thread's function ends the whole program, so it is turned
            // into a flag checked after the joins.
            falhou = true;
        }
    };
    std::thread a(terminal), b(terminal);
    a.join();
    b.join();
    ASSERT_FALSE(falhou);
    EXPECT_EQ(moeda(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE ID = %1").arg(id)),
              Currency(1000 - 2 * kVendas))
        << conflitos << " conflicts";
}

} // namespace
