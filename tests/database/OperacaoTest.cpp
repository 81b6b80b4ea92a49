// A unit of work made of smaller ones: the outermost operation ends the shared transaction, an inner
// one's commit waits for it, and a failure anywhere leaves nothing written.
#include "database/Operacao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

using testsupport::BancoTeste;

namespace {

void sql(TDataModulo& dm, const QString& texto) {
    TSQLQuery q(dm.Conexao.get());
    q.SetSQL(texto);
    q.ExecSQL();
}

// The rows that outlive a rollback of whatever is still open.
int confirmadas(TDataModulo& dm) {
    dm.Transacao->Desfazer();
    TSQLQuery q(dm.Conexao.get());
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM T"));
    q.Open();
    const int n = q.Fields(0).AsInteger();
    dm.Transacao->Desfazer();
    return n;
}

QString erroDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return MensagemDe(e);
    }
    return QStringLiteral("<nada lançado>");
}

struct Caso {
    const char* nome;
    TFimTransacao externa, interna;
    bool falhaDepois; // the outer work fails after the inner operation succeeded
    int linhas;       // rows committed at the end
};

} // namespace

TEST(Operacao, NestedOperationsCommitOnceAtTheOutermostEnd) {
    using F = TFimTransacao;
    const Caso casos[] = {
        {"commit inside commit", F::Commit, F::Commit, false, 2},
        {"an inner commit inside an outer keep commits at the outer end", F::Manter, F::Commit, false, 2},
        {"keep inside keep commits nothing", F::Manter, F::Manter, false, 0},
        {"keep inside commit", F::Commit, F::Manter, false, 2},
        {"a failure after an inner commit leaves nothing", F::Commit, F::Commit, true, 0},
        {"a failure after an inner commit, outer keep", F::Manter, F::Commit, true, 0},
    };
    BancoTeste b;
    TDataModulo& dm = b.dm();
    sql(dm, QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)"));
    dm.Transacao->Commit();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        sql(dm, QStringLiteral("DELETE FROM T"));
        dm.Transacao->Commit();
        const QString erro = erroDe([&] {
            EmOperacao(*dm.Transacao, QStringLiteral("Erro externo!"), c.externa, [&] {
                sql(dm, QStringLiteral("INSERT INTO T VALUES (1)"));
                EmOperacao(*dm.Transacao, QStringLiteral("Erro interno!"), c.interna,
                           [&] { sql(dm, QStringLiteral("INSERT INTO T VALUES (2)")); });
                if (c.falhaDepois)
                    throw Exception(QStringLiteral("falha forçada"));
            });
        });
        EXPECT_EQ(erro, c.falhaDepois ? QStringLiteral("Erro externo!\rfalha forçada")
                                      : QStringLiteral("<nada lançado>"));
        EXPECT_EQ(dm.Transacao->Operacao, nullptr);
        EXPECT_EQ(confirmadas(dm), c.linhas);
    }
}

TEST(Operacao, AFailureInsideRollsBackAndTellsWhatWasBeingDone) {
    BancoTeste b;
    TDataModulo& dm = b.dm();
    sql(dm, QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)"));
    dm.Transacao->Commit();

    // The inner step's message comes first, then the outer one wraps it.
    const QString erro = erroDe([&] {
        EmOperacao(*dm.Transacao, QStringLiteral("Erro ao salvar!"), TFimTransacao::Commit, [&] {
            sql(dm, QStringLiteral("INSERT INTO T VALUES (1)"));
            EmOperacao(*dm.Transacao, QStringLiteral("Erro ao repetir!"), TFimTransacao::Commit,
                       [&] { sql(dm, QStringLiteral("INSERT INTO T VALUES (1)")); });
        });
    });
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro ao salvar!\rErro ao repetir!\r"))) << erro.toStdString();
    EXPECT_EQ(confirmadas(dm), 0);

    // Without a message the error passes unchanged, of its own class.
    EXPECT_THROW(EmOperacao(*dm.Transacao, QString(), TFimTransacao::Commit,
                            [] { throw Exception(QStringLiteral("sem texto")); }),
                 Exception);
    EXPECT_EQ(erroDe([&] {
                  EmOperacao(*dm.Transacao, QString(), TFimTransacao::Commit,
                             [] { throw Exception(QStringLiteral("sem texto")); });
              }),
              QStringLiteral("sem texto"));

    // The body's result is returned, and the body may take the operation.
    const int n =
        EmOperacao(*dm.Transacao, QStringLiteral("Erro!"), TFimTransacao::Commit, [&](TOperacaoBanco& op) {
            EXPECT_TRUE(op.Externa());
            sql(dm, QStringLiteral("INSERT INTO T VALUES (7)"));
            return 7;
        });
    EXPECT_EQ(n, 7);
    EXPECT_EQ(confirmadas(dm), 1);
}
