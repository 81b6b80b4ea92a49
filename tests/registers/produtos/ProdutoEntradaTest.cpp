// Purchase entries: splitting and restoring items, links, and putting an entry into stock and taking it
// out again, each as one transaction that a failure leaves untouched.
#include "tests/registers/produtos/BancoProdutos.h"

#include "platform/dataset/MemDataset.h"

using namespace testsupport;

namespace {

// The helpers write and read the tables with direct SQL, so a test compares what the database
// holds and not what TProduto keeps in its fields.
class ProdutoEntrada : public BancoProdutos {
  protected:
    int novaEntrada(const QString& razao, const QString& data, bool importado) {
        return inteiro(
            QStringLiteral("INSERT INTO XML_ENTRADA (ID_FORNECEDOR, DATA, SERIE, NNF, CHAVE, CNPJ_EMIT, "
                           "RAZAO_EMIT, IMPORTADO) VALUES (1, '%1', 1, 10, '', '12345678000190', '%2', %3) "
                           "RETURNING ID")
                .arg(data, razao, importado ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
    }
    int novoItem(int entrada, const QString& cprodInt, const char* qtd, const char* custo) {
        // %3 and %4 appear twice, so the received quantity and cost are also stored as the
        // originals that splitting and restoring start from. The decimal comma becomes a dot
        // because the values go into the SQL as literals.
        return inteiro(
            QStringLiteral("INSERT INTO XML_ENT_ITENS (ID_XML_ENTRADA, CPROD_EXT, CPROD_INT, XPROD, QTD, "
                           "CUSTO, QTD_ORIG, CUSTO_ORIG, FRACIONADO) VALUES (%1, 'EXT', '%2', 'ITEM', %3, "
                           "%4, %3, %4, FALSE) RETURNING ID")
                .arg(entrada)
                .arg(cprodInt, QString::fromLatin1(qtd).replace(',', '.'),
                     QString::fromLatin1(custo).replace(',', '.')));
    }
    Currency estoque(const QString& cprod) {
        return moeda(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE CPROD = '%1'").arg(cprod));
    }
    Currency custo(const QString& cprod) {
        return moeda(QStringLiteral("SELECT CUSTO FROM PRODUTOS WHERE CPROD = '%1'").arg(cprod));
    }
    bool importado(int entrada) {
        return valor(QStringLiteral("SELECT IMPORTADO FROM XML_ENTRADA WHERE ID = %1").arg(entrada))
                   .toUpper() == QLatin1String("TRUE");
    }
    // Sets the starting point without going through TProduto, which leaves no row in the change
    // log; the log checks below expect nothing but the rows of the tested calls.
    void definirEstoqueECusto(const QString& cprod, const char* est, const char* cus) {
        executar(QStringLiteral("UPDATE PRODUTOS SET ESTOQUE = %1, CUSTO = %2 WHERE CPROD = '%3'")
                     .arg(QString::fromLatin1(est).replace(',', '.'),
                          QString::fromLatin1(cus).replace(',', '.'), cprod));
    }
    QStringList log() {
        // One text per change, in the order of the row IDs: origin, field, old value, new value.
        // In SQL a NULL part would make the whole text NULL.
        return coluna(QStringLiteral(
            "SELECT IDENTIFICACAO || '|' || CAMPO || '|' || VAL_ANTIGO || '|' || VAL_NOVO FROM "
            "RELATORIO_ALTERACOES ORDER BY ID"));
    }
};

TEST_F(ProdutoEntrada, FracionarPartesDosValoresRecebidosERestaurar) {
    const int entrada = novaEntrada(QStringLiteral("DISTRIBUIDORA"), QStringLiteral("2026-01-10"), false);
    const int item = novoItem(entrada, QString(), "2", "30");
    // The steps run in order on the same item. Each factor applies to the received 2 at 30: 12
    // gives 2 x 12 = 24 and 30 / 12 = 2,5, then 6 gives 12 and 5, where working on the split
    // quantity would give 144. Factor 0 ends as 0 and 0 instead of failing on the division, and
    // still marks the item as split.
    struct {
        const char* fator; // nullptr: restore
        const char* qtd;
        const char* custo;
        bool fracionado;
    } passos[] = {{"12", "24", "2,5", true},
                  {"6", "12", "5", true},
                  {nullptr, "2", "30", false},
                  {"0", "0", "0", true}};
    TProduto p;
    for (const auto& s : passos) {
        if (s.fator)
            p.FracionarItem(item, C(s.fator));
        else
            p.RestaurarQtdOriginal(item);
        EXPECT_EQ(moeda(QStringLiteral("SELECT QTD FROM XML_ENT_ITENS WHERE ID = %1").arg(item)), C(s.qtd));
        EXPECT_EQ(moeda(QStringLiteral("SELECT CUSTO FROM XML_ENT_ITENS WHERE ID = %1").arg(item)),
                  C(s.custo));
        EXPECT_EQ(
            valor(QStringLiteral("SELECT FRACIONADO FROM XML_ENT_ITENS WHERE ID = %1").arg(item)).toUpper(),
            s.fracionado ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    }
}

TEST_F(ProdutoEntrada, VincularDesvincularIgnorarEListarItens) {
    novoProduto(QStringLiteral("INT1"), C("9,9"));
    const int entrada = novaEntrada(QStringLiteral("DISTRIBUIDORA"), QStringLiteral("2026-01-10"), false);
    const int a = novoItem(entrada, QString(), "1", "1"), b = novoItem(entrada, QString(), "1", "1");
    TProduto p;
    p.VincularItem(a, QStringLiteral("INT1"));
    p.IgnorarItem(b);
    TMemDataset itens;
    // Both items are listed, so the join to the product must not filter: the ignored one has no
    // product and comes with a NULL sale price. The cursor starts on the first row, and the rows
    // follow the order in which the items were added.
    ASSERT_EQ(p.ListarItensXMLEntrada(itens, entrada), 2);
    EXPECT_EQ(itens.FieldByName(QStringLiteral("CPROD_INT")).AsString(), QStringLiteral("INT1"));
    EXPECT_EQ(itens.FieldByName(QStringLiteral("VENDA")).AsCurrency(), C("9,9"));
    EXPECT_EQ(itens.FieldByName(QStringLiteral("DESCR")).AsString(), QStringLiteral("PRODUTO INT1"));
    EXPECT_EQ(itens.FieldByName(QStringLiteral("UN")).AsString(), QStringLiteral("UN"));
    itens.Next();
    EXPECT_EQ(itens.FieldByName(QStringLiteral("CPROD_INT")).AsString(), QStringLiteral("IGNORADO"));
    EXPECT_TRUE(itens.FieldByName(QStringLiteral("VENDA")).IsNull());
    p.DesvincularItem(a);
    // QString compares null and empty as equal, so this passes for a NULL code as well as for an
    // empty one.
    EXPECT_EQ(valor(QStringLiteral("SELECT CPROD_INT FROM XML_ENT_ITENS WHERE ID = %1").arg(a)), QString());
}

TEST_F(ProdutoEntrada, AdicionarEstornarERepetirNaoMexemDuasVezes) {
    novoProduto(QStringLiteral("P1"), C("5"));
    novoProduto(QStringLiteral("P2"), C("5"));
    definirEstoqueECusto(QStringLiteral("P1"), "2", "3");
    definirEstoqueECusto(QStringLiteral("P2"), "10", "1");
    const int entrada = novaEntrada(QStringLiteral("DISTRIBUIDORA"), QStringLiteral("2026-01-10"), false);
    // P1 goes from 2 to 2 + 5 = 7 and its cost from 3 to 3,2. The ignored item below moves nothing
    // and logs nothing, despite its quantity of 100.
    novoItem(entrada, QStringLiteral("P1"), "5", "3,2");
    novoItem(entrada, QStringLiteral("IGNORADO"), "100", "1");
    novoItem(entrada, QStringLiteral("P2"), "0", "1"); // same cost, no stock: nothing to log
    TProduto p;
    TMemDataset itens;
    // Listed once and used for all the calls below, though the entry's mark changes between them:
    // whether the entry is in stock has to come from the database at each call, not from this
    // dataset.
    p.ListarItensXMLEntrada(itens, entrada);

    EXPECT_TRUE(p.AdicionarItensEstoque(itens, entrada));
    EXPECT_EQ(estoque(QStringLiteral("P1")), C("7"));
    EXPECT_EQ(custo(QStringLiteral("P1")), C("3,2"));
    EXPECT_EQ(estoque(QStringLiteral("P2")), C("10"));
    EXPECT_TRUE(importado(entrada));
    EXPECT_EQ(log(), (QStringList{QStringLiteral("IMPORTACAO DE XML|ESTOQUE|2,0000|7,0000"),
                                  QStringLiteral("IMPORTACAO DE XML|CUSTO|3,0000|3,2000")}));
    EXPECT_TRUE(dialogos().avisos.isEmpty());

    // The answer tells whether the entry is in stock now, not whether this call moved it: a repeat
    // returns true with a message, and P1 stays at 7 instead of reaching 12.
    EXPECT_TRUE(p.AdicionarItensEstoque(itens, entrada));
    EXPECT_EQ(dialogos().avisos, QStringList{QString::fromUtf8("Já importado!")});
    EXPECT_EQ(estoque(QStringLiteral("P1")), C("7"));

    EXPECT_TRUE(p.EstornarEstoque(itens, entrada));
    EXPECT_EQ(estoque(QStringLiteral("P1")), C("2"));
    // Reversing takes the quantity back out, 7 - 5 = 2, but the cost stays at that of the entry;
    // the earlier cost of 3 is not restored.
    EXPECT_EQ(custo(QStringLiteral("P1")), C("3,2"));
    EXPECT_FALSE(importado(entrada));
    EXPECT_EQ(log().last(), QStringLiteral("ESTORNO DE XML|ESTOQUE|7,0000|2,0000"));

    // Reversed again (a second window on the same entry): refused, and the answer says the entry is out of
    // stock, so that window offers F5 again instead of F8.
    dialogos().avisos.clear();
    EXPECT_TRUE(p.EstornarEstoque(itens, entrada)) << "an entry not in stock is out of stock already";
    EXPECT_EQ(dialogos().avisos, QStringList{QString::fromUtf8("Os itens deste XML não estão no estoque!")});
    EXPECT_EQ(estoque(QStringLiteral("P1")), C("2"));
}

TEST_F(ProdutoEntrada, EntradaApagadaOuMarcaRecusadaSaoDitas) {
    novoProduto(QStringLiteral("P1"), C("5"));
    definirEstoqueECusto(QStringLiteral("P1"), "2", "3");
    const int entrada = novaEntrada(QStringLiteral("DISTRIBUIDORA"), QStringLiteral("2026-01-10"), false);
    novoItem(entrada, QStringLiteral("P1"), "5", "3,2");
    TProduto p;
    TMemDataset itens;
    // The rows are read before the entry is deleted, so the dataset still offers P1 with 5 units
    // to the last call; the refusal has to come from looking at the entry itself.
    p.ListarItensXMLEntrada(itens, entrada);

    // The mark refused by the database reads as the data module's command reports it; nothing moved.
    executar(QStringLiteral("CREATE EXCEPTION E_MARCA_TESTE 'marca recusada'"));
    // Makes each update of XML_ENTRADA fail, which hits the setting of the mark and leaves updates
    // of PRODUTOS alone. The exception must exist before the trigger can name it.
    executar(QStringLiteral("CREATE TRIGGER T_MARCA_TESTE FOR XML_ENTRADA BEFORE UPDATE AS BEGIN "
                            "EXCEPTION E_MARCA_TESTE; END"));
    const QString erro = erroDe([&] { p.AdicionarItensEstoque(itens, entrada); });
    // A failed mark keeps the data module's own text with the command, unlike a failed item, which
    // reads "Erro ao adicionar estoque!".
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro ao Executar comando SQL!\rComando: UPDATE XML_ENTRADA")))
        << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("marca recusada"))) << erro.toStdString();
    EXPECT_EQ(estoque(QStringLiteral("P1")), C("2"));
    EXPECT_FALSE(importado(entrada));
    executar(QStringLiteral("DROP TRIGGER T_MARCA_TESTE"));

    // Deleted meanwhile: the operator is told, and no stock moves.
    executar(QStringLiteral("DELETE FROM XML_ENT_ITENS WHERE ID_XML_ENTRADA = %1").arg(entrada));
    executar(QStringLiteral("DELETE FROM XML_ENTRADA WHERE ID = %1").arg(entrada));
    dialogos().avisos.clear();
    // False here, where a repeated import returns true: a deleted entry is not in stock.
    EXPECT_FALSE(p.AdicionarItensEstoque(itens, entrada));
    EXPECT_EQ(dialogos().avisos, QStringList{QString::fromUtf8("XML de entrada não encontrado!")});
    EXPECT_EQ(estoque(QStringLiteral("P1")), C("2"));
}

TEST_F(ProdutoEntrada, CodigoVinculadoSemProdutoAindaRegistraEstoqueECusto) {
    // The link names a code no product has (deleted after the link): no row changes, but the entry's log
    // still accounts for the item, from a stock and cost of 0.
    const int entrada = novaEntrada(QStringLiteral("DISTRIBUIDORA"), QStringLiteral("2026-01-10"), false);
    novoItem(entrada, QStringLiteral("SUMIU"), "4", "2,5");
    // An item left unlinked (empty code) is logged the same way.
    novoItem(entrada, QString(), "3", "1,75");
    TProduto p;
    TMemDataset itens;
    p.ListarItensXMLEntrada(itens, entrada);
    EXPECT_TRUE(p.AdicionarItensEstoque(itens, entrada));
    // Two rows per item, in item order, each starting from 0 because no product supplies an old
    // value: the first item's stock goes 0 + 4 = 4 and its cost from 0 to 2,5.
    EXPECT_EQ(log(), (QStringList{QStringLiteral("IMPORTACAO DE XML|ESTOQUE|0,0000|4,0000"),
                                  QStringLiteral("IMPORTACAO DE XML|CUSTO|0,0000|2,5000"),
                                  QStringLiteral("IMPORTACAO DE XML|ESTOQUE|0,0000|3,0000"),
                                  QStringLiteral("IMPORTACAO DE XML|CUSTO|0,0000|1,7500")}));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE CPROD = 'SUMIU'")), 0);
    EXPECT_TRUE(p.EstornarEstoque(itens, entrada));
    // mid(4) skips the four rows of the import. The reversal starts from 0 again, not from 4, as
    // no product kept the added stock: 0 - 4 = -4. It logs no cost, because reversing leaves the
    // cost alone.
    EXPECT_EQ(log().mid(4), (QStringList{QStringLiteral("ESTORNO DE XML|ESTOQUE|0,0000|-4,0000"),
                                         QStringLiteral("ESTORNO DE XML|ESTOQUE|0,0000|-3,0000")}));
}

TEST_F(ProdutoEntrada, FalhaNoMeioNaoDeixaNadaMudado) {
    novoProduto(QStringLiteral("OK1"), C("5"));
    novoProduto(QStringLiteral("FALHA"), C("5"));
    definirEstoqueECusto(QStringLiteral("OK1"), "2", "3");
    executar(QStringLiteral("CREATE EXCEPTION E_FALHA_TESTE 'falha de teste'"));
    executar(
        QStringLiteral("CREATE TRIGGER T_FALHA_TESTE FOR PRODUTOS BEFORE UPDATE AS BEGIN IF (NEW.CPROD = "
                       "'FALHA') THEN EXCEPTION E_FALHA_TESTE; END"));
    const int entrada = novaEntrada(QStringLiteral("DISTRIBUIDORA"), QStringLiteral("2026-01-10"), false);
    // OK1 comes before FALHA, so it is already updated when the trigger raises. With the two
    // turned round, the stock check below could pass even without a rollback.
    novoItem(entrada, QStringLiteral("OK1"), "5", "4");
    novoItem(entrada, QStringLiteral("FALHA"), "1", "1");
    TProduto p;
    TMemDataset itens;
    p.ListarItensXMLEntrada(itens, entrada);
    const QString erro = erroDe([&] { p.AdicionarItensEstoque(itens, entrada); });
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro ao adicionar estoque!\r"))) << erro.toStdString();
    // Stock, cost, mark and log belong to one transaction; a change in one of them here would mean
    // an entry left half done.
    EXPECT_EQ(estoque(QStringLiteral("OK1")), C("2"));
    EXPECT_EQ(custo(QStringLiteral("OK1")), C("3"));
    EXPECT_FALSE(importado(entrada));
    EXPECT_TRUE(log().isEmpty());

    // After the fault is gone the retry adds once.
    executar(QStringLiteral("DROP TRIGGER T_FALHA_TESTE"));
    // The mark was undone too, so the retry is not refused as already imported; 2 + 5 = 7 shows
    // that the first try left nothing behind.
    EXPECT_TRUE(p.AdicionarItensEstoque(itens, entrada));
    EXPECT_EQ(estoque(QStringLiteral("OK1")), C("7"));
}

TEST_F(ProdutoEntrada, AjustarPrecoVendaPelaMargem) {
    novoProduto(QStringLiteral("M1"), C("11"));
    definirEstoqueECusto(QStringLiteral("M1"), "0", "8");
    // The sale price comes from the new cost and the margin in percent, 10 + 30% = 13; the old
    // price of 11 plays no part. The cost of 8 is replaced as well, and both changes are logged.
    TProduto().AjustarPrecoVenda(QStringLiteral("M1"), C("10"), C("30"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT VENDA FROM PRODUTOS WHERE CPROD = 'M1'")), C("13"));
    EXPECT_EQ(custo(QStringLiteral("M1")), C("10"));
    EXPECT_EQ(log(), (QStringList{QStringLiteral("IMPORTACAO DE XML|CUSTO|8,0000|10,0000"),
                                  QStringLiteral("IMPORTACAO DE XML|VENDA|11,0000|13,0000")}));
    // No product with the code: nothing changes, and the adjustment is logged from 0.
    TProduto().AjustarPrecoVenda(QStringLiteral("NAOEXISTE"), C("10"), C("30"));
    EXPECT_EQ(log().mid(2), (QStringList{QStringLiteral("IMPORTACAO DE XML|CUSTO|0,0000|10,0000"),
                                         QStringLiteral("IMPORTACAO DE XML|VENDA|0,0000|13,0000")}));
}

TEST_F(ProdutoEntrada, ListarEntradasPorSituacao) {
    novaEntrada(QStringLiteral("ALFA COMERCIO"), QStringLiteral("2026-01-10"), false);
    novaEntrada(QStringLiteral("BETA DISTRIBUIDORA"), QStringLiteral("2026-01-05"), true);
    novaEntrada(QStringLiteral("GAMA"), QStringLiteral("2025-12-01"), false);
    // The period leaves out GAMA, dated 2025-12-01, which no case expects.
    const TDateTime ini = QDateToDateTime(QDate(2026, 1, 1)), fim = QDateToDateTime(QDate(2026, 1, 31));
    // Situation 0 lists the entries not imported, 1 the imported ones and 2 both. The search
    // ignores outer blanks and letter case and finds text inside the name, as distrib does in BETA
    // DISTRIBUIDORA. Digits match the CNPJ from its start: 1234 finds 12345678000190, 5678 does
    // not. The order counts too: BETA comes before ALFA although it was added later.
    struct {
        int situacao;
        const char* busca;
        QStringList razoes;
    } casos[] = {{0, "", {"ALFA COMERCIO"}},
                 {1, "", {"BETA DISTRIBUIDORA"}},
                 {2, "", {"BETA DISTRIBUIDORA", "ALFA COMERCIO"}},
                 {2, "  distrib ", {"BETA DISTRIBUIDORA"}},
                 {2, "1234", {"BETA DISTRIBUIDORA", "ALFA COMERCIO"}},
                 {2, "5678", {}},
                 // 200 characters: each column takes what its size holds, the query never fails.
                 {2,
                  "ALFA COMERCIO                                                                       "
                  "                                                                                    "
                  "                                ",
                  {"ALFA COMERCIO"}},
                 {2,
                  "12345678901234567890123456789012345678901234567890123456789012345678901234567890"
                  "12345678901234567890123456789012345678901234567890123456789012345678901234567890"
                  "1234567890123456789012345678901234567890",
                  {}}};
    for (const auto& c : casos) {
        TMemDataset dados;
        TProduto().ListarXMLEntrada(dados, c.situacao, ini, fim, QString::fromUtf8(c.busca));
        QStringList razoes;
        for (dados.First(); !dados.Eof(); dados.Next())
            razoes << dados.FieldByName(QStringLiteral("RAZAO_EMIT")).AsString();
        EXPECT_EQ(razoes, c.razoes) << c.situacao << " " << c.busca;
    }
}

} // namespace
