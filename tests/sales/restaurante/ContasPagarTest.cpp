// Accounts payable against a real embedded database: monthly series from the 31st, listing with search
// and total, change log, payment as an expense in one transaction, and the CSV bytes.
#include "sales/restaurante/libContasPagar.h"
#include "tests/sales/restaurante/FixtureRestaurante.h"

#include "database/KdDB.h"
#include "platform/dataset/MemDataset.h"
#include "tests/support/TestSupport.h"

namespace {
TDateTime data(int a, int m, int d) {
    return QDateToDateTime(QDate(a, m, d));
}
} // namespace

// The helpers go through TContasPagar itself, with a new object per call so no field carries over.
// The listing lands in the shared dataset d, which each call to listar fills anew and tests may
// read afterwards.
class ContasPagarTest : public RestauranteTest {
  protected:
    // nVezes counts the repeats after the first bill, so 2 stores three bills and 0 just one. The
    // id returned is the one Inserir leaves in the object, which for a series belongs to the last
    // bill.
    int conta(const QString& descr, const char* v, TDateTime venc, int nVezes = 0) {
        TContasPagar c;
        c.Descr = descr;
        c.Valor = moeda(v);
        c.Vencimento = venc;
        c.Operacao = data(2026, 1, 5);
        c.NVezes = nVezes;
        c.Inserir();
        return c.ID;
    }
    // Rows come back as description@ISO date in dataset order, so comparing the list also checks
    // the sorting.
    QStringList listar(TDateTime ini, TDateTime fim, const QString& busca, Currency* total = nullptr) {
        TContasPagar c;
        c.Inicio = ini;
        c.Fim = fim;
        c.Busca = busca;
        c.Listar(d);
        if (total)
            *total = c.Total;
        QStringList r;
        for (d.First(); !d.Eof(); d.Next())
            r << d.FieldByName(QStringLiteral("DESCR")).AsString() + u'@' +
                     DateToQDate(d.FieldByName(QStringLiteral("VENCIMENTO")).AsDateTime())
                         .toString(Qt::ISODate);
        return r;
    }
    TMemDataset d;
};

// Each due date follows from the one before, not from the first: 31 January becomes 28 February,
// and March then stays on the 28th. In the leap year 2028 both fall on the 29th. Bills of earlier
// cases remain in the table, so each case lists only its own year.
TEST_F(ContasPagarTest, SerieMensalAPartirDoDia31) {
    struct Caso {
        int ano, nVezes;
        QStringList esperado;
    };
    for (const Caso& c :
         {Caso{2026,
               2,
               {"Aluguel - 01/03@2026-01-31", "Aluguel - 02/03@2026-02-28", "Aluguel - 03/03@2026-03-28"}},
          Caso{2028,
               2,
               {"Aluguel - 01/03@2028-01-31", "Aluguel - 02/03@2028-02-29", "Aluguel - 03/03@2028-03-29"}},
          Caso{2030, 0, {"Aluguel@2030-01-31"}}}) {
        const int ultimo = conta(QStringLiteral("Aluguel"), "1500", data(c.ano, 1, 31), c.nVezes);
        Currency total;
        EXPECT_EQ(listar(data(c.ano, 1, 1), data(c.ano, 12, 31), QString(), &total), c.esperado) << c.ano;
        // Every instalment carries the full value: three bills of 1500 make 4500.
        EXPECT_EQ(total, Currency(1500) * Currency(int(c.esperado.size())));
        EXPECT_EQ(d.RecordCount(), c.esperado.size());
        d.Last();
        EXPECT_EQ(d.FieldByName(QStringLiteral("ID")).AsInteger(), ultimo) << "the last bill's id is kept";
    }
    // The total shown is the repeats plus one, so 99 gives 100.
    EXPECT_EQ(TContasPagar::DescricaoParcela(QStringLiteral("X"), 12, 99), "X - 12/100");
}

TEST_F(ContasPagarTest, BuscaPeriodoEVencidas) {
    TContasPagar c;
    // With no bills at all, both date lookups return the empty date.
    EXPECT_EQ(c.MenorVencimento(), DataHoraVazia);
    EXPECT_EQ(c.MaiorVencimentoVencido(), DataHoraVazia);
    conta(QStringLiteral("Energia"), "200", data(2020, 5, 10));
    conta(QStringLiteral("Agua"), "80,5", data(2020, 5, 20));
    // Due far in the future, so the latest overdue date checked below must skip it and give 20 May
    // 2020.
    conta(QStringLiteral("Internet"), "99,9", data(2099, 1, 1));
    Currency total;
    // Blanks around the search text and its lower case must not prevent the match.
    EXPECT_EQ(listar(data(2020, 5, 1), data(2020, 5, 31), QStringLiteral(" energ "), &total),
              (QStringList{"Energia@2020-05-10"}));
    EXPECT_EQ(total, Currency(200));
    listar(data(2020, 5, 1), data(2020, 5, 31), QString(), &total);
    EXPECT_EQ(total, moeda("280,5"));
    // A search longer than the description column: cut, never a failed query.
    EXPECT_EQ(listar(data(2020, 5, 1), data(2020, 5, 31), QStringLiteral("x").repeated(200)), QStringList{});
    // total still holds 280,5 here, so the zero has to come from the empty listing.
    listar(data(2021, 1, 1), data(2021, 1, 31), QString(), &total);
    EXPECT_EQ(total, Currency(0));
    EXPECT_EQ(c.MenorVencimento(), data(2020, 5, 10));
    EXPECT_EQ(c.MaiorVencimentoVencido(), data(2020, 5, 20));
}

TEST_F(ContasPagarTest, AlterarRegistraOsCamposMudados) {
    TContasPagar c;
    // The object is new and loaded from nothing, so every field is filled in before Alterar.
    // Description and operation date repeat the stored values and must leave no log row; only
    // value and due date appear.
    c.ID = conta(QStringLiteral("Energia"), "200", data(2026, 5, 10));
    c.Descr = QStringLiteral("Energia");
    c.Valor = moeda("210,3");
    c.Vencimento = data(2026, 5, 12);
    c.Operacao = data(2026, 1, 5);
    c.Alterar();
    EXPECT_EQ(valor(QStringLiteral("SELECT LIST(CAMPO || ':' || VAL_ANTIGO || '>' || VAL_NOVO, ' ') FROM "
                                   "RELATORIO_ALTERACOES WHERE IDENTIFICACAO = 'ALTERAÇÃO DE CONTA'")),
              "VALOR:200,00>210,30 VENCIMENTO:10/05/2026>12/05/2026");
}

TEST_F(ContasPagarTest, PagarViraDespesaEApagaNumaTransacao) {
    const int id = conta(QStringLiteral("Fornecedor de gas"), "123,45", data(2026, 5, 10));
    TContasPagar c;
    c.ID = id;
    c.Descr = QStringLiteral("Fornecedor de gas");
    c.Valor = moeda("123,45");

    // Answers are set before each call that asks for confirmation. A refusal returns false and
    // leaves the bill in place.
    banco.dialogos().respostas = {false};
    EXPECT_FALSE(c.Pagar());
    EXPECT_EQ(banco.dialogos().perguntas.value(0), "Deseja realmente pagar a conta selecionada?");
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CONTAS_PAGAR")), 1);

    // No open cash opening: the expense cannot be stored, and the bill stays.
    banco.dialogos().respostas = {true};
    EXPECT_TRUE(testsupport::erroDe([&] { c.Pagar(); }).startsWith(QStringLiteral("Erro ao pagar conta!\r")));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CONTAS_PAGAR")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DESPESAS")), 0);

    // The same object is used again after the failed attempt, and an open cash opening is all that
    // was added for the payment to succeed.
    const int abertura = abrirCaixa();
    banco.dialogos().respostas = {true};
    EXPECT_TRUE(c.Pagar());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CONTAS_PAGAR")), 0);
    // One joined string checks the whole expense row, including its link to the opening just made.
    // The value shows four decimals because the database turns it into text.
    EXPECT_EQ(valor(QStringLiteral(
                  "SELECT ID_GRUPO || '|' || ID_ABERTURA_CAIXA || '|' || NCAIXA || '|' || ID_USUARIO "
                  "|| '|' || DESCR || '|' || VALOR || '|' || ATIVO FROM DESPESAS")),
              QStringLiteral("1|%1|1|1|Fornecedor de gas|123.4500|TRUE").arg(abertura));
    // Paying removes the bill, so it is also logged as a deletion, with the bill's id as the old
    // value.
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE IDENTIFICACAO = 'REGISTRO "
                              "EXCLUÍDO' AND TABELA = 'CONTAS_PAGAR' AND VAL_ANTIGO = '%1'")
                   .arg(id)),
        1);

    banco.dialogos().respostas = {true};
    conta(QStringLiteral("Outra"), "1", data(2026, 5, 10));
    // The table was empty before this bill, so the highest id is its own.
    c.ID = contar(QStringLiteral("SELECT MAX(ID) FROM CONTAS_PAGAR"));
    EXPECT_TRUE(c.Excluir());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CONTAS_PAGAR")), 0);
}

TEST_F(ContasPagarTest, BytesDoCSV) {
    const QString arquivo = banco.pasta().file(QStringLiteral("ContasPagar.csv"));
    // An empty listing still gives a file with the header line. The escaped bytes fix the encoding
    // as UTF-8 without a byte order mark, and lines end in CR LF.
    listar(data(2026, 1, 1), data(2026, 12, 31), QString());
    TContasPagar::GravarCSV(d, arquivo);
    EXPECT_EQ(testsupport::readFile(arquivo),
              QByteArray("Vencimento;Descri\xc3\xa7\xc3\xa3o;Valor;Opera\xc3\xa7\xc3\xa3o\r\n"));

    conta(QStringLiteral("Água; luz"), "1234,5", data(2026, 2, 3));
    // One repeat gives bills on 31 January and 28 February, around the 3 February one inserted
    // earlier, so the file order shows sorting by due date and not by insertion.
    conta(QStringLiteral("Aluguel"), "2000", data(2026, 1, 31), 1);
    listar(data(2026, 1, 1), data(2026, 12, 31), QString());
    // Writing to the same path replaces the earlier content: the expected bytes hold a single
    // header. The semicolon inside the description is written as it stands, without quotes.
    TContasPagar::GravarCSV(d, arquivo);
    const QByteArray esperado = QStringLiteral("Vencimento;Descrição;Valor;Operação\r\n"
                                               "31/01/2026;Aluguel - 01/02;2000,00;05/01/2026\r\n"
                                               "03/02/2026;Água; luz;1234,50;05/01/2026\r\n"
                                               "28/02/2026;Aluguel - 02/02;2000,00;05/01/2026\r\n")
                                    .toUtf8();
    EXPECT_EQ(testsupport::readFile(arquivo), esperado);
}
