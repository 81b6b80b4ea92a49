// Statements kept prepared on the connection: a text asked again is not prepared again, whichever
// query asks; a definition statement still changes the tables kept statements read; the store stays
// bounded and goes with the connection.
#include "database/KdDB.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

using testsupport::BancoTeste;

TEST(ComandosGuardados, ATextAskedAgainIsPreparedOnceAndDefinitionsStillChangeItsTables) {
    BancoTeste b;
    auto& dm = b.dm();
    TIBConnection& c = *dm.Conexao;
    dm.ExecutarSQL("CREATE TABLE G (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))");
    dm.ExecutarSQL("INSERT INTO G VALUES (1, 'UM')");
    dm.Transacao->Commit();

    const QString ler = QStringLiteral("SELECT NOME FROM G WHERE ID = :ID");
    const QString contar = QStringLiteral("SELECT COUNT(*) AS N FROM G");
    TSQLQuery q(&c);
    const int64_t antes = c.Preparacoes();
    for (int i = 0; i <= 20; ++i) {
        q.SetSQL(i % 2 ? ler : contar);
        if (i % 2)
            q.ParamByName("ID").SetAsInteger(1);
        q.Open();
        EXPECT_EQ(q.Fields(0).AsString(), i % 2 ? "UM" : "1");
    }
    {
        // Another query, even a short-lived one, takes the statement the first one left when it moved on.
        TSQLQuery outra(&c);
        outra.SetSQL(ler);
        outra.ParamByName("ID").SetAsInteger(1);
        outra.Open();
        EXPECT_EQ(outra.FieldByName("NOME").AsString(), "UM");
    }
    EXPECT_EQ(c.Preparacoes() - antes, 2);

    // The table the kept statements read is altered and dropped: nothing holds it in use.
    q.Close();
    q.SetSQL(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    ASSERT_GT(c.PreparadosGuardados(), 0u);
    dm.ExecutarSQL("ALTER TABLE G ADD EXTRA INTEGER");
    dm.Transacao->Commit();
    q.SetSQL(QStringLiteral("SELECT NOME, EXTRA FROM G"));
    q.Open();
    EXPECT_EQ(q.FieldCount(), 2);
    q.Close();
    q.SetSQL(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    dm.ExecutarSQL("DROP TABLE G");
    dm.Transacao->Commit();
    EXPECT_FALSE(dm.ExisteTabela("G"));

    // Bounded, and released with the connection.
    for (size_t i = 0; i < TIBConnection::kComandosGuardados + 20; ++i) {
        q.SetSQL(QStringLiteral("SELECT %1 AS N FROM RDB$DATABASE").arg(i));
        q.Open();
    }
    EXPECT_EQ(c.PreparadosGuardados(), TIBConnection::kComandosGuardados);
    c.Close();
    EXPECT_EQ(c.PreparadosGuardados(), 0u);
}
