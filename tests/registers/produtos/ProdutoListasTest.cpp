// The product lists and the scale export: the export file is compared byte for byte with a file written
// by hand from the scale software's field table.
#include "tests/registers/produtos/BancoProdutos.h"

#include "platform/dataset/MemDataset.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

using namespace testsupport;

namespace {

// Runs TProduto's lists and its scale export against a test database and checks the datasets, the
// file and the messages they leave. Products are set up with novoProduto, then adjusted by SQL
// where it has no argument for a column. The list tests compare codes in row order, so a change of
// sorting fails them as much as a wrong filter. The export tests use the relative path
// ToledoMGV5/TXITENS.TXT and so depend on the working directory, and they read the user's messages
// from dialogos().
class ProdutoListas : public BancoProdutos {
  protected:
    // Walks the whole dataset and leaves it at Eof, so a later field read does not start from the
    // first row. An empty dataset gives an empty list.
    QStringList codigos(TMemDataset& dados) {
        QStringList r;
        for (dados.First(); !dados.Eof(); dados.Next())
            r << dados.FieldByName(QStringLiteral("CPROD")).AsString();
        return r;
    }
    // Runs on the data module's shared Consulta, so a result still open there is lost. The commit
    // ends the transaction, leaving nothing pending when the export runs.
    void descricao(const QString& cprod, const QString& xprod) {
        TSQLQuery& q = *dm().Consulta;
        q.Close();
        q.SetSQL(QStringLiteral("UPDATE PRODUTOS SET XPROD = :X WHERE CPROD = :C"));
        q.ParamByName(QStringLiteral("X")).SetAsString(xprod);
        q.ParamByName(QStringLiteral("C")).SetAsString(cprod);
        q.ExecSQL();
        dm().Transacao->Commit();
    }
};

TEST_F(ProdutoListas, ExportacaoDaBalancaIgualAoArquivoFeitoAMao) {
    // The prices sit on the edges of the export: 25,9 has one decimal, 0 is free, 9999,99 is the
    // highest accepted, 12,345 has a third decimal. Code 1234567 has seven characters and 8 costs
    // 10000, so these two are refused. Product 99 is not a scale product.
    novoProduto(QStringLiteral("12"), C("25,9"), true);
    novoProduto(QStringLiteral("0123"), C("0"), true);
    novoProduto(QStringLiteral("7"), C("9999,99"), true);
    novoProduto(QStringLiteral("44"), C("12,345"), true);
    novoProduto(QStringLiteral("1234567"), C("1"), true);
    novoProduto(QStringLiteral("8"), C("10000"), true);
    novoProduto(QStringLiteral("99"), C("1"), false);
    descricao(QStringLiteral("12"), QStringLiteral("QUEIJO MINAS"));
    descricao(QStringLiteral("0123"), QStringLiteral("BRINDE"));
    descricao(QStringLiteral("7"), QStringLiteral("PRESUNTO COZIDO FATIADO FINO 1"));
    // Accented letters make the byte comparison cover the file's encoding as well as its columns.
    descricao(QStringLiteral("44"), QString::fromUtf8("PÃO DE AÇÚCAR"));
    TProduto().ExportarBalanca();
    const QByteArray feito = readFile(QStringLiteral("ToledoMGV5/TXITENS.TXT"));
    EXPECT_EQ(feito, readFile(QStringLiteral(PRODUTOS_FIXTURES "/TXITENS.TXT")));
    // EXPECT_EQ does not stop the test, so the produced file is kept for inspection even when the
    // comparison above has failed.
    writeFile(artifactsDir(QStringLiteral("balanca")) + QStringLiteral("/TXITENS.TXT"), feito);
    // One message carries both the success and the refused codes, split by \r. Product 99 is not
    // named: it was never a candidate, so it was not refused.
    EXPECT_EQ(dialogos().avisos,
              QStringList{QString::fromUtf8(
                  "Itens de balança esportados com sucesso!\rNão exportados (código com mais "
                  "de 6 caracteres ou preço acima de 9999,99): 1234567, 8")});
}

TEST_F(ProdutoListas, ExportacaoSemProdutoDeBalancaDeixaArquivoVazio) {
    novoProduto(QStringLiteral("1"), C("1"), false);
    // Old content shows that the export empties an existing file even when it has no row to write.
    writeFile(QStringLiteral("ToledoMGV5/TXITENS.TXT"), QByteArrayLiteral("velho"));
    TProduto().ExportarBalanca();
    EXPECT_TRUE(QFile::exists(QStringLiteral("ToledoMGV5/TXITENS.TXT")));
    EXPECT_EQ(readFile(QStringLiteral("ToledoMGV5/TXITENS.TXT")), QByteArray());
    EXPECT_EQ(dialogos().avisos, QStringList{QString::fromUtf8("Itens de balança esportados com sucesso!")});
}

TEST_F(ProdutoListas, ExportacaoQueNaoGravaNaoAvisaSucesso) {
    QDir().mkpath(QStringLiteral("ToledoMGV5/TXITENS.TXT")); // a folder where the file should go
    EXPECT_ANY_THROW(TProduto().ExportarBalanca());
    // The success message may come only after the file is written; shown earlier, it would already
    // be in the list when the export throws.
    EXPECT_TRUE(dialogos().avisos.isEmpty());
}

TEST_F(ProdutoListas, ListarFiltraBuscaGrupoEstoqueEOrdena) {
    executar(QStringLiteral("INSERT INTO PRODUTOS_GRUPOS (ID, DESCR) VALUES (2, 'BEBIDAS')"));
    novoProduto(QStringLiteral("A1"), C("1"), false, QStringLiteral("789100"), C("-1"),
                QStringLiteral("22021000"));
    novoProduto(QStringLiteral("B1"), C("1"), false, QString(), C("0"), QStringLiteral("33049910"));
    novoProduto(QStringLiteral("C1"), C("1"), false, QString(), C("5"), QStringLiteral("22030000"));
    const int inativo = novoProduto(QStringLiteral("D1"), C("1"), false, QString(), C("50"));
    // A stock of 5 under a minimum of 10 puts C1 in the below-minimum case. A1 at -1 is expected
    // there too, while B1 at 0 is not.
    executar(QStringLiteral("UPDATE PRODUTOS SET MINIMO = 10, ID_GRUPO = 2 WHERE CPROD = 'C1'"));
    // D1 has the largest stock, 50, so it would head the descending case if inactive products
    // slipped into the active list.
    TProduto().AtivarDesativar(inativo, false);
    // In grupo and estoque, 0 means no filter; estoque 1 to 4 select negative, zero, positive and
    // below minimum. Order 1 is by ID and 4 by stock, with direcao 1 for descending. The search
    // matches an NCM by its start (2202 finds 22021000) but a barcode anywhere (9100 finds
    // 789100). A search of 130 characters must give no rows instead of an error.
    struct {
        const char* nome;
        int grupo, ordem, direcao, estoque;
        QString busca;
        bool ativos;
        QStringList esperado;
    } casos[] = {
        {"todos por ID", 0, 1, 0, 0, QString(), true, {"A1", "B1", "C1"}},
        {"NCM pelo começo", 0, 1, 0, 0, QStringLiteral("2202"), true, {"A1"}},
        {"nove caracteres não buscam NCM", 0, 1, 0, 0, QStringLiteral("220210001"), true, {}},
        {"brancos fora da busca", 0, 1, 0, 0, QStringLiteral(" 2203 "), true, {"C1"}},
        {"código de barras contendo", 0, 1, 0, 0, QStringLiteral("9100"), true, {"A1"}},
        {"descrição contendo", 0, 1, 0, 0, QStringLiteral("produto b"), true, {"B1"}},
        {"grupo", 2, 1, 0, 0, QString(), true, {"C1"}},
        {"estoque negativo", 0, 1, 0, 1, QString(), true, {"A1"}},
        {"estoque zero", 0, 1, 0, 2, QString(), true, {"B1"}},
        {"estoque positivo", 0, 1, 0, 3, QString(), true, {"C1"}},
        {"abaixo do mínimo", 0, 1, 0, 4, QString(), true, {"A1", "C1"}},
        {"estoque decrescente", 0, 4, 1, 0, QString(), true, {"C1", "B1", "A1"}},
        {"inativos", 0, 1, 0, 0, QString(), false, {"D1"}},
        {"busca maior que todas as colunas", 0, 1, 0, 0, QString(130, QLatin1Char('x')), true, {}},
    };
    for (const auto& c : casos) {
        TMemDataset dados;
        TProduto().Listar(dados, c.grupo, c.ordem, c.direcao, c.estoque, c.busca, c.ativos);
        EXPECT_EQ(codigos(dados), c.esperado) << c.nome;
    }
}

TEST_F(ProdutoListas, ListaDeBuscaSegueAOrdemConfigurada) {
    novoProduto(QStringLiteral("A"), C("1"), false, QString(), C("3"));
    novoProduto(QStringLiteral("B"), C("1"), false, QString(), C("9"));
    // ListarParaBusca takes no order argument, so it must come from the settings: field 4
    // descending puts B (9) before A (3), the reverse of insertion.
    config().SetProdFiltroOrdCampo(4);
    config().SetProdFiltroOrdAscDesc(1);
    TMemDataset dados;
    TProduto().ListarParaBusca(dados);
    EXPECT_EQ(codigos(dados), (QStringList{"B", "A"}));
    EXPECT_EQ(dados.FieldNames(), (QStringList{"CPROD", "XPROD", "VENDA", "ESTOQUE"}));
}

TEST_F(ProdutoListas, NCMInvalidoValidadesEMenorValidade) {
    executar(
        QStringLiteral("UPDATE OR INSERT INTO NCM (COD, DESCR) VALUES ('22021000', 'AGUAS') MATCHING (COD)"));
    // Together with the insert above, this fixes which NCM is known whatever the table held
    // before: 22021000 exists, 99999999 does not.
    executar(QStringLiteral("DELETE FROM NCM WHERE COD = '99999999'"));
    const int a = novoProduto(QStringLiteral("A"), C("1"), false, QString(), {}, QStringLiteral("22021000"));
    const int b = novoProduto(QStringLiteral("B"), C("1"), false, QString(), {}, QStringLiteral("99999999"));
    TProduto p;
    EXPECT_EQ(p.ObterMenorValidade(), 0.0) << "no validity dates";
    TMemDataset dados;
    EXPECT_EQ(p.ListarNCMInvalido(dados, true), 1);
    EXPECT_EQ(codigos(dados), QStringList{"B"});

    // An UPDATE changes nothing without a row, so this relies on novoProduto having created the
    // product's row in PRODUTOS_OUTROS.
    executar(
        QStringLiteral("UPDATE PRODUTOS_OUTROS SET VALIDADE = '2026-03-01' WHERE ID_PRODUTO = %1").arg(a));
    executar(
        QStringLiteral("UPDATE PRODUTOS_OUTROS SET VALIDADE = '2026-02-01' WHERE ID_PRODUTO = %1").arg(b));
    // ListarVencidos takes its filter from these properties. A expires on 2026-03-01, the same day
    // as FIM, so the end of the period is inclusive. A comes before B although B expires first, so
    // the list is not sorted by date.
    p.ATIVOS = true;
    p.INICIO = QDateToDateTime(QDate(2026, 1, 1));
    p.FIM = QDateToDateTime(QDate(2026, 3, 1));
    p.ListarVencidos(dados);
    EXPECT_EQ(codigos(dados), (QStringList{"A", "B"}));
    EXPECT_EQ(p.QTD_REG, 2);
    EXPECT_EQ(p.ObterMenorValidade(), QDateToDateTime(QDate(2026, 2, 1)));
    p.ATIVOS = false;
    // Both products are active, so the search among inactive ones finds no date and returns 0.
    EXPECT_EQ(p.ObterMenorValidade(), 0.0);
}

TEST_F(ProdutoListas, VendidosNoPeriodoDeixamDeForaVendasCanceladas) {
    const int a = novoProduto(QStringLiteral("A"), C("2"));
    const int b = novoProduto(QStringLiteral("B"), C("3"));
    executar(QStringLiteral(
        "UPDATE OR INSERT INTO USUARIOS (ID, NOME, ATIVO) VALUES (1, 'CAIXA', TRUE) MATCHING (ID)"));
    executar(QStringLiteral("INSERT INTO VENDEDORES (ID, NOME, ATIVO) VALUES (2, 'ANA', TRUE)"));
    executar(QStringLiteral(
        "INSERT INTO ABERTURAS_CAIXAS (ID, ID_USUARIO, NCAIXA, ABERTO) VALUES (1, 1, 1, TRUE)"));
    // Columns are ID, date, ATIVO and seller. Sale 11 is cancelled and 12 falls in March, so only
    // 10 and 13 count for February.
    const char* vendas[][4] = {{"10", "2026-02-03", "TRUE", "2"},
                               {"11", "2026-02-04", "FALSE", "1"},
                               {"12", "2026-03-09", "TRUE", "1"},
                               {"13", "2026-02-05", "TRUE", "1"}};
    for (const auto& v : vendas)
        executar(
            QStringLiteral(
                "INSERT INTO VENDAS (ID, ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, "
                "ID_ABERTURA_CAIXA, NCAIXA, DATA, HORA, ATIVO) VALUES (%1, 1, 1, 1, %4, 1, 1, '%2', "
                "'10:00', %3)")
                .arg(QLatin1String(v[0]), QLatin1String(v[1]), QLatin1String(v[2]), QLatin1String(v[3])));
    // Sale 10 holds both products, so February has three valid items: 10 with A, 10 with B and 13
    // with B. Filtered by product A, only the first remains.
    const std::pair<int, int> itens[] = {{10, a}, {11, a}, {12, a}, {13, b}, {10, b}};
    for (const auto& [venda, produto] : itens)
        executar(QStringLiteral(
                     "INSERT INTO VENDA_ITENS (ID_VENDA, ID_PRODUTO, NCAIXA, DESCR, VALOR, QTD, DESCONTO) "
                     "VALUES (%1, %2, 1, 'ITEM', 2, 1, 0)")
                     .arg(venda)
                     .arg(produto));
    const TDateTime ini = QDateToDateTime(QDate(2026, 2, 1)), fim = QDateToDateTime(QDate(2026, 2, 28));
    auto vendasDe = [](TMemDataset& d) {
        QStringList r;
        for (d.First(); !d.Eof(); d.Next())
            r << d.FieldByName(QStringLiteral("ID_VENDA")).AsString() + QStringLiteral(":") +
                     d.FieldByName(QStringLiteral("CPROD")).AsString() + QStringLiteral(":") +
                     d.FieldByName(QStringLiteral("VENDEDOR")).AsString();
        return r;
    };
    TMemDataset dados;
    TProduto().ListarVendidosPeriodo(dados, 0, ini, fim);
    EXPECT_EQ(vendasDe(dados).size(), 3);
    // Every sale has user 1, so it does not matter which row vendasDe left the cursor on.
    EXPECT_EQ(dados.FieldByName(QStringLiteral("USUARIO")).AsString(), QStringLiteral("CAIXA"));
    TProduto().ListarVendidosPeriodo(dados, a, ini, fim);
    EXPECT_EQ(vendasDe(dados), QStringList{"10:A:ANA"});
    TProduto().ListarVendidosPorVendedor(dados, 0, ini, fim);
    // section(':', 2) keeps what follows the second colon, the seller: "10:A:ANA" gives "ANA". ANA
    // (sale 10) must come before GERENTE (seller 1, sale 13).
    EXPECT_EQ(vendasDe(dados).first().section(':', 2), QStringLiteral("ANA"));
    EXPECT_EQ(vendasDe(dados).last().section(':', 2), QStringLiteral("GERENTE"));
    EXPECT_EQ(dados.FindField(QStringLiteral("HORA")), nullptr);
}

} // namespace
