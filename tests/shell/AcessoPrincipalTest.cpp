// The main window's rules without a window: status texts, caption and command lists.
#include "shell/AcessoPrincipal.h"

#include <gtest/gtest.h>

using namespace AcessoPrincipal;

TEST(AcessoPrincipal, StatusTexts) {
    EXPECT_EQ(TextoTerminal(1), "Terminal: 01");
    EXPECT_EQ(TextoTerminal(7), "Terminal: 07");
    EXPECT_EQ(TextoTerminal(12), "Terminal: 12");
    EXPECT_EQ(TextoModoConexao(3), "Modo de Conexão: Servidor Kendaro");
    EXPECT_TRUE(TextoModoConexao(4).isEmpty());
    struct {
        int dias;
        const char* texto;
        bool vermelho;
    } casos[] = {{10, "Dias para vencer o certicado: 10", false},
                 {9, "Dias para vencer o certicado: 9", true},
                 {0, "Certificado digital Vencido!", true},
                 {-1, "Certificado digital Vencido!", true}};
    for (const auto& c : casos) {
        bool vermelho = false;
        EXPECT_EQ(TextoCertificado(c.dias, vermelho), c.texto);
        EXPECT_EQ(vermelho, c.vermelho) << c.dias;
    }
    // Whole days from today's date (not from this moment), truncated toward zero.
    EXPECT_EQ(DiasParaVencer(45010.25, 45000.9), 10);
    EXPECT_EQ(DiasParaVencer(44999.5, 45000.9), 0);
    EXPECT_EQ(DiasParaVencer(44998.5, 45000.9), -1);
}

TEST(AcessoPrincipal, CaptionAndCommandLists) {
    EXPECT_EQ(Legenda(true, 37, "LOJA"), "Acesso Restrito: 37");
    EXPECT_EQ(Legenda(false, 37, "LOJA"), "LOJA - Kendaro Mercanta 7.0");
    // A fresh installation has no trade name yet: the caption is still the trade name, " - " and the
    // product.
    EXPECT_EQ(Legenda(false, 37, ""), " - Kendaro Mercanta 7.0");
    EXPECT_EQ(Legenda(false, 37, "  "), "   - Kendaro Mercanta 7.0");
    EXPECT_EQ(LinhasComando("a\r\n   \r\n\t\r\n  b c  \n"), (QStringList{"a", "b c"}));
    EXPECT_EQ(TextoStatus("Caixa"), "Último recurso acessado \"Caixa\"");
}

TEST(AcessoPrincipal, TheFiscalKeysNeedLoginAndTheirSwitch) {
    TEstadoAcesso e;
    e.Logado = true;
    e.AtivaCTE57 = true;
    const auto r = Calcular(e);
    EXPECT_TRUE(r.Habilitado.value("ActionCTE"));
    EXPECT_FALSE(r.Habilitado.value("ActionCTEOS"));
    EXPECT_FALSE(r.Habilitado.value("ActionNFE"));
    EXPECT_TRUE(r.RotulosFVisiveis);
    e.Logado = false;
    EXPECT_FALSE(Calcular(e).Habilitado.value("ActionCTE"));
}
