/*
 * Builds fixed rows for the report tests by running plain SQL inserts on the query objects of the
 * data module. Small row builders bind their arguments and go through one shared insert routine,
 * which hands back the new id that later rows refer to. Parents therefore have to be written
 * before children: products and the cash opening before sales, sales and notes before their items.
 * The bulk seeder leaves that path for its sales and keeps two statements loaded under a single
 * commit. Reading text back from a PDF is separate and touches no database.
 */
#include "tests/sales/relatorios/SementesRelatorios.h"

#include "database/KdDB.h"
#include "platform/core/DateTime.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/sales/financeiro/SementesCaixa.h"

#include <QRegularExpression>

using sementes::R;

namespace relteste {

namespace {

// Runs one INSERT and returns its key. The SQL must end in RETURNING ID, because the statement is
// run with Open and the id is read from the first field before Close. Parameters are bound after
// SetSQL, since they come from that text. It occupies dm.Consulta and commits each row, so the
// callback must only bind values and never start another insert.
int inserir(TDataModulo& dm, const QString& sql, const std::function<void(TSQLQuery&)>& parametros) {
    TSQLQuery& q = *dm.Consulta;
    q.Close();
    q.SetSQL(sql);
    parametros(q);
    q.Open();
    const int id = q.Fields(0).AsInteger();
    q.Close();
    dm.Transacao->Commit();
    return id;
}

int cliente(TDataModulo& dm, const QString& razao, const QString& cnpj) {
    return inserir(
        dm,
        QStringLiteral("INSERT INTO CLIENTES (RAZAO, FANTASIA, CNPJ, ATIVO) VALUES (:R, :R, :C, TRUE) "
                       "RETURNING ID"),
        [&](TSQLQuery& q) {
            q.ParamByName(QStringLiteral("R")).SetAsString(razao);
            q.ParamByName(QStringLiteral("C")).SetAsString(cnpj);
        });
}

// Group 1 and LUCRO 150 are the same for every product; the price is stored as passed and is not
// worked out from cost and LUCRO.
int produto(TDataModulo& dm, const QString& cprod, const QString& xprod, Currency custo, Currency venda,
            Currency estoque, Currency minimo, int fornecedor, bool ativo = true) {
    return inserir(
        dm,
        QStringLiteral("INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, XPROD, CUSTO, LUCRO, VENDA, "
                       "ESTOQUE, MINIMO, ATIVO) VALUES (1, :F, :C, :X, :CU, 150, :V, :E, :M, :A) "
                       "RETURNING ID"),
        [&](TSQLQuery& q) {
            q.ParamByName(QStringLiteral("F")).SetAsInteger(fornecedor);
            q.ParamByName(QStringLiteral("C")).SetAsString(cprod);
            q.ParamByName(QStringLiteral("X")).SetAsString(xprod);
            q.ParamByName(QStringLiteral("CU")).SetAsCurrency(custo);
            q.ParamByName(QStringLiteral("V")).SetAsCurrency(venda);
            q.ParamByName(QStringLiteral("E")).SetAsCurrency(estoque);
            q.ParamByName(QStringLiteral("M")).SetAsCurrency(minimo);
            q.ParamByName(QStringLiteral("A")).SetAsBoolean(ativo);
        });
}

// VALOR is the price of one unit, so 10 with a quantity of 2 makes a line of 20. The returned id
// is dropped because no other row refers to an item.
void item(TDataModulo& dm, int venda, int produto, const QString& descr, Currency valor, Currency qtd) {
    inserir(
        dm,
        QStringLiteral("INSERT INTO VENDA_ITENS (ID_VENDA, ID_PRODUTO, NCAIXA, DESCR, VALOR, QTD, DESCONTO) "
                       "VALUES (:V, :P, 1, :D, :VA, :Q, 0) RETURNING ID"),
        [&](TSQLQuery& q) {
            q.ParamByName(QStringLiteral("V")).SetAsInteger(venda);
            q.ParamByName(QStringLiteral("P")).SetAsInteger(produto);
            q.ParamByName(QStringLiteral("D")).SetAsString(descr);
            q.ParamByName(QStringLiteral("VA")).SetAsCurrency(valor);
            q.ParamByName(QStringLiteral("Q")).SetAsCurrency(qtd);
        });
}

// Model 55 and series 1 are shared by all notes, so nnf is what tells them apart; cstat decides
// whether a note counts as authorised.
int nota(TDataModulo& dm, int cstat, const QDate& data, const QString& nnf) {
    return inserir(
        dm,
        QStringLiteral("INSERT INTO NF (MOD, SERIE, NNF, CSTAT, DATA_SAI_ENT) VALUES (55, '1', :N, :S, "
                       ":D) RETURNING ID"),
        [&](TSQLQuery& q) {
            q.ParamByName(QStringLiteral("N")).SetAsString(nnf);
            q.ParamByName(QStringLiteral("S")).SetAsInteger(cstat);
            q.ParamByName(QStringLiteral("D")).SetAsDate(QDateToDateTime(data));
        });
}

// Charges given as "" stay NULL, as a note item may leave them.
void itemNota(TDataModulo& dm, int nf, const QString& cfop, const char* qcom, const char* vuncom,
              const char* frete, const char* desconto) {
    inserir(
        dm,
        QStringLiteral("INSERT INTO NF_ITENS (ID_NF, CFOP, QCOM, VUNCOM, VFRETE, VSEG, VOUTRO, VDESC) VALUES "
                       "(:N, :C, :Q, :V, :F, :S, :O, :D) RETURNING ID"),
        [&](TSQLQuery& q) {
            q.ParamByName(QStringLiteral("N")).SetAsInteger(nf);
            q.ParamByName(QStringLiteral("C")).SetAsString(cfop);
            q.ParamByName(QStringLiteral("Q")).SetAsCurrency(R(qcom));
            q.ParamByName(QStringLiteral("V")).SetAsCurrency(R(vuncom));
            // The test looks at the first character only: "" gives NULL, while "0" is stored as a
            // real zero.
            for (auto [nome, valor] : {std::pair{"F", frete}, std::pair{"D", desconto}}) {
                if (*valor)
                    q.ParamByName(QString::fromLatin1(nome)).SetAsCurrency(R(valor));
                else
                    q.ParamByName(QString::fromLatin1(nome)).Clear();
            }
            // VSEG and VOUTRO have no argument of their own and follow the freight: NULL when it
            // is empty, otherwise zero. An item with freight "1" thus gets 0 in both and its total
            // is not changed by them.
            const bool vazio = !*frete;
            for (const char* nome : {"S", "O"}) {
                if (vazio)
                    q.ParamByName(QString::fromLatin1(nome)).Clear();
                else
                    q.ParamByName(QString::fromLatin1(nome)).SetAsCurrency(Currency());
            }
        });
}

} // namespace

Semeado semear(TDataModulo& dm) {
    Semeado s;
    s.clienteAlfa = cliente(dm, QStringLiteral("ALFA COMERCIO LTDA"), QStringLiteral("11222333000181"));
    s.clienteBruno = cliente(dm, QStringLiteral("BRUNO SILVA"), QString());
    const int zeta =
        inserir(dm,
                QStringLiteral("INSERT INTO FORNECEDORES (RAZAO, FANTASIA, CNPJ, ATIVO) VALUES "
                               "('DISTRIBUIDORA ZETA', 'ZETA', '11444777000161', TRUE) RETURNING ID"),
                [](TSQLQuery&) {});
    // Stock 2 lies below the minimum of 5, whereas P2 below has 10 against 1, so a low-stock
    // listing can tell them apart. P2 also uses supplier 1, which is not inserted here.
    const int p1 = produto(dm, QStringLiteral("P1"), QStringLiteral("CAFE TORRADO"), R("4"), R("10"), R("2"),
                           R("5"), zeta);
    const int p2 =
        produto(dm, QStringLiteral("P2"), QStringLiteral("ACUCAR"), R("1"), R("3"), R("10"), R("1"), 1);
    // Stock 0 is under the minimum of 3, so only the inactive flag can keep this product out of a
    // low-stock listing.
    produto(dm, QStringLiteral("P3"), QStringLiteral("PRODUTO INATIVO"), R("1"), R("2"), R("0"), R("3"), zeta,
            false);
    // All the sales below hang on this one opening, April's included, so only their dates separate
    // the months.
    const int a = sementes::abertura(dm, 1, QDate(2026, 3, 5), R("0"));
    s.venda1 = sementes::venda(dm, a, 1, QDate(2026, 3, 5), true, s.clienteAlfa);
    item(dm, s.venda1, p1, QStringLiteral("CAFE TORRADO"), R("10"), R("2"));
    item(dm, s.venda1, p2, QStringLiteral("ACUCAR"), R("3"), R("3"));
    s.venda2 = sementes::venda(dm, a, 1, QDate(2026, 3, 6), true, s.clienteBruno);
    item(dm, s.venda2, p1, QStringLiteral("CAFE TORRADO"), R("10"), R("1"));
    // Its item has a description of its own, so a cancelled sale that slips into a report shows up
    // by name as well as by 50 in the total.
    s.vendaCancelada = sementes::venda(dm, a, 1, QDate(2026, 3, 6), false, s.clienteAlfa);
    item(dm, s.vendaCancelada, p1, QStringLiteral("CAFE CANCELADO"), R("10"), R("5"));
    // With no items, this sale disappears from any query that inner joins sales to items.
    s.vendaSemItens = sementes::venda(dm, a, 1, QDate(2026, 3, 7), true, s.clienteAlfa);
    // The first day after March tests the upper bound of the period; a leak would add 7 x 10 = 70.
    const int abril = sementes::venda(dm, a, 1, QDate(2026, 4, 1), true, s.clienteAlfa);
    item(dm, abril, p1, QStringLiteral("CAFE DE ABRIL"), R("10"), R("7"));

    const int nf = nota(dm, 100, QDate(2026, 3, 5), QStringLiteral("1"));
    itemNota(dm, nf, QStringLiteral("5102"), "2", "10", "1", "0.50");
    // In SQL a sum with a NULL is NULL, so this line gives 5 only where the empty charges are read
    // as zero.
    itemNota(dm, nf, QStringLiteral("5405"), "1", "5", "", "");
    // The inner call finishes its insert before itemNota loads its own SQL, so both can share the
    // same query object.
    itemNota(dm, nota(dm, 302, QDate(2026, 3, 6), QStringLiteral("2")), QStringLiteral("5102"), "1", "100",
             "0", "0");
    // CFOP 6102 is used by no other note, so finding it in a March report means the date filter
    // failed.
    itemNota(dm, nota(dm, 100, QDate(2026, 4, 2), QStringLiteral("3")), QStringLiteral("6102"), "1", "70",
             "0", "0");
    return s;
}

void semearMes(TDataModulo& dm, int vendas) {
    const int p1 = produto(dm, QStringLiteral("B1"), QStringLiteral("ARROZ 5KG"), R("15"), R("25.90"),
                           R("1000"), R("1"), 1);
    const int p2 = produto(dm, QStringLiteral("B2"), QStringLiteral("FEIJAO 1KG"), R("5"), R("8.49"),
                           R("1000"), R("1"), 1);
    const int p3 = produto(dm, QStringLiteral("B3"), QStringLiteral("OLEO DE SOJA"), R("4"), R("7.25"),
                           R("1000"), R("1"), 1);
    const int a = sementes::abertura(dm, 1, QDate(2026, 3, 1), R("0"));
    // Taken only after the products and the opening exist, because those inserts load their own
    // SQL into the same dm.Consulta. Calling inserir inside the loop would replace the sale
    // statement.
    TSQLQuery& v = *dm.Consulta;
    TSQLQuery& i = *dm.Consulta2;
    v.Close();
    v.SetSQL(QStringLiteral("INSERT INTO VENDAS (ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, "
                            "ID_ABERTURA_CAIXA, NCAIXA, DATA, HORA, ATIVO) VALUES (1, 1, 1, 1, :A, 1, :D, "
                            "'10:00:00', TRUE) RETURNING ID"));
    i.Close();
    i.SetSQL(
        QStringLiteral("INSERT INTO VENDA_ITENS (ID_VENDA, ID_PRODUTO, NCAIXA, DESCR, VALOR, QTD, DESCONTO) "
                       "VALUES (:V, :P, 1, :X, :VA, :Q, 0)"));
    // The three arrays run in parallel by index, and the prices repeat those given to the products
    // above; change them together.
    const int produtos[] = {p1, p2, p3};
    const char* nomes[] = {"ARROZ 5KG", "FEIJAO 1KG", "OLEO DE SOJA"};
    const char* precos[] = {"25.90", "8.49", "7.25"};
    for (int n = 0; n < vendas; ++n) {
        v.ParamByName(QStringLiteral("A")).SetAsInteger(a);
        // The day wraps within March: n = 0 gives the 1st, n = 30 the 31st and n = 31 the 1st
        // again.
        v.ParamByName(QStringLiteral("D")).SetAsDate(QDateToDateTime(QDate(2026, 3, 1 + n % 31)));
        v.Open();
        const int id = v.Fields(0).AsInteger();
        // Closed before the next round, so that the next Open runs the insert again with new
        // values.
        v.Close();
        for (int k = 0; k < 3; ++k) {
            i.ParamByName(QStringLiteral("V")).SetAsInteger(id);
            i.ParamByName(QStringLiteral("P")).SetAsInteger(produtos[k]);
            i.ParamByName(QStringLiteral("X")).SetAsString(QString::fromLatin1(nomes[k]));
            i.ParamByName(QStringLiteral("VA")).SetAsCurrency(R(precos[k]));
            // Quantities rotate through 1, 2 and 3: sale 0 gets 1, 2, 3 and sale 1 gets 2, 3, 1,
            // so each sale has six units.
            i.ParamByName(QStringLiteral("Q")).SetAsCurrency(Currency(1 + (n + k) % 3));
            i.ExecSQL();
        }
    }
    // One commit covers all sales and items, sparing the cost of one per row.
    dm.Transacao->Commit();
}

// Only runs of blanks and tabs are collapsed. Line breaks stay, so a phrase split over two lines
// is not found as one.
QString textoPdf(const QString& arquivo) {
    QString t = testerelatorio::TextoPdf(arquivo);
    t.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    return t;
}

} // namespace relteste
