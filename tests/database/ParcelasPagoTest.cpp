// The paid sum stored on each instalment: kept by the database through every change of a payment, and
// brought onto an older database (no column, no trigger, the ATIVO indexes) by the next start.
#include "database/GuardaTransacao.h"
#include "database/KdDB.h"
#include "database/schema/libTabelas.h"
#include "tests/database/BancoCompleto.h"

#include <gtest/gtest.h>

#include <string>

using namespace testsupport;

namespace {

void executar(TDataModulo& dm, const QStringList& comandos) {
    for (const QString& c : comandos)
        dm.ExecutarSQL(c);
}

// Two sales; instalments 1 and 2 of sale 1, instalment 3 of sale 2.
void semear(TDataModulo& dm) {
    executar(dm, {"INSERT INTO ABERTURAS_CAIXAS (ID, ID_USUARIO, NCAIXA) VALUES (1, 1, 1)",
                  "INSERT INTO VENDAS (ID, ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, "
                  "ID_ABERTURA_CAIXA, NCAIXA, ATIVO) VALUES (1, 1, 1, 2, 1, 1, 1, TRUE)",
                  "INSERT INTO VENDAS (ID, ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, "
                  "ID_ABERTURA_CAIXA, NCAIXA, ATIVO) VALUES (2, 1, 1, 2, 1, 1, 1, TRUE)",
                  "INSERT INTO PARCELAS (ID, ID_VENDA, ID_CLIENTE, ID_USUARIO, NCAIXA, VALOR, ATIVO) VALUES "
                  "(1, 1, 1, 1, 1, 100, TRUE)",
                  "INSERT INTO PARCELAS (ID, ID_VENDA, ID_CLIENTE, ID_USUARIO, NCAIXA, VALOR, ATIVO) VALUES "
                  "(2, 1, 1, 1, 1, 100, TRUE)",
                  "INSERT INTO PARCELAS (ID, ID_VENDA, ID_CLIENTE, ID_USUARIO, NCAIXA, VALOR, ATIVO) VALUES "
                  "(3, 2, 1, 1, 1, 100, TRUE)"});
}

QString pagamento(int id, int venda, const char* parcela, const char* valor, const char* ativo) {
    return QStringLiteral(
               "INSERT INTO PAGAMENTOS (ID, ID_VENDA, ID_ABERTURA_CAIXA, ID_FORMA_PAGAMENTO, "
               "ID_USUARIO, NCAIXA, ID_PARCELA, VALOR, JUROS, TROCO, ATIVO) VALUES (%1, %2, 1, 1, 1, "
               "1, %3, %4, 0, 0, %5)")
        .arg(id)
        .arg(venda)
        .arg(QString::fromLatin1(parcela), QString::fromLatin1(valor), QString::fromLatin1(ativo));
}

// "id=paid" of every instalment, in order of id.
std::string pagos(TDataModulo& dm) {
    QStringList r;
    for (dm.AbrirSQL("SELECT ID, CAST(PAGO AS NUMERIC(15,2)) FROM PARCELAS ORDER BY ID"); !dm.Consulta->Eof();
         dm.Consulta->Next())
        r << dm.Consulta->Fields(0).AsString() + u'=' + dm.Consulta->Fields(1).AsString();
    dm.Consulta->Close();
    return r.join(u' ').toStdString();
}

// Instalments whose stored sum differs from the sum of their active payments.
int divergentes(TDataModulo& dm) {
    return contar(dm, "SELECT COUNT(*) FROM PARCELAS P WHERE P.PAGO <> COALESCE((SELECT SUM(PG.VALOR) FROM "
                      "PAGAMENTOS PG WHERE PG.ID_PARCELA = P.ID AND PG.ATIVO = TRUE), 0)");
}

int indicesAtivo(TDataModulo& dm) {
    return contar(dm, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME IN ('IDX_VENDAS_ATIVO', "
                      "'IDX_PAGAMENTOS_ATIVO', 'IDX_PARCELAS_ATIVO')");
}

} // namespace

TEST(ParcelasPago, EveryChangeOfAPaymentKeepsThePaidSum) {
    BancoCompleto b;
    auto& dm = b.dm();
    semear(dm);
    struct Passo {
        QString sql;
        const char* esperado;
    };
    const Passo passos[] = {
        {pagamento(11, 1, "1", "30", "TRUE"), "1=30 2=0 3=0"},
        {pagamento(12, 1, "1", "99", "FALSE"), "1=30 2=0 3=0"}, // cancelled: not paid
        {pagamento(13, 1, "1", "20", "TRUE"), "1=50 2=0 3=0"},
        {pagamento(14, 1, "2", "5", "NULL"), "1=50 2=0 3=0"},    // no state counts as cancelled
        {pagamento(15, 1, "NULL", "7", "TRUE"), "1=50 2=0 3=0"}, // a sale's own payment
        {pagamento(16, 2, "3", "100", "TRUE"), "1=50 2=0 3=100"},
        {"UPDATE PAGAMENTOS SET ATIVO = FALSE WHERE ID = 11", "1=20 2=0 3=100"},
        {"UPDATE PAGAMENTOS SET ATIVO = TRUE WHERE ID = 12", "1=119 2=0 3=100"},
        {"UPDATE PAGAMENTOS SET VALOR = 9 WHERE ID = 12", "1=29 2=0 3=100"},
        {"UPDATE PAGAMENTOS SET ID_PARCELA = 2 WHERE ID = 13", "1=9 2=20 3=100"},
        {"UPDATE PAGAMENTOS SET ID_PARCELA = NULL WHERE ID = 12", "1=0 2=20 3=100"},
        {"UPDATE PAGAMENTOS SET ATIVO = TRUE WHERE ID = 14", "1=0 2=25 3=100"},
        {"UPDATE PAGAMENTOS SET DESCR = 'X', JUROS = 3 WHERE ID = 14", "1=0 2=25 3=100"},
        {"DELETE FROM PAGAMENTOS WHERE ID = 13", "1=0 2=5 3=100"},
        {"DELETE FROM VENDAS WHERE ID = 2", "1=0 2=5"}, // the cascade takes both along
    };
    for (const Passo& p : passos) {
        dm.ExecutarSQL(p.sql);
        EXPECT_EQ(pagos(dm), p.esperado) << p.sql.toStdString();
    }
    EXPECT_EQ(divergentes(dm), 0);

    // A payment whose transaction is not committed leaves the sum as it was.
    {
        TGuardaTransacao guarda(*dm.Transacao);
        dm.Consulta->Close();
        dm.Consulta->SetSQL(pagamento(17, 1, "1", "40", "TRUE"));
        dm.Consulta->ExecSQL();
        EXPECT_EQ(pagos(dm), "1=40 2=5"); // seen inside it
    }
    EXPECT_EQ(pagos(dm), "1=0 2=5");
}

TEST(ParcelasPago, AnOlderDatabaseIsFilledAndLosesItsAtivoIndexesOnStart) {
    BancoCompleto b;
    auto& dm = b.dm();
    semear(dm);
    EXPECT_EQ(indicesAtivo(dm), 0);
    executar(dm, {pagamento(11, 1, "1", "30", "TRUE"), pagamento(12, 1, "1", "99", "FALSE"),
                  pagamento(13, 1, "2", "12.5", "TRUE"), pagamento(14, 2, "3", "100", "TRUE")});
    // The database as an older version left it.
    executar(dm, {"DROP TRIGGER TRG_PAGAMENTOS_PARCELA", "DROP INDEX IDX_PARCELAS_ABERTAS",
                  "ALTER TABLE PARCELAS DROP PAGO", "CREATE INDEX IDX_VENDAS_ATIVO ON VENDAS (ATIVO)",
                  "CREATE INDEX IDX_PAGAMENTOS_ATIVO ON PAGAMENTOS (ATIVO)",
                  "CREATE INDEX IDX_PARCELAS_ATIVO ON PARCELAS (ATIVO)", pagamento(15, 1, "2", "7", "TRUE")});
    ASSERT_FALSE(dm.ExisteCampo("PARCELAS", "PAGO"));
    TTabelas::CriarTabelas();
    EXPECT_TRUE(b.dialogos().avisos.isEmpty()) << b.dialogos().avisos.join("|").toStdString();
    EXPECT_EQ(pagos(dm), "1=30 2=19,5 3=100");
    EXPECT_EQ(indicesAtivo(dm), 0);
    EXPECT_EQ(contar(dm, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IDX_PARCELAS_ABERTAS'"),
              1);
    dm.ExecutarSQL("UPDATE PAGAMENTOS SET ATIVO = FALSE WHERE ID = 14");
    EXPECT_EQ(pagos(dm), "1=30 2=19,5 3=0");

    // A start cut short after the column was added but before the trigger: the next one fills it.
    executar(dm, {"DROP TRIGGER TRG_PAGAMENTOS_PARCELA", "UPDATE PARCELAS SET PAGO = 0",
                  pagamento(16, 2, "3", "1", "TRUE")});
    TTabelas::CriarTabelas();
    EXPECT_TRUE(b.dialogos().avisos.isEmpty()) << b.dialogos().avisos.join("|").toStdString();
    EXPECT_EQ(pagos(dm), "1=30 2=19,5 3=1");
    EXPECT_EQ(divergentes(dm), 0);
}
