/*
 * Writes single rows into the cash tables for tests, and runs one-off updates and reads against
 * them. The row functions pair an INSERT with a lambda that fills its parameters and hand both to
 * inserir, which returns the generated ID. Those IDs chain the rows: an opening comes first, then
 * a sale tied to it, then payments tied to both. Expenses and withdrawals share one more step,
 * saida, because their statements differ only in the table and a group column. Everything runs on
 * the data module's one query object, so a call discards whatever result the previous one left
 * open.
 */
#include "tests/sales/financeiro/SementesCaixa.h"

#include "database/GuardaTransacao.h"
#include "platform/core/DateTime.h"

namespace sementes {

namespace {

// The SQL must end in RETURNING ID: the statement is opened like a SELECT, and field 0 of the
// returned row is taken as the new key.
int inserir(TDataModulo& dm, const QString& sql, const std::function<void(TSQLQuery&)>& parametros) {
    TGuardaTransacao guarda(*dm.Transacao);
    TSQLQuery& q = *dm.Consulta;
    // The query stays open after the ID is read, so the next call has to close it before changing
    // its text.
    q.Close();
    q.SetSQL(sql);
    // The lambda looks parameters up by name in the text just set, so it runs after SetSQL and
    // before Open.
    parametros(q);
    q.Open();
    const int id = q.Fields(0).AsInteger();
    guarda.Commit();
    return id;
}

TDateTime dia(const QDate& d) {
    return QDateToDateTime(d);
}

} // namespace

Currency R(const char* valor) {
    return Currency::fromDouble(QString::fromLatin1(valor).toDouble());
}

// aberto and fechamento are independent, so a closed opening needs both false and a date. The
// stored totals RECEITAS and DESPESAS are not written here; a test that needs them sets them
// through executar.
int abertura(TDataModulo& dm, int nCaixa, const QDate& data, Currency troco, bool aberto,
             const QDate& fechamento) {
    return inserir(
        dm,
        QStringLiteral("INSERT INTO ABERTURAS_CAIXAS (ID_USUARIO, NCAIXA, DATA_ABERTURA, HORA_ABERTURA, "
                       "DATA_FECHAMENTO, HORA_FECHAMENTO, TROCO, ABERTO) VALUES (1, :NCAIXA, :DATA, "
                       "'08:00:00', :FECH, :HFECH, :TROCO, :ABERTO) RETURNING ID"),
        [&](TSQLQuery& q) {
            q.ParamByName(QStringLiteral("NCAIXA")).SetAsInteger(nCaixa);
            q.ParamByName(QStringLiteral("DATA")).SetAsDate(dia(data));
            // The default QDate is invalid and leaves both closing columns null; a valid date is
            // paired with a fixed 18:30.
            if (fechamento.isValid()) {
                q.ParamByName(QStringLiteral("FECH")).SetAsDate(dia(fechamento));
                q.ParamByName(QStringLiteral("HFECH")).SetAsTime(QTimeToDateTime(QTime(18, 30)));
            } else {
                q.ParamByName(QStringLiteral("FECH")).Clear();
                q.ParamByName(QStringLiteral("HFECH")).Clear();
            }
            q.ParamByName(QStringLiteral("TROCO")).SetAsCurrency(troco);
            q.ParamByName(QStringLiteral("ABERTO")).SetAsBoolean(aberto);
        });
}

// nCaixa is stored beside the opening's ID without being compared to it, so the caller must pass
// the terminal that opening belongs to.
int venda(TDataModulo& dm, int idAbertura, int nCaixa, const QDate& data, bool ativa, int idCliente) {
    return inserir(
        dm,
        QStringLiteral("INSERT INTO VENDAS (ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, "
                       "ID_ABERTURA_CAIXA, NCAIXA, DATA, HORA, ATIVO) VALUES (:CLI, 1, 1, 1, :AB, :NC, "
                       ":DATA, '09:00:00', :ATIVO) RETURNING ID"),
        [&](TSQLQuery& q) {
            q.ParamByName(QStringLiteral("CLI")).SetAsInteger(idCliente);
            q.ParamByName(QStringLiteral("AB")).SetAsInteger(idAbertura);
            q.ParamByName(QStringLiteral("NC")).SetAsInteger(nCaixa);
            q.ParamByName(QStringLiteral("DATA")).SetAsDate(dia(data));
            q.ParamByName(QStringLiteral("ATIVO")).SetAsBoolean(ativa);
        });
}

// A reversal is a payment with a negative valor. Interest is kept in its own column: 100 with
// juros 5 is stored as those two numbers, not as 105.
int pagamento(TDataModulo& dm, int idVenda, int idAbertura, int nCaixa, int forma, Currency valor,
              Currency juros, const QDate& data, bool ativo, int idParcela, const QString& descr) {
    return inserir(
        dm,
        QStringLiteral(
            "INSERT INTO PAGAMENTOS (ID_VENDA, ID_ABERTURA_CAIXA, ID_FORMA_PAGAMENTO, ID_USUARIO, "
            "NCAIXA, ID_BANDEIRA, ID_PARCELA, VALOR, JUROS, TROCO, DESCR, DATA, HORA, ATIVO) VALUES "
            "(:V, :AB, :F, 1, :NC, -1, :PARC, :VALOR, :JUROS, 0, :DESCR, :DATA, '10:00:00', :ATIVO) "
            "RETURNING ID"),
        [&](TSQLQuery& q) {
            q.ParamByName(QStringLiteral("V")).SetAsInteger(idVenda);
            q.ParamByName(QStringLiteral("AB")).SetAsInteger(idAbertura);
            q.ParamByName(QStringLiteral("F")).SetAsInteger(forma);
            q.ParamByName(QStringLiteral("NC")).SetAsInteger(nCaixa);
            // Zero, the default, means no instalment and is stored as null, not as a reference to
            // an instalment numbered 0.
            if (idParcela > 0)
                q.ParamByName(QStringLiteral("PARC")).SetAsInteger(idParcela);
            else
                q.ParamByName(QStringLiteral("PARC")).Clear();
            q.ParamByName(QStringLiteral("VALOR")).SetAsCurrency(valor);
            q.ParamByName(QStringLiteral("JUROS")).SetAsCurrency(juros);
            q.ParamByName(QStringLiteral("DESCR")).SetAsString(descr);
            q.ParamByName(QStringLiteral("DATA")).SetAsDate(dia(data));
            q.ParamByName(QStringLiteral("ATIVO")).SetAsBoolean(ativo);
        });
}

// Client, terminal and both dates are fixed, whatever the sale holds; only the sale and the amount
// vary.
int parcela(TDataModulo& dm, int idVenda, Currency valor) {
    return inserir(
        dm,
        QStringLiteral("INSERT INTO PARCELAS (ID_VENDA, ID_CLIENTE, ID_USUARIO, NCAIXA, DESCR, VALOR, "
                       "DATA, HORA, VENCIMENTO, ATIVO) VALUES (:V, 1, 1, 1, '1/1', :VALOR, '2026-03-01', "
                       "'10:00:00', '2026-04-01', TRUE) RETURNING ID"),
        [&](TSQLQuery& q) {
            q.ParamByName(QStringLiteral("V")).SetAsInteger(idVenda);
            q.ParamByName(QStringLiteral("VALOR")).SetAsCurrency(valor);
        });
}

namespace {
// extra and extraValor are spliced in ahead of ID_ABERTURA_CAIXA and :AB, so each must end in a
// comma and name the same number of columns, or both must be empty.
int saida(TDataModulo& dm, const QString& tabela, const QString& extra, const QString& extraValor,
          int idAbertura, int nCaixa, const QString& descr, Currency valor, const QDate& data, bool ativa) {
    return inserir(
        dm,
        QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (") + extra +
            QStringLiteral("ID_ABERTURA_CAIXA, ID_USUARIO, NCAIXA, DESCR, VALOR, DATA, HORA, ATIVO) "
                           "VALUES (") +
            extraValor +
            QStringLiteral(":AB, 1, :NC, :DESCR, :VALOR, :DATA, '11:00:00', :ATIVO) RETURNING ID"),
        [&](TSQLQuery& q) {
            q.ParamByName(QStringLiteral("AB")).SetAsInteger(idAbertura);
            q.ParamByName(QStringLiteral("NC")).SetAsInteger(nCaixa);
            q.ParamByName(QStringLiteral("DESCR")).SetAsString(descr);
            q.ParamByName(QStringLiteral("VALOR")).SetAsCurrency(valor);
            q.ParamByName(QStringLiteral("DATA")).SetAsDate(dia(data));
            q.ParamByName(QStringLiteral("ATIVO")).SetAsBoolean(ativa);
        });
}
} // namespace

int despesa(TDataModulo& dm, int idAbertura, int nCaixa, const QString& descr, Currency valor,
            const QDate& data, bool ativa, int grupo) {
    // With grupo 1 the statement reads "(ID_GRUPO, ID_ABERTURA_CAIXA, ..." and "VALUES (1,:AB,
    // ...". The group comes from an int, so it needs no quoting.
    return saida(dm, QStringLiteral("DESPESAS"), QStringLiteral("ID_GRUPO, "), QString::number(grupo) + u',',
                 idAbertura, nCaixa, descr, valor, data, ativa);
}

int sangria(TDataModulo& dm, int idAbertura, int nCaixa, const QString& descr, Currency valor,
            const QDate& data, bool ativa) {
    return saida(dm, QStringLiteral("SANGRIAS"), QString(), QString(), idAbertura, nCaixa, descr, valor, data,
                 ativa);
}

// The SQL must contain an :ID parameter, since it is set on every call. ExecSQL is used because no
// row comes back.
void executar(TDataModulo& dm, const QString& sql, int id) {
    TGuardaTransacao guarda(*dm.Transacao);
    dm.Consulta->Close();
    dm.Consulta->SetSQL(sql);
    dm.Consulta->ParamByName(QStringLiteral("ID")).SetAsInteger(id);
    dm.Consulta->ExecSQL();
    guarda.Commit();
}

Currency valor(TDataModulo& dm, const QString& sql) {
    TGuardaTransacao guarda(*dm.Transacao);
    dm.Consulta->Close();
    dm.Consulta->SetSQL(sql);
    dm.Consulta->Open();
    // The amount is copied out before the commit, so the result does not depend on the query
    // staying open.
    const Currency v = dm.Consulta->Fields(0).AsCurrency();
    guarda.Commit();
    return v;
}

} // namespace sementes
