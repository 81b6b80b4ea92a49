// The product record: loading, saving with the action log, the next free code, duplicate checks,
// activation, id by code and the product groups.
#include "registers/produtos/libProdutos.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "database/Operacao.h"
#include "platform/dataset/MemDataset.h"
#include "registers/produtos/ProdutosInterno.h"

#include <utility>
#include <vector>

using namespace produtos;

namespace {

// How a column's value is written in the action log.
enum class TTipoLog { Texto, Inteiro, Moeda, Booleano, Data };

// `nome` serves as the column name in the SQL, as the parameter name and as the field name in the
// log, so it must match the table exactly.
struct TColunaLog {
    const char* nome;
    TTipoLog tipo;
};

// Turns an old value into the same kind of text that Salvar builds for the new one, with
// textoMoeda, textoBool and textoData, so both sides of a log entry are written alike.
QString textoCampo(TTipoLog tipo, const TField& f) {
    switch (tipo) {
    case TTipoLog::Texto:
        return f.AsString();
    case TTipoLog::Inteiro:
        return QString::number(f.AsInteger());
    case TTipoLog::Moeda:
        return textoMoeda(f.AsCurrency());
    case TTipoLog::Booleano:
        return textoBool(f.AsBoolean());
    case TTipoLog::Data:
        return textoData(f.AsDateTime());
    }
    // Reached only by a value outside the enumeration; every listed kind returns above.
    return {};
}

using T = TTipoLog;
// The order is binding: Salvar passes the new values to the log as a plain list matched to these
// columns by position. A new column needs its text at the same place there, and also an entry in
// the hand-written UPDATE OR INSERT.
const std::vector<TColunaLog> kColunasTrib = {
    {"NCM", T::Texto},          {"CEST", T::Texto},         {"CBENEF", T::Texto},
    {"CFOP", T::Texto},         {"ICMS_CST", T::Inteiro},   {"ICMS_PORCENT", T::Moeda},
    {"IPI_CST", T::Inteiro},    {"IPI_PORCENT", T::Moeda},  {"PIS_CST", T::Inteiro},
    {"PIS_PORCENT", T::Moeda},  {"COFINS_CST", T::Inteiro}, {"COFINS_PORCENT", T::Moeda},
    {"ADREMICMSRET", T::Moeda}, {"ICMS_PRED", T::Moeda},    {"PIS_COFINS_PRED", T::Moeda}};
// The same rule of order holds between this list and the fuel texts that Salvar logs.
const std::vector<TColunaLog> kColunasComb = {
    {"NCM", T::Texto},   {"CEST", T::Texto},  {"CPRODANP", T::Inteiro}, {"DESCANP", T::Texto},
    {"PGLP", T::Moeda},  {"PGNN", T::Moeda},  {"PGNI", T::Moeda},       {"VPART", T::Moeda},
    {"CODIF", T::Texto}, {"QTEMP", T::Moeda}, {"QBCPROD", T::Moeda},    {"VALIQPROD", T::Moeda},
    {"VCIDE", T::Moeda}, {"UFCONS", T::Texto}};
// Besides the log, this list generates the SET part of the UPDATE and the column part of the
// INSERT. Its order must therefore also agree with the `valores` text in Salvar, or an insert
// would put values into the wrong columns.
const std::vector<TColunaLog> kColunasProduto = {{"ID_GRUPO", T::Inteiro}, {"ID_FORNECEDOR", T::Inteiro},
                                                 {"CPROD", T::Texto},      {"CBARRA", T::Texto},
                                                 {"CBARRATRIB", T::Texto}, {"CEAN", T::Texto},
                                                 {"CEANTRIB", T::Texto},   {"XPROD", T::Texto},
                                                 {"INFADPROD", T::Texto},  {"NCM", T::Texto},
                                                 {"CEST", T::Texto},       {"UCOM", T::Texto},
                                                 {"UTRIB", T::Texto},      {"QTRIB", T::Moeda},
                                                 {"CUSTO", T::Moeda},      {"LUCRO", T::Moeda},
                                                 {"VENDA", T::Moeda},      {"ESTOQUE", T::Moeda},
                                                 {"MINIMO", T::Moeda},     {"BALANCA", T::Booleano},
                                                 {"ORIGEM", T::Inteiro},   {"VALOR_PROMO", T::Moeda},
                                                 {"CATALOG", T::Booleano}, {"CATALOG_INI", T::Data},
                                                 {"CATALOG_FIM", T::Data}};
// The key ID_PRODUTO is left out, since it cannot change in an edit and needs no log entry.
const std::vector<TColunaLog> kColunasOutros = {
    {"FABRICA", T::Data}, {"VALIDADE", T::Data}, {"LOTE", T::Texto}};

// The current values of a row as log texts, in the columns' order; empty texts when there is no row.
QStringList lerAntigos(TSQLQuery& q, const std::vector<TColunaLog>& colunas) {
    QStringList r;
    // The missing row is tested per column, so the result has one text for each column in either
    // case and stays aligned with the list.
    for (const TColunaLog& c : colunas)
        r << (q.Eof() ? QString() : textoCampo(c.tipo, q.FieldByName(QString::fromLatin1(c.nome))));
    return r;
}

// For the batch columns this gives "FABRICA, VALIDADE, LOTE"; with ":" as prefix it would give
// ":FABRICA, :VALIDADE, :LOTE".
QString lista(const std::vector<TColunaLog>& colunas, const QString& prefixo = QString()) {
    QStringList r;
    for (const TColunaLog& c : colunas)
        r << prefixo + QString::fromLatin1(c.nome);
    return r.join(QStringLiteral(", "));
}

// "A = :A, B = :B" of the columns.
QString atribuicoes(const std::vector<TColunaLog>& colunas) {
    // For the batch columns the result is "FABRICA = :FABRICA, VALIDADE = :VALIDADE, LOTE =
    // :LOTE". Only names enter the SQL; the values are bound later under those same names.
    QStringList r;
    for (const TColunaLog& c : colunas)
        r << QString::fromLatin1(c.nome) + QStringLiteral(" = :") + QString::fromLatin1(c.nome);
    return r.join(QStringLiteral(", "));
}

// The (table, column) pairs whose duplicates the product windows check.
bool duplicataPermitida(const QString& tabela, const QString& campo) {
    // Table and column names cannot be bound as SQL parameters, so only these fixed pairs are let
    // through. A window that checks a further column needs its pair added here.
    static const std::vector<std::pair<const char*, const char*>> pares = {
        {"PRODUTOS", "CPROD"},    {"PRODUTOS", "CBARRA"}, {"PRODUTOS", "CBARRATRIB"},  {"PRODUTOS", "CEAN"},
        {"PRODUTOS", "CEANTRIB"}, {"PRODUTOS", "XPROD"},  {"PRODUTOS_GRUPOS", "DESCR"}};
    // Blanks around the names and their case do not matter: " produtos " with "cprod" matches the
    // first pair.
    const QString t = tabela.trimmed().toUpper(), c = campo.trimmed().toUpper();
    for (const auto& [pt, pc] : pares)
        if (t == QLatin1String(pt) && c == QLatin1String(pc))
            return true;
    return false;
}

} // namespace

// Uses the global data module, which must already exist, because the pointer is dereferenced right
// here.
TProduto::TProduto() : m_dm(*DataModulo) {}
// Works on the given module, which is kept by reference and has to live longer than this object.
TProduto::TProduto(TDataModulo& dm) : m_dm(dm) {}

// Every call returns the same query object of the data module after closing it. Results of an
// earlier call are gone from then on, so callers copy what they need first; they also set the
// parameters and open or execute the statement themselves.
TSQLQuery& TProduto::consulta(const QString& sql) {
    m_dm.Consulta->Close();
    m_dm.Consulta->SetSQL(sql);
    return *m_dm.Consulta;
}

void TProduto::copiar(TSQLQuery& q, TMemDataset& dados) {
    q.CopiarPara(dados);
}

// Single way from this class to the action log. The calls in Salvar leave out `confirmar` and so
// take the default of the declaration.
void TProduto::registrar(const QString& ident, const QString& tabela, const QString& campo,
                         const QString& antigo, const QString& novo, bool confirmar) {
    m_dm.RegistrarAlteracao(ident, tabela, campo, antigo, novo, confirmar);
}

// Runs the caller's reads as one operation that ends with Commit, while the loaders of this class
// ask for Manter. The empty text means that no message of its own is supplied here.
void TProduto::Ler(const std::function<void()>& leituras) {
    EmOperacao(*m_dm.Transacao, QString(), TFimTransacao::Commit, leituras);
}

// ID must be set beforehand. Tax and fuel fields are not touched: they are loaded by
// CarregarTributacaoPorNCM and CarregarCombustivelPorNCM, which search by the NCM and CEST filled
// in here, so those calls come after this one.
bool TProduto::Carregar() {
    bool achou = false;
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao carregar produto!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = consulta(QStringLiteral(
            "SELECT ID_GRUPO, ID_FORNECEDOR, CPROD, CBARRA, CBARRATRIB, CEAN, CEANTRIB, XPROD, NCM, "
            "INFADPROD, "
            "CEST, UCOM, UTRIB, QTRIB, CUSTO, LUCRO, VENDA, ESTOQUE, MINIMO, BALANCA, ORIGEM, VALOR_PROMO, "
            "CATALOG, CATALOG_INI, CATALOG_FIM FROM PRODUTOS WHERE ID = :ID"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(ID);
        q.Open();
        // Kept in a variable outside the operation because the second read below reuses the query
        // and would lose the answer.
        achou = !q.Eof();
        auto f = [&](const char* nome) -> const TField& { return q.FieldByName(QString::fromLatin1(nome)); };
        if (achou) {
            ID_GRUPO = f("ID_GRUPO").AsInteger();
            ID_FORNECEDOR = f("ID_FORNECEDOR").AsInteger();
            CPROD = f("CPROD").AsString();
            CBARRA = f("CBARRA").AsString();
            CBARRATRIB = f("CBARRATRIB").AsString();
            CEAN = f("CEAN").AsString();
            CEANTRIB = f("CEANTRIB").AsString();
            XPROD = f("XPROD").AsString();
            NCM = f("NCM").AsString();
            INFADPROD = f("INFADPROD").AsString();
            CEST = f("CEST").AsString();
            UCOM = f("UCOM").AsString();
            UTRIB = f("UTRIB").AsString();
            QTRIB = f("QTRIB").AsCurrency();
            CUSTO = f("CUSTO").AsCurrency();
            LUCRO = f("LUCRO").AsCurrency();
            VENDA = f("VENDA").AsCurrency();
            ESTOQUE = f("ESTOQUE").AsCurrency();
            MINIMO = f("MINIMO").AsCurrency();
            BALANCA = f("BALANCA").AsBoolean();
            ORIGEM = f("ORIGEM").AsInteger();
            VALOR_PROMO = f("VALOR_PROMO").AsCurrency();
            CATALOGO = f("CATALOG").AsBoolean();
            CATALOGO_INI = f("CATALOG_INI").AsDateTime();
            CATALOGO_FIM = f("CATALOG_FIM").AsDateTime();
        } else {
            // Everything read above is reset when the product does not exist, so the object does
            // not keep the data of the product loaded before. ID itself stays as the caller set
            // it.
            ID_GRUPO = ID_FORNECEDOR = ORIGEM = 0;
            CPROD = CBARRA = CBARRATRIB = CEAN = CEANTRIB = XPROD = NCM = INFADPROD = CEST = UCOM = UTRIB =
                QString();
            QTRIB = CUSTO = LUCRO = VENDA = ESTOQUE = MINIMO = VALOR_PROMO = Currency();
            BALANCA = CATALOGO = false;
            CATALOGO_INI = CATALOGO_FIM = DataHoraVazia;
        }
    });
    EmOperacao(
        *m_dm.Transacao, QStringLiteral("Erro ao burcar produtos outros!"), TFimTransacao::Manter, [&] {
            // The batch data are read whether or not the product was found. A product without such
            // a row gets empty dates and an empty LOTE, and the return value is not affected by
            // it.
            TSQLQuery& q = consulta(
                QStringLiteral("SELECT FABRICA, VALIDADE, LOTE FROM PRODUTOS_OUTROS WHERE ID_PRODUTO = :ID"));
            q.ParamByName(QStringLiteral("ID")).SetAsInteger(ID);
            q.Open();
            FABRICA = q.Eof() ? DataHoraVazia : q.FieldByName(QStringLiteral("FABRICA")).AsDateTime();
            VALIDADE = q.Eof() ? DataHoraVazia : q.FieldByName(QStringLiteral("VALIDADE")).AsDateTime();
            LOTE = q.Eof() ? QString() : q.FieldByName(QStringLiteral("LOTE")).AsString();
        });
    // Tells only whether the PRODUTOS row exists.
    return achou;
}

// Works through four tables in the order tax rule, fuel group, product, batch data. Each block
// reads the old values, writes in an operation that ends with Commit, and then logs. The product
// must precede the batch data, because a new product gets its ID only from its INSERT.
void TProduto::Salvar() {
    // Any other action is treated as a new product: it takes the INSERT branch and nothing is read
    // or logged for it.
    const bool editar = Acao == TAcao::acEditar;
    // For a new product this still holds the ID from before the insert; that has no effect, since
    // logar uses the text only when editing.
    const QString ident = QStringLiteral("Produto ID: ") + QString::number(ID) +
                          QStringLiteral(", Código: ") + CPROD + QStringLiteral(", Descrição: ") + XPROD;
    // Texts go in cut to their column, so an over-long field never fails the save.
    const QString ncm = cortar(NCM, 8), cest = cortar(CEST, 7);

    // Reads the old values of one row (only when editing) for the log.
    auto antigos = [&](const QString& texto, const QString& sql, const std::vector<TColunaLog>& colunas,
                       const std::function<void(TSQLQuery&)>& parametros) {
        // Stays empty for a new product, which logar then ignores.
        QStringList r;
        if (!editar)
            return r;
        // This has to run before the block's write, as afterwards the row would already hold the
        // new values. The texts are copied out because the write reuses the same query.
        EmOperacao(*m_dm.Transacao, texto, TFimTransacao::Manter, [&] {
            TSQLQuery& q = consulta(sql);
            parametros(q);
            q.Open();
            r = lerAntigos(q, colunas);
        });
        return r;
    };
    auto logar = [&](const QString& tabela, const std::vector<TColunaLog>& colunas, const QStringList& velhos,
                     const QStringList& novos) {
        if (!editar)
            return;
        // Old and new texts are paired with the columns by position, and every column is handed
        // over, changed or not. `value` gives an empty text for an index past the end instead of
        // failing.
        for (size_t i = 0; i < colunas.size(); ++i)
            registrar(ident, tabela, QString::fromLatin1(colunas[i].nome), velhos.value(qsizetype(i)),
                      novos.value(qsizetype(i)));
    };
    // Binds the pair under the names :NCM and :CEST, which the tax, fuel and product statements
    // all use.
    auto parPar = [&](TSQLQuery& q) {
        q.ParamByName(QStringLiteral("NCM")).SetAsString(ncm);
        q.ParamByName(QStringLiteral("CEST")).SetAsString(cest);
    };
    // ID is read when the lambda runs, not when it is defined. In the batch block it therefore
    // binds the ID that the INSERT has just returned.
    auto parId = [&](TSQLQuery& q) { q.ParamByName(QStringLiteral("ID")).SetAsInteger(ID); };

    // Tax rule of the pair, shared by every product with it.
    const QStringList tribVelhos =
        antigos(QStringLiteral("Erro pegar dados das tributações antigos!"),
                QStringLiteral("SELECT ") + lista(kColunasTrib) +
                    QStringLiteral(" FROM PRODUTOS_TRIB WHERE NCM = :NCM AND CEST = :CEST"),
                kColunasTrib, parPar);
    // The cut copies are both stored and logged, so the log shows what the table received rather
    // than what was typed.
    const QString cbenef = cortar(CBENEF, 10), cfop = cortar(CFOP, 4);
    EmOperacao(
        *m_dm.Transacao, QStringLiteral("Erro ao salvar tributações do produto!"), TFimTransacao::Commit,
        [&] {
            // The pair decides between update and insert: an existing row is overwritten for all
            // products with that pair, otherwise one is created. If an edit moves the product to
            // another pair, the row of the former pair stays as it was.
            TSQLQuery& q = consulta(QStringLiteral(
                "UPDATE OR INSERT INTO PRODUTOS_TRIB (NCM, CEST, CBENEF, CFOP, ICMS_CST, ICMS_PORCENT, "
                "IPI_CST, "
                "IPI_PORCENT, PIS_CST, PIS_PORCENT, COFINS_CST, COFINS_PORCENT, ADREMICMSRET, ICMS_PRED, "
                "PIS_COFINS_PRED) VALUES (:NCM, :CEST, :CBENEF, :CFOP, :ICMS_CST, :ICMS_PORCENT, :IPI_CST, "
                ":IPI_PORCENT, :PIS_CST, :PIS_PORCENT, :COFINS_CST, :COFINS_PORCENT, :ADREMICMSRET, "
                ":ICMS_PRED, "
                ":PIS_COFINS_PRED) MATCHING (NCM, CEST)"));
            parPar(q);
            q.ParamByName(QStringLiteral("CBENEF")).SetAsString(cbenef);
            q.ParamByName(QStringLiteral("CFOP")).SetAsString(cfop);
            q.ParamByName(QStringLiteral("ICMS_CST")).SetAsInteger(ICMS_CST);
            q.ParamByName(QStringLiteral("ICMS_PORCENT")).SetAsCurrency(ICMS_PORCENT);
            q.ParamByName(QStringLiteral("IPI_CST")).SetAsInteger(IPI_CST);
            q.ParamByName(QStringLiteral("IPI_PORCENT")).SetAsCurrency(IPI_PORCENT);
            q.ParamByName(QStringLiteral("PIS_CST")).SetAsInteger(PIS_CST);
            q.ParamByName(QStringLiteral("PIS_PORCENT")).SetAsCurrency(PIS_PORCENT);
            q.ParamByName(QStringLiteral("COFINS_CST")).SetAsInteger(COFINS_CST);
            q.ParamByName(QStringLiteral("COFINS_PORCENT")).SetAsCurrency(COFINS_PORCENT);
            q.ParamByName(QStringLiteral("ADREMICMSRET")).SetAsCurrency(ADREMICMSRET);
            q.ParamByName(QStringLiteral("ICMS_PRED")).SetAsCurrency(ICMS_PRED);
            q.ParamByName(QStringLiteral("PIS_COFINS_PRED")).SetAsCurrency(PIS_COFINS_PRED);
            q.ExecSQL();
        });
    // The texts follow kColunasTrib one by one. When the pair had no rule yet, all the old texts
    // are empty, including those of NCM and CEST.
    logar(QStringLiteral("PRODUTOS_TRIB"), kColunasTrib, tribVelhos,
          {ncm, cest, cbenef, cfop, QString::number(ICMS_CST), textoMoeda(ICMS_PORCENT),
           QString::number(IPI_CST), textoMoeda(IPI_PORCENT), QString::number(PIS_CST),
           textoMoeda(PIS_PORCENT), QString::number(COFINS_CST), textoMoeda(COFINS_PORCENT),
           textoMoeda(ADREMICMSRET), textoMoeda(ICMS_PRED), textoMoeda(PIS_COFINS_PRED)});

    // Fuel group of the pair.
    const QStringList combVelhos =
        antigos(QStringLiteral("Erro pegar dados dos combustiveis antigos!"),
                QStringLiteral("SELECT ") + lista(kColunasComb) +
                    QStringLiteral(" FROM PRODUTOS_COMB WHERE NCM = :NCM AND CEST = :CEST"),
                kColunasComb, parPar);
    // As with the tax rule, these copies go both to the table and to the log.
    const QString descanp = cortar(DESCANP, 95), codif = cortar(CODIF, 21), ufcons = cortar(UFCONS, 2);
    EmOperacao(
        *m_dm.Transacao, QStringLiteral("Erro ao salvar combustivel do produto!"), TFimTransacao::Commit,
        [&] {
            // The row is written without testing for fuel data, so a pair that has none still gets
            // a row with zeros and empty texts.
            TSQLQuery& q = consulta(QStringLiteral(
                "UPDATE OR INSERT INTO PRODUTOS_COMB (NCM, CEST, CPRODANP, DESCANP, PGLP, PGNN, PGNI, VPART, "
                "CODIF, "
                "QTEMP, QBCPROD, VALIQPROD, VCIDE, UFCONS) VALUES (:NCM, :CEST, :CPRODANP, :DESCANP, :PGLP, "
                ":PGNN, "
                ":PGNI, :VPART, :CODIF, :QTEMP, :QBCPROD, :VALIQPROD, :VCIDE, :UFCONS) MATCHING (NCM, "
                "CEST)"));
            parPar(q);
            q.ParamByName(QStringLiteral("CPRODANP")).SetAsInteger(CPRODANP);
            q.ParamByName(QStringLiteral("DESCANP")).SetAsString(descanp);
            q.ParamByName(QStringLiteral("PGLP")).SetAsCurrency(PGLP);
            q.ParamByName(QStringLiteral("PGNN")).SetAsCurrency(PGNN);
            q.ParamByName(QStringLiteral("PGNI")).SetAsCurrency(PGNI);
            q.ParamByName(QStringLiteral("VPART")).SetAsCurrency(VPART);
            q.ParamByName(QStringLiteral("CODIF")).SetAsString(codif);
            q.ParamByName(QStringLiteral("QTEMP")).SetAsCurrency(QTEMP);
            q.ParamByName(QStringLiteral("QBCPROD")).SetAsCurrency(QBCPROD);
            q.ParamByName(QStringLiteral("VALIQPROD")).SetAsCurrency(VALIQPROD);
            q.ParamByName(QStringLiteral("VCIDE")).SetAsCurrency(VCIDE);
            q.ParamByName(QStringLiteral("UFCONS")).SetAsString(ufcons);
            q.ExecSQL();
        });
    // Positions follow kColunasComb, which starts with the pair and ends with UFCONS.
    logar(QStringLiteral("PRODUTOS_COMB"), kColunasComb, combVelhos,
          {ncm, cest, QString::number(CPRODANP), descanp, textoMoeda(PGLP), textoMoeda(PGNN),
           textoMoeda(PGNI), textoMoeda(VPART), codif, textoMoeda(QTEMP), textoMoeda(QBCPROD),
           textoMoeda(VALIQPROD), textoMoeda(VCIDE), ufcons});

    // The product row.
    const QStringList prodVelhos = antigos(QStringLiteral("Erro pegar dados do produto antigos!"),
                                           QStringLiteral("SELECT ") + lista(kColunasProduto) +
                                               QStringLiteral(" FROM PRODUTOS WHERE ID = :ID"),
                                           kColunasProduto, parId);
    // NCM and CEST are missing here because the product row reuses the copies cut at the start.
    const QString cprod = cortar(CPROD, 60), cbarra = cortar(CBARRA, 30), cbarratrib = cortar(CBARRATRIB, 30),
                  cean = cortar(CEAN, 14), ceantrib = cortar(CEANTRIB, 14), xprod = cortar(XPROD, 120),
                  infadprod = cortar(INFADPROD, 240), ucom = cortar(UCOM, 6), utrib = cortar(UTRIB, 6);
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao salvar produto!"), TFimTransacao::Commit, [&] {
        // The placeholders stand in the order of kColunasProduto, since the INSERT takes its
        // column names from that list. Only the INSERT uses this text; the UPDATE pairs each name
        // with its parameter through atribuicoes.
        static const QString valores = QStringLiteral(
            ":ID_GRUPO, :ID_FORNECEDOR, :CPROD, :CBARRA, :CBARRATRIB, :CEAN, :CEANTRIB, :XPROD, :INFADPROD, "
            ":NCM, "
            ":CEST, :UCOM, :UTRIB, :QTRIB, :CUSTO, :LUCRO, :VENDA, :ESTOQUE, :MINIMO, :BALANCA, :ORIGEM, "
            ":VALOR_PROMO, :CATALOG, :CATALOG_INI, :CATALOG_FIM");
        // Both branches return the same query object, so the parameters below are bound once for
        // either statement. An UPDATE renews only the change date and time; an INSERT also sets
        // the registration date and time and marks the product active.
        TSQLQuery& q =
            editar ? consulta(QStringLiteral("UPDATE PRODUTOS SET ") + atribuicoes(kColunasProduto) +
                              QStringLiteral(", DATA_ALTERACAO = CURRENT_DATE, HORA_ALTERACAO = "
                                             "CURRENT_TIME WHERE ID = :ID"))
                   : consulta(QStringLiteral("INSERT INTO PRODUTOS (") + lista(kColunasProduto) +
                              QStringLiteral(", DATA_CADASTRO, HORA_CADASTRO, DATA_ALTERACAO, "
                                             "HORA_ALTERACAO, ATIVO) VALUES (") +
                              valores +
                              QStringLiteral(", CURRENT_DATE, CURRENT_TIME, CURRENT_DATE, CURRENT_TIME, "
                                             "TRUE) RETURNING ID"));
        q.ParamByName(QStringLiteral("ID_GRUPO")).SetAsInteger(ID_GRUPO);
        q.ParamByName(QStringLiteral("ID_FORNECEDOR")).SetAsInteger(ID_FORNECEDOR);
        q.ParamByName(QStringLiteral("CPROD")).SetAsString(cprod);
        q.ParamByName(QStringLiteral("CBARRA")).SetAsString(cbarra);
        q.ParamByName(QStringLiteral("CBARRATRIB")).SetAsString(cbarratrib);
        q.ParamByName(QStringLiteral("CEAN")).SetAsString(cean);
        q.ParamByName(QStringLiteral("CEANTRIB")).SetAsString(ceantrib);
        q.ParamByName(QStringLiteral("XPROD")).SetAsString(xprod);
        q.ParamByName(QStringLiteral("INFADPROD")).SetAsString(infadprod);
        // Supplies the :NCM and :CEST of the product row, from the same copies that key its tax
        // rule.
        parPar(q);
        q.ParamByName(QStringLiteral("UCOM")).SetAsString(ucom);
        q.ParamByName(QStringLiteral("UTRIB")).SetAsString(utrib);
        q.ParamByName(QStringLiteral("QTRIB")).SetAsCurrency(QTRIB);
        q.ParamByName(QStringLiteral("CUSTO")).SetAsCurrency(CUSTO);
        q.ParamByName(QStringLiteral("LUCRO")).SetAsCurrency(LUCRO);
        q.ParamByName(QStringLiteral("VENDA")).SetAsCurrency(VENDA);
        q.ParamByName(QStringLiteral("ESTOQUE")).SetAsCurrency(ESTOQUE);
        q.ParamByName(QStringLiteral("MINIMO")).SetAsCurrency(MINIMO);
        q.ParamByName(QStringLiteral("BALANCA")).SetAsBoolean(BALANCA);
        q.ParamByName(QStringLiteral("ORIGEM")).SetAsInteger(ORIGEM);
        q.ParamByName(QStringLiteral("VALOR_PROMO")).SetAsCurrency(VALOR_PROMO);
        // The column is CATALOG while the field is CATALOGO; the same holds for the start and end
        // dates below.
        q.ParamByName(QStringLiteral("CATALOG")).SetAsBoolean(CATALOGO);
        definirDataHora(q.ParamByName(QStringLiteral("CATALOG_INI")), CATALOGO_INI);
        definirDataHora(q.ParamByName(QStringLiteral("CATALOG_FIM")), CATALOGO_FIM);
        // :ID exists only in the UPDATE, so it is bound only in this branch.
        if (editar) {
            parId(q);
            q.ExecSQL();
        } else {
            // The INSERT ends in RETURNING and yields a row, so it is opened rather than executed.
            // The new ID is stored in the object at once, for the batch row and the label below.
            q.Open();
            ID = q.FieldByName(QStringLiteral("ID")).AsInteger();
        }
    });
    // The 25 texts follow kColunasProduto; booleans and dates use the same helpers as textoCampo
    // does for the old values.
    logar(QStringLiteral("PRODUTOS"), kColunasProduto, prodVelhos,
          {QString::number(ID_GRUPO),
           QString::number(ID_FORNECEDOR),
           cprod,
           cbarra,
           cbarratrib,
           cean,
           ceantrib,
           xprod,
           infadprod,
           ncm,
           cest,
           ucom,
           utrib,
           textoMoeda(QTRIB),
           textoMoeda(CUSTO),
           textoMoeda(LUCRO),
           textoMoeda(VENDA),
           textoMoeda(ESTOQUE),
           textoMoeda(MINIMO),
           textoBool(BALANCA),
           QString::number(ORIGEM),
           textoMoeda(VALOR_PROMO),
           textoBool(CATALOGO),
           textoData(CATALOGO_INI),
           textoData(CATALOGO_FIM)});

    // Batch data: at most one row per product.
    const QStringList outrosVelhos =
        antigos(QStringLiteral("Erro ao buscar dados produtos outros antigo!"),
                QStringLiteral("SELECT FABRICA, VALIDADE, LOTE FROM PRODUTOS_OUTROS WHERE ID_PRODUTO = :ID"),
                kColunasOutros, parId);
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao salvar produtos outros!"), TFimTransacao::Commit,
               [&] {
                   // ID_PRODUTO decides between update and insert, so saving again replaces the
                   // batch data instead of adding a second row.
                   TSQLQuery& q = consulta(QStringLiteral(
                       "UPDATE OR INSERT INTO PRODUTOS_OUTROS (ID_PRODUTO, FABRICA, VALIDADE, LOTE) VALUES "
                       "(:ID, :FABRICA, :VALIDADE, :LOTE) MATCHING (ID_PRODUTO)"));
                   parId(q);
                   definirData(q.ParamByName(QStringLiteral("FABRICA")), FABRICA);
                   definirData(q.ParamByName(QStringLiteral("VALIDADE")), VALIDADE);
                   q.ParamByName(QStringLiteral("LOTE")).SetAsString(cortar(TKdBase::Aparar33(LOTE), 60));
                   q.ExecSQL();
               });
    logar(QStringLiteral("PRODUTOS_OUTROS"), kColunasOutros, outrosVelhos,
          {textoData(FABRICA), textoData(VALIDADE), LOTE});

    // Labels are made only for a new product, and only with the setting switched on; a null Config
    // counts as switched off. It comes last because it needs the stored product's ID.
    if (Acao == TAcao::acNovo && Config && Config->GeraEtiquetaAuto()) {
        // InserirEtiqueta works on this same object, so the product's ID is kept and put back;
        // callers then find the new product's ID whatever the label step left in the field.
        const int id = ID;
        // Dividing the raw amount by its scale and converting to int drops the fraction: a stock
        // of 12.75 gives 12 labels' worth in QTD_REG, and 0.5 gives 0.
        QTD_REG = int(ESTOQUE.raw() / Currency::Escala);
        InserirEtiqueta();
        ID = id;
    }
}

// A code that is already filled in comes back unchanged and is not checked for duplicates; only a
// blank one starts the search.
QString TProduto::ProximoCodigo(const QString& codigo, bool balanca) {
    if (!TKdBase::Aparar33(codigo).isEmpty())
        return codigo;
    // The highest ID is just a starting point that skips most used numbers. Codes and IDs are
    // independent, so each candidate still has to be looked up in CPROD.
    m_dm.AbrirSQL(QStringLiteral("SELECT MAX(ID) AS M FROM PRODUTOS"));
    int contador = m_dm.Consulta->FieldByName(QStringLiteral("M")).AsInteger();
    // A maximum of 0 is raised to 1, so the search does not begin with code 0.
    if (contador == 0)
        contador = 1;
    // Counts upwards until a candidate is free. From 37, a scale product tries "0037", then
    // "0038"; another product tries "37", then "38". From 1234 the latter tries "01234", and from
    // 12345 plain "12345".
    for (;; ++contador) {
        QString candidato = QString::number(contador);
        if (balanca)
            candidato = TKdBase::PreencherEsquerda(candidato, QStringLiteral("0"), 4);
        else if (candidato.size() == 4)
            candidato.prepend(QLatin1Char('0')); // four characters belong to the scale labels' codes
        // Reuses the query that delivered the maximum, which is no longer needed because it was
        // copied into `contador`.
        TSQLQuery& q = consulta(QStringLiteral("SELECT COUNT(ID) AS Q FROM PRODUTOS WHERE CPROD = :CPROD"));
        q.ParamByName(QStringLiteral("CPROD")).SetAsString(candidato);
        TDataModulo::AbrirComando(q);
        if (q.FieldByName(QStringLiteral("Q")).AsInteger() == 0)
            return candidato;
    }
}

bool TProduto::ExisteRegistro(const QString& tabela, const QString& campo, const QString& valor, int id,
                              int modo) {
    // A pair outside duplicataPermitida is refused with an exception before any query is run, so a
    // mistyped name shows up as an error and not as "no duplicate".
    if (!duplicataPermitida(tabela, campo))
        throw EDatabaseError(QStringLiteral("Tabela ou campo não permitido: ") + tabela +
                             QStringLiteral(".") + campo);
    // The names are passed on in the trimmed upper-case form in which they were compared; valor,
    // id and modo go through unchanged.
    return m_dm.ExisteRegistro(tabela.trimmed().toUpper(), campo.trimmed().toUpper(), valor, id, modo);
}

// Acts on the given id, not on the ID field, and does not update the loaded record.
void TProduto::AtivarDesativar(int id, bool ativo) {
    m_dm.AtivarDesativar(QStringLiteral("PRODUTOS"), id, ativo);
}

int TProduto::ObterIDPorCodigo(const QString& codigo) {
    // Length is counted in characters after trimming. A code beyond the limit gives 0, the same
    // answer as an unknown one, without a query.
    if (TKdBase::ContarCaracteres(codigo.trimmed()) > kTamanhoCPROD)
        return 0;
    TSQLQuery& q = consulta(QStringLiteral("SELECT ID FROM PRODUTOS WHERE CPROD = :CPROD"));
    q.ParamByName(QStringLiteral("CPROD")).SetAsString(codigo.trimmed());
    TDataModulo::AbrirComando(q);
    return q.Eof() ? 0 : q.FieldByName(QStringLiteral("ID")).AsInteger();
}

bool TProduto::CodigoBarrasRepetido(const QString& codigo) {
    // A blank code never counts as repeated, so many products may go without one; a code over the
    // limit is answered without a query as well.
    if (TKdBase::EstaVazio(codigo) || TKdBase::ContarCaracteres(codigo) > kTamanhoCBARRA)
        return false;
    bool repetido = false;
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao contar codigo de barras iguais!"),
               TFimTransacao::Manter, [&] {
                   TSQLQuery& q =
                       consulta(QStringLiteral("SELECT COUNT(ID) AS Q FROM PRODUTOS WHERE CBARRA = :CBARRA"));
                   q.ParamByName(QStringLiteral("CBARRA")).SetAsString(codigo);
                   q.Open();
                   // More than one is needed because the product that owns the code is counted
                   // too, once it is saved: a count of 1 is no repetition, 2 is.
                   repetido = q.FieldByName(QStringLiteral("Q")).AsInteger() > 1;
               });
    return repetido;
}

int TProduto::ListarGrupos(TMemDataset& dados) {
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao buscar grupos!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = consulta(QStringLiteral("SELECT ID, DESCR FROM PRODUTOS_GRUPOS ORDER BY DESCR"));
        q.Open();
        copiar(q, dados);
    });
    // The count is taken from the filled dataset, not from the query.
    return dados.RecordCount();
}

// Returns the group's id and does not store it in ID_GRUPO, so a caller that wants to use the new
// group has to take the result.
int TProduto::SalvarGrupo(const QString& descricao) {
    // Blanks are removed before cutting, so leading ones do not use up any of the 30 characters.
    const QString descr = cortar(descricao.trimmed(), 30);
    // Stays the result for an edit, and also when Acao is neither new nor edit, in which case
    // nothing is written.
    int id = ID_GRUPO;
    // A blank name would list as an empty row nobody can pick by name: nothing is stored.
    if (descr.isEmpty()) {
        TKdBase::MostrarAviso(QStringLiteral("Informe o nome do grupo!"));
        // For a new group 0 tells the caller that none was created; otherwise the id of the
        // unchanged group is returned.
        return Acao == TAcao::acNovo ? 0 : id;
    }
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao salvar grupo!"), TFimTransacao::Commit, [&] {
        if (Acao == TAcao::acNovo) {
            TSQLQuery& q =
                consulta(QStringLiteral("INSERT INTO PRODUTOS_GRUPOS (DESCR) VALUES (:DESCR) RETURNING ID"));
            q.ParamByName(QStringLiteral("DESCR")).SetAsString(descr);
            // RETURNING makes the INSERT yield a row, so it is opened like a SELECT to fetch the
            // new id.
            q.Open();
            id = q.FieldByName(QStringLiteral("ID")).AsInteger();
        } else if (Acao == TAcao::acEditar) {
            TSQLQuery& q =
                consulta(QStringLiteral("UPDATE PRODUTOS_GRUPOS SET DESCR = :DESCR WHERE ID = :ID"));
            q.ParamByName(QStringLiteral("DESCR")).SetAsString(descr);
            q.ParamByName(QStringLiteral("ID")).SetAsInteger(ID_GRUPO);
            q.ExecSQL();
        }
    });
    return id;
}
