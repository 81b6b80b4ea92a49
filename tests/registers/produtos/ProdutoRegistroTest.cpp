// The product record: next code, load and save with the action log, the shared tax rule of an NCM and
// CEST pair, duplicate checks, groups and the labels queued when a product is created.
#include "tests/registers/produtos/BancoProdutos.h"

#include "platform/dataset/MemDataset.h"

using namespace testsupport;

namespace {

// Exercises TProduto as one record: a test fills its properties, sets Acao to insert or edit,
// calls Salvar and checks the result through a second TProduto or plain SQL. Salvar fills in ID,
// which is what Carregar needs to find the row again. Several tests count or read
// RELATORIO_ALTERACOES without a filter, so they need a log that starts empty. Rules with many
// variants, such as the next code and the automatic labels, run from case tables inside one test.
class ProdutoRegistro : public BancoProdutos {};

struct CasoCodigo {
    const char* nome;
    int maiorId;          // 0: empty table
    const char* ocupados; // codes already in use, comma separated
    // The code as typed; blank asks for a generated one.
    const char* dado;
    bool balanca;
    const char* esperado;
};

// The number starts from the highest product ID and moves up past codes in use. With 4321 a scale
// product gets 4321, or 4322 if that is taken, while another product gets the five-digit 04321, or
// 04323 when 04321 and 04322 are taken. An empty table gives 0001 or 1. A typed code returns
// untouched, blanks included.
TEST_F(ProdutoRegistro, ProximoCodigoSegueATabelaDeCasos) {
    const CasoCodigo casos[] = {
        {"digitado fica como veio", 0, "", " 123 ", false, " 123 "},
        {"tabela vazia, balança", 0, "", "", true, "0001"},
        {"tabela vazia, outro", 0, "", "  ", false, "1"},
        {"quatro dígitos vão para cinco", 4321, "X", "", false, "04321"},
        {"balança usa os quatro dígitos", 4321, "X", "", true, "4321"},
        {"balança pula o ocupado", 4321, "X,4321", "", true, "4322"},
        {"outro pula o ocupado", 4321, "X,04321,04322", "", false, "04323"},
        {"cinco dígitos sem zero", 98765, "X", "", true, "98765"},
    };
    for (const CasoCodigo& c : casos) {
        SCOPED_TRACE(c.nome);
        // Emptied before PRODUTOS, so that no row is left pointing at a deleted product.
        executar(QStringLiteral("DELETE FROM PRODUTOS_OUTROS"));
        executar(QStringLiteral("DELETE FROM PRODUTOS"));
        // Without SkipEmptyParts an empty list would split into one empty code and a product would
        // be inserted for the empty-table cases.
        const QStringList ocupados = QString::fromUtf8(c.ocupados).split(',', Qt::SkipEmptyParts);
        // Starts low enough for the last code to receive maiorId: with 4321 and three codes it
        // starts at 4318 and the rows get 4319, 4320 and 4321.
        int id = c.maiorId - int(ocupados.size());
        for (const QString& cod : ocupados)
            executar(QStringLiteral("INSERT INTO PRODUTOS (ID, ID_GRUPO, ID_FORNECEDOR, CPROD, ATIVO) VALUES "
                                    "(%1, 1, 1, '%2', TRUE)")
                         .arg(++id)
                         .arg(cod));
        EXPECT_EQ(TProduto().ProximoCodigo(QString::fromUtf8(c.dado), c.balanca),
                  QString::fromUtf8(c.esperado));
    }
}

TEST_F(ProdutoRegistro, CarregarDeIdInexistenteLimpaOQueCarrega) {
    TProduto p;
    p.ID = 999;
    p.CPROD = QStringLiteral("ANTIGO");
    p.VENDA = Currency(5);
    p.BALANCA = true;
    p.LOTE = QStringLiteral("L1");
    p.VALIDADE = 45000;
    // A failed load must not leave the previous product's values behind, or a caller could show or
    // save them under the wrong ID.
    EXPECT_FALSE(p.Carregar());
    EXPECT_EQ(p.CPROD, QString());
    EXPECT_EQ(p.VENDA, Currency());
    EXPECT_FALSE(p.BALANCA);
    EXPECT_EQ(p.LOTE, QString());
    EXPECT_EQ(p.VALIDADE, 0.0);
}

TEST_F(ProdutoRegistro, SalvarECarregarDevolvemCadaPropriedade) {
    TProduto p;
    p.Acao = TAcao::acNovo;
    p.ID_GRUPO = 1;
    p.ID_FORNECEDOR = 1;
    p.CPROD = QStringLiteral("A1");
    p.CBARRA = QStringLiteral("7891000100103");
    p.CEAN = QStringLiteral("7891000100103");
    p.XPROD = QString::fromUtf8("AÇÚCAR REFINADO 1KG");
    p.NCM = QStringLiteral("17019900");
    p.CEST = QStringLiteral("1700100");
    p.UCOM = QStringLiteral("KG");
    p.QTRIB = C("1");
    p.CUSTO = C("3,2");
    p.LUCRO = C("30");
    p.VENDA = C("4,16");
    // Four decimals, to show that the stock is not rounded to cents on its way through the column.
    p.ESTOQUE = C("12,3456");
    p.MINIMO = C("2");
    p.BALANCA = true;
    p.ORIGEM = 2;
    p.VALOR_PROMO = C("3,99");
    p.CATALOGO = true;
    // Dates are day numbers in the TDateTime manner, so whole numbers compare exactly after the
    // round trip.
    p.CATALOGO_INI = 46000;
    p.CATALOGO_FIM = 46030;
    p.FABRICA = 45900;
    p.VALIDADE = 46100;
    p.LOTE = QStringLiteral("  L-77  ");
    p.Salvar();
    ASSERT_GT(p.ID, 0);

    // A second object, so that each value compared below has to come from the database and not
    // from what p still holds.
    TProduto l;
    l.ID = p.ID;
    ASSERT_TRUE(l.Carregar());
    EXPECT_EQ(l.CPROD, p.CPROD);
    EXPECT_EQ(l.XPROD, p.XPROD);
    EXPECT_EQ(l.NCM, p.NCM);
    EXPECT_EQ(l.CEST, p.CEST);
    EXPECT_EQ(l.ESTOQUE, p.ESTOQUE);
    EXPECT_EQ(l.VENDA, p.VENDA);
    EXPECT_EQ(l.VALOR_PROMO, p.VALOR_PROMO);
    EXPECT_TRUE(l.BALANCA);
    EXPECT_EQ(l.ORIGEM, 2);
    EXPECT_TRUE(l.CATALOGO);
    EXPECT_EQ(l.CATALOGO_INI, 46000.0);
    EXPECT_EQ(l.CATALOGO_FIM, 46030.0);
    EXPECT_EQ(l.FABRICA, 45900.0);
    EXPECT_EQ(l.VALIDADE, 46100.0);
    // The lot was given with blanks around it; they are trimmed by the time it is read back.
    EXPECT_EQ(l.LOTE, QStringLiteral("L-77"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM RELATORIO_ALTERACOES")), 0)
        << "an insert logs nothing";
    // The test never sets ATIVO: a new product is stored as active. toUpper makes the comparison
    // independent of how the boolean is spelled as text.
    EXPECT_EQ(valor(QStringLiteral("SELECT ATIVO FROM PRODUTOS WHERE ID = %1").arg(p.ID)).toUpper(),
              QStringLiteral("TRUE"));
}

TEST_F(ProdutoRegistro, EditarRegistraSoAsColunasMudadas) {
    TProduto p;
    p.ID = novoProduto(QStringLiteral("E1"), Currency(10));
    ASSERT_TRUE(p.Carregar());
    // Tax and fuel data are loaded too, so that p matches what is stored before the save that must
    // log nothing.
    p.CarregarTributacaoPorNCM();
    p.CarregarCombustivelPorNCM();
    p.Acao = TAcao::acEditar;
    p.Salvar();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM RELATORIO_ALTERACOES")), 0) << "nothing changed";

    // The same object is saved again, and only VENDA differs. The log keeps values as text with a
    // decimal comma and no padding zeros, so 10 becomes 12,5.
    p.VENDA = C("12,5");
    p.Salvar();
    EXPECT_EQ(coluna(QStringLiteral("SELECT TABELA || '|' || CAMPO || '|' || VAL_ANTIGO || '|' || VAL_NOVO "
                                    "FROM RELATORIO_ALTERACOES")),
              QStringList{QStringLiteral("PRODUTOS|VENDA|10|12,5")});
    EXPECT_EQ(valor(QStringLiteral("SELECT IDENTIFICACAO FROM RELATORIO_ALTERACOES")),
              QString::fromUtf8("Produto ID: %1, Código: E1, Descrição: PRODUTO E1").arg(p.ID));
}

TEST_F(ProdutoRegistro, OParNCMCESTGuardaARegraDoUltimoSalvo) {
    // Inserts a product with a fixed NCM and CEST pair, varying only the code and the ICMS rate,
    // and returns the new ID.
    auto salvar = [&](const QString& cprod, const char* icms) {
        TProduto p;
        p.Acao = TAcao::acNovo;
        p.ID_GRUPO = p.ID_FORNECEDOR = 1;
        p.CPROD = cprod;
        p.NCM = QStringLiteral("22021000");
        p.CEST = QStringLiteral("0300700");
        p.ICMS_CST = 60;
        p.ICMS_PORCENT = C(icms);
        p.Salvar();
        return p.ID;
    };
    const int primeiro = salvar(QStringLiteral("P1"), "18");
    salvar(QStringLiteral("P2"), "12");
    EXPECT_EQ(inteiro(QStringLiteral(
                  "SELECT COUNT(*) FROM PRODUTOS_TRIB WHERE NCM = '22021000' AND CEST = '0300700'")),
              1);
    TProduto p;
    p.ID = primeiro;
    ASSERT_TRUE(p.Carregar());
    ASSERT_TRUE(p.CarregarTributacaoPorNCM());
    // P1 was saved with 18, but P2 shares its pair and was saved later with 12, so P1 now loads
    // 12. Saving one product changes the tax of every product with the same pair.
    EXPECT_EQ(p.ICMS_PORCENT, C("12"));
    EXPECT_EQ(p.ICMS_CST, 60);
}

TEST_F(ProdutoRegistro, CodigoRepetidoFalhaDepoisDeGravarARegraDoPar) {
    novoProduto(QStringLiteral("DUP"), Currency(1));
    TProduto p;
    p.Acao = TAcao::acNovo;
    p.ID_GRUPO = p.ID_FORNECEDOR = 1;
    p.CPROD = QStringLiteral("dup"); // the column's collation ignores case
    p.NCM = QStringLiteral("33049910");
    try {
        p.Salvar();
        // FAIL returns from the test instead of throwing, so the catch below does not swallow it.
        FAIL() << "a repeated code must fail";
    } catch (const std::exception& e) {
        EXPECT_TRUE(MensagemDe(e).startsWith(QStringLiteral("Erro ao salvar produto!\r")))
            << MensagemDe(e).toStdString();
    }
    // The pair's rule is written before the product and stays although the product's insert
    // failed.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS_TRIB WHERE NCM = '33049910'")), 1);
    // Lookup by code ignores surrounding blanks and case, as the collation does for the duplicate
    // check.
    EXPECT_EQ(TProduto().ObterIDPorCodigo(QStringLiteral("  dup ")),
              TProduto().ObterIDPorCodigo(QStringLiteral("DUP")));
}

TEST_F(ProdutoRegistro, TextoLongoECortadoNaColunaSemPartirCaractere) {
    TProduto p;
    p.Acao = TAcao::acNovo;
    p.ID_GRUPO = p.ID_FORNECEDOR = 1;
    p.CPROD = QStringLiteral("LONGO");
    // 122 characters for a column that keeps 120: the cut leaves Ç and drops ÃO. It counts
    // characters, not bytes, since Ç takes two bytes in UTF-8. UCOM likewise goes from seven
    // characters to six.
    p.XPROD = QString(119, QLatin1Char('A')) + QString::fromUtf8("ÇÃO");
    p.UCOM = QString::fromUtf8("CAIXÃO1");
    p.Salvar();
    TProduto l;
    l.ID = p.ID;
    ASSERT_TRUE(l.Carregar());
    EXPECT_EQ(l.XPROD, QString(119, QLatin1Char('A')) + QString::fromUtf8("Ç"));
    EXPECT_EQ(l.UCOM, QString::fromUtf8("CAIXÃO"));
}

TEST_F(ProdutoRegistro, CodigoDeBarrasRepetido) {
    novoProduto(QStringLiteral("B1"), Currency(1), false, QStringLiteral("111"));
    novoProduto(QStringLiteral("B2"), Currency(1), false, QStringLiteral("222"));
    novoProduto(QStringLiteral("B3"), Currency(1), false, QStringLiteral("222"));
    // A code held by one product is not repeated; 222, held by two, is. Blank codes, a tab
    // included, never count as repeated, and one of 40 digits must answer false instead of
    // failing.
    const std::pair<QString, bool> casos[] = {{QString(), false},
                                              {QStringLiteral(" \t"), false},
                                              {QStringLiteral("111"), false},
                                              {QStringLiteral("222"), true},
                                              {QString(40, QLatin1Char('2')), false}};
    for (const auto& [codigo, esperado] : casos)
        EXPECT_EQ(TProduto().CodigoBarrasRepetido(codigo), esperado) << codigo.toStdString();
}

TEST_F(ProdutoRegistro, ExisteRegistroAceitaSoColunasDosProdutos) {
    novoProduto(QStringLiteral("X9"), Currency(1));
    TProduto p;
    EXPECT_TRUE(
        p.ExisteRegistro(QStringLiteral("PRODUTOS"), QStringLiteral("CPROD"), QStringLiteral("X9"), 0, 1));
    EXPECT_FALSE(
        p.ExisteRegistro(QStringLiteral("produtos"), QStringLiteral("cprod"), QStringLiteral("X8"), 0, 1));
    // Table and column names cannot be bound as SQL parameters, so names outside the product
    // tables are refused with an exception instead of a false. Case does not matter, as the
    // lower-case call above shows.
    EXPECT_ANY_THROW(
        p.ExisteRegistro(QStringLiteral("USUARIOS"), QStringLiteral("SENHA"), QStringLiteral("x"), 0, 1));
    EXPECT_ANY_THROW(p.ExisteRegistro(QStringLiteral("PRODUTOS WHERE 1=1 OR ID"), QStringLiteral("CPROD"),
                                      QStringLiteral("x"), 0, 1));
}

TEST_F(ProdutoRegistro, AtivarDesativarRegistraAMudanca) {
    const int id = novoProduto(QStringLiteral("AT"), Currency(1));
    TProduto().AtivarDesativar(id, false);
    EXPECT_EQ(valor(QStringLiteral("SELECT ATIVO FROM PRODUTOS WHERE ID = %1").arg(id)).toUpper(),
              QStringLiteral("FALSE"));
    // The log holds the word DESATIVADO, not the column's FALSE.
    EXPECT_EQ(valor(QStringLiteral("SELECT VAL_NOVO FROM RELATORIO_ALTERACOES")),
              QStringLiteral("DESATIVADO"));
}

TEST_F(ProdutoRegistro, GruposNovoERenomeado) {
    TProduto p;
    p.Acao = TAcao::acNovo;
    const int id = p.SalvarGrupo(QStringLiteral("  BEBIDAS  "));
    // Group 1 is already there, since products in these tests use it, so a new group must get a
    // higher ID.
    EXPECT_GT(id, 1);
    p.Acao = TAcao::acEditar;
    p.ID_GRUPO = id;
    EXPECT_EQ(p.SalvarGrupo(QStringLiteral("ALIMENTOS")), id);
    TMemDataset grupos;
    // Still two groups: the edit renamed the second one and added none.
    EXPECT_EQ(p.ListarGrupos(grupos), 2);
    EXPECT_EQ(grupos.FieldByName(QStringLiteral("DESCR")).AsString(), QStringLiteral("ALIMENTOS"));
}

struct CasoEtiquetaAuto {
    // Text with a decimal comma, converted by C.
    const char* estoque;
    int etiquetas; // 0: none queued
    const char* aviso;
};

TEST_F(ProdutoRegistro, ProdutoNovoEnfileiraEtiquetasComAConfiguracaoLigada) {
    config().SetGeraEtiquetaAuto(true);
    const CasoEtiquetaAuto casos[] = {{"3,75", 3, ""},
                                      {"0,5", 0, "A quantidade de etiquetas não pode ser zerada!"}};
    int n = 0;
    for (const CasoEtiquetaAuto& c : casos) {
        // The message list is shared by the cases, so an earlier warning would otherwise be
        // counted again.
        dialogos().avisos.clear();
        // A code per case keeps the label rows apart, so the QTD query below finds only its own.
        const QString cprod = QStringLiteral("ET%1").arg(++n);
        TProduto p;
        p.Acao = TAcao::acNovo;
        p.ID_GRUPO = p.ID_FORNECEDOR = 1;
        p.CPROD = cprod;
        p.XPROD = QStringLiteral("ETIQUETADO");
        p.UCOM = QStringLiteral("UN");
        p.VENDA = C("9,9");
        p.ESTOQUE = C(c.estoque);
        p.Salvar();
        // Queuing labels happens during the save and must leave the product's own ID in p.
        EXPECT_EQ(p.ID, inteiro(QStringLiteral("SELECT ID FROM PRODUTOS WHERE CPROD = '%1'").arg(cprod)));
        // One label per whole unit in stock: 3,75 gives 3. A stock of 0,5 gives none, so no row is
        // found, 0 is expected and the user is warned.
        EXPECT_EQ(inteiro(QStringLiteral("SELECT QTD FROM ETIQUETAS WHERE CPROD = '%1'").arg(cprod)),
                  c.etiquetas);
        EXPECT_EQ(dialogos().avisos.join('|'), QString::fromUtf8(c.aviso));
    }
}

} // namespace
