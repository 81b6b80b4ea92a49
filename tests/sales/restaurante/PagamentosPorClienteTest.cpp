// Payments per client against a real embedded database: only active payments of active sales, the
// client and period filters, value plus interest in the total, and payments without an instalment.
#include "sales/restaurante/libPagamentoPorCliente.h"
#include "tests/sales/restaurante/FixtureRestaurante.h"

#include "database/KdDB.h"
#include "platform/dataset/MemDataset.h"

// Seeds sales, instalments and payments through plain SQL, then checks what TPagamentoPorCliente
// lists and totals from them. The helpers feed each other: a sale gives the id its instalments and
// payments point to, and an instalment gives the id a payment may carry. Sales and payments also
// share the cash opening id, so a test must open the cash register before calling those helpers.
class PagamentosPorClienteTest : public RestauranteTest {
  protected:
    int venda(int cliente, bool ativa) {
        banco.dm().ExecutarSQL(
            QStringLiteral("INSERT INTO VENDAS (ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, "
                           "ID_ABERTURA_CAIXA, NCAIXA, DATA, HORA, ATIVO) VALUES (%1, 1, 1, 1, %2, "
                           "1, '2026-03-01', '10:00:00', %3)")
                .arg(cliente)
                .arg(abertura)
                .arg(ativa ? "TRUE" : "FALSE"));
        // The new id is read back as the highest one, which holds only while nothing else inserts
        // sales between the two statements.
        return contar(QStringLiteral("SELECT MAX(ID) FROM VENDAS"));
    }
    // Amounts enter the SQL unquoted, so they need a decimal point, and the text NULL becomes a
    // real null. A null descr or a parcela of 0 is written as NULL too.
    void pagamento(int venda, const char* data, const char* valor, const char* juros, const char* descr,
                   int parcela, bool ativo = true) {
        banco.dm().ExecutarSQL(
            QStringLiteral(
                "INSERT INTO PAGAMENTOS (ID_VENDA, ID_ABERTURA_CAIXA, ID_FORMA_PAGAMENTO, ID_USUARIO, "
                "NCAIXA, ID_BANDEIRA, ID_PARCELA, VALOR, JUROS, TROCO, DESCR, DATA, HORA, ATIVO) VALUES "
                "(%1, %2, 1, 1, 1, -1, %3, %4, %5, 0, %6, '%7', '12:00:00', %8)")
                .arg(venda)
                .arg(abertura)
                .arg(parcela ? QString::number(parcela) : QStringLiteral("NULL"))
                .arg(QString::fromLatin1(valor), QString::fromLatin1(juros),
                     descr ? QStringLiteral("'%1'").arg(QString::fromLatin1(descr)) : QStringLiteral("NULL"),
                     QString::fromLatin1(data), ativo ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
    }
    // The value is fixed at 50, unlike the 100 paid against it below, so a total taken from the
    // instalment would show.
    int parcela(int venda, int cliente, const char* descr) {
        banco.dm().ExecutarSQL(
            QStringLiteral("INSERT INTO PARCELAS (ID_VENDA, ID_CLIENTE, ID_USUARIO, NCAIXA, DESCR, "
                           "VALOR, ATIVO) VALUES (%1, %2, 1, 1, '%3', 50, TRUE)")
                .arg(venda)
                .arg(cliente)
                .arg(QString::fromLatin1(descr)));
        return contar(QStringLiteral("SELECT MAX(ID) FROM PARCELAS"));
    }
    int abertura = 0;
};

TEST_F(PagamentosPorClienteTest, ListaFiltraETotalizaComJuros) {
    abertura = abrirCaixa();
    const int ana = cliente(QStringLiteral("ANA")), beto = cliente(QStringLiteral("BETO"));
    const int v1 = venda(ana, true), v2 = venda(beto, true), v3 = venda(ana, false);
    pagamento(v1, "2026-03-01", "100", "2.5", "DINHEIRO", parcela(v1, ana, "1/2"));
    pagamento(v1, "2026-03-05", "30", "NULL", "PIX", 0); // no interest written: it counts as none
    pagamento(v1, "2026-03-06", "999", "0", "CANCELADO", 0, false);
    pagamento(v2, "2026-04-10", "40", "1", nullptr, 0);
    // Active, Ana's and dated in March, it passes both filters: only the state of its sale keeps
    // it out.
    pagamento(v3, "2026-03-02", "777", "0", "VENDA INATIVA", 0);

    struct Caso {
        int cliente;
        bool periodo;
        QStringList descrs;
        const char* total;
    };
    // Client 0 means all clients, and rows come latest date first. 102,50 + 30 + 41 gives 173,50;
    // without Beto's April payment it is 132,50.
    for (const Caso& c : {Caso{0, false, {"", "PIX", "DINHEIRO 1/2"}, "173,50"},
                          Caso{ana, false, {"PIX", "DINHEIRO 1/2"}, "132,50"},
                          Caso{0, true, {"PIX", "DINHEIRO 1/2"}, "132,50"}, Caso{beto, true, {}, "0"}}) {
        TPagamentoPorCliente p;
        TMemDataset d;
        p.Listar(d, c.cliente, c.periodo, QDateToDateTime(QDate(2026, 3, 1)),
                 QDateToDateTime(QDate(2026, 3, 31)));
        QStringList descrs;
        for (d.First(); !d.Eof(); d.Next())
            descrs << d.FieldByName(QStringLiteral("DESCR")).AsString();
        EXPECT_EQ(descrs, c.descrs) << c.cliente << c.periodo;
        EXPECT_EQ(p.Total, moeda(c.total)) << c.cliente << c.periodo;
    }
}
