// The product list's search index: its fold checked against the engine's own comparison, the list it
// serves checked against the list the SQL search alone gives, and changes made by this and by another
// connection seen on the next keystroke.
#include "tests/registers/produtos/BancoProdutos.h"

#include "platform/core/Texto.h"
#include "platform/dataset/MemDataset.h"
#include "registers/produtos/IndiceBuscaProdutos.h"
#include "tests/support/TestSupport.h"

using namespace testsupport;

namespace {

// The whole list (every block) and its count.
struct TLista {
    QStringList codigos;
    int total = 0;
    bool operator==(const TLista&) const = default;
};
void PrintTo(const TLista& l, std::ostream* os) {
    *os << l.total << ": " << l.codigos.join(u' ').toStdString();
}
struct TFiltro {
    int grupo = 0, ordem = 0, direcao = 0, estoque = 0;
    bool ativos = true;
};

class ProdutoBuscaIndice : public BancoProdutos {
  protected:
    TLista listar(const QString& busca, TIndiceBuscaProdutos* indice, TFiltro f = {}) {
        TMemDataset dados;
        TLista r;
        r.total =
            TProduto().Listar(dados, f.grupo, f.ordem, f.direcao, f.estoque, busca, f.ativos, true, indice);
        dm().Transacao->Commit();
        dados.BuscarTudo();
        for (dados.First(); !dados.Eof(); dados.Next())
            r.codigos << dados.FieldByName(QStringLiteral("CPROD")).AsString();
        return r;
    }
    void produto(const QString& cprod, const QString& xprod, const QString& cbarra = QString(),
                 const QString& ncm = QStringLiteral("22021000"), bool ativo = true) {
        TSQLQuery& q = *dm().Consulta;
        q.Close();
        q.SetSQL(
            QStringLiteral("INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, XPROD, CBARRA, NCM, UCOM, "
                           "VENDA, ESTOQUE, ATIVO) VALUES (1, 1, :C, :X, :B, :N, 'UN', 1, 1, :A)"));
        q.ParamByName(QStringLiteral("C")).SetAsString(cprod);
        q.ParamByName(QStringLiteral("X")).SetAsString(xprod);
        q.ParamByName(QStringLiteral("B")).SetAsString(cbarra);
        q.ParamByName(QStringLiteral("N")).SetAsString(ncm);
        q.ParamByName(QStringLiteral("A")).SetAsBoolean(ativo);
        q.ExecSQL();
        dm().Transacao->Commit();
    }
    // 260 cheeses over two groups and three stock positions: a list longer than one block.
    void queijos() {
        executar(QStringLiteral("INSERT INTO PRODUTOS_GRUPOS (ID, DESCR) VALUES (2, 'FRIOS')"));
        TSQLQuery& q = *dm().Consulta;
        q.Close();
        q.SetSQL(
            QStringLiteral("INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, XPROD, NCM, UCOM, VENDA, "
                           "ESTOQUE, MINIMO, ATIVO, DATA_CADASTRO) VALUES (:G, 1, :C, :X, :N, 'UN', 1, :E, "
                           "0, :A, DATE '2026-01-01' + CAST(:D AS INTEGER))"));
        for (int i = 1; i <= 260; ++i) {
            q.ParamByName(QStringLiteral("G")).SetAsInteger(1 + i % 2);
            q.ParamByName(QStringLiteral("C")).SetAsString(QStringLiteral("Q%1").arg(i));
            q.ParamByName(QStringLiteral("X"))
                .SetAsString(QStringLiteral("QUEIJO PRATO %1").arg(i * 7 % 100));
            q.ParamByName(QStringLiteral("N"))
                .SetAsString(QStringLiteral("0406%1").arg(i, 4, 10, QChar(u'0')));
            q.ParamByName(QStringLiteral("E")).SetAsInteger(i % 3 - 1);
            q.ParamByName(QStringLiteral("A")).SetAsBoolean(i % 11 > 0);
            q.ParamByName(QStringLiteral("D")).SetAsInteger(i % 5);
            q.ExecSQL();
        }
        dm().Transacao->Commit();
    }
};

// Every pair of characters of the database's character set that the engine's CONTAINING or STARTING
// WITH (Brazilian collation) takes as equal is equal after the fold, or one of them is a character the
// fold does not place (whose products every search reads in SQL).
TEST_F(ProdutoBuscaIndice, DobraNuncaSeparaOQueOMotorIguala) {
    executar(
        QStringLiteral("CREATE TABLE T_CARACTERES (B INTEGER, C VARCHAR(1) CHARACTER SET WIN1252 COLLATE "
                       "WIN_PTBR)"));
    TSQLQuery& q = *dm().Consulta;
    q.Close();
    q.SetSQL(QStringLiteral("INSERT INTO T_CARACTERES (B, C) VALUES (:B, :C)"));
    for (int b = 1; b < 256; ++b) {
        const QString c = Win1252ParaUtf8(QByteArray(1, char(b)));
        if (Utf8ParaWin1252(c) != QByteArray(1, char(b)))
            continue; // a byte the character set leaves undefined
        q.ParamByName(QStringLiteral("B")).SetAsInteger(b);
        q.ParamByName(QStringLiteral("C")).SetAsString(c);
        q.ExecSQL();
    }
    dm().Transacao->Commit();
    const QStringList pares =
        coluna(QStringLiteral("SELECT A.C || B.C FROM T_CARACTERES A JOIN T_CARACTERES B ON A.B <> B.B AND "
                              "(A.C CONTAINING B.C OR A.C STARTING WITH B.C)"));
    EXPECT_GT(pares.size(), 100); // case and accents
    QStringList separados;
    for (const QString& par : pares) {
        const QByteArray d = TIndiceBuscaProdutos::Dobrar(par);
        if (d[0] != d[1] && d[0] != TIndiceBuscaProdutos::kDesconhecido &&
            d[1] != TIndiceBuscaProdutos::kDesconhecido)
            separados << par;
    }
    EXPECT_EQ(separados, QStringList());
}

// Each term, filter and order lists the same rows with the same count through the index as through the
// SQL search alone; the rare terms are served by the index.
TEST_F(ProdutoBuscaIndice, ListaPeloIndiceIgualABuscaEmSQL) {
    queijos();
    produto(QStringLiteral("PAO1"), QStringLiteral("Pão de Açúcar Orgânico"), QStringLiteral("7891000100103"),
            QStringLiteral("19059090"));
    produto(QStringLiteral("CAF1"), QStringLiteral("CAFÉ  FORTE 500g"));
    produto(QStringLiteral("OLE1"), QStringLiteral("ÓLEO DE SOJA 900ML"));
    produto(QStringLiteral("CER1"), QStringLiteral("Cerveja Nº 1 ½ litro"));
    produto(QStringLiteral("COC1"), QStringLiteral("COCA-COLA 2L"));
    produto(QStringLiteral("MAC1"), QStringLiteral("MAÇÃ FUJI kg"));
    produto(QStringLiteral("ACA1"), QStringLiteral("açaí 1kg"), QString(), QStringLiteral("08109000"), false);
    produto(QStringLiteral("abc-123"), QStringLiteral("PARAFUSO 3/8\""), QStringLiteral("0001234500"));
    TIndiceBuscaProdutos indice;
    ASSERT_TRUE(TProduto().AtualizarIndiceBusca(indice));
    dm().Transacao->Commit();

    struct {
        const char* busca;
        TFiltro filtro;
        bool peloIndice;
    } casos[] = {
        {"queijo", {}, true},
        {"QUEIJO PRATO 1", {}, true},
        {"queijo", {2, 0, 1, 3, true}, true},
        {"queijo", {0, 5, 0, 0, false}, true},
        {"queijo", {0, 0, 0, 4, true}, true},
        {"acucar", {}, true},
        {"AÇÚCAR", {}, true},
        {"açucar", {}, true},
        {"pao", {}, true},
        {"cafe  forte", {}, true},
        {"cafe forte", {}, true},
        {"coca-cola", {}, true},
        {"cocacola", {}, true},
        {"maca", {}, true},
        {"MAÇÃ", {}, true},
        {"acai", {0, 0, 0, 0, false}, true},
        {"500G", {}, true},
        {"1234", {}, true},
        {"789100", {}, true},
        {"0406", {0, 3, 1, 0, true}, true},
        {"19059", {}, true},
        {"ABC-1", {}, true},
        {"abc", {}, true},
        {"3/8\"", {}, true},
        {"Q1", {0, 1, 1, 0, true}, true},
        {"nº", {}, false}, // a character the fold does not place: SQL alone
        {"½", {}, false},
        {"no", {}, true},
        {"x", {}, true},
        {"a", {}, true},
        {"", {}, false},
    };
    for (const auto& c : casos) {
        const QString busca = QString::fromUtf8(c.busca);
        EXPECT_EQ(indice.Candidatos(busca.trimmed()).has_value(), c.peloIndice) << c.busca;
        const TLista sql = listar(busca, nullptr, c.filtro);
        EXPECT_EQ(listar(busca, &indice, c.filtro), sql) << c.busca;
    }
    EXPECT_FALSE(indice.Candidatos(QStringLiteral("queijo"), 100).has_value()); // too many: SQL alone
    // Every order and direction of a list of several blocks.
    for (int ordem = 0; ordem < 7; ++ordem)
        for (int direcao = 0; direcao < 2; ++direcao) {
            const TFiltro f{0, ordem, direcao, 0, true};
            const TLista sql = listar(QStringLiteral("queijo"), nullptr, f);
            EXPECT_GT(sql.total, TProduto::kLinhasPorBloco);
            EXPECT_EQ(listar(QStringLiteral("queijo"), &indice, f), sql) << ordem << direcao;
        }
}

// Changes made through this connection or another one (another station) are in the list at the next
// keystroke; one not yet committed elsewhere keeps the index from loading past it.
TEST_F(ProdutoBuscaIndice, MudancasDeQualquerEstacaoNaProximaTecla) {
    produto(QStringLiteral("P1"), QStringLiteral("FARINHA DE MILHO"));
    TIndiceBuscaProdutos indice;
    ASSERT_TRUE(TProduto().AtualizarIndiceBusca(indice));
    dm().Transacao->Commit();

    TParametrosBanco parametros;
    parametros.LocalBanco = QStringLiteral("./db.fdb");
    parametros.SenhaCifrada = senhaCifrada();
    TDataModulo outra(parametros);
    struct {
        const char* nome;
        bool daOutra;
        const char* sql;
        const char* busca;
        QStringList esperado;
    } passos[] = {
        {"inserido aqui",
         false,
         "INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, XPROD, UCOM, ATIVO) VALUES (1, 1, 'P2', "
         "'ZIMBRO EM GRAOS', 'UN', TRUE)",
         "zimbro",
         {"P2"}},
        {"inserido na outra",
         true,
         "INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, XPROD, UCOM, ATIVO) VALUES (1, 1, 'P3', "
         "'ZIMBRO MOIDO', 'UN', TRUE)",
         "zimbro",
         {"P2", "P3"}},
        {"nome mudado na outra",
         true,
         "UPDATE PRODUTOS SET XPROD = 'CRAVO MOIDO' WHERE CPROD = 'P3'",
         "zimbro",
         {"P2"}},
        {"o nome novo", false, nullptr, "cravo", {"P3"}},
        {"código de barras na outra",
         true,
         "UPDATE PRODUTOS SET CBARRA = '555000111' WHERE CPROD = 'P1'",
         "5550001",
         {"P1"}},
        {"desativado na outra", true, "UPDATE PRODUTOS SET ATIVO = FALSE WHERE CPROD = 'P2'", "zimbro", {}},
        {"excluído na outra", true, "DELETE FROM PRODUTOS WHERE CPROD = 'P3'", "cravo", {}},
        {"só acento mudado na outra",
         true,
         "UPDATE PRODUTOS SET XPROD = 'FARINHA DE MILHÃO' WHERE CPROD = 'P1'",
         "milhao",
         {"P1"}},
    };
    for (const auto& p : passos) {
        if (p.sql)
            (p.daOutra ? outra : dm()).ExecutarSQL(QString::fromUtf8(p.sql));
        const TLista lista = listar(QString::fromUtf8(p.busca), &indice);
        EXPECT_EQ(lista.codigos, p.esperado) << p.nome;
        EXPECT_EQ(lista.total, p.esperado.size()) << p.nome;
        EXPECT_TRUE(indice.Candidatos(QString::fromUtf8(p.busca)).has_value()) << p.nome;
    }

    // A name changed and not yet committed by the other station: the index does not load past it (the
    // list is the SQL search's, without the change), and takes it once it is committed.
    TSQLQuery& q = *outra.Consulta;
    q.Close();
    q.SetSQL(QStringLiteral("UPDATE PRODUTOS SET XPROD = 'AMENDOIM' WHERE CPROD = 'P1'"));
    q.ExecSQL();
    EXPECT_FALSE(TProduto().AtualizarIndiceBusca(indice));
    EXPECT_EQ(listar(QStringLiteral("amendoim"), &indice).codigos, QStringList());
    EXPECT_EQ(listar(QStringLiteral("farinha"), &indice).codigos, QStringList{"P1"});
    outra.Transacao->Commit();
    EXPECT_EQ(listar(QStringLiteral("amendoim"), &indice).codigos, QStringList{"P1"});
    EXPECT_TRUE(indice.Candidatos(QStringLiteral("amendoim")).has_value());
}

} // namespace
