// The sales list against a real embedded database: filters and totals, the sales without a note,
// deleting and restoring a sale with its stock in one transaction, and the items of a stored sale.
#include "tests/sales/BancoVendas.h"

#include "database/KdDB.h"

namespace {

using namespace testsupport;

class VendasLista : public BancoVendas {
  protected:
    VendasLista() {
        definirItens(itens);
        definirPagamentos(pagamentos);
        definirParcelas(parcelas);
        abrirCaixa();
        cliente = novoCliente(QStringLiteral("FULANO"));
        produto = novoProduto(QStringLiteral("1"), C("10"), false, QString(), C("50"));
    }
    TDateTime hoje() const { return std::floor(QDateTimeToDateTime(relogio.agora())); }
    // A sale of `qtd` units at 10,00 paid by `forma` with `pago`, or in one instalment when pago is "".
    int venda(int idCliente, const char* qtd, int forma, const char* pago) {
        itens.Clear();
        pagamentos.Clear();
        parcelas.Clear();
        item(itens, produto, QStringLiteral("PRODUTO"), C("10"), C(qtd));
        if (*pago)
            pagamento(pagamentos, forma, C(pago));
        else
            parcela(parcelas, QStringLiteral("01/01"), C("10") * C(qtd), hoje() + 30);
        TVenda v;
        v.ID_Cliente = idCliente;
        EXPECT_TRUE(v.Inserir(itens, pagamentos, parcelas, false));
        return v.ID_Venda;
    }
    TMemDataset itens, pagamentos, parcelas;
    int cliente = 0, produto = 0;
};

struct CasoFiltro {
    const char* nome;
    bool ativas;
    int diasInicio, diasFim, forma, situacao, tipo;
    bool doCliente;
    int linhas;
    const char *total, *pago;
};

class FiltrosVendas : public VendasLista, public ::testing::WithParamInterface<CasoFiltro> {};

TEST_P(FiltrosVendas, ListaESomas) {
    const CasoFiltro& c = GetParam();
    venda(1, "1", 1, "10");       // cash, paid: 10
    venda(cliente, "2", 3, "20"); // card, paid: 20
    venda(cliente, "3", 0, "");   // instalment, pending: 30
    const int excluida = venda(1, "4", 1, "40");
    ASSERT_TRUE(TVenda().AtivarDesativarVenda(excluida, QStringLiteral("TESTE"), false));
    TMemDataset dados;
    TVenda v;
    EXPECT_EQ(v.ListarVendas(dados, 0, c.ativas, hoje() + c.diasInicio, hoje() + c.diasFim, c.forma,
                             c.situacao, c.tipo, c.doCliente ? cliente : 0),
              c.linhas);
    EXPECT_EQ(v.TotalVenda, C(c.total));
    EXPECT_EQ(v.Pago, C(c.pago));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, FiltrosVendas,
    ::testing::Values(CasoFiltro{"TodasAtivas", true, 0, 0, 0, 0, 0, false, 3, "60", "30"},
                      CasoFiltro{"PeriodoInvertidoNada", true, 1, 0, 0, 0, 0, false, 0, "0", "0"},
                      CasoFiltro{"Pagas", true, 0, 0, 0, 1, 0, false, 2, "30", "30"},
                      CasoFiltro{"Pendentes", true, 0, 0, 0, 2, 0, false, 1, "30", "0"},
                      CasoFiltro{"Parceladas", true, 0, 0, 0, 0, 2, false, 1, "30", "0"},
                      CasoFiltro{"FormaCartao", true, 0, 0, 3, 0, 0, false, 1, "20", "20"},
                      // The instalment sale is a store-credit sale, with or without such a payment.
                      CasoFiltro{"FormaCreditoLoja", true, 0, 0, 5, 0, 0, false, 1, "30", "0"},
                      CasoFiltro{"DoCliente", true, 0, 0, 0, 0, 0, true, 2, "50", "20"},
                      CasoFiltro{"Excluidas", false, 0, 0, 0, 0, 0, false, 1, "40", "40"},
                      CasoFiltro{"OutroPeriodo", true, -10, -1, 0, 0, 0, false, 0, "0", "0"}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST_F(VendasLista, PendentesDeNotaEOrdem) {
    const int a = venda(1, "1", 1, "10");
    const int b = venda(1, "1", 1, "10");
    executar(QStringLiteral("INSERT INTO NF (ID_VENDA) VALUES (%1)").arg(a));
    const int nota = inteiro(QStringLiteral("SELECT MAX(ID) FROM NF"));
    TMemDataset dados;
    TVenda v;
    v.ListarVendasPendentesNF(dados);
    ASSERT_EQ(dados.RecordCount(), 1);
    EXPECT_EQ(dados.FieldByName(QStringLiteral("ID")).AsInteger(), b);
    EXPECT_EQ(v.BuscarIDNFdaVenda(a), nota);
    EXPECT_EQ(v.BuscarIDNFdaVenda(b), 0);
    // Newest first, and the sale asked for stays current.
    EXPECT_EQ(v.ListarVendas(dados, a, true, hoje(), hoje(), 0, 0, 0, 0), 2);
    EXPECT_EQ(dados.FieldByName(QStringLiteral("ID")).AsInteger(), a);
    dados.First();
    EXPECT_EQ(dados.FieldByName(QStringLiteral("ID")).AsInteger(), b);
}

TEST_F(VendasLista, ExcluirERestaurarMovemEstoqueComLog) {
    const int id = venda(1, "2", 1, "20");
    const auto estoque = [&] {
        return moeda(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE ID = %1").arg(produto));
    };
    EXPECT_EQ(estoque(), C("48"));
    TVenda v;
    ASSERT_TRUE(v.AtivarDesativarVenda(id, QStringLiteral("ERRO DO OPERADOR"), false));
    EXPECT_EQ(estoque(), C("50"));
    EXPECT_EQ(valor(QStringLiteral("SELECT IDENTIFICACAO || ';' || VAL_ANTIGO || ';' || VAL_NOVO FROM "
                                   "RELATORIO_ALTERACOES WHERE TABELA = 'VENDAS' ORDER BY ID DESC")),
              QStringLiteral("ERRO DO OPERADOR;TRUE;FALSE"));
    ASSERT_TRUE(v.AtivarDesativarVenda(id, QStringLiteral("VOLTOU"), true));
    EXPECT_EQ(estoque(), C("48"));
    EXPECT_EQ(valor(QStringLiteral(
                  "SELECT VAL_NOVO FROM RELATORIO_ALTERACOES WHERE TABELA = 'VENDAS' ORDER BY ID DESC")),
              QStringLiteral("TRUE"));
}

TEST_F(VendasLista, FalhaNoEstoqueNaoExcluiAVenda) {
    const int id = venda(1, "2", 1, "20");
    // The stock update of this product fails: the sale must stay active with its stock as it was.
    executar(QStringLiteral("CREATE EXCEPTION E_TESTE 'estoque travado'"));
    executar(
        QStringLiteral("CREATE TRIGGER T_TESTE FOR PRODUTOS BEFORE UPDATE AS BEGIN EXCEPTION E_TESTE; END"));
    TVenda v;
    EXPECT_THROW(v.AtivarDesativarVenda(id, QStringLiteral("ERRO"), false), std::exception);
    EXPECT_EQ(valor(QStringLiteral("SELECT ATIVO FROM VENDAS WHERE ID = %1").arg(id)).toLower(),
              QStringLiteral("true"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE TABELA = 'VENDAS'")),
              0);
    EXPECT_EQ(moeda(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE ID = %1").arg(produto)), C("48"));
}

// The detailed sale's payments total value plus interest; an empty interest (a row of an older
// database) counts as none.
TEST_F(VendasLista, DetalhadaComJurosVazio) {
    const int id = venda(cliente, "2", 1, "20");
    executar(QStringLiteral("UPDATE PAGAMENTOS SET JUROS = NULL WHERE ID_VENDA = %1").arg(id));
    TVenda v;
    v.ID_Venda = id;
    TMemDataset itensVenda, pagos, parcelasVenda;
    v.ListarVendaDetalhada(itensVenda, pagos, parcelasVenda, false);
    ASSERT_EQ(pagos.RecordCount(), 1);
    EXPECT_EQ(pagos.FieldByName(QStringLiteral("TOTAL")).AsCurrency(), C("20"));
}

TEST_F(VendasLista, ItensDevolverAcrescimoDesconto) {
    const int id = venda(1, "2", 1, "20");
    const int outro = novoProduto(QStringLiteral("2"), C("5"), false, QString(), C("10"));
    TVenda v;
    const int novo = v.InserirItem(id, outro, QStringLiteral("OUTRO"), C("5"), C("3"), Currency(), true);
    ASSERT_GT(novo, 0);
    TMemDataset dados;
    EXPECT_EQ(v.ListarItens(dados, id, novo), 2);
    EXPECT_EQ(dados.FieldByName(QStringLiteral("CPROD")).AsString(), QStringLiteral("2"));
    EXPECT_EQ(v.TotalVenda, C("35"));
    EXPECT_EQ(v.Pago, C("20"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE ID = %1").arg(outro)), C("7"));

    // More than the item holds is refused; part of it returns to stock.
    EXPECT_FALSE(v.DevolverItem(id, novo, outro, QStringLiteral("OUTRO"), C("4")));
    EXPECT_TRUE(v.DevolverItem(id, novo, outro, QStringLiteral("OUTRO"), C("1")));
    EXPECT_EQ(moeda(QStringLiteral("SELECT QTD FROM VENDA_ITENS WHERE ID = %1").arg(novo)), C("2"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE ID = %1").arg(outro)), C("8"));
    // The whole of it deletes the row; the last item of a sale stays.
    EXPECT_TRUE(v.DevolverItem(id, novo, outro, QStringLiteral("OUTRO"), C("2")));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDA_ITENS WHERE ID = %1").arg(novo)), 0);
    EXPECT_EQ(moeda(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE ID = %1").arg(outro)), C("10"));
    v.ListarItens(dados, id, 0);
    const int ultimo = dados.FieldByName(QStringLiteral("ID")).AsInteger();
    dialogos().avisos.clear();
    EXPECT_FALSE(v.DevolverItem(id, ultimo, produto, QStringLiteral("PRODUTO"), C("2")));
    EXPECT_EQ(dialogos().avisos.value(0), QStringLiteral("Não se pode deixar a venda sem itens!"));

    v.AdicionarAcrescimoItem(ultimo, id, C("10"), C("12"));
    v.AdicionarDescontoItem(ultimo, id, C("0"), C("4"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT TOTAL FROM VENDA_ITENS WHERE ID = %1").arg(ultimo)), C("20"));
    EXPECT_EQ(valor(QStringLiteral(
                  "SELECT IDENTIFICACAO || ';' || CAMPO || ';' || VAL_ANTIGO || ';' || VAL_NOVO FROM "
                  "RELATORIO_ALTERACOES ORDER BY ID DESC")),
              QStringLiteral("Operação de Desconto, Item PRODUTO da venda %1;DESCONTO;0,00;4,00").arg(id));
}

} // namespace
