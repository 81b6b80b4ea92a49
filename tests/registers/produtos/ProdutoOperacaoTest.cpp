// The product window's writes run through its record: a failure in the middle leaves neither the
// change nor its row in the action log.
#include "tests/registers/produtos/BancoProdutos.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class ProdutoOperacao : public BancoProdutos {
  protected:
    bool ativo(int id) {
        dm().Transacao->Desfazer(); // only what was committed
        return valor(QStringLiteral("SELECT ATIVO FROM PRODUTOS WHERE ID = %1").arg(id)) !=
                   QStringLiteral("FALSE") &&
               inteiro(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE ID = %1 AND ATIVO").arg(id)) == 1;
    }
    int linhasLog() {
        dm().Transacao->Desfazer();
        return inteiro(QStringLiteral("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE CAMPO = 'ATIVO'"));
    }
};

} // namespace

TEST_F(ProdutoOperacao, AFailureAfterTheDeactivationLeavesTheProductAndTheLogAsTheyWere) {
    const int id = novoProduto(QStringLiteral("P1"), C("5"));
    ASSERT_TRUE(ativo(id));
    const int antes = linhasLog();

    // Forced failure after the write and its log row, inside the window's one operation.
    TProduto p;
    const QString erro = erroDe([&] {
        p.Ler([&] {
            p.AtivarDesativar(id, false);
            throw Exception(QStringLiteral("falha forçada"));
        });
    });
    EXPECT_EQ(erro, QStringLiteral("falha forçada"));
    EXPECT_TRUE(ativo(id));
    EXPECT_EQ(linhasLog(), antes);

    // The log row itself failing takes the change back too.
    executar(QStringLiteral("CREATE EXCEPTION E_FALHA_LOG 'log travado'"));
    executar(QStringLiteral("CREATE TRIGGER T_FALHA_LOG FOR RELATORIO_ALTERACOES BEFORE INSERT AS BEGIN "
                            "EXCEPTION E_FALHA_LOG; END"));
    EXPECT_TRUE(erroDe([&] {
                    p.Ler([&] { p.AtivarDesativar(id, false); });
                }).contains(QStringLiteral("log travado")));
    EXPECT_TRUE(ativo(id));
    executar(QStringLiteral("DROP TRIGGER T_FALHA_LOG"));

    // Without a failure the change and its row are committed together.
    p.Ler([&] { p.AtivarDesativar(id, false); });
    EXPECT_FALSE(ativo(id));
    EXPECT_EQ(linhasLog(), antes + 1);
}
