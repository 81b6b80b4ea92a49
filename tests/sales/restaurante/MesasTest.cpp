// Restaurant tables against a real embedded database: entry, listing, corrections, deletion with its log,
// the history and its restore, the kitchen ticket, and the billing into the checkout, including two
// terminals billing one table at once.
#include "sales/BufCaixa.h"
#include "sales/restaurante/libMesas.h"
#include "tests/sales/restaurante/FixtureRestaurante.h"

#include "database/KdDB.h"
#include "devices/posprinter/KdImpTerm.h"
#include "platform/dataset/MemDataset.h"

#include <QDir>

#include <atomic>
#include <latch>
#include <thread>

namespace {

// Copies the listed rows into plain values, in the dataset's order, which is the form FaturarMesa
// takes. The copy does not follow later changes in the database, and some tests use it on purpose
// as an outdated list. The dataset is left at its end.
QList<TItemMesa> itensDe(TMemDataset& d) {
    QList<TItemMesa> r;
    for (d.First(); !d.Eof(); d.Next()) {
        auto f = [&](const char* n) -> const TField& { return d.FieldByName(QString::fromLatin1(n)); };
        // The values are given by position, so their order has to match the members of TItemMesa;
        // ID and ID_PRODUTO are both integers and could be swapped without a compile error.
        r << TItemMesa{f("ID").AsInteger(),    f("ID_PRODUTO").AsInteger(), f("CPROD").AsString(),
                       f("DESCR").AsString(),  f("QTD").AsCurrency(),       f("VALOR").AsCurrency(),
                       f("TOTAL").AsCurrency()};
    }
    return r;
}

} // namespace

// Gives each test three products whose prices the expected totals are worked out from: 5,00 for
// code 10, 2,50 for ABC and 8,90 for 30. The codes cover both digits and letters.
class MesasTest : public RestauranteTest {
  protected:
    MesasTest() {
        produto(QStringLiteral("10"), QStringLiteral("COCA COLA 350ML"), "5,00");
        produto(QStringLiteral("ABC"), QStringLiteral("PORCAO DE FRITAS"), "2,50");
        produto(QStringLiteral("30"), QStringLiteral("CERVEJA"), "8,90");
    }
    TMesas mesas;
};

TEST_F(MesasTest, EntradaPorCodigoListaTotalEOcupacao) {
    EXPECT_FALSE(mesas.VerificarMesa(7));
    // The code's letters are upper-cased; a code no product has writes nothing.
    ASSERT_TRUE(mesas.InserirItem(7, QStringLiteral("abc"), Currency(3)));
    // ID_Item gives the id of the item just inserted, so it is kept here before the next insert
    // replaces it.
    const int fritas = mesas.ID_Item();
    EXPECT_FALSE(mesas.InserirItem(7, QStringLiteral("999"), Currency(1)));
    ASSERT_TRUE(mesas.InserirItem(7, QStringLiteral("10"), Currency(2)));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MESAS_ITENS")), 2);
    EXPECT_TRUE(mesas.VerificarMesa(7));
    EXPECT_FALSE(mesas.VerificarMesa(8));

    TMemDataset d;
    // ListarItens fills the dataset with the table's pending items and returns how many there are.
    EXPECT_EQ(mesas.ListarItens(d, 7), 2);
    d.First();
    EXPECT_EQ(d.FieldByName(QStringLiteral("CPROD")).AsString(), "10") << "newest first";
    EXPECT_FALSE(d.FieldByName(QStringLiteral("SELECIONADO")).AsBoolean());
    // 3 x 2,50 + 2 x 5,00 = 17,50.
    EXPECT_EQ(mesas.TotalMesa(), moeda("17,50"));
    EXPECT_EQ(valor(QStringLiteral(
                        "SELECT NCAIXA || '/' || ID_USUARIO || '/' || DESCR FROM MESAS_ITENS WHERE ID = ") +
                    QString::number(fritas)),
              "1/1/PORCAO DE FRITAS");

    mesas.AlterarQTD(fritas, moeda("1,5"));
    mesas.AlterarValor(fritas, moeda("3,00"));
    mesas.AlterarDescricao(fritas, QStringLiteral("FRITAS GRANDE"));
    mesas.ListarItens(d, 7);
    // The changed item is now 1,5 x 3,00 = 4,50, and with the untouched 10,00 the table comes to
    // 14,50. The table is listed again before the total is read.
    EXPECT_EQ(mesas.TotalMesa(), moeda("14,50"));

    // A table whose only items are billed or deleted is free.
    mesas.ExcluirItem(fritas, 7, QStringLiteral("ABC"));
    // ID_Item still refers to the second insert, code 10, because the changes and the deletion
    // above were made by explicit id.
    mesas.FaturarItem(mesas.ID_Item());
    EXPECT_FALSE(mesas.VerificarMesa(7));
    EXPECT_EQ(mesas.ListarItens(d, 7), 0);
    EXPECT_EQ(mesas.TotalMesa(), Currency(0));
    // COALESCE is needed because joining a NULL in SQL makes the whole text NULL. The deletion's
    // log keeps the item's id as the old value and has nothing as the new one.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT IDENTIFICACAO || '|' || TABELA || '|' || CAMPO || '|' || VAL_ANTIGO || "
                             "'|' || COALESCE(VAL_NOVO, '') FROM RELATORIO_ALTERACOES")),
        QStringLiteral("EXCLUSÃO DE ITEM CÓDIGO ABC DA MESA 7|MESAS_ITENS|REGISTRO|ID: %1|").arg(fritas));
}

TEST_F(MesasTest, HistoricoFiltraESituacoesRestauram) {
    for (int mesa : {1, 1, 2, 3})
        mesas.InserirItem(mesa, QStringLiteral("10"), Currency(1));
    // ids 1..4: 1 billed, 2 deleted, 3 and 4 pending.
    mesas.FaturarItem(1);
    mesas.ExcluirItem(2, 1, QStringLiteral("10"));
    const TDateTime hoje = QDateToDateTime(QDate::currentDate());
    TMemDataset d;
    // One filter and what it should find. Table 0 means all tables; situation 0 means all items, 1
    // billed, 2 deleted and 3 pending. The ids are in the order expected from the list, newest
    // first.
    struct Caso {
        int mesa, situacao;
        QList<int> ids;
        const char* total;
    };
    // Every item is one unit at 5,00, so each total is 5,00 times the number of ids. Table 0 with
    // situation 3 finds items 4 and 3, which makes 10,00; table 3 has only a pending item, so
    // asking for its billed ones gives no rows and a total of 0.
    for (const Caso& c : {Caso{0, 0, {4, 3, 2, 1}, "20,00"}, Caso{0, 1, {1}, "5,00"}, Caso{0, 2, {2}, "5,00"},
                          Caso{0, 3, {4, 3}, "10,00"}, Caso{1, 0, {2, 1}, "10,00"}, Caso{2, 3, {3}, "5,00"},
                          Caso{3, 1, {}, "0"}}) {
        // The same day as start and end covers the whole of that day.
        const Currency total = mesas.ListarItensMesas(d, c.mesa, c.situacao, hoje, hoje);
        QList<int> ids;
        for (d.First(); !d.Eof(); d.Next())
            ids << d.FieldByName(QStringLiteral("ID")).AsInteger();
        EXPECT_EQ(ids, c.ids) << c.mesa << "/" << c.situacao;
        EXPECT_EQ(total, moeda(c.total)) << c.mesa << "/" << c.situacao;
    }
    // The period starts tomorrow, so nothing matches. The dataset, still full from the last search
    // that found rows or already empty, must end up with none.
    EXPECT_EQ(mesas.ListarItensMesas(d, 0, 0, hoje + 1, hoje + 2), Currency(0));
    EXPECT_EQ(d.RecordCount(), 0);

    // Item 1 comes back from billed and item 2 from deleted. Both belong to table 1, which then
    // has two pending items and counts as occupied again.
    mesas.ReverterFaturado(1);
    mesas.RestaurarItem(2);
    mesas.ListarItensMesas(d, 1, 3, hoje, hoje);
    EXPECT_EQ(d.RecordCount(), 2);
    EXPECT_TRUE(mesas.VerificarMesa(1));
}

TEST_F(MesasTest, FaturamentoLevaAoCaixaComIds1aK) {
    // Two units each of 10, ABC and 30, in that order. The list shows them newest first, so the
    // checkout should number 30 as 1, ABC as 2 and 10 as 3, with totals 17,80, 5,00 and 10,00.
    for (const char* c : {"10", "ABC", "30"})
        mesas.InserirItem(5, QString::fromLatin1(c), Currency(2));
    // An item on another table shows that billing table 5 leaves the rest alone: table 6 must
    // still be occupied at the end.
    mesas.InserirItem(6, QStringLiteral("10"), Currency(1));
    TMemDataset lista;
    mesas.ListarItens(lista, 5);
    TBufCaixa buf;
    const QString arquivo = banco.pasta().file(QStringLiteral("ItensCaixa.db"));
    ASSERT_EQ(FaturarMesa(itensDe(lista), buf, arquivo), TResultadoFaturamento::Faturado);

    // The grid's order (newest first), ids 1..k, no discount.
    TBufCaixa lido;
    // The rows are read back from the file into a second buffer, so the check covers what was
    // saved and not only what buf holds in memory.
    ASSERT_TRUE(lido.CarregarArquivo(arquivo));
    QStringList linhas;
    for (lido.First(); !lido.Eof(); lido.Next())
        linhas << lido.FieldByName(QStringLiteral("ID")).AsString() + u' ' +
                      lido.FieldByName(QStringLiteral("CODIGO")).AsString() + u' ' +
                      lido.FieldByName(QStringLiteral("DESCONTO")).AsCurrency().toPlainString() + u' ' +
                      lido.FieldByName(QStringLiteral("TOTAL")).AsCurrency().toPlainString();
    EXPECT_EQ(linhas, (QStringList{"1 30 0.0000 17.8000", "2 ABC 0.0000 5.0000", "3 10 0.0000 10.0000"}));
    EXPECT_EQ(buf.RecordCount(), 3);
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM MESAS_ITENS WHERE ID_MESA = 5 AND FATURADO = TRUE AND "
                              "DATA = CURRENT_DATE")),
        3);
    EXPECT_FALSE(mesas.VerificarMesa(5));
    EXPECT_TRUE(mesas.VerificarMesa(6));

    // Billing the same items again finds them billed: nothing reaches the checkout.
    TBufCaixa outro;
    // lista was read before the first billing and still shows the items as they were then.
    // FaturarMesa has to notice that the database has moved on and not rely on the list it is
    // given.
    EXPECT_EQ(FaturarMesa(itensDe(lista), outro, arquivo), TResultadoFaturamento::MesaAlterada);
    EXPECT_EQ(outro.RecordCount(), 0);
}

// A checkout file that cannot be written marks nothing: each item stays pending with the date and time of
// its own last change (the history still finds it on the day it was rung), and the checkout keeps none of
// its rows.
TEST_F(MesasTest, BufferQueNaoSalvaNaoMarcaNadaEMantemDataEHora) {
    mesas.InserirItem(9, QStringLiteral("10"), Currency(1));
    mesas.InserirItem(9, QStringLiteral("30"), Currency(1));
    // Rung on other days and times, each its own.
    ASSERT_TRUE(banco.dm().ExecutarSQL(
        QStringLiteral("UPDATE MESAS_ITENS SET DATA = DATEADD(-3 DAY TO CURRENT_DATE), HORA = '10:11:12' "
                       "WHERE DESCR = 'CERVEJA'")));
    ASSERT_TRUE(banco.dm().ExecutarSQL(
        QStringLiteral("UPDATE MESAS_ITENS SET DATA = DATEADD(-1 DAY TO CURRENT_DATE), HORA = '21:22:23' "
                       "WHERE DESCR STARTING 'COCA'")));
    // One text with every item's id, date and time, compared again after the failed billing. The
    // inner ORDER BY puts the rows in the same order both times, so the texts differ only if a
    // value does.
    const QString antes = valor(QStringLiteral("SELECT LIST(ID || ' ' || DATA || ' ' || HORA, '|') FROM "
                                               "(SELECT ID, DATA, HORA FROM MESAS_ITENS ORDER BY ID)"));
    TMemDataset lista;
    mesas.ListarItens(lista, 9);
    TBufCaixa buf;
    // The checkout already has a row of a sale in progress. After the failure it must be the only
    // one left.
    buf.Open();
    buf.Adicionar({1, 0, QStringLiteral("X"), QStringLiteral("VENDA EM CURSO"), Currency(1), Currency(1),
                   Currency(0), Currency(1)});
    // A folder in the file's place: the save fails.
    const QString arquivo = banco.pasta().file(QStringLiteral("ItensCaixa.db"));
    // Creating the subfolder x also creates a folder named ItensCaixa.db, and having something
    // inside means that folder cannot be removed as an empty one would be.
    QDir().mkpath(arquivo + QStringLiteral("/x"));
    EXPECT_EQ(FaturarMesa(itensDe(lista), buf, arquivo), TResultadoFaturamento::ErroBuffer);
    EXPECT_EQ(buf.RecordCount(), 1) << "the checkout keeps its own rows only";
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM MESAS_ITENS WHERE FATURADO = FALSE AND ATIVO = TRUE")),
        2);
    EXPECT_EQ(valor(QStringLiteral("SELECT LIST(ID || ' ' || DATA || ' ' || HORA, '|') FROM "
                                   "(SELECT ID, DATA, HORA FROM MESAS_ITENS ORDER BY ID)")),
              antes);
    EXPECT_TRUE(mesas.VerificarMesa(9));

    // Once the file can be written the same items bill.
    QDir(arquivo).removeRecursively();
    // The list read before the failure still bills, since the failed attempt changed no item. The
    // buffer ends with 1 row of its own plus 2 from the table.
    EXPECT_EQ(FaturarMesa(itensDe(lista), buf, arquivo), TResultadoFaturamento::Faturado);
    EXPECT_EQ(buf.RecordCount(), 3);
    EXPECT_FALSE(mesas.VerificarMesa(9));
}

// Two terminals, two connections, one table: exactly one bills it, the other bills nothing.
TEST_F(MesasTest, DoisTerminaisFaturamUmaMesaSoUmConsegue) {
    // Each round uses a table of its own, 20 to 24, so the items billed in one round cannot affect
    // the next. Repeating gives the threads more chances to meet at different points.
    for (int rodada = 0; rodada < 5; ++rodada) {
        const int mesa = 20 + rodada;
        for (int i = 0; i < 4; ++i)
            mesas.InserirItem(mesa, QStringLiteral("10"), Currency(1));
        TMemDataset lista;
        mesas.ListarItens(lista, mesa);
        QList<int> ids;
        for (const TItemMesa& i : itensDe(lista))
            ids << i.ID;
        // The second terminal takes this reversed order in rounds 1 and 3. Two transactions
        // locking the same rows from opposite ends is the classic way to a deadlock, while equal
        // orders make them collide on the first row.
        QList<int> invertidos(ids.rbegin(), ids.rend());

        // Each thread gets its own data module, and so its own connection and transaction, on the
        // database of this test. With a shared one the two would not compete as separate terminals
        // do.
        TDataModulo a(banco.parametros()), b(banco.parametros());
        // Holds both threads until the second has arrived, so that neither can finish its billing
        // before the other has started.
        std::latch largada(2);
        std::atomic<int> sucessos{0}, erros{0};
        auto terminal = [&](TDataModulo& dm, const QList<int>& ordem) {
            largada.arrive_and_wait();
            // An exception leaving a thread's function would end the whole program. It is counted
            // instead, and the count must stay at 0: the terminal that loses has to get false, not
            // an error.
            try {
                if (TMesas::FaturarItens(dm, ordem))
                    ++sucessos;
            } catch (const std::exception&) {
                ++erros;
            }
        };
        // Opposite orders too: whichever way the rows are met, one terminal wins.
        std::thread t1(terminal, std::ref(a), ids);
        // std::thread copies its arguments, so std::ref is needed to hand over the data module
        // itself; the list of ids is copied.
        std::thread t2(terminal, std::ref(b), rodada % 2 ? invertidos : ids);
        // Both threads must be done before the counters are read, and before the modules and the
        // latch they refer to go out of scope at the end of the round.
        t1.join();
        t2.join();
        EXPECT_EQ(sucessos.load(), 1) << rodada;
        EXPECT_EQ(erros.load(), 0) << rodada;
        // All 4 items are billed, so the winner took the whole table and not just a part of it.
        EXPECT_EQ(
            contar(QStringLiteral("SELECT COUNT(*) FROM MESAS_ITENS WHERE ID_MESA = %1 AND FATURADO = TRUE")
                       .arg(mesa)),
            4);
    }
}

TEST_F(MesasTest, PedidoDaCozinhaSoComMarcados) {
    // A fixed moment lets the ticket's last line be compared exactly; the one-digit day, month,
    // minute and second show the padding with zeros.
    const TDateTime momento = QDateTimeToDateTime(QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)));
    // The first value of each line is its mark. The unmarked COCA stands between two marked items,
    // so the ticket must leave out its text and its separators as well.
    const QList<TLinhaPedido> linhas{
        {true, QStringLiteral("30"), QStringLiteral("CERVEJA"), moeda("1200"), moeda("8,90"),
         moeda("10680,00")},
        {false, QStringLiteral("10"), QStringLiteral("COCA"), Currency(1), Currency(5), Currency(5)},
        {true, QStringLiteral("ABC"), QStringLiteral("FRITAS"), Currency(3), moeda("2,50"), moeda("7,50")}};
    const QStringList r = LinhasPedidoMesa(7, linhas, momento);
    // Quantities are printed with four decimals and dots for thousands, so 1200 becomes
    // 1.200,0000, while prices and totals have two. Two single rules separate the printed items,
    // and a double one follows the last.
    EXPECT_EQ(r, (QStringList{"</ce><e>MESA 7</e>", "</ae></linha_dupla>", "Código: 30", "CERVEJA",
                              "8,90 Vun x 1.200,0000 Qtd", "Total Item: R$ 10.680,00", "</linha_simples>",
                              "</linha_simples>", "Código: ABC", "FRITAS", "2,50 Vun x 3,0000 Qtd",
                              "Total Item: R$ 7,50", "</linha_dupla>", "</ad>07/03/2026 14:05:09"}));
    // Prints through the fake spooler, whose last job guardarRecibo then reads. Both texts looked
    // for below are plain ASCII, so the result does not depend on how accents are encoded for the
    // printer.
    TKdImpTerm().Imprimir(r);
    const QByteArray bytes = guardarRecibo(QStringLiteral("mesa_pedido_cozinha"));
    EXPECT_TRUE(bytes.contains("MESA 7"));
    EXPECT_TRUE(bytes.contains("Total Item: R$ 10.680,00"));
}

// Uses plain TEST, as the positions need no database. The four points fix a grid of 9 buttons a
// row, 88 apart in both directions and starting at 8. Button 9 is at x = 8 + 8 x 88 = 712, button
// 10 starts the second row at y = 96, and button 54 ends the sixth at y = 8 + 5 x 88 = 448.
TEST(MesasMapa, PosicoesDosBotoes) {
    struct Caso {
        int n, x, y;
    };
    for (const Caso& c : {Caso{1, 8, 8}, Caso{9, 712, 8}, Caso{10, 8, 96}, Caso{54, 712, 448}}) {
        EXPECT_EQ(PosicaoMesa(c.n).x, c.x) << c.n;
        EXPECT_EQ(PosicaoMesa(c.n).y, c.y) << c.n;
    }
}

// Every way an item's quantity or price reaches the table is refused by name past what an item holds
// (9.999.999.999,00), before anything is stored: the table's list, its total and the day's history read.
TEST_F(MesasTest, QuantidadeVezesPrecoAlemDoLimiteRecusadoEmTodaEscrita) {
    // Collects the warnings shown during this test, so that they can be counted and compared at
    // the end.
    DialogosFalsos dialogos;
    produto(QStringLiteral("99"), QStringLiteral("PRATO DO CHEF COM NOME BEM COMPRIDO"), "999999");
    const Currency enorme = moeda("999999999");
    EXPECT_FALSE(mesas.InserirItem(5, QStringLiteral("99"), enorme));
    EXPECT_TRUE(mesas.Recusado()) << "a product found and refused is no unknown code";
    EXPECT_FALSE(mesas.InserirItem(5, QStringLiteral("999"), Currency(1)));
    // The unknown code must also clear the mark left by the refusal before it; otherwise the
    // caller could not tell the two cases apart.
    EXPECT_FALSE(mesas.Recusado());
    ASSERT_TRUE(mesas.InserirItem(5, QStringLiteral("99"), Currency(1)));
    const int item = mesas.ID_Item();
    EXPECT_FALSE(mesas.AlterarQTD(item, enorme));
    ASSERT_TRUE(mesas.InserirItem(5, QStringLiteral("10"), enorme));
    EXPECT_FALSE(mesas.AlterarValor(mesas.ID_Item(), moeda("999999")));
    config.SetCProdPizza(QStringLiteral("10"));
    EXPECT_FALSE(mesas.InserirPizza(5, QStringLiteral("PIZZA"), moeda("99999999999")));
    // Just under the limit: stored.
    EXPECT_TRUE(mesas.AlterarQTD(item, moeda("9999,9999")));
    EXPECT_TRUE(mesas.AlterarValor(item, moeda("999999,99")));

    // One warning for each refusal: the insert, the quantity, the price and the pizza. The unknown
    // code 999 adds none.
    ASSERT_EQ(dialogos.avisos.size(), 4) << dialogos.avisos.join(u'|').toStdString();
    EXPECT_EQ(
        dialogos.avisos[0],
        QStringLiteral("Valor inválido!\rO item \"PRATO DO CHEF COM NOME BEM COMPRIDO\" não foi gravado: a "
                       "quantidade 999999999 vezes o valor 999999 passa do total que um item aceita "
                       "(9.999.999.999,00)."));
    for (const QString& a : dialogos.avisos)
        EXPECT_TRUE(a.startsWith(QStringLiteral("Valor inválido!\rO item \""))) << a.toStdString();

    TMemDataset d;
    EXPECT_EQ(mesas.ListarItens(d, 5), 2);
    EXPECT_EQ(mesas.TotalMesa(), moeda("14999999795"));
    const TDateTime hoje = QDateToDateTime(QDate::currentDate());
    TMemDataset h;
    // The history adds up the same large totals over all tables, and must do so without an error
    // from the database.
    EXPECT_NO_THROW(mesas.ListarItensMesas(h, 0, 0, hoje, hoje));
    EXPECT_EQ(h.RecordCount(), 2);
}
