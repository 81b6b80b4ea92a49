// The sale record against a real embedded database: the sale stored whole or not at all, the stock
// moves, the settling of the sale type, the register, the client checks and the sale receipt.
#include "platform/core/TotalDeItem.h"
#include "sales/RegrasCaixa.h"
#include "sales/financeiro/libMovimentoCaixa.h"
#include "tests/devices/posprinter/ImpressoraTeste.h"
#include "tests/sales/BancoVendas.h"

#include <QDate>

namespace {

using namespace testsupport;

// Holds the three datasets a sale is made from, empty but with their columns defined, since the
// row helpers add values by position. GoogleTest builds a new fixture for each test, so rows never
// carry over.
class VendaTest : public BancoVendas {
  protected:
    VendaTest() {
        definirItens(itens);
        definirPagamentos(pagamentos);
        definirParcelas(parcelas);
    }
    TMemDataset itens, pagamentos, parcelas;
};

// Follows one complete sale into the tables. The lines come to 3 x 10 - 1 = 29 and 2 x 2,5 = 5, so
// 34 in all, which the two payments cover exactly.
TEST_F(VendaTest, VendaInteiraNumaTransacaoComEstoque) {
    const int abertura = abrirCaixa(C("50"));
    const int a = novoProduto(QStringLiteral("1"), C("10"), false, QString(), C("5"));
    const int b = novoProduto(QStringLiteral("2"), C("2,5"), false, QString(), C("1"));
    item(itens, a, QStringLiteral("PRODUTO 1"), C("10"), C("3"), C("1"));
    item(itens, b, QStringLiteral("PRODUTO 2"), C("2,5"), C("2"));
    // The change of 5 is recorded beside the value and not taken from it: 20 + 14 makes the 34.
    pagamento(pagamentos, 1, C("20"), C("5"));
    pagamento(pagamentos, 3, C("14"), Currency(), 2, QStringLiteral("NSU 123"));
    TVenda v;
    v.ID_Cliente = 1;
    ASSERT_TRUE(v.Inserir(itens, pagamentos, parcelas, false));
    ASSERT_GT(v.ID_Venda, 0);
    const QString id = QString::number(v.ID_Venda);
    // Type 1 is the paid sale, reached because the payments equal the total.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT ID_TIPO_VENDA FROM VENDAS WHERE ID = ") + id), 1);
    // The test never passes the opening to the sale; it is found from the terminal's open
    // register.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT ID_ABERTURA_CAIXA FROM VENDAS WHERE ID = ") + id), abertura);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDA_ITENS WHERE ID_VENDA = ") + id), 2);
    EXPECT_EQ(moeda(QStringLiteral("SELECT SUM(TOTAL) FROM VENDA_ITENS WHERE ID_VENDA = ") + id), C("34"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM PAGAMENTOS WHERE ID_VENDA = ") + id), 2);
    // 5 in stock less the 3 sold.
    EXPECT_EQ(moeda(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE ID = ") + QString::number(a)), C("2"));
    // Stock below zero stays sold.
    EXPECT_EQ(moeda(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE ID = ") + QString::number(b)),
              C("-1"));
    // The identification given with the card payment ends up in the payment's DESCR column.
    EXPECT_EQ(valor(QStringLiteral("SELECT DESCR FROM PAGAMENTOS WHERE ID_FORMA_PAGAMENTO = 3")),
              QStringLiteral("NSU 123"));
    EXPECT_EQ(v.ContarVendasAbertura(), 1);
}

TEST_F(VendaTest, FalhaNoMeioNaoDeixaNadaGravado) {
    abrirCaixa();
    const int a = novoProduto(QStringLiteral("1"), C("10"), false, QString(), C("5"));
    item(itens, a, QStringLiteral("PRODUTO 1"), C("10"), C("1"));
    item(itens, a, QStringLiteral("PRODUTO 1"), C("10"), C("1"));
    pagamento(pagamentos, 1, C("10"));
    pagamento(pagamentos, 77, C("10")); // no such payment form: the second payment fails
    TVenda v;
    v.ID_Cliente = 1;
    // Whatever had been written before the second payment failed must be gone: the three tables
    // are empty and the stock is back at its first value of 5.
    EXPECT_THROW(v.Inserir(itens, pagamentos, parcelas, false), std::exception);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS")), 0);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDA_ITENS")), 0);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM PAGAMENTOS")), 0);
    EXPECT_EQ(moeda(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE ID = ") + QString::number(a)), C("5"));

    // An exception just before the commit (the checkout could not mark its file) stores nothing either.
    pagamentos.Clear();
    // One valid payment now covers both lines of 10, so only the hook below can make this sale
    // fail.
    pagamento(pagamentos, 1, C("20"));
    // The hook receives the sale's id, so the sale already has one when the exception leaves it,
    // and the rollback must still remove everything.
    v.AntesDeConfirmar = [](int) { throw Exception(QStringLiteral("disco cheio")); };
    EXPECT_THROW(v.Inserir(itens, pagamentos, parcelas, false), std::exception);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS")), 0);
    EXPECT_EQ(moeda(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE ID = ") + QString::number(a)), C("5"));
    // and the same sale goes through on the next try
    v.AntesDeConfirmar = nullptr;
    // The items dataset and the sale object are the ones used in the failed tries, so a failure
    // must leave both usable. Two lines of 1 bring the stock from 5 to 3.
    EXPECT_TRUE(v.Inserir(itens, pagamentos, parcelas, false));
    EXPECT_EQ(moeda(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE ID = ") + QString::number(a)), C("3"));
}

// The sale's type is settled, and its last payment rounded, inside the sale's own transaction: a failure
// at either step stores nothing, and a sale that goes through commits once.
TEST_F(VendaTest, FalhaAoAcertarOTipoNaoDeixaNadaGravado) {
    abrirCaixa();
    const int a = novoProduto(QStringLiteral("1"), C("10"), false, QString(), C("5"));
    item(itens, a, QStringLiteral("PRODUTO 1"), C("10"), C("1"));
    pagamento(pagamentos, 1, C("9,99")); // a cent short: the last payment is rounded up
    // Created before the triggers, because their bodies refer to it by name.
    executar(QStringLiteral("CREATE EXCEPTION E_FALHA_TESTE 'falha no meio'"));
    // The triggers fire on UPDATE only, so the inserts of the sale pass and the failure hits a
    // later step: on VENDAS the change of type, on PAGAMENTOS the rounding of the last payment.
    for (const char* tabela : {"VENDAS", "PAGAMENTOS"}) {
        SCOPED_TRACE(tabela);
        executar(QStringLiteral("CREATE TRIGGER T_FALHA_TESTE FOR %1 BEFORE UPDATE AS BEGIN EXCEPTION "
                                "E_FALHA_TESTE; END")
                     .arg(QLatin1String(tabela)));
        TVenda v;
        v.ID_Cliente = 1;
        EXPECT_THROW(v.Inserir(itens, pagamentos, parcelas, false), std::exception);
        EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS")), 0);
        EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDA_ITENS")), 0);
        EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM PAGAMENTOS")), 0);
        EXPECT_EQ(moeda(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE ID = ") + QString::number(a)),
                  C("5"));
        // Dropped so the next round can reuse the name, and so the sale after the loop meets no
        // trigger.
        executar(QStringLiteral("DROP TRIGGER T_FALHA_TESTE"));
    }
    TVenda v;
    v.ID_Cliente = 1;
    // Read right before the sale, since the set-up above commits as well; only the difference says
    // how often the sale itself commits.
    const int64_t commits = dm().Transacao->Confirmacoes();
    ASSERT_TRUE(v.Inserir(itens, pagamentos, parcelas, false));
    EXPECT_EQ(dm().Transacao->Confirmacoes() - commits, 1);
    const QString id = QString::number(v.ID_Venda);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT ID_TIPO_VENDA FROM VENDAS WHERE ID = ") + id), 1);
    // The 9,99 paid was raised by the missing cent, which is also what makes the sale type 1.
    EXPECT_EQ(moeda(QStringLiteral("SELECT VALOR FROM PAGAMENTOS WHERE ID_VENDA = ") + id), C("10"));
}

// One sale with a single item line, and the type and last payment it must end with. Amounts are
// decimal-comma text that C() reads, so the cases look like what the screen shows.
struct CasoTipo {
    const char* nome;
    const char* itemValor;
    const char* itemQtd;
    std::vector<std::pair<int, const char*>> pagamentos; // form, value
    int parcelas;                                        // instalments of 10,00 each
    int tipo;
    const char* ultimoPagamento; // value of the last payment after settling ("" when none)
};

// VendaTest is already a fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second test base class.
class TipoVenda : public VendaTest, public ::testing::WithParamInterface<CasoTipo> {};

TEST_P(TipoVenda, AcertaArredondamentoETipo) {
    const CasoTipo& c = GetParam();
    abrirCaixa();
    const int a = novoProduto(QStringLiteral("1"), C(c.itemValor));
    item(itens, a, QStringLiteral("P"), C(c.itemValor), C(c.itemQtd));
    for (const auto& [forma, valor] : c.pagamentos)
        pagamento(pagamentos, forma, C(valor));
    // Labels run 01/02, 02/02 and so on, with due dates 30 days apart counted from day number
    // 46000.
    for (int i = 0; i < c.parcelas; ++i)
        parcela(parcelas, QStringLiteral("0%1/0%2").arg(i + 1).arg(c.parcelas), C("10"), 46000 + 30 * i);
    TVenda v;
    v.ID_Cliente = 1;
    ASSERT_TRUE(v.Inserir(itens, pagamentos, parcelas, false));
    const QString id = QString::number(v.ID_Venda);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT ID_TIPO_VENDA FROM VENDAS WHERE ID = ") + id), c.tipo) << c.nome;
    // A case without payments, such as the one in instalments, has no last value to compare.
    if (*c.ultimoPagamento) {
        // Ids grow as payments are stored, so the highest one belongs to the last payment.
        EXPECT_EQ(moeda(QStringLiteral("SELECT FIRST 1 VALOR FROM PAGAMENTOS WHERE ID_VENDA = ") + id +
                        QStringLiteral(" ORDER BY ID DESC")),
                  C(c.ultimoPagamento))
            << c.nome;
    }
}

// The cases fix where settling stops. 5 + 4,985 is 0,015 short, so the last payment becomes 5;
// 10,015 is 0,015 over and becomes 10. A gap of 0,02 is left alone: 9,98 stays and the sale gets
// type 4, like any sale paid only in part. A payment of zero counts as consignment, type 3, not as
// a part payment, and instalments that cover the total give type 2.
INSTANTIATE_TEST_SUITE_P(
    Venda, TipoVenda,
    ::testing::Values(
        CasoTipo{"pago", "10", "1", {{1, "10"}}, 0, 1, "10"},
        // 0,5 × 2,25: the checkout's total is 1,12 and the database's 1,13; the cent is settled.
        CasoTipo{"meio_de_2_25", "2,25", "0,5", {{1, "1,12"}}, 0, 1, "1,13"},
        CasoTipo{"falta_0_015", "10", "1", {{1, "5"}, {1, "4,985"}}, 0, 1, "5"},
        CasoTipo{"sobra_0_015", "10", "1", {{1, "10,015"}}, 0, 1, "10"},
        CasoTipo{"falta_0_02_nao_acerta", "10", "1", {{1, "9,98"}}, 0, 4, "9,98"},
        CasoTipo{"parcelada", "20", "1", {}, 2, 2, ""},
        CasoTipo{"consignada", "20", "1", {{90, "0"}}, 0, 3, "0"},
        CasoTipo{"alterada", "20", "1", {{1, "5"}}, 0, 4, "5"}),
    [](const auto& i) { return std::string(i.param.nome); });

// Selling without payments must end in the same type 3 as the case above with a payment of zero.
TEST_F(VendaTest, SemPagamentoNemParcelaEConsignada) {
    abrirCaixa();
    const int a = novoProduto(QStringLiteral("1"), C("3"));
    item(itens, a, QStringLiteral("P"), C("3"), C("1"));
    TVenda v;
    v.ID_Cliente = 1;
    ASSERT_TRUE(v.InserirSemPagamento(itens));
    EXPECT_EQ(
        inteiro(QStringLiteral("SELECT ID_TIPO_VENDA FROM VENDAS WHERE ID = ") + QString::number(v.ID_Venda)),
        3);
}

// Takes the register through its whole life: closed, opened, opened again in vain, given more
// change, and closed with its own totals.
TEST_F(VendaTest, CaixaDoTerminal) {
    TVenda v;
    EXPECT_FALSE(v.CaixaAberto(1));
    // With no opening the id is 0, not an error.
    EXPECT_EQ(v.ObterAberturaAtual(), 0);
    const int abertura = abrirCaixa(C("100"));
    EXPECT_TRUE(v.CaixaAberto(1));
    // An opening belongs to one terminal; the settings of this test are those of terminal 1.
    EXPECT_FALSE(v.CaixaAberto(2));
    EXPECT_EQ(v.ObterAberturaAtual(), abertura);
    // A second opening is refused with false and a warning, not an exception, and the count below
    // shows that it adds no row.
    EXPECT_FALSE(v.AbrirCaixa(C("1")));
    EXPECT_EQ(dialogos().avisos.value(0),
              QStringLiteral(
                  "Houve uma falha pois houve uma tentativa de abrir o caixa sendo que ele já esta aberto!"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM ABERTURAS_CAIXAS")), 1);
    // Added to the float of the opening, not put in its place: 100 + 25,5 = 125,5.
    v.AdicionarTroco(C("25,5"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT TROCO FROM ABERTURAS_CAIXAS")), C("125,5"));
    // The opening receipt went to the printer.
    ASSERT_EQ(spooler.jobs.size(), 1);
    EXPECT_TRUE(spooler.jobs[0].dados.contains("ABERTURA DE CAIXA"));
    // The receipt shows the float as it was at opening, before the 25,5. As it is the only job,
    // neither the refused opening nor the added change printed anything.
    EXPECT_TRUE(spooler.jobs[0].dados.contains("Troco: R$ 100,00"));
    // Nothing was sold or paid out, so the cash in the register is just the float with the added
    // change.
    const TTotaisCaixa t = TMovimentoCaixa().TotaisAbertura(abertura);
    EXPECT_EQ(t.EmCaixa, C("125,5"));
    // Closes with the very totals just calculated, after which the terminal no longer counts as
    // open.
    EXPECT_TRUE(TMovimentoCaixa().FecharCaixa(t.Receitas, t.Despesas, t.EmCaixa));
    EXPECT_FALSE(v.CaixaAberto(1));
}

TEST_F(VendaTest, PagamentoSemValorERecusado) {
    abrirCaixa();
    const int a = novoProduto(QStringLiteral("1"), C("3"));
    item(itens, a, QStringLiteral("P"), C("3"), C("1"));
    TVenda v;
    v.ID_Cliente = 1;
    // A sale without payments, so the only rows the final count can find are those inserted by the
    // calls below.
    ASSERT_TRUE(v.InserirSemPagamento(itens));
    // With all three amounts at zero the payment is refused by a return of 0 and a warning;
    // nothing is thrown.
    EXPECT_EQ(v.InserirPagamento(v.ID_Venda, 0, Currency(), Currency(), Currency(), QString(), 1, -1, true),
              0);
    EXPECT_EQ(dialogos().avisos.value(0), QStringLiteral("Valor inválido!\rR$ 0,00"));
    // One amount above zero is enough, and the result is then the id of the new payment.
    EXPECT_GT(v.InserirPagamento(v.ID_Venda, 0, Currency(), C("1"), Currency(), QString(), 1, -1, true), 0);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM PAGAMENTOS")), 1);
}

// Checks the two reasons to refuse a client, late instalments and the credit limit, and that the
// form of payment decides whether lateness matters.
TEST_F(VendaTest, RestricoesDoCliente) {
    // Blocking for late instalments depends on this setting, so the test turns it on.
    config().SetBloquearVendas30DiasAtrazo(true);
    abrirCaixa();
    const int cliente = novoCliente(QStringLiteral("MARIA"));
    const int a = novoProduto(QStringLiteral("1"), C("10"));
    item(itens, a, QStringLiteral("P"), C("10"), C("1"));
    // Taken from the fake clock, so the days of delay do not depend on the day the test runs.
    const TDateTime hoje = QDateToDateTime(relogio.agora().date());
    parcela(parcelas, QStringLiteral("01/01"), C("10"), hoje - 30);
    TVenda v;
    v.ID_Cliente = cliente;
    // There is no payment, so the client now owes the whole instalment of 10.
    ASSERT_TRUE(v.Inserir(itens, pagamentos, parcelas, false));
    EXPECT_FALSE(v.VerificarRestricoesCliente(cliente, 5, C("1"))) << "30 days late does not block";
    // One day more moves the instalment from 30 to 31 days late, the first day that blocks.
    executar(QStringLiteral("UPDATE PARCELAS SET VENCIMENTO = VENCIMENTO - 1"));
    EXPECT_TRUE(v.VerificarRestricoesCliente(cliente, 5, C("1"))) << "31 days late blocks";
    EXPECT_EQ(dialogos().avisos.last(),
              QStringLiteral("Existem débitos para esse cliente com mais de 30 dias de atrazo!"));
    // Form 90 is held back by the late instalment just as form 5 is.
    EXPECT_TRUE(v.VerificarRestricoesCliente(cliente, 90, C("1")));
    EXPECT_FALSE(v.VerificarRestricoesCliente(cliente, 1, C("1"))) << "cash is not a credit sale; no limit";
    // With a limit of 15 and 10 still owed, 6 more makes 16 and is refused for the 1 above it,
    // while 5 more lands exactly on the limit and passes. Unlike lateness, the limit also applies
    // to form 1.
    executar(QStringLiteral("UPDATE CLIENTES SET LIMITE = 15 WHERE ID = ") + QString::number(cliente));
    EXPECT_TRUE(v.VerificarRestricoesCliente(cliente, 1, C("6")));
    EXPECT_EQ(dialogos().avisos.last(), QStringLiteral("O limite do cliente foi ultrapassado em R$ 1,00"));
    EXPECT_FALSE(v.VerificarRestricoesCliente(cliente, 1, C("5")));
    TMemDataset vazias;
    definirParcelas(vazias);
    // A sale that brings no instalments has nothing to be refused for.
    EXPECT_FALSE(v.VerificarParcelasCliente(cliente, vazias));
}

// The credit limit counts what the client still owes: a deleted sale or a deactivated instalment owes
// nothing (limit 100, a credit sale of 80, then a new one of 30).
TEST_F(VendaTest, LimiteContaSoParcelasAtivasDeVendasAtivas) {
    abrirCaixa();
    const int cliente = novoCliente(QStringLiteral("JOANA"), C("100"));
    const int a = novoProduto(QStringLiteral("1"), C("80"));
    item(itens, a, QStringLiteral("P"), C("80"), C("1"));
    // Due 30 days ahead, so the limit is the only thing that can refuse the client.
    parcela(parcelas, QStringLiteral("01/01"), C("80"), QDateToDateTime(relogio.agora().date()) + 30);
    TVenda v;
    v.ID_Cliente = cliente;
    ASSERT_TRUE(v.Inserir(itens, pagamentos, parcelas, false));
    const QString id = QString::number(v.ID_Venda);
    struct Caso {
        const char* venda;
        const char* parcela;
        bool recusada;
    };
    // Only when sale and instalment are both active does the 80 count: 80 + 30 is 10 above the
    // limit of 100. With either flag off, just the new 30 is measured.
    const Caso casos[] = {{"TRUE", "TRUE", true}, {"FALSE", "TRUE", false}, {"TRUE", "FALSE", false}};
    for (const Caso& c : casos) {
        // Both flags are written in each round, so a case does not depend on what the one before
        // it left.
        executar(QStringLiteral("UPDATE VENDAS SET ATIVO = %1 WHERE ID = %2").arg(c.venda, id));
        executar(QStringLiteral("UPDATE PARCELAS SET ATIVO = %1 WHERE ID_VENDA = %2").arg(c.parcela, id));
        // Emptied so that the comparison below sees only this round's warnings.
        dialogos().avisos.clear();
        EXPECT_EQ(v.VerificarRestricoesCliente(cliente, 5, C("30")), c.recusada) << c.venda << c.parcela;
        // The whole list is compared, which also proves that an accepted client gets no warning.
        EXPECT_EQ(dialogos().avisos,
                  c.recusada ? QStringList{QStringLiteral("O limite do cliente foi ultrapassado em R$ 10,00")}
                             : QStringList());
    }
}

// A failed type update reads as the data module reports its statements, not as a step of the sale.
TEST_F(VendaTest, FalhaAoAtualizarOTipoTrazOErroDoModuloDeDados) {
    abrirCaixa();
    const int a = novoProduto(QStringLiteral("1"), C("10"));
    item(itens, a, QStringLiteral("P"), C("10"), C("1"));
    pagamento(pagamentos, 1, C("10"));
    TVenda v;
    v.ID_Cliente = 1;
    // Stored before the trigger exists, so the failure can only come from the direct call to
    // AtualizarTipoVenda.
    ASSERT_TRUE(v.Inserir(itens, pagamentos, parcelas, false));
    executar(QStringLiteral("CREATE EXCEPTION E_FALHA_TESTE 'falha no meio'"));
    executar(QStringLiteral(
        "CREATE TRIGGER T_FALHA_TESTE FOR VENDAS BEFORE UPDATE AS BEGIN EXCEPTION E_FALHA_TESTE; END"));
    const QString erro = erroDe([&] { v.AtualizarTipoVenda(v.ID_Venda); });
    // The message starts with the statement as written, parameter names included; the database's
    // own text follows and is checked next.
    EXPECT_TRUE(erro.startsWith(QStringLiteral(
        "Erro ao Executar comando SQL!\rComando: UPDATE VENDAS SET ID_TIPO_VENDA = :TIPO WHERE ID = :ID\r")))
        << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("falha no meio"))) << erro.toStdString();
}

// The current opening and the client's limit are read as the data module's lookups and the client's
// record read them: a failure says what failed, after a rollback.
TEST_F(VendaTest, FalhaAoLerAberturaOuLimiteDizOQueFalhou) {
    // Has to come before the columns are dropped, because novoCliente writes LIMITE.
    const int cliente = novoCliente(QStringLiteral("LIMITADO"), C("5"));
    // Firebird will not drop a column that a view still uses, so the view goes first.
    executar(QStringLiteral("DROP VIEW VABERTURAS"));
    executar(QStringLiteral("ALTER TABLE ABERTURAS_CAIXAS DROP ABERTO"));
    executar(QStringLiteral("ALTER TABLE CLIENTES DROP LIMITE"));
    TVenda v;
    // The query on the openings now fails, and its message must quote the statement.
    const QString abertura = erroDe([&] { v.ObterAberturaAtual(); });
    EXPECT_TRUE(abertura.startsWith(
        QStringLiteral("Erro ao Executar comando SQL!\rComando: SELECT MAX(ID) FROM ABERTURAS_CAIXAS")))
        << abertura.toStdString();
    // Here the client's own loading message is expected in place of the quoted statement, with the
    // missing column named further on in the text.
    const QString limite = erroDe([&] { v.VerificarRestricoesCliente(cliente, 1, C("1")); });
    EXPECT_TRUE(limite.startsWith(QStringLiteral("Erro ao carregar dados do cliente!\r")))
        << limite.toStdString();
    EXPECT_TRUE(limite.contains(QStringLiteral("LIMITE"))) << limite.toStdString();
}

// Checks the full receipt twice: as the list of tagged lines and as the bytes sent to the printer.
// Each optional part is switched on or filled in, so each one has to appear.
TEST_F(VendaTest, ReciboDaVenda) {
    // Tags in the shop's own header are meant as formatting, unlike those put into the client's
    // name and an item's description below.
    config().SetMsgInicioTermicaPadrao(QStringLiteral("<ce>LOJA TESTE</ce>"));
    config().SetMsgFimTermicaPadrao(QStringLiteral("Volte sempre"));
    config().SetImprimeEnderecoClienteVenda(true);
    config().SetExibeMensagemDeclaracaoDividaCupomVendaPrazo(true);
    abrirCaixa();
    const int cliente = novoCliente(QStringLiteral("JOSÉ <n>DA SILVA</n>"));
    executar(
        QStringLiteral("UPDATE CLIENTES SET LOGRADOURO = 'RUA A', NUMERO = '10', BAIRRO = 'CENTRO', TEL1 = "
                       "'5511933334444', TEL2 = '55119333344445' WHERE ID = ") +
        QString::number(cliente));
    const int a = novoProduto(QStringLiteral("1"), C("10"));
    const int b = novoProduto(QStringLiteral("2"), C("2,5"));
    const int c = novoProduto(QStringLiteral("3"), C("1"));
    item(itens, a, QStringLiteral("CAFÉ <e>TORRADO</e>"), C("10"), C("3"), C("1"));
    item(itens, b, QStringLiteral("PÃO"), C("2,5"), C("2"));
    item(itens, c, QStringLiteral("BALA"), C("1"), C("1"));
    // The lines come to 29 + 5 + 1 = 35; payments of 20 and 5 with an instalment of 10 cover that,
    // so the receipt calls the sale PARCELADA.
    pagamento(pagamentos, 1, C("20"), C("5"));
    pagamento(pagamentos, 3, C("5"), Currency(), 2, QStringLiteral("NSU 99"));
    parcela(parcelas, QStringLiteral("01/01"), C("10"), QDateToDateTime(QDate(2026, 4, 7)));
    TVenda v;
    v.ID_Cliente = cliente;
    ASSERT_TRUE(v.Inserir(itens, pagamentos, parcelas, false));
    // Opening the register has already printed a receipt; without this the job count after
    // printing would be 2.
    spooler.jobs.clear();

    const QStringList l = v.LinhasVenda();
    EXPECT_EQ(l.first(), QStringLiteral("<ce>LOJA TESTE</ce>")) << "the shop's own header keeps its tags";
    // The exact time can be expected because the clock is fixed.
    EXPECT_EQ(l.value(1), QStringLiteral("Data: 07/03/2026 - Hora: 14:05:09"));
    EXPECT_TRUE(l.contains(QStringLiteral("RUA A, 10, Bairro: CENTRO")));
    // Telephones with their country code (13 and 14 digits, as the columns keep them) print whole.
    EXPECT_TRUE(l.contains(QStringLiteral("5511933334444 - 55119333344445"))) << l.join(u'|').toStdString();
    EXPECT_TRUE(l.contains(QStringLiteral("Venda nº ") + QString::number(v.ID_Venda) +
                           QStringLiteral(" - PARCELADA")));
    EXPECT_EQ(l.count(QStringLiteral("--")), 2 + 1) << "two between three items, one between two payments";
    // Price and discount print with two places and the quantity with four; 10 x 3 - 1 gives the
    // 29,00 of the next check.
    EXPECT_TRUE(l.contains(QStringLiteral("10,00 Vun x 3,0000 Qtd - 1,00 Desc")));
    EXPECT_TRUE(l.contains(QStringLiteral("Total Item: R$ 29,00")));
    EXPECT_TRUE(l.contains(QStringLiteral("Troco: R$ 5,00")));
    EXPECT_TRUE(l.contains(QStringLiteral("Bandeira do Cartão: MASTERCARD")));
    EXPECT_TRUE(l.contains(QStringLiteral("Descrição: NSU 99")));
    EXPECT_TRUE(l.contains(QStringLiteral("<e><n>Parcelas</n></e>")));
    EXPECT_TRUE(l.contains(QStringLiteral("Parcela: 01/01")));
    // Printed once, as the setting is on and the sale has instalments; the next test shows the
    // setting alone is not enough.
    EXPECT_TRUE(l.filter(QStringLiteral("Declaro estar ciente")).size() == 1);
    EXPECT_EQ(l.last(), QStringLiteral("Volte sempre"));
    // Names and descriptions from the data never open a tag.
    for (const QString& linha : l) {
        // A tag from the data must not appear in the lines as a tag, since the printer step would
        // take it for formatting.
        if (linha.contains(QStringLiteral("TORRADO")) || linha.contains(QStringLiteral("DA SILVA"))) {
            EXPECT_FALSE(linha.contains(QStringLiteral("<e>"))) << linha.toStdString();
            EXPECT_FALSE(linha.contains(QStringLiteral("<n>"))) << linha.toStdString();
        }
    }

    v.ImprimirVenda();
    ASSERT_EQ(spooler.jobs.size(), 1);
    const QByteArray bytes = spooler.jobs[0].dados;
    GuardarRecibo(QStringLiteral("venda_recibo_completo"), bytes);
    // The same names must reach the paper with their angle brackets as plain characters. Together
    // with the loop above this shows that the data is escaped in the lines and restored when
    // printed, neither obeyed nor lost.
    for (const char* t :
         {"Total Item: R$ 29,00", "Total Item: R$ 5,00", "Total Item: R$ 1,00",
          "Valor: 20,00 + Juros: 0,00 = Total: 20,00", "Valor: 5,00 + Juros: 0,00 = Total: 5,00",
          "Valor: R$ 10,00", "<e>TORRADO</e>", "<n>DA SILVA</n>", "Volte sempre"})
        EXPECT_TRUE(bytes.contains(t)) << t;
}

// The counterpart of the full receipt: parts without data leave out their headings as well.
TEST_F(VendaTest, ReciboSemEnderecoPagamentosOuParcelas) {
    abrirCaixa();
    const int a = novoProduto(QStringLiteral("1"), C("4"));
    item(itens, a, QStringLiteral("ITEM"), C("4"), C("1"));
    pagamento(pagamentos, 90, Currency());
    TVenda v;
    v.ID_Cliente = 1;
    ASSERT_TRUE(v.Inserir(itens, pagamentos, parcelas, false));
    // A deactivated payment counts as none, so the payments heading must go too.
    executar(QStringLiteral("UPDATE PAGAMENTOS SET ATIVO = FALSE"));
    // Turned on to show that the declaration of debt still stays away from a sale without
    // instalments.
    config().SetExibeMensagemDeclaracaoDividaCupomVendaPrazo(true);
    const QStringList l = v.LinhasVenda();
    EXPECT_EQ(l.value(3), QStringLiteral("Número do Cliente: 1"));
    EXPECT_FALSE(l.contains(QStringLiteral("<e><n>Pagamentos</n></e>")));
    EXPECT_FALSE(l.contains(QStringLiteral("<e><n>Parcelas</n></e>")));
    EXPECT_TRUE(l.filter(QStringLiteral("Declaro")).isEmpty());
    // The separator stands only between entries, so a single item has none.
    EXPECT_FALSE(l.contains(QStringLiteral("--")));
    EXPECT_EQ(l.first(), QString()) << "an empty header still takes its line";
}

TEST_F(VendaTest, CarneSoDasParcelasSemPagamento) {
    abrirCaixa();
    const int cliente = novoCliente(QStringLiteral("ANA"));
    const int a = novoProduto(QStringLiteral("1"), C("30"));
    item(itens, a, QStringLiteral("ITEM"), C("30"), C("1"));
    parcela(parcelas, QStringLiteral("01/03"), C("10"), 46100);
    parcela(parcelas, QStringLiteral("02/03"), C("10"), 46130);
    parcela(parcelas, QStringLiteral("03/03"), C("10"), 46160);
    TVenda v;
    v.ID_Cliente = cliente;
    // Starts at -1 to tell a hook that never ran from one that got an empty booklet.
    int mostrado = -1;
    // The lambda refers to a local of this test; the fixture's destructor resets the static hook,
    // so no later test calls it.
    TVenda::MostrarCarne = [&](TMemDataset& carne) { mostrado = carne.RecordCount(); };
    // The last argument is true here, and storing the sale then hands its booklet to the hook.
    ASSERT_TRUE(v.Inserir(itens, pagamentos, parcelas, true));
    EXPECT_EQ(mostrado, 3);
    // A partly paid instalment leaves the booklet.
    const int primeira = inteiro(QStringLiteral("SELECT MIN(ID) FROM PARCELAS"));
    // Pays 1 of the 10 due. The 9 still owed do not keep the instalment in the booklet, so two of
    // the three remain.
    EXPECT_GT(
        v.InserirPagamento(v.ID_Venda, primeira, C("1"), Currency(), Currency(), QString(), 1, -1, true), 0);
    TMemDataset carne;
    v.ListarCarne(carne);
    EXPECT_EQ(carne.RecordCount(), 2);
}

// The line total the checkout shows is the one the stored item computes (VENDA_ITENS.TOTAL is the
// database's ROUND of the same expression), case by case, halves and all.
TEST_F(VendaTest, TotalDaLinhaIgualAoDoItemGravado) {
    abrirCaixa();
    const int a = novoProduto(QStringLiteral("1"), C("1"), false, QString(), C("1000"));
    // Several cases land on a half cent: 2,25 x 0,5 = 1,125 goes to 1,13, and 3,3333 x 3 - 0,0049
    // = 9,995 goes to 10,00. At the other end 0,01 x 0,0001 rounds to zero.
    const char* casos[][3] = {
        {"2,25", "0,5", "0"},      {"45,5", "0,75", "3,41"},   {"1,005", "1", "0"},
        {"10,33", "3", "0"},       {"19,99", "0,333", "0,01"}, {"0,01", "0,0001", "0"},
        {"7,77", "1,2345", "0,5"}, {"0,125", "1", "0"},        {"3,3333", "3", "0,0049"}};
    for (const auto& c : casos)
        item(itens, a, QStringLiteral("P"), C(c[0]), C(c[1]), C(c[2]));
    TVenda v;
    v.ID_Cliente = 1;
    ASSERT_TRUE(v.InserirSemPagamento(itens));
    TMemDataset gravados;
    // Comparing the count first keeps the loop from passing on an empty or shortened list.
    ASSERT_EQ(v.ListarItens(gravados, v.ID_Venda, 0), int(std::size(casos)));
    for (gravados.First(); !gravados.Eof(); gravados.Next()) {
        // The factors are read back from the stored row, so both sides of the comparison start
        // from what the database kept.
        const Currency valor = gravados.FieldByName(QStringLiteral("VALOR")).AsCurrency(),
                       qtd = gravados.FieldByName(QStringLiteral("QTD")).AsCurrency(),
                       desconto = gravados.FieldByName(QStringLiteral("DESCONTO")).AsCurrency();
        EXPECT_EQ(gravados.FieldByName(QStringLiteral("TOTAL")).AsCurrency(),
                  caixa::TotalLinha(valor, qtd, desconto))
            << valor.toPlainString().toStdString() << " x " << qtd.toPlainString().toStdString();
    }
}

// A sale never carries a zero or negative quantity, whoever builds it: nothing is stored.
TEST_F(VendaTest, QuantidadeNegativaNaoEntraNaVenda) {
    abrirCaixa();
    const int a = novoProduto(QStringLiteral("1"), C("3"), false, QString(), C("10"));
    item(itens, a, QStringLiteral("P"), C("3"), C("-3"));
    TVenda v;
    v.ID_Cliente = 1;
    // Caught by hand because the text of the message matters; if nothing is thrown, ADD_FAILURE
    // records it and the checks below still run.
    try {
        v.InserirSemPagamento(itens);
        ADD_FAILURE() << "stored";
    } catch (const std::exception& e) {
        EXPECT_EQ(MensagemDe(e), caixa::MensagemQuantidadeInvalida());
    }
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS")), 0);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDA_ITENS")), 0);
    // Subtracting -3 would have raised the stock to 13.
    EXPECT_EQ(moeda(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE ID = %1").arg(a)), C("10"));
}

// A four-place price reads on the receipt as it is charged: 1,2250 is 1,23 as its line total, never 1,22
// (the ESC/POS bytes the printer gets).
TEST_F(VendaTest, ReciboMostraOPrecoComoOCobrado) {
    abrirCaixa();
    const int a = novoProduto(QStringLiteral("1"), C("1,225"));
    // The price has a half cent of its own: 1,225 must read 1,23 both as price and as total.
    item(itens, a, QStringLiteral("ITEM A GRANEL"), C("1,225"), C("1"));
    // Here the half comes from the product instead: 1,25 x 0,5 = 0,625, charged as 0,63. The
    // line's price differs from the product's 1,225, and the receipt must show the line's.
    item(itens, a, QStringLiteral("ITEM A GRANEL"), C("1,25"), C("0,5"));
    TVenda v;
    v.ID_Cliente = 1;
    ASSERT_TRUE(v.InserirSemPagamento(itens));
    spooler.jobs.clear();
    v.ImprimirVenda();
    ASSERT_EQ(spooler.jobs.size(), 1);
    const QByteArray bytes = spooler.jobs[0].dados;
    GuardarRecibo(QStringLiteral("venda_recibo_meio_centavo"), bytes);
    for (const char* t : {"1,23 Vun x 1,0000 Qtd - 0,00 Desc", "Total Item: R$ 1,23",
                          "1,25 Vun x 0,5000 Qtd - 0,00 Desc", "Total Item: R$ 0,63"})
        EXPECT_TRUE(bytes.contains(t)) << t;
    // Searched in the whole receipt, so a value rounded down in any place is caught.
    EXPECT_FALSE(bytes.contains("1,22")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("0,62")) << bytes.toStdString();
}

// A sale's item past what an item holds is refused by name whoever builds the sale; nothing is stored.
TEST_F(VendaTest, ItemAlemDoLimiteNaoEntraNaVenda) {
    abrirCaixa();
    const int a = novoProduto(QStringLiteral("1"), C("999999"), false, QString(), C("10"));
    item(itens, a, QStringLiteral("MAQUINA"), C("999999"), C("99999"));
    TVenda v;
    v.ID_Cliente = 1;
    try {
        v.InserirSemPagamento(itens);
        ADD_FAILURE() << "stored";
    } catch (const std::exception& e) {
        // Built with the same function the sale is expected to use, so the text has to carry this
        // item's name, price and quantity.
        EXPECT_EQ(MensagemDe(e), RecusaDoTotalDeItem(QStringLiteral("MAQUINA"), C("999999"), C("99999")));
        EXPECT_TRUE(MensagemDe(e).contains(QStringLiteral("\"MAQUINA\""))) << MensagemDe(e).toStdString();
    }
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS")), 0);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDA_ITENS")), 0);
}

} // namespace
