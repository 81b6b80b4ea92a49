// The cash figures of an opening, its closing and statements, the openings list, the financial balance's
// receipts, withdrawals and expenses, against a real embedded database seeded row by row.
#include "app/config/libConfig.h"
#include "database/GuardaTransacao.h"
#include "devices/posprinter/KdImpTerm.h"
#include "platform/dataset/MemDataset.h"
#include "sales/financeiro/libDespesas.h"
#include "sales/financeiro/libMovimentoCaixa.h"
#include "sales/financeiro/libSangrias.h"
#include "tests/database/BancoCompleto.h"
#include "tests/devices/ports/FakesDevice.h"
#include "tests/sales/financeiro/SementesCaixa.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace testsupport;
using namespace sementes;

namespace {

// This date is fixed, so amounts and printed dates of seeded rows can be compared as literal text.
// Rows stored through Inserir are listed by the real current date instead, which is why some tests
// below use QDate::currentDate().
const QDate kHoje(2026, 3, 7);

// The values come back in the dataset's own row order, so comparing the result also checks the
// sorting. It moves the caller's cursor and leaves it on the first row; use Locate again before
// reading fields of another row.
QList<int> ids(TMemDataset& d, const char* campo = "ID") {
    QList<int> r;
    for (d.First(); !d.Eof(); d.Next())
        r << d.FieldByName(QString::fromLatin1(campo)).AsInteger();
    d.First();
    return r;
}

// Runs the query on the data module's shared Consulta, so a result still open there is closed
// first. The text is copied out of the first column before the commit, and the guard is in place
// before the query opens.
QString texto(TDataModulo& dm, const QString& sql) {
    TGuardaTransacao guarda(*dm.Transacao);
    dm.Consulta->Close();
    dm.Consulta->SetSQL(sql);
    dm.Consulta->Open();
    const QString t = dm.Consulta->Fields(0).AsString();
    guarda.Commit();
    return t;
}

// Keeps the printed bytes as an artifact, replacing the file of an earlier run. A file that cannot
// be opened is skipped without failing the test, because the assertions look at the spooler and
// not at this copy.
void guardarRecibo(const QString& nome, const QByteArray& bytes) {
    QFile f(artifactsDir(QStringLiteral("escpos")) + u'/' + nome + QStringLiteral(".bin"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

class CaixaTest : public ::testing::Test {
  protected:
    // Points the global Config at the fixture's own object, which the code under test reads for
    // the terminal, the user and the printer. The default printer has the same name as the one
    // given to the spooler; a test that wants no printer empties it afterwards.
    CaixaTest() {
        Config = &config;
        config.SetNCaixa(1);
        config.ID_Usuario = 1;
        config.Nome_Usuario = QStringLiteral("GERENTE");
        spooler.nomes = {QStringLiteral("TERMICA")};
        config.SetImpressoraTermicaPadrao(QStringLiteral("TERMICA"));
    }
    // The body runs before the members are destroyed, so the global pointer is cleared while
    // config still exists and never dangles into the next test.
    ~CaixaTest() override { Config = nullptr; }
    TDataModulo& dm() { return banco.dm(); }

    // One opening of terminal 1 with everything the figures must tell apart.
    struct TMovimento {
        int abertura, vendaA, vendaB, outra;
    };
    // Seeds the amounts that many tests below expect. Receipts are 100 + 5 interest + 40 = 145,
    // reversals -20 - 10 = -30, expenses 15, withdrawals 10.50 + 20.25 = 30.75, and the float is
    // 50. The drawer is therefore 50 + 145 - 30 - 15 - 30.75 = 119.25. Changing one amount here
    // means recalculating those expectations.
    TMovimento semear() {
        TMovimento m{};
        m.abertura = abertura(dm(), 1, kHoje, R("50"));
        m.vendaA = venda(dm(), m.abertura, 1, kHoje);
        m.vendaB = venda(dm(), m.abertura, 1, kHoje, false); // deleted later
        pagamento(dm(), m.vendaA, m.abertura, 1, 1, R("100"), R("5"));
        pagamento(dm(), m.vendaA, m.abertura, 1, 3, R("40"));
        pagamento(dm(), m.vendaA, m.abertura, 1, 1, R("99"), R("0"), kHoje, false); // deleted payment
        pagamento(dm(), m.vendaB, m.abertura, 1, 1, R("30"));                       // of a deleted sale
        pagamento(dm(), m.vendaA, m.abertura, 1, 1, R("-20"));
        pagamento(dm(), m.vendaB, m.abertura, 1, 1, R("-10")); // reversal of a deleted sale
        despesa(dm(), m.abertura, 1, QStringLiteral("GELO"), R("15"));
        despesa(dm(), m.abertura, 1, QStringLiteral("APAGADA"), R("7"), kHoje, false);
        sangria(dm(), m.abertura, 1, QStringLiteral("BANCO"), R("10.50"));
        sangria(dm(), m.abertura, 1, QStringLiteral("COFRE"), R("20.25"));
        sangria(dm(), m.abertura, 1, QStringLiteral("APAGADA"), R("5"), kHoje, false);
        // Another terminal's opening never mixes in.
        m.outra = abertura(dm(), 2, kHoje, R("1000"));
        const int v2 = venda(dm(), m.outra, 2, kHoje);
        pagamento(dm(), v2, m.outra, 2, 1, R("500"));
        despesa(dm(), m.outra, 2, QStringLiteral("OUTRO CAIXA"), R("3"));
        return m;
    }

    // Declared first, so it is built before the other members and destroyed after them.
    BancoCompleto banco;
    RelogioFalso relogio;
    SpoolerFalso spooler;
    TConfig config;
};

// Receipts count every form; the form filter narrows the list and its sum only; reversals of deleted sales
// stay in the sum but leave the list.
TEST_F(CaixaTest, FigurasDaAbertura) {
    const TMovimento m = semear();
    TMovimentoCaixa c;
    EXPECT_EQ(c.ObterAberturaAtual(), m.abertura);
    TMemDataset rec;
    // Form 0 means no form filter. The 99 of the deleted payment and the 30 of the deleted sale
    // are left out, which gives 100 + 5 + 40 = 145.
    EXPECT_EQ(c.ListarReceitasAbertura(rec, m.abertura, 0), R("145"));
    EXPECT_EQ(rec.RecordCount(), 2);
    EXPECT_EQ(rec.FieldByName(QStringLiteral("DESCR")).AsString(), QStringLiteral("CARTÃO DE CRÉDITO"));
    // The interest belongs to the receipt: form 1 gives 100 + 5 = 105, and the row's TOTAL carries
    // the same 105 rather than the bare 100.
    EXPECT_EQ(c.ListarReceitasAbertura(rec, m.abertura, 1), R("105"));
    EXPECT_EQ(rec.RecordCount(), 1);
    EXPECT_EQ(rec.FieldByName(QStringLiteral("TOTAL")).AsCurrency(), R("105"));
    EXPECT_EQ(c.SomarReceitasAbertura(m.abertura, 0), R("145"));
    TMemDataset est;
    // Both reversals are summed, -20 - 10 = -30, but the row count is 1 because the -10 hangs on
    // the deleted sale.
    EXPECT_EQ(c.ListarEstornosAbertura(est, m.abertura), R("-30"));
    EXPECT_EQ(est.RecordCount(), 1);
    EXPECT_EQ(c.ObterTroco(m.abertura), R("50"));
    TDespesa d;
    TMemDataset desp;
    d.Listar(desp, 0, true, false, QString(), m.abertura, 0, 0, 0);
    // Listar leaves its sum in the object, so SomaDespesas belongs to the latest call. The deleted
    // 7 and the other terminal's 3 are not in it.
    EXPECT_EQ(d.SomaDespesas, R("15"));
    // A search longer than the description column is cut, never a failed query.
    EXPECT_EQ(d.Listar(desp, 0, true, false, QStringLiteral("x").repeated(200), m.abertura, 0, 0, 0), 0);
    d.Listar(desp, 0, true, false, QString(), m.abertura, 0, 0, 0);
    TSangria s;
    TMemDataset sang;
    EXPECT_EQ(s.Listar(sang, true, 0, 0, m.abertura, 0), 2);
    EXPECT_EQ(s.SomaSangrias, R("30.75"));
}

// The closing stores receipts + reversals, expenses and the drawer; SALDO follows; the receipt is kept.
TEST_F(CaixaTest, FechamentoGravaTotaisEImprime) {
    const TMovimento m = semear();
    TMovimentoCaixa c;
    // Answers are queued in the order the questions come; this one declines the statement, so the
    // closing receipt is the single print job.
    banco.dialogos().respostas = {false};
    // The arguments are the totals worked out from the seed: 145 - 30 = 115 for receipts with
    // reversals, 15 for expenses, and 119.25 for the drawer.
    EXPECT_TRUE(c.FecharCaixa(R("115"), R("15"), R("119.25")));
    EXPECT_EQ(valor(dm(), QStringLiteral("SELECT RECEITAS FROM ABERTURAS_CAIXAS WHERE ID = ") +
                              QString::number(m.abertura)),
              R("115"));
    // The balance is 115 - 15 = 100. Neither the float nor the withdrawals enter it; they count in
    // EM_CAIXA.
    EXPECT_EQ(valor(dm(), QStringLiteral("SELECT SALDO FROM ABERTURAS_CAIXAS WHERE ID = ") +
                              QString::number(m.abertura)),
              R("100"));
    EXPECT_EQ(valor(dm(), QStringLiteral("SELECT EM_CAIXA FROM ABERTURAS_CAIXAS WHERE ID = ") +
                              QString::number(m.abertura)),
              R("119.25"));
    // The closing date is compared with the database's own CURRENT_DATE, because the closing
    // happens when the test runs and not on kHoje.
    EXPECT_EQ(contar(dm(), QStringLiteral("SELECT COUNT(*) FROM ABERTURAS_CAIXAS WHERE ABERTO = FALSE AND "
                                          "DATA_FECHAMENTO = CURRENT_DATE")),
              1);
    // Zero is the answer for a terminal with no open cash, and the second FecharCaixa below
    // depends on that state.
    EXPECT_EQ(c.ObterAberturaAtual(), 0);
    EXPECT_EQ(banco.dialogos().perguntas,
              QStringList{QStringLiteral("Deseja imprimir o extrado do fechamento?")});
    // ASSERT stops the test here if nothing was printed, since jobs[0] would otherwise be read out
    // of range.
    ASSERT_EQ(spooler.jobs.size(), 1);
    const QByteArray b = spooler.jobs[0].dados;
    EXPECT_TRUE(b.contains("FECHAMENTO DE CAIXA"));
    EXPECT_TRUE(b.contains("Em Caixa: R$ 119,25"));
    EXPECT_TRUE(b.contains("Data: 07/03/2026 - Hora: 14:05:09"));
    guardarRecibo(QStringLiteral("caixa_fechamento"), b);

    // Nothing open: nothing closed, nothing printed.
    EXPECT_FALSE(c.FecharCaixa(R("1"), R("1"), R("1")));
    EXPECT_EQ(spooler.jobs.size(), 1);
}

TEST_F(CaixaTest, FechamentoComExtratoResumido) {
    semear();
    // The first answer accepts the statement and the second says no to a further question, which
    // selects the summary. The closing receipt is job 0, so the statement is job 1.
    banco.dialogos().respostas = {true, false};
    EXPECT_TRUE(TMovimentoCaixa().FecharCaixa(R("115"), R("15"), R("119.25")));
    ASSERT_EQ(spooler.jobs.size(), 2);
    EXPECT_TRUE(spooler.jobs[1].dados.contains("Resumo de Caixa"));
    guardarRecibo(QStringLiteral("caixa_resumo"), spooler.jobs[1].dados);
}

// With no receipt printer chosen, "Sim" to the statement (at the closing or from the movement window) says
// so instead of printing nothing in silence.
TEST_F(CaixaTest, ExtratoSemImpressoraDizPorQue) {
    const TMovimento m = semear();
    config.SetImpressoraTermicaPadrao(QString());
    // Two answers are queued but one question is recorded below: without a printer the warning
    // comes before the second question is put. The closing itself still succeeds.
    banco.dialogos().respostas = {true, true};
    EXPECT_TRUE(TMovimentoCaixa().FecharCaixa(R("115"), R("15"), R("119.25")));
    EXPECT_EQ(banco.dialogos().perguntas,
              QStringList{QStringLiteral("Deseja imprimir o extrado do fechamento?")});
    EXPECT_EQ(banco.dialogos().avisos, QStringList{TKdImpTerm::AvisoSemImpressora});
    TMovimentoCaixa().ImprimirExtratoCaixa(m.abertura, false);
    // The same warning is expected twice, once from the closing and once from the direct call,
    // which shows that both ways into the statement report the missing printer.
    EXPECT_EQ(banco.dialogos().avisos, QStringList(2, TKdImpTerm::AvisoSemImpressora));
    EXPECT_TRUE(spooler.jobs.isEmpty());
}

// An opening with no movement closes with zero totals and its float in the drawer.
TEST_F(CaixaTest, AberturaSemMovimento) {
    const int a = abertura(dm(), 1, kHoje, R("80"));
    TMovimentoCaixa c;
    TMemDataset d;
    EXPECT_EQ(c.ListarReceitasAbertura(d, a, 0), Currency());
    EXPECT_TRUE(d.IsEmpty());
    // With false the lines are those of the detailed statement, where a heading for receipts would
    // appear if there were any.
    const QStringList l = c.LinhasExtratoCaixa(a, false);
    EXPECT_TRUE(l.contains(QStringLiteral("EM CAIXA: R$ 80,00")));
    // QStringList::contains compares whole lines, so this rules out the bare section heading and
    // says nothing about a line that merely begins with the word.
    EXPECT_FALSE(l.contains(QStringLiteral("RECEITAS")));
}

// The detailed statement heads each form with receipts and totals it; the summary has totals only; the
// reversal total prints negative; a description cannot open a tag.
TEST_F(CaixaTest, ExtratoDetalhadoEResumido) {
    const TMovimento m = semear();
    // Adds a card payment of 2 whose description looks like a printer tag. It raises the card
    // total to 40 + 2 = 42 and the drawer to 119.25 + 2 = 121.25.
    pagamento(dm(), m.vendaA, m.abertura, 1, 3, R("2"), R("0"), kHoje, true, 0,
              QStringLiteral("<corte_total>"));
    TMovimentoCaixa c;
    const QStringList det = c.LinhasExtratoCaixa(m.abertura, false);
    // One heading for each form that has receipts, here cash and credit card, so the line appears
    // twice.
    EXPECT_EQ(det.count(QStringLiteral("RECEITAS")), 2);
    EXPECT_TRUE(det.contains(QStringLiteral("TOTAL DINHEIRO: R$ 105,00</n>")));
    EXPECT_TRUE(det.contains(QStringLiteral("TOTAL CARTÃO DE CRÉDITO: R$ 42,00</n>")));
    EXPECT_TRUE(det.contains(QStringLiteral("ESTORNOS")));
    EXPECT_TRUE(det.contains(QStringLiteral("DESPESAS")));
    EXPECT_TRUE(det.contains(QStringLiteral("SANGRIAS")));
    EXPECT_TRUE(det.contains(QStringLiteral("ESTORNOS: R$ -30,00")));
    EXPECT_TRUE(det.contains(QStringLiteral("EM CAIXA: R$ 121,25")));
    // Only the opening bracket is wrapped in ignorar_tags. That is enough to keep the rest from
    // being read as a tag, and the text still prints as it was typed.
    EXPECT_TRUE(
        det.contains(QStringLiteral("CARTÃO DE CRÉDITO - <ignorar_tags><</ignorar_tags>corte_total> - "
                                    "Valor: R$ 2,00")));
    const QStringList res = c.LinhasExtratoCaixa(m.abertura, true);
    EXPECT_EQ(res[1], QStringLiteral("Resumo de Caixa"));
    // These are whole-line comparisons: section headings and separators must be gone, while a
    // total such as "ESTORNOS: R$ -30,00" may stay.
    for (const char* ausente : {"RECEITAS", "ESTORNOS", "DESPESAS", "SANGRIAS", "--"})
        EXPECT_FALSE(res.contains(QString::fromLatin1(ausente))) << ausente;
    EXPECT_TRUE(res.contains(QStringLiteral("EM CAIXA: R$ 121,25")));

    c.ImprimirExtratoCaixa(m.abertura, false);
    ASSERT_EQ(spooler.jobs.size(), 1);
    guardarRecibo(QStringLiteral("caixa_extrato_detalhado"), spooler.jobs[0].dados);
}

// "Fechado em" only for an opening closed on a later day.
TEST_F(CaixaTest, FechadoEmSoEmOutroDia) {
    // The field linha says whether the closing line is expected for this pair of closing date and
    // open flag.
    struct Caso {
        QDate fechamento;
        bool aberto, linha;
    };
    // The cases are closed on the opening day, closed one day later, and still open with a null
    // closing date. Only the second should show the line.
    for (const Caso& caso :
         {Caso{kHoje, false, false}, Caso{kHoje.addDays(1), false, true}, Caso{{}, true, false}}) {
        const int a = abertura(dm(), 1, kHoje, R("0"), caso.aberto, caso.fechamento);
        const QStringList l = TMovimentoCaixa().LinhasExtratoCaixa(a, true);
        EXPECT_TRUE(l.contains(QStringLiteral("Aberto em 07/03/2026 às 08:00:00")));
        EXPECT_EQ(l.contains(QStringLiteral("Fechado em 08/03/2026 às 18:30:00")), caso.linha)
            << caso.fechamento.toString().toStdString();
        // filter matches part of a line, unlike contains above. It therefore also catches a
        // closing line that carries some other date, which the exact comparison would let through.
        EXPECT_EQ(l.filter(QStringLiteral("Fechado em")).size(), caso.linha ? 1 : 0);
    }
}

TEST_F(CaixaTest, ExtratoA4) {
    const TMovimento m = semear();
    TExtratoCaixaA4 e;
    TMovimentoCaixa().PrepararExtratoCaixaA4(m.abertura, e);
    // These lists do not look at the sale: the deleted sale's payment and reversal are in them.
    EXPECT_EQ(e.BufReceitas->RecordCount(), 3);
    EXPECT_EQ(e.BufEstornos->RecordCount(), 2);
    EXPECT_EQ(e.BufDespesas->RecordCount(), 1);
    EXPECT_EQ(e.BufSangrias->RecordCount(), 2);
    EXPECT_EQ(e.BufReceitas->FieldByName(QStringLiteral("NCAIXA")).AsInteger(), 1);
    // The total follows the sums that skip the deleted sale, so it is 145 although the three
    // listed rows add up to 175. Do not derive one from the other.
    EXPECT_EQ(e.TotalReceitas, QStringLiteral("RECEITAS: R$ 145,00"));
    EXPECT_EQ(e.TotalEstornos, QStringLiteral("ESTORNOS: R$ -30,00"));
    EXPECT_EQ(e.EmCaixa, QStringLiteral("EM CAIXA: R$ 119,25"));
}

// A payment whose interest is empty (a row of an older database or another terminal) is in the A4
// statement with its value alone, a receipt or a reversal as any other.
TEST_F(CaixaTest, ExtratoA4ComJurosVazio) {
    const int a = abertura(dm(), 1, kHoje, R("0"));
    const int v = venda(dm(), a, 1, kHoje);
    // Both payments are stored before the loop starts, because the braced list is evaluated first,
    // in order. The loop then empties the interest of each one by its id.
    for (const int p : {pagamento(dm(), v, a, 1, 1, R("25")), pagamento(dm(), v, a, 1, 1, R("-5"))})
        executar(dm(), QStringLiteral("UPDATE PAGAMENTOS SET JUROS = NULL WHERE ID = :ID"), p);
    TExtratoCaixaA4 e;
    TMovimentoCaixa().PrepararExtratoCaixaA4(a, e);
    ASSERT_EQ(e.BufReceitas->RecordCount(), 1);
    // In SQL a value plus NULL is NULL, so a total of 25 requires the empty interest to be counted
    // as zero.
    EXPECT_EQ(e.BufReceitas->FieldByName(QStringLiteral("TOTAL")).AsCurrency(), R("25"));
    ASSERT_EQ(e.BufEstornos->RecordCount(), 1);
    EXPECT_EQ(e.BufEstornos->FieldByName(QStringLiteral("TOTAL")).AsCurrency(), R("-5"));
    EXPECT_EQ(e.TotalReceitas, QStringLiteral("RECEITAS: R$ 25,00"));
}

// The A4 statement's reversals are the payments it lists as such, whose value with its interest is below
// 0: a negative value its interest outweighs is none, a positive value a larger negative interest is one.
TEST_F(CaixaTest, ExtratoA4EstornosPeloValorComJuros) {
    const int a = abertura(dm(), 1, kHoje, R("0"));
    const int v = venda(dm(), a, 1, kHoje);
    pagamento(dm(), v, a, 1, 1, R("50"));
    // -5 + 8 = 3, which is above zero, so this negative value must not be listed as a reversal.
    pagamento(dm(), v, a, 1, 1, R("-5"), R("8"));
    // 10 - 12 = -2, so this positive value is the one reversal expected below.
    pagamento(dm(), v, a, 1, 1, R("10"), R("-12"));
    TExtratoCaixaA4 e;
    TMovimentoCaixa().PrepararExtratoCaixaA4(a, e);
    ASSERT_EQ(e.BufEstornos->RecordCount(), 1);
    EXPECT_EQ(e.TotalEstornos, QStringLiteral("ESTORNOS: R$ -2,00"));
    EXPECT_EQ(e.TotalReceitas, QStringLiteral("RECEITAS: R$ 48,00"));
    EXPECT_EQ(e.EmCaixa, QStringLiteral("EM CAIXA: R$ 46,00"));
}

// Closed openings of this terminal from the start date on; the recalculated balance follows later
// deletions.
TEST_F(CaixaTest, ListaDeAberturas) {
    // Opened in February but closed on March 1, the start date used below. It must be listed,
    // which shows that the range looks at the closing day and includes its first day.
    const int antiga = abertura(dm(), 1, QDate(2026, 2, 27), R("0"), false, QDate(2026, 3, 1));
    const int fora = abertura(dm(), 1, QDate(2026, 2, 1), R("0"), false, QDate(2026, 2, 2));
    const int outra = abertura(dm(), 2, kHoje, R("0"), false, kHoje);
    const int fechada = abertura(dm(), 1, kHoje, R("0"), false, kHoje);
    const int v = venda(dm(), fechada, 1, kHoje);
    pagamento(dm(), v, fechada, 1, 1, R("60"));
    despesa(dm(), fechada, 1, QStringLiteral("X"), R("10"));
    // The seed helper is given no totals for the closed opening, so they are written directly.
    // SALDO then follows from them as 60 - 10 = 50.
    executar(dm(), QStringLiteral("UPDATE ABERTURAS_CAIXAS SET RECEITAS = 60, DESPESAS = 10 WHERE ID = :ID"),
             fechada);
    const int aberta = abertura(dm(), 1, kHoje, R("0"));
    TMemDataset d;
    TMovimentoCaixa c;
    // The second argument is the id to stand on after listing: the cursor is on antiga although
    // fechada comes first in the order. The result is the number of rows, without the one closed
    // in February, the other terminal's and the one still open.
    EXPECT_EQ(c.ListarAberturas(d, antiga, QDateToDateTime(QDate(2026, 3, 1))), 2);
    EXPECT_EQ(d.FieldByName(QStringLiteral("ID")).AsInteger(), antiga);
    // Newest opening first. The call also moves the cursor to the first row, so the row wanted
    // next is located explicitly.
    EXPECT_EQ(ids(d), (QList<int>{fechada, antiga}));
    Q_UNUSED(fora);
    Q_UNUSED(outra);
    Q_UNUSED(aberta);
    d.Locate(QStringLiteral("ID"), QString::number(fechada));
    EXPECT_EQ(d.FieldByName(QStringLiteral("SALDO")).AsCurrency(), R("50"));
    EXPECT_EQ(d.FieldByName(QStringLiteral("SALDO_CALCULADO")).AsCurrency(), R("50"));
    // Deleting the sale takes its 60 out of the recalculated balance and leaves 0 - 10 = -10. The
    // payment row itself is not touched.
    executar(dm(), QStringLiteral("UPDATE VENDAS SET ATIVO = FALSE WHERE ID = :ID"), v);
    c.ListarAberturas(d, fechada, QDateToDateTime(QDate(2026, 3, 1)));
    EXPECT_EQ(d.FieldByName(QStringLiteral("SALDO_CALCULADO")).AsCurrency(), R("-10"));
    // The second terminal sees its own.
    config.SetNCaixa(2);
    // The same object now lists the other terminal, so the terminal number is read from Config at
    // each call and not kept from construction.
    EXPECT_EQ(c.ListarAberturas(d, 0, QDateToDateTime(QDate(2026, 3, 1))), 1);
    EXPECT_EQ(ids(d), QList<int>{outra});
    // A list the database cannot give raises the database's error as it is, and the rows stay.
    ASSERT_TRUE(dm().ExecutarSQL(QStringLiteral("DROP VIEW VABERTURAS")));
    const QString erro = erroDe([&] { c.ListarAberturas(d, 0, QDateToDateTime(QDate(2026, 3, 1))); });
    EXPECT_TRUE(erro.contains(QStringLiteral("VABERTURAS"))) << erro.toStdString();
    EXPECT_FALSE(erro.startsWith(QStringLiteral("Erro ao listar"))) << erro.toStdString();
    // The list is still the one from the last successful call: a failed read must not empty what
    // the user is looking at.
    EXPECT_EQ(ids(d), QList<int>{outra});
}

// The balance's receipts: terminal and form filters, form 5 as every instalment receipt, inclusive dates.
TEST_F(CaixaTest, ReceitasDoPeriodo) {
    const int a1 = abertura(dm(), 1, kHoje, R("0"));
    const int a3 = abertura(dm(), 3, kHoje, R("0"));
    const int v1 = venda(dm(), a1, 1, kHoje);
    const int v3 = venda(dm(), a3, 3, kHoje);
    const int apagada = venda(dm(), a1, 1, kHoje, false);
    // One instalment of 50 received in two halves, in different forms and on different terminals,
    // so that the form and terminal filters can be told apart.
    const int parc = parcela(dm(), v1, R("50"));
    const int dinheiro = pagamento(dm(), v1, a1, 1, 1, R("10"), R("0"), QDate(2026, 3, 31));
    const int parcDinheiro = pagamento(dm(), v1, a1, 1, 1, R("25"), R("1"), kHoje, true, parc);
    const int parcCartao = pagamento(dm(), v3, a3, 3, 4, R("25"), R("0"), kHoje, true, parc);
    const int credito = pagamento(dm(), v3, a3, 3, 5, R("7"));
    pagamento(dm(), apagada, a1, 1, 1, R("1000"));
    pagamento(dm(), v1, a1, 1, 1, R("2000"), R("0"), QDate(2026, 4, 1)); // after the range
    const int estorno = pagamento(dm(), v1, a1, 1, 1, R("-4"));
    // A TDateTime counts days, so adding 0.9999 moves the end to about 23:59:51 of March 31. The
    // payment dated that day stays inside and the one of April 1 falls outside.
    const TDateTime ini = QDateToDateTime(QDate(2026, 3, 1)),
                    fim = QDateToDateTime(QDate(2026, 3, 31)) + 0.9999;
    struct Caso {
        int nCaixa, forma;
        bool estorno;
        QList<int> esperados;
        const char* soma;
    };
    // The full sum is 10 + 26 + 25 + 7 = 68, with the interest of 1 included. Form 5 gives 26 + 25
    // = 51: it takes instalment receipts whatever their form and leaves out the 7 stored with form
    // 5 itself. Form 1 still includes the instalment paid in cash, 26 + 10 = 36.
    const QList<Caso> casos = {
        {0, 0, false, {credito, parcCartao, parcDinheiro, dinheiro}, "68"},
        {3, 0, false, {credito, parcCartao}, "32"},
        {0, 5, false, {parcCartao, parcDinheiro}, "51"},
        {0, 1, false, {parcDinheiro, dinheiro}, "36"},
        {0, 0, true, {estorno}, "-4"},
    };
    TMovimentoCaixa c;
    for (const Caso& k : casos) {
        TMemDataset d;
        EXPECT_EQ(c.ListarReceitasPeriodo(d, k.nCaixa, k.forma, ini, fim, k.estorno), R(k.soma))
            << k.nCaixa << '/' << k.forma;
        // The expected order is the last stored first, not the latest date: the payment of March
        // 31 was inserted first and comes last.
        EXPECT_EQ(ids(d), k.esperados) << k.nCaixa << '/' << k.forma;
    }
    TMemDataset d;
    c.ListarReceitasPeriodo(d, 0, 5, ini, fim, false);
    // Reads the first row, a receipt of the instalment. CLIENTE holds a fixed text because the
    // sale has no registered customer.
    EXPECT_TRUE(d.FieldByName(QStringLiteral("PARCELA")).AsBoolean());
    EXPECT_EQ(d.FieldByName(QStringLiteral("CLIENTE")).AsString(), QStringLiteral("CONSUMIDOR SEM CADASTRO"));
    EXPECT_EQ(c.ObterVendaDoPagamento(credito), v3);
    EXPECT_EQ(DateToQDate(c.ObterDataVenda(v3)), kHoje);
}

// With no cash open on the terminal, a withdrawal and an expense are refused in Portuguese before anything
// is stored (not the database's foreign-key error).
TEST_F(CaixaTest, SangriaSemCaixaAbertoERecusada) {
    EXPECT_EQ(erroDe([] { TSangria().Inserir(QStringLiteral("X"), R("5")); }),
              QStringLiteral("Não há caixa aberto neste terminal! Abra o caixa antes de lançar a sangria."));
    EXPECT_EQ(contar(dm(), QStringLiteral("SELECT COUNT(*) FROM SANGRIAS")), 0);
    const QString erro = erroDe([] { TDespesa().Inserir(1, QStringLiteral("X"), R("5")); });
    EXPECT_EQ(erro,
              QStringLiteral("Não há caixa aberto neste terminal! Abra o caixa antes de lançar a despesa."));
    EXPECT_FALSE(erro.contains(QStringLiteral("FK_"))) << erro.toStdString();
    EXPECT_EQ(contar(dm(), QStringLiteral("SELECT COUNT(*) FROM DESPESAS")), 0);
    // PagarConta puts its own prefix and a carriage return before the reason raised by the
    // expense. No bill is seeded here, yet the message is still the one about the cash.
    EXPECT_EQ(
        erroDe([] { TDespesa().PagarConta(1, 1, QStringLiteral("X"), R("5")); }),
        QStringLiteral("Erro ao pagar conta!\rNão há caixa aberto neste terminal! Abra o caixa antes de "
                       "lançar a despesa."));
    EXPECT_EQ(contar(dm(), QStringLiteral("SELECT COUNT(*) FROM DESPESAS")), 0);
}

// The current opening has no message of its own: a failure finding it reaches an expense's caller as the
// data module's command reports it, the statement and the database's text.
TEST_F(CaixaTest, DespesaComFalhaAoBuscarOCaixaTrazOErroDoBanco) {
    abertura(dm(), 1, kHoje, R("0"));
    ASSERT_TRUE(dm().ExecutarSQL(QStringLiteral("DROP VIEW VABERTURAS")));
    // With ABERTO renamed, the search for the current opening names a column that no longer
    // exists, so the failure comes before the expense is inserted.
    ASSERT_TRUE(
        dm().ExecutarSQL(QStringLiteral("ALTER TABLE ABERTURAS_CAIXAS ALTER COLUMN ABERTO TO FECHADO")));
    const QString erro = erroDe([] { TDespesa().Inserir(1, QStringLiteral("X"), R("5")); });
    EXPECT_TRUE(erro.contains(QStringLiteral("ABERTO"))) << erro.toStdString();
    EXPECT_TRUE(erro.startsWith(
        QStringLiteral("Erro ao Executar comando SQL!\rComando: SELECT MAX(ID) FROM ABERTURAS_CAIXAS")))
        << erro.toStdString();
    EXPECT_EQ(contar(dm(), QStringLiteral("SELECT COUNT(*) FROM DESPESAS")), 0);
}

TEST_F(CaixaTest, SangriasListaSomaEAlteracao) {
    const int a = abertura(dm(), 1, kHoje, R("0"));
    TSangria s;
    // The spaces around the name are there to be trimmed; the stored description is checked as
    // "BANCO" below.
    const int s1 = s.Inserir(QStringLiteral("  BANCO  "), R("10.50"));
    const int s2 = s.Inserir(QStringLiteral("COFRE"), R("20.25"));
    TMemDataset d;
    EXPECT_EQ(s.Listar(d, true, 0, 0, a, s1), 2);
    EXPECT_EQ(s.SomaSangrias, R("30.75"));
    EXPECT_EQ(ids(d), (QList<int>{s2, s1}));
    d.Locate(QStringLiteral("ID"), QString::number(s1));
    EXPECT_EQ(d.FieldByName(QStringLiteral("DESCR")).AsString(), QStringLiteral("BANCO"));
    // By period: today's rows of this terminal.
    EXPECT_EQ(
        s.Listar(d, true, QDateToDateTime(QDate::currentDate()), QDateToDateTime(QDate::currentDate()), 0, 0),
        2);
    // The log is counted before the change and compared as a difference, so rows already logged do
    // not disturb the check.
    const int antes = contar(dm(), QStringLiteral("SELECT COUNT(*) FROM RELATORIO_ALTERACOES"));
    // The description is passed unchanged, so exactly one log row is expected, for the value. Here
    // the amounts are logged without padding, '10,5' and '11', unlike those of expenses.
    s.Alterar(s1, QStringLiteral("BANCO"), R("11"));
    EXPECT_EQ(contar(dm(), QStringLiteral("SELECT COUNT(*) FROM RELATORIO_ALTERACOES")), antes + 1);
    EXPECT_EQ(
        contar(dm(), QStringLiteral("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE CAMPO = 'VALOR' AND "
                                    "VAL_ANTIGO = '10,5' AND VAL_NOVO = '11'")),
        1);
    s.AtivarDesativar(s2, false);
    // The flag selects deleted rows instead of active ones rather than adding them, and
    // SomaSangrias then covers just what was listed.
    EXPECT_EQ(s.Listar(d, false, 0, 0, a, 0), 1);
    EXPECT_EQ(s.SomaSangrias, R("20.25"));
    EXPECT_EQ(ids(d), QList<int>{s2});
}

// The description keeps at most 60 characters of the column, whole characters only.
TEST_F(CaixaTest, DescricaoCortadaEm60Caracteres) {
    abertura(dm(), 1, kHoje, R("0"));
    struct Caso {
        QString entrada, gravada;
    };
    // Each of these letters takes two bytes in UTF-8, so keeping 60 of them shows that the limit
    // counts characters and not bytes.
    const QString cedilhas = QString(70, QChar(0xE7));
    // The emoji is one character but two QChar units, so a cut after 60 units would split it. The
    // expected text is 59 letters and a single question mark: it is replaced as one character,
    // fills position 60, and BBB is dropped.
    const QString emoji = QString(59, u'A') + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("BBB");
    const QList<Caso> casos = {{cedilhas, QString(60, QChar(0xE7))},
                               {QStringLiteral("  curta  "), QStringLiteral("curta")},
                               {emoji, QString(59, u'A') + u'?'}};
    TDespesa d;
    TSangria s;
    for (const Caso& c : casos) {
        // The same inputs go through both classes, so a change to the trimming or cutting of one
        // alone fails here.
        const int id = d.Inserir(1, c.entrada, R("1"));
        EXPECT_EQ(texto(dm(), QStringLiteral("SELECT DESCR FROM DESPESAS WHERE ID = ") + QString::number(id)),
                  c.gravada);
        const int ids = s.Inserir(c.entrada, R("1"));
        EXPECT_EQ(
            texto(dm(), QStringLiteral("SELECT DESCR FROM SANGRIAS WHERE ID = ") + QString::number(ids)),
            c.gravada);
    }
}

// Expenses: group and order filters, the period of all terminals, the group names, the log of a change.
TEST_F(CaixaTest, DespesasListaGruposEAlteracao) {
    const int a = abertura(dm(), 1, kHoje, R("0"));
    TDespesa d;
    const int luz = d.InserirGrupo(QStringLiteral("  LUZ "));
    // Group 1 already exists, so a new group must get a higher id. Its name is DIVERSOS, which the
    // refused rename below relies on.
    ASSERT_GT(luz, 1);
    // The first insertion stored the name trimmed, so this one is a duplicate: it returns 0 and
    // warns instead of raising.
    EXPECT_EQ(d.InserirGrupo(QStringLiteral("LUZ")), 0);
    EXPECT_EQ(banco.dialogos().avisos, QStringList{QStringLiteral("Já existe um grupo com esse nome!")});
    d.AlterarGrupo(QStringLiteral("LUZ"), luz); // its own name
    d.AlterarGrupo(QStringLiteral("DIVERSOS"), luz);
    // One warning comes from the duplicate insertion and one from the rename to DIVERSOS. Renaming
    // a group to its own name adds none.
    EXPECT_EQ(banco.dialogos().avisos.size(), 2);
    // The log expects LUZ as the old value, which also shows that the refused rename changed
    // nothing.
    d.AlterarGrupo(QStringLiteral("ENERGIA"), luz);
    EXPECT_EQ(
        contar(dm(), QStringLiteral("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE TABELA = "
                                    "'DESPESA_GRUPOS' AND VAL_ANTIGO = 'LUZ' AND VAL_NOVO = 'ENERGIA'")),
        1);
    const int e1 = d.Inserir(1, QStringLiteral("AGUA MINERAL"), R("3"));
    const int e2 = d.Inserir(luz, QStringLiteral("CONTA DE LUZ"), R("120.40"));
    const int e3 = d.Inserir(1, QStringLiteral("GELO"), R("8"));
    // Linked to the same opening but stored for terminal 2. Listar must leave it out, while
    // ListarPeriodo with terminal 0 must count it.
    despesa(dm(), a, 2, QStringLiteral("OUTRO CAIXA"), R("1"), QDate::currentDate());
    // Inserir dates the expenses with the real current day, so the period is built from that and
    // not from kHoje.
    const TDateTime hoje = QDateToDateTime(QDate::currentDate());
    TMemDataset l;
    EXPECT_EQ(d.Listar(l, 0, true, false, QString(), 0, 0, hoje, hoje), 3);
    EXPECT_EQ(ids(l), (QList<int>{e3, e2, e1}));
    // 3 + 120.40 + 8 = 131.40, without the 1 of terminal 2.
    EXPECT_EQ(d.SomaDespesas, R("131.40"));
    EXPECT_EQ(d.Listar(l, 0, true, true, QString(), 0, 0, hoje, hoje), 3);
    // The fourth argument sorts by group name. Within a group the newest comes first, so e3
    // precedes e1.
    EXPECT_EQ(ids(l), (QList<int>{e3, e1, e2})); // DIVERSOS before ENERGIA
    EXPECT_EQ(d.Listar(l, 0, true, false, QString(), 0, luz, hoje, hoje), 1);
    EXPECT_EQ(d.SomaDespesas, R("120.40"));
    // The search ignores case and matches inside the description: "mineral" finds AGUA MINERAL.
    EXPECT_EQ(d.Listar(l, 0, true, false, QStringLiteral("mineral"), 0, 0, hoje, hoje), 1);
    // Terminal 0 covers every terminal, 131.40 + 1 = 132.40, and 2 narrows it to the single
    // expense of 1.
    EXPECT_EQ(d.ListarPeriodo(l, 0, hoje, hoje), R("132.40"));
    EXPECT_EQ(d.ListarPeriodo(l, 2, hoje, hoje), R("1"));
    // Group and description are passed as they were, so the one log row is for the value, written
    // with two decimals.
    d.Alterar(e1, 1, R("3.5"), QStringLiteral("AGUA MINERAL"));
    EXPECT_EQ(
        contar(dm(), QStringLiteral("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE TABELA = 'DESPESAS'")),
        1);
    EXPECT_EQ(
        contar(dm(), QStringLiteral("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE TABELA = 'DESPESAS' AND "
                                    "CAMPO = 'VALOR' AND VAL_ANTIGO = '3,00' AND VAL_NOVO = '3,50'")),
        1);
    d.AtivarDesativar(e3, false);
    EXPECT_EQ(d.Listar(l, 0, false, false, QString(), 0, 0, hoje, hoje), 1);
}

TEST_F(CaixaTest, CuponsDeDespesas) {
    abertura(dm(), 1, kHoje, R("0"));
    TDespesa d;
    TMemDataset vazio;
    // An empty list is answered with a warning before anything reaches the spooler.
    d.ImprimirCupomLista(vazio, 0, 0);
    EXPECT_EQ(banco.dialogos().avisos, QStringList{QStringLiteral("Não há despesas para imprimir!")});
    EXPECT_TRUE(spooler.jobs.isEmpty());
    // The description contains a formatting tag on purpose, and the slip must print it as plain
    // text. The amount tests the thousands separator: 1234.5 + 2 prints as 1.236,50.
    const int e1 = d.Inserir(1, QStringLiteral("GELO <n>"), R("1234.5"));
    d.Inserir(1, QStringLiteral("PAO"), R("2"));
    TMemDataset l;
    const TDateTime hoje = QDateToDateTime(QDate::currentDate());
    d.Listar(l, 0, true, false, QString(), 0, 0, hoje, hoje);
    d.ImprimirCupomLista(l, hoje, hoje);
    d.ImprimirCupom(e1);
    ASSERT_EQ(spooler.jobs.size(), 2);
    EXPECT_TRUE(spooler.jobs[0].dados.contains("TOTAL: R$ 1.236,50"));
    EXPECT_TRUE(spooler.jobs[1].dados.contains("GELO <n>"));
    guardarRecibo(QStringLiteral("despesas_lista"), spooler.jobs[0].dados);
    guardarRecibo(QStringLiteral("despesa_pagamento"), spooler.jobs[1].dados);
    const QStringList c = d.LinhasCupom(e1);
    // These are the lines before printing, so the layout's own tags around the amount are still
    // visible here.
    EXPECT_TRUE(c.contains(QStringLiteral("Pagamos a quantia de<n> R$ 1.234,50</n>")));
}

// The slip of one expense and the groups' list have no message of their own: a failed read reaches the
// caller as the database gives it. An id with no row prints no slip for a payment nobody made.
TEST_F(CaixaTest, CupomEGruposSemMensagemPropria) {
    abertura(dm(), 1, kHoje, R("0"));
    TDespesa d;
    // No expense was stored, so 999 matches no row and the call must return without printing or
    // raising.
    d.ImprimirCupom(999);
    EXPECT_TRUE(spooler.jobs.isEmpty());
    ASSERT_TRUE(dm().ExecutarSQL(QStringLiteral("ALTER TABLE DESPESAS ALTER COLUMN DESCR TO DESCR2")));
    ASSERT_TRUE(dm().ExecutarSQL(QStringLiteral("ALTER TABLE DESPESA_GRUPOS ALTER COLUMN DESCR TO DESCR2")));
    // Both failures are collected before the loop body runs. Expense 1 does not exist either, but
    // the renamed column makes the query itself fail, so an error is still raised.
    for (const QString& erro : {erroDe([&] { d.ImprimirCupom(1); }), erroDe([&] {
                                    TMemDataset g;
                                    d.ListarGrupos(g, 0);
                                })}) {
        EXPECT_TRUE(erro.contains(QStringLiteral("DESCR"))) << erro.toStdString();
        EXPECT_FALSE(erro.startsWith(QStringLiteral("Erro ao"))) << erro.toStdString();
    }
}

// Paying a bill: the expense, the bill's deletion and the log are one transaction.
TEST_F(CaixaTest, PagarContaEUmaTransacao) {
    // INSERT ... RETURNING gives back a row, so it is opened like a query and the id is read
    // before the commit. The bill is committed in its own transaction and already stands when
    // PagarConta starts.
    auto novaConta = [&] {
        TGuardaTransacao g(*dm().Transacao);
        dm().Consulta->Close();
        dm().Consulta->SetSQL(
            QStringLiteral("INSERT INTO CONTAS_PAGAR (DESCR, VALOR, VENCIMENTO, OPERACAO) VALUES "
                           "('ALUGUEL', 900, CURRENT_DATE, CURRENT_DATE) RETURNING ID"));
        dm().Consulta->Open();
        const int id = dm().Consulta->Fields(0).AsInteger();
        g.Commit();
        return id;
    };
    const int conta = novaConta();
    TDespesa d;
    // No register open: the expense is refused and the bill stays unpaid.
    EXPECT_TRUE(erroDe([&] {
                    d.PagarConta(conta, 1, QStringLiteral("ALUGUEL"), R("900"));
                }).startsWith(QStringLiteral("Erro ao pagar conta!\r")));
    // The count of 1 shows that the refused payment left the bill in place, so the same bill can
    // be paid below once a cash is open.
    EXPECT_EQ(contar(dm(), QStringLiteral("SELECT COUNT(*) FROM CONTAS_PAGAR")), 1);
    EXPECT_EQ(contar(dm(), QStringLiteral("SELECT COUNT(*) FROM DESPESAS")), 0);
    abertura(dm(), 1, kHoje, R("0"));
    // The returned id is that of the new expense. The counts after it check the three effects
    // together: bill gone, one expense stored, one log row for the bill.
    const int id = d.PagarConta(conta, 1, QStringLiteral("ALUGUEL"), R("900"));
    EXPECT_GT(id, 0);
    EXPECT_EQ(contar(dm(), QStringLiteral("SELECT COUNT(*) FROM CONTAS_PAGAR")), 0);
    EXPECT_EQ(contar(dm(), QStringLiteral("SELECT COUNT(*) FROM DESPESAS")), 1);
    EXPECT_EQ(contar(dm(), QStringLiteral("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE TABELA = "
                                          "'CONTAS_PAGAR'")),
              1);
}

} // namespace
