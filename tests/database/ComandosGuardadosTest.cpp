// Statements kept prepared on the connection: a text asked again is not prepared again, whichever
// query asks; a definition statement still changes the tables kept statements read; the store stays
// bounded and goes with the connection, and stays with an attachment set aside only while that one may
// still be used.
#include "database/KdDB.h"
#include "tests/support/BancoTeste.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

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

namespace {

int64_t ligacaoAtual(TDataModulo& dm) {
    dm.AbrirSQL("SELECT CURRENT_CONNECTION AS C FROM RDB$DATABASE");
    return dm.Consulta->FieldByName("C").AsLargeInt();
}

// A database of its own beside the test's, with one row that tells it apart.
QString outroBanco(const QString& arquivo, const QString& marca) {
    TIBConnection c;
    c.DatabaseName = arquivo;
    c.UserName = QStringLiteral("SYSDBA");
    c.Password = QStringLiteral("masterkey");
    c.CreateDB();
    TSQLTransaction t(&c);
    c.Transaction = &t;
    TSQLQuery q(&c);
    q.SetSQL(QStringLiteral("CREATE TABLE G (NOME VARCHAR(20))"));
    q.ExecSQL();
    t.Commit();
    q.SetSQL(QStringLiteral("INSERT INTO G VALUES ('%1')").arg(marca));
    q.ExecSQL();
    t.Commit();
    c.Close();
    return arquivo;
}

} // namespace

// A closing window sets the attachment aside: what it left is rolled back and the module reads as
// disconnected, but the next query runs on the same attachment with the statements already prepared.
TEST(ComandosGuardados, AnAttachmentSetAsideIsTakenUpWithItsStatementsAndNothingUncommitted) {
    BancoTeste b;
    auto& dm = b.dm();
    TIBConnection& c = *dm.Conexao;
    dm.ExecutarSQL("CREATE TABLE G (NOME VARCHAR(20))");
    dm.ExecutarSQL("INSERT INTO G VALUES ('GUARDADO')");
    const QString ler = QStringLiteral("SELECT COUNT(*) AS N FROM G");
    dm.AbrirSQL(ler);
    const int64_t ligacao = ligacaoAtual(dm);
    dm.Consulta->SetSQL("INSERT INTO G VALUES ('DESFEITO')");
    dm.Consulta->ExecSQL();

    dm.Estacionar();
    EXPECT_FALSE(c.Connected());
    EXPECT_TRUE(c.Ligada());
    EXPECT_FALSE(dm.Transacao->Active());

    const int64_t preparos = c.Preparacoes(), ligacoes = c.Ligacoes();
    dm.AbrirSQL(ler);
    EXPECT_EQ(dm.Consulta->FieldByName("N").AsInteger(), 1); // the insert went with the rollback
    EXPECT_EQ(ligacaoAtual(dm), ligacao);
    EXPECT_EQ(c.Preparacoes(), preparos);
    EXPECT_EQ(c.Ligacoes(), ligacoes);

    // Disconnecting lets the attachment and its statements go: the file is free.
    dm.Desconectar();
    EXPECT_FALSE(c.Ligada());
    EXPECT_EQ(c.PreparadosGuardados(), 0u);
    EXPECT_NE(ligacaoAtual(dm), ligacao);
    dm.Transacao->Commit();
}

// What an attachment set aside must never be taken up after: another database file named, the same name
// now holding another file, other credentials, or a link the server has ended. A new attachment is made,
// the statements are prepared on it, and the query reads the database now named.
TEST(ComandosGuardados, AnAttachmentSetAsideIsNotTakenUpWhenTheDatabaseOrTheLinkChanged) {
    struct Caso {
        const char* nome;
        std::function<void(BancoTeste&, TIBConnection&, int64_t)> mudar;
        const char* esperado;
    };
    const Caso casos[] = {
        {"another file named",
         [](BancoTeste& b, TIBConnection& c, int64_t) {
             c.DatabaseName = outroBanco(b.pasta().file("outro.fdb"), "OUTRO");
         },
         "OUTRO"},
        {"another file under the same name",
         [](BancoTeste& b, TIBConnection& c, int64_t) {
             const QString outro = outroBanco(b.pasta().file("outro.fdb"), "TROCADO");
             ASSERT_TRUE(QFile::rename(c.DatabaseName, b.pasta().file("antigo.fdb")));
             ASSERT_TRUE(QFile::rename(outro, c.DatabaseName));
         },
         "TROCADO"},
        {"another password", [](BancoTeste&, TIBConnection& c, int64_t) { c.Password = "outra"; }, "PROPRIO"},
        {"another character set", [](BancoTeste&, TIBConnection& c, int64_t) { c.CharSet = "UTF8"; },
         "PROPRIO"},
        {"the link ended by the server",
         [](BancoTeste&, TIBConnection& c, int64_t ligacao) {
             TIBConnection admin;
             admin.DatabaseName = c.DatabaseName;
             admin.UserName = c.UserName;
             admin.Password = c.Password;
             TSQLTransaction t(&admin);
             admin.Transaction = &t;
             TSQLQuery q(&admin);
             q.SetSQL(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID"));
             q.ParamByName("ID").SetAsLargeInt(ligacao);
             q.ExecSQL();
             EXPECT_EQ(q.RowsAffected(), 1);
             t.Commit();
         },
         "PROPRIO"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        BancoTeste b;
        auto& dm = b.dm();
        TIBConnection& c = *dm.Conexao;
        dm.ExecutarSQL("CREATE TABLE G (NOME VARCHAR(20))");
        dm.ExecutarSQL("INSERT INTO G VALUES ('PROPRIO')");
        const QString ler = QStringLiteral("SELECT NOME FROM G");
        dm.AbrirSQL(ler);
        const int64_t ligacao = ligacaoAtual(dm);
        dm.Estacionar();
        caso.mudar(b, c, ligacao);

        const int64_t preparos = c.Preparacoes(), ligacoes = c.Ligacoes();
        dm.AbrirSQL(ler);
        EXPECT_EQ(dm.Consulta->FieldByName("NOME").AsString(), caso.esperado);
        EXPECT_EQ(c.Ligacoes(), ligacoes + 1);
        EXPECT_GT(c.Preparacoes(), preparos);
        dm.Transacao->Commit();
    }
}
