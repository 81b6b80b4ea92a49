// Budgets against a real embedded database: totals, the item change log, deactivation, the receipt, and
// the invoice into a sale without payments in one transaction.
#include "sales/restaurante/libOrcamentos.h"
#include "tests/sales/restaurante/FixtureRestaurante.h"

#include "database/KdDB.h"
#include "platform/dataset/MemDataset.h"

// Gives each test two products and a client, and builds the same small budget on request. The ids
// are kept in members because the expected texts and queries need them.
class OrcamentosTest : public RestauranteTest {
  protected:
    OrcamentosTest() {
        p1 = produto(QStringLiteral("10"), QStringLiteral("PARAFUSO"), "10,00");
        p2 = produto(QStringLiteral("20"), QStringLiteral("ARRUELA"), "0,35");
        c = cliente(QStringLiteral("JOSE DA SILVA"));
    }
    // A budget of client c with two items: 2 x 10,00 - 1,50 and 3,3333 x 0,35.
    int orcamento() {
        // The items come to 18,50 and 1,17 (3,3333 x 0,35 = 1,166655, rounded), so the budget
        // totals 19,67, the figure many checks below depend on. Only the id is returned: each test
        // loads the budget into a new TOrcamento, so nothing left in this object can help it pass.
        TOrcamento o;
        o.ID_Cliente = c;
        o.Inserir();
        item(o, p1, "PARAFUSO", "10,00", "2", "1,50");
        item(o, p2, "ARRUELA", "0,35", "3,3333", "0");
        return o.ID;
    }
    // Fills the item fields of the budget object and stores them as a new item. Inside this method
    // the parameter produto is a product id and hides the fixture's method of the same name. The
    // result of InserirItem is not checked here.
    void item(TOrcamento& o, int produto, const char* descr, const char* v, const char* q, const char* d) {
        o.ID_Produto = produto;
        o.DESCR = QString::fromLatin1(descr);
        o.VALOR = moeda(v);
        o.QTD = moeda(q);
        o.DESCONTO = moeda(d);
        o.InserirItem();
    }
    int p1 = 0, p2 = 0, c = 0;
};

TEST_F(OrcamentosTest, TotaisListaEAtivacao) {
    const int id = orcamento();
    TOrcamento o;
    o.ID = id;
    TMemDataset itens;
    EXPECT_EQ(o.ListarItens(itens), 2);
    // Read without calling First: ListarItens leaves the dataset on the first row, which is the
    // item inserted first. 2 x 10,00 - 1,50 = 18,50.
    EXPECT_EQ(itens.FieldByName(QStringLiteral("TOTAL")).AsCurrency(), moeda("18,50"));
    EXPECT_EQ(itens.FieldByName(QStringLiteral("XPROD")).AsString(), "PARAFUSO");
    // ListarItens also sets Total on the object: 18,50 + 1,17.
    EXPECT_EQ(o.Total, moeda("19,67"));

    const TDateTime hoje = QDateToDateTime(QDate::currentDate());
    TOrcamento lista;
    lista.Inicio = hoje;
    lista.Fim = hoje;
    TMemDataset d;
    EXPECT_EQ(lista.Listar(d), 1);
    EXPECT_EQ(d.FieldByName(QStringLiteral("TOTAL")).AsCurrency(), moeda("19,67"));
    EXPECT_EQ(d.FieldByName(QStringLiteral("RAZAO")).AsString(), "JOSE DA SILVA");
    // The budget belongs to client c, so another client's id must find nothing.
    lista.ID_Cliente = c + 1;
    EXPECT_EQ(lista.Listar(d), 0);

    // Ativos tells AtivarDesativar the state the budget is in now, and the call stores the
    // opposite. With true here the budget is deactivated.
    o.Ativos = true;
    o.AtivarDesativar();
    // Client 0 removes the client filter. If c + 1 were kept, the empty list below would prove
    // nothing about the deactivation.
    lista.ID_Cliente = 0;
    EXPECT_EQ(lista.Listar(d), 0);
    lista.Ativos = false;
    EXPECT_EQ(lista.Listar(d), 1);
}

TEST_F(OrcamentosTest, AlteracaoRegistraSoOQueMudouEExclusao) {
    const int id = orcamento();
    TOrcamento o;
    o.ID = id;
    TMemDataset itens;
    o.ListarItens(itens);
    // The first row is PARAFUSO, so the values set below have to be those of that item.
    o.ID_ITEM = itens.FieldByName(QStringLiteral("ID")).AsInteger();
    o.ID_Produto = p1;
    // Only the description is new. The price 10, quantity 2 and discount 1,5 equal the stored
    // 10,00, 2 and 1,50, so they must not be logged even though they are all assigned again.
    o.DESCR = QStringLiteral("PARAFUSO 3/8");
    o.VALOR = moeda("10");
    o.QTD = Currency(2);
    o.DESCONTO = moeda("1,5");
    o.AlterarItem();
    EXPECT_EQ(
        valor(QStringLiteral("SELECT LIST(CAMPO || ':' || VAL_ANTIGO || '>' || VAL_NOVO) FROM "
                             "RELATORIO_ALTERACOES WHERE IDENTIFICACAO = 'ALTERAÇÃO DE ITEM DE ORÇAMENTO'")),
        "DESCR:PARAFUSO>PARAFUSO 3/8");
    // The new description is already stored, so this second change differs only in quantity. The
    // log writes it with four decimals and a comma.
    o.QTD = moeda("2,5");
    o.AlterarItem();
    EXPECT_EQ(contar(QStringLiteral(
                  "SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE CAMPO = 'QTD' AND VAL_ANTIGO = "
                  "'2,0000' AND VAL_NOVO = '2,5000'")),
              1);

    // The code is set because the text logged for the deletion quotes it, together with the
    // description still held by the object.
    o.CPROD = QStringLiteral("10");
    o.ExcluirItem();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ORCA_ITENS")), 1);
    // The deletion is logged with the item's id as the old value and 0 as the new one.
    EXPECT_EQ(valor(QStringLiteral(
                  "SELECT IDENTIFICACAO || '|' || CAMPO || '|' || VAL_ANTIGO || '|' || VAL_NOVO FROM "
                  "RELATORIO_ALTERACOES WHERE TABELA = 'ORCA_ITENS' AND CAMPO = 'REGITRO'")),
              QStringLiteral("EXCLUSÃO DE ITEM DE ORÇAMENTO: Cod: 10, Descr: PARAFUSO 3/8|REGITRO|%1|0")
                  .arg(o.ID_ITEM));
}

TEST_F(OrcamentosTest, FaturarViraVendaSemPagamentoNumaTransacao) {
    const int id = orcamento();
    TOrcamento o;
    // Closed cash register: the warning, nothing stored.
    EXPECT_FALSE(o.Faturar(id, c));
    // value(0) gives an empty text when there was no warning, so a missing one fails the
    // comparison and not the access.
    EXPECT_EQ(banco.dialogos().avisos.value(0), "Abra o caixa primeiro!");
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM VENDAS")), 0);

    const int abertura = abrirCaixa();
    ASSERT_TRUE(o.Faturar(id, c));
    ASSERT_GT(o.ID_Venda, 0);
    // Client, cash opening, sale type 3 and terminal 1. The opening is the one just made by
    // abrirCaixa, which ties the sale to the open register.
    EXPECT_EQ(valor(QStringLiteral(
                        "SELECT ID_CLIENTE || '/' || ID_ABERTURA_CAIXA || '/' || ID_TIPO_VENDA || '/' || "
                        "NCAIXA FROM VENDAS WHERE ID = %1")
                        .arg(o.ID_Venda)),
              QStringLiteral("%1/%2/3/1").arg(c).arg(abertura));
    EXPECT_EQ(valor(QStringLiteral("SELECT SUM(TOTAL) FROM VENDA_ITENS WHERE ID_VENDA = %1").arg(o.ID_Venda)),
              "19,67");
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PAGAMENTOS")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PARCELAS")), 0);
    // The date is part of the WHERE, so a budget linked to the sale but without today's invoice
    // date gives no row. contar then returns 0, which cannot equal the sale's id, checked above to
    // be positive.
    EXPECT_EQ(
        contar(
            QStringLiteral("SELECT ID_VENDA FROM ORCA WHERE ID = %1 AND DATA_FATURA = CURRENT_DATE").arg(id)),
        o.ID_Venda);
    // The stock was 10 and the budget takes 2.
    EXPECT_EQ(valor(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE ID = %1").arg(p1)), "8");

    // Invoiced again: a new sale, the budget points to it.
    TOrcamento o2;
    // An invoiced budget is not refused: the same call makes another sale with a higher id, and
    // the link moves to it.
    ASSERT_TRUE(o2.Faturar(id, c));
    EXPECT_GT(o2.ID_Venda, o.ID_Venda);
    EXPECT_EQ(contar(QStringLiteral("SELECT ID_VENDA FROM ORCA WHERE ID = %1").arg(id)), o2.ID_Venda);
}

TEST_F(OrcamentosTest, FalhaAoFaturarNaoDeixaVendaNemVinculo) {
    // A failure in the sale's items or in the budget's link: neither the sale nor the link remains.
    struct Caso {
        // sabotagem holds the commands that make one step of the invoicing fail, desfazer those
        // that put the schema back for the next case, and mensagem the start of the error
        // expected.
        QStringList sabotagem, desfazer;
        QString mensagem;
    };
    // The first case forbids any link from a budget to a sale, which fails after the sale itself
    // was written. The second drops the foreign key so that an item can point to product 9999,
    // which does not exist, and the sale's items fail. It has nothing to undo and so has to stay
    // last.
    const Caso casos[] = {
        {{QStringLiteral("ALTER TABLE ORCA ADD CONSTRAINT CK_TESTE_SEM_FATURA CHECK (ID_VENDA IS NULL)")},
         {QStringLiteral("ALTER TABLE ORCA DROP CONSTRAINT CK_TESTE_SEM_FATURA")},
         QStringLiteral("Erro ao atualizar id da venda faturada!\r")},
        {{QStringLiteral("ALTER TABLE ORCA_ITENS DROP CONSTRAINT FK_ORCA_ITENS_ID_PRODUTO"),
          QStringLiteral("UPDATE ORCA_ITENS SET ID_PRODUTO = 9999 WHERE DESCR = 'ARRUELA'")},
         {},
         QStringLiteral("Erro ao inserir itens na venda!\r")},
    };
    abrirCaixa();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.mensagem.toStdString());
        // The budget has to exist before the sabotage, because the second case changes its ARRUELA
        // item with an UPDATE.
        const int id = orcamento();
        for (const QString& sql : caso.sabotagem)
            banco.dm().ExecutarSQL(sql);
        TOrcamento o;
        // Only the start of the error is compared, as the text after it comes from the failure
        // itself.
        const QString erro = testsupport::erroDe([&] { o.Faturar(id, c); });
        EXPECT_TRUE(erro.startsWith(caso.mensagem)) << erro.toStdString();
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM VENDAS")), 0);
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM VENDA_ITENS")), 0);
        // An empty link is NULL, which COALESCE turns into 0 so that it differs from a missing
        // row, read as an empty text.
        EXPECT_EQ(valor(QStringLiteral("SELECT COALESCE(ID_VENDA, 0) FROM ORCA WHERE ID = %1").arg(id)), "0");
        // Stock still at 10 shows that the reduction made along with the sale's items was undone
        // too, or not reached.
        EXPECT_EQ(valor(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE ID = %1").arg(p1)), "10");
        for (const QString& sql : caso.desfazer)
            banco.dm().ExecutarSQL(sql);
    }
}

TEST_F(OrcamentosTest, CupomDoOrcamento) {
    config.SetMsgInicioTermicaPadrao(QStringLiteral("<ce>LOJA TESTE</ce>"));
    config.SetMsgFimTermicaPadrao(QStringLiteral("Volte sempre"));
    const int id = orcamento();
    TOrcamento o;
    o.ID = id;
    const QStringList r = o.LinhasCupom();
    // The coupon's body, without the opening message, the date and the closing message. The items
    // total is before discounts: 20,00 + 1,17 = 21,17, and less 1,50 it gives 19,67.
    const QStringList esperado{"Número do Cliente: " + QString::number(c),
                               "Cliente: JOSE DA SILVA",
                               "Orçamento nº " + QString::number(id),
                               "Caixa nº 1",
                               "Usuário: GERENTE",
                               "</linha_simples>",
                               "<e><n>Itens</n></e>",
                               "</pular_linhas>",
                               "Código: 10",
                               "PARAFUSO",
                               "10,00 Vun x 2,0000 Qtd - 1,50 Desc",
                               "Total Item: R$ 18,50",
                               "--",
                               "Código: 20",
                               "ARRUELA",
                               "0,35 Vun x 3,3333 Qtd - 0,00 Desc",
                               "Total Item: R$ 1,17",
                               "</linha_simples>",
                               "<e><n>Totais</n></e>",
                               "</pular_linhas>",
                               "Total dos Itens: R$ 21,17",
                               "Total dos Descontos: R$ 1,50",
                               "</pular_linhas>",
                               "Total Geral: <e><n>R$ 19,67</n></e>"};
    // Checked first because the lines below are read by index. The compared body ends at index 28,
    // and the closing message needs at least one line more, which makes 30.
    ASSERT_GE(r.size(), 30);
    EXPECT_EQ(r.first(), "<ce>LOJA TESTE</ce>");
    // The date changes from run to run, so only its label is compared.
    EXPECT_TRUE(r[1].startsWith(QStringLiteral("Data: ")));
    EXPECT_EQ(r[2], "</linha_dupla>");
    EXPECT_EQ(r.mid(3, 3), esperado.mid(0, 3));
    EXPECT_EQ(r.mid(8, esperado.size() - 3), esperado.mid(3));
    EXPECT_EQ(r.last(), "Volte sempre");
    o.ImprimirCupom();
    EXPECT_TRUE(guardarRecibo(QStringLiteral("orcamento_cupom")).contains("Total Geral"));
}

TEST_F(OrcamentosTest, FalhasDizemOPassoOuOComandoDoModuloDeDados) {
    const int id = orcamento();
    TOrcamento o;
    o.ID = id;
    // The lowest id is PARAFUSO, the item whose deletion is tried below.
    o.ID_ITEM = contar(QStringLiteral("SELECT MIN(ID) FROM ORCA_ITENS"));
    TMemDataset itens;
    abrirCaixa();
    // An item whose computed total no longer fits: every reading of the items fails at the database.
    banco.dm().ExecutarSQL(QStringLiteral(
        "UPDATE ORCA_ITENS SET VALOR = 99999999999, QTD = 99999999999 WHERE DESCR = 'ARRUELA'"));
    // And a delete the database refuses.
    banco.dm().ExecutarSQL(QStringLiteral("CREATE EXCEPTION E_ORCA_TESTE 'item preso'"));
    // The trigger names the exception, so the exception had to be created first.
    banco.dm().ExecutarSQL(QStringLiteral(
        "CREATE TRIGGER T_ORCA_TESTE FOR ORCA_ITENS BEFORE DELETE AS BEGIN EXCEPTION E_ORCA_TESTE; END"));
    // Each step with the start of its error. Faturar reads the items before it writes a sale, so
    // it fails with the same message as ListarItens. The other two show the failing command
    // itself, up to the part given here.
    const struct {
        std::function<void()> passo;
        QString inicio;
    } casos[] = {
        {[&] { o.ListarItens(itens); }, QStringLiteral("Erro ao Listar Itens do Orçamento!\r")},
        {[&] { o.Faturar(id, c); }, QStringLiteral("Erro ao Listar Itens do Orçamento!\r")},
        {[&] { o.ExcluirItem(); },
         QStringLiteral("Erro ao Executar comando SQL!\rComando: DELETE FROM ORCA_ITENS WHERE ID = :ID\r")},
        {[&] { o.LinhasCupom(); },
         QStringLiteral("Erro ao Executar comando SQL!\rComando: SELECT O.ID_CLIENTE, O.DATA")},
    };
    for (const auto& caso : casos) {
        const QString erro = testsupport::erroDe(caso.passo);
        EXPECT_TRUE(erro.startsWith(caso.inicio)) << erro.toStdString();
    }
    // The refused deletion left both items in place, and the failed invoicing left no sale.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ORCA_ITENS")), 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM VENDAS")), 0);
}

// A budget item whose quantity times price is past what an item holds is refused by name on every save,
// before anything is stored; the budget and the list of budgets still read.
TEST_F(OrcamentosTest, QuantidadeVezesPrecoAlemDoLimiteRecusadoAoInserirEAlterar) {
    DialogosFalsos dialogos;
    const int id = orcamento();
    TOrcamento o;
    o.ID = id;
    o.ID_Produto = p1;
    o.DESCR = QStringLiteral("PARAFUSO");
    o.VALOR = moeda("999999");
    o.QTD = moeda("999999999");
    o.DESCONTO = Currency();
    EXPECT_FALSE(o.InserirItem());
    EXPECT_FALSE(o.InserirItem()) << "the second save refuses too";
    TMemDataset itens;
    // Still the two original items, so neither refused insert left a row. The row is needed for
    // the id read next.
    ASSERT_EQ(o.ListarItens(itens), 2);
    o.ID_ITEM = itens.FieldByName(QStringLiteral("ID")).AsInteger();
    o.QTD = moeda("99999");
    EXPECT_FALSE(o.AlterarItem());
    // A discount that brings the total back to the limit is taken.
    o.DESCONTO = moeda("89998900002");
    EXPECT_TRUE(o.AlterarItem());
    // Two refused inserts and one refused change. The change that was accepted adds no warning.
    ASSERT_EQ(dialogos.avisos.size(), 3);
    EXPECT_EQ(
        dialogos.avisos[0],
        QStringLiteral("Valor inválido!\rO item \"PARAFUSO\" não foi gravado: a quantidade 999999999 vezes "
                       "o valor 999999 passa do total que um item aceita (9.999.999.999,00)."));

    EXPECT_EQ(o.ListarItens(itens), 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ORCA_ITENS")), 2);
    const TDateTime hoje = QDateToDateTime(QDate::currentDate());
    TOrcamento lista;
    lista.Inicio = hoje;
    lista.Fim = hoje;
    TMemDataset d;
    // The list of budgets computes this total too, so it has to cope with an item right at the
    // limit.
    EXPECT_EQ(lista.Listar(d), 1);
}

// The budget coupon's items total is the sum of the lines as each is shown: 0,5 x 1,25 is 0,63 on its line
// and in "Total dos Itens".
TEST_F(OrcamentosTest, CupomTotalDosItensSomaAsLinhasComoSaoMostradas) {
    TOrcamento o;
    o.ID_Cliente = c;
    o.Inserir();
    // The values are chosen so that the two ways of adding differ: 0,625 is shown as 0,63 and
    // 1,225 as 1,23, which add up to 1,86, while the unrounded sum is 1,85.
    item(o, p1, "PARAFUSO", "1,25", "0,5", "0");
    item(o, p2, "ARRUELA", "1,2250", "1", "0");
    const QStringList linhas = o.LinhasCupom();
    // contains on a list of lines looks for a whole line, so extra text before or after the amount
    // would fail.
    EXPECT_TRUE(linhas.contains(QStringLiteral("Total Item: R$ 0,63"))) << linhas.join(u'\n').toStdString();
    EXPECT_TRUE(linhas.contains(QStringLiteral("Total Item: R$ 1,23"))) << linhas.join(u'\n').toStdString();
    EXPECT_TRUE(linhas.contains(QStringLiteral("Total dos Itens: R$ 1,86")))
        << linhas.join(u'\n').toStdString();
    // The unit price 1,2250 is also shown with two decimals, rounded up to 1,23 just like the
    // line's total.
    EXPECT_TRUE(linhas.contains(QStringLiteral("1,23 Vun x 1,0000 Qtd - 0,00 Desc")))
        << linhas.join(u'\n').toStdString();
}
