// Instalments and payments of a stored sale: the lists with fine and interest on a calculation date, the
// selection sums, receiving a selection in one transaction with its receipt, the activation toggles and
// the edits of one instalment.
#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "database/Operacao.h"
#include "devices/posprinter/KdImpTerm.h"
#include "platform/core/Relogio.h"
#include "platform/dataset/MemDataset.h"
#include "sales/RegrasCaixa.h"
#include "sales/vendas/RegrasVendas.h"
#include "sales/vendas/libVendas.h"

#include <cmath>

namespace {

// Days late, fine and interest of each instalment on :DATA_CALCULO, computed by the database. The
// fine is prorated by what is left of the instalment; an instalment of value 0 bears no fine.
QString calculo(const QString& origem) {
    // The select is built in layers because SQL cannot use an alias in the level that defines it:
    // X adds RESTANTE and the day count N, Y adds MULTA and JUROS, the outside adds TOTAL. For
    // VALOR 100, PAGO 40, :MULTA 2, :JUROS 0.03 and 10 days late, RESTANTE is 60, the fine 2 / 100
    // * 60 = 1.20, the interest 60 * 0.03 / 30 * 10 = 0.60 and TOTAL 61.80. So :MULTA is an amount
    // for the whole instalment and :JUROS a fraction per 30 days. Before the due date N is
    // negative and both are 0.
    return QStringLiteral(
               "SELECT Y.*, CAST(Y.RESTANTE + Y.MULTA + Y.JUROS AS NUMERIC(15,4)) AS TOTAL FROM (SELECT X.*, "
               "CASE WHEN X.N < 0 THEN 0 ELSE COALESCE(CAST(ROUND(CAST(CAST(CAST(:MULTA AS NUMERIC(15,4)) / "
               "NULLIF(X.VALOR, 0) AS NUMERIC(15,4)) * X.RESTANTE AS NUMERIC(15,4)), 2) AS NUMERIC(15,4)), "
               "0) END AS MULTA, CASE WHEN X.N < 0 THEN 0 ELSE CAST(ROUND(((X.RESTANTE * CAST(:JUROS AS "
               "NUMERIC(15,4))) / 30) * X.N, 2) AS NUMERIC(15,4)) END AS JUROS FROM (SELECT Z.*, "
               "CAST(Z.VALOR - Z.PAGO AS NUMERIC(15,4)) AS RESTANTE, CAST(CAST(:DATA_CALCULO AS DATE) - "
               "Z.VENCIMENTO AS INTEGER) AS N FROM (") +
           origem + QStringLiteral(") Z) X) Y");
}

// The instalment rows with what has been paid on each (active payments only): the sum the payments'
// trigger keeps in PARCELAS.PAGO, typed as the sum it replaces.
const QString kParcelas = QStringLiteral(
    "SELECT P.ID, P.ID_VENDA, P.ID_CLIENTE, CASE WHEN CHAR_LENGTH(TRIM(C.FANTASIA)) > 0 THEN C.FANTASIA "
    "ELSE C.RAZAO END AS NOME_CLIENTE, FALSE AS SELECIONADO, P.DATA, P.DESCR, P.VENCIMENTO, P.VALOR, "
    "CAST(P.PAGO AS NUMERIC(18,4)) AS PAGO, P.ATIVO FROM PARCELAS P LEFT JOIN CLIENTES C ON C.ID = "
    "P.ID_CLIENTE");

// Ends with an open parenthesis: the caller appends the text of calculo() and then closes it with
// ") W". ATRAZO is N cut off at 0, so an instalment due in 5 days has N = -5 and shows 0 days
// late.
const QString kColunasVenda = QStringLiteral(
    "SELECT ID, ID_VENDA, SELECIONADO, DATA, DESCR, VENCIMENTO, VALOR, PAGO, RESTANTE, CAST(CASE WHEN N < 0 "
    "THEN 0 ELSE N END AS INTEGER) AS ATRAZO, MULTA, JUROS, TOTAL, ATIVO FROM (");
// The same shape as kColunasVenda plus the customer's id and name, needed because this list mixes
// instalments of several customers. It also has to be closed by the caller with ") W".
const QString kColunasVencidas = QStringLiteral(
    "SELECT ID, ID_VENDA, ID_CLIENTE, NOME_CLIENTE, SELECIONADO, DATA, DESCR, VENCIMENTO, VALOR, PAGO, "
    "RESTANTE, CAST(CASE WHEN N < 0 THEN 0 ELSE N END AS INTEGER) AS ATRAZO, MULTA, JUROS, TOTAL, ATIVO FROM "
    "(");

// Binds the three parameters that calculo() puts in the text, so any query built on it has to pass
// through here. The date is cut to midnight because N is a difference in whole days, and the rate
// is rounded to the 4 places of the NUMERIC(15,4) it is cast to.
void parametrosCalculo(TSQLQuery& q, TDateTime calculo, Currency juros, Currency multa) {
    q.ParamByName(QStringLiteral("DATA_CALCULO")).SetAsDate(std::floor(calculo));
    q.ParamByName(QStringLiteral("JUROS")).SetAsCurrency(caixa::Arredondar(4, juros));
    q.ParamByName(QStringLiteral("MULTA")).SetAsCurrency(multa);
}

// Puts the cursor on the row with this ID, or on the first row when the id is 0, negative or no
// longer in the list. The return value is the number of rows, not the position found.
int posicionar(TMemDataset& dados, int id) {
    if (id <= 0 || !dados.Locate(QStringLiteral("ID"), QString::number(id)))
        dados.First();
    return dados.RecordCount();
}

// The one date format of the receipt and of the change log in these methods.
QString data(TDateTime d) {
    return DateToQDate(d).toString(QStringLiteral("dd/MM/yyyy"));
}
QString hora(TDateTime d) {
    return DateTimeToQTime(d).toString(QStringLiteral("HH:mm:ss"));
}
// Money as the change log shows it, with two decimals; old and new values both go through here so
// that they can be compared as text.
QString duasCasas(Currency v) {
    return TKdBase::FormatarValor(2, false, v);
}

} // namespace

// Fills the grid of one sale first, then the selection sums, then the totals of the sale. The flag
// ativas chooses the listed rows only: TotalParcelas, read further down, counts the active
// instalments even when the inactive ones are on display.
int TVenda::ListarParcelas(TMemDataset& dados, int idVenda, TDateTime calculo_, Currency juros,
                           Currency multa, bool ativas, int idSelecionado) {
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao listar parcelas!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = consulta(
            kColunasVenda +
            calculo(kParcelas +
                    QStringLiteral(" WHERE COALESCE(P.ATIVO, FALSE) = :ATIVO AND P.ID_VENDA = :ID")) +
            QStringLiteral(") W ORDER BY VENCIMENTO, ID"));
        // The parameters of calculo() sit in the outer layers and :ATIVO and :ID in the innermost
        // select, but they are bound by name, so their order here does not matter.
        parametrosCalculo(q, calculo_, juros, multa);
        q.ParamByName(QStringLiteral("ATIVO")).SetAsBoolean(ativas);
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(idVenda);
        q.Open();
        q.CopiarPara(dados);
        q.Close();
    });
    // The query returns SELECIONADO as FALSE on each row, so rows just listed add nothing: the
    // call clears the sums left from an earlier selection and places the cursor.
    SomarParcelasSelecionadas(dados, idSelecionado);
    TotalVenda = SomarItens(idVenda);
    TotalPago = SomarPagamentos(idVenda);
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro somar parcelas da venda!"), TFimTransacao::Manter, [&] {
        // What is left to pay, without fine or interest. An overpaid instalment lowers the sum:
        // 100 with 40 paid and 50 with 60 paid give 60 - 10 = 50. ParcelasPendentes in
        // ListarPagamentos leaves such rows out and would give 60.
        TSQLQuery& q =
            consulta(QStringLiteral("SELECT COALESCE(SUM(VALOR - PAGO), 0) FROM (") + kParcelas +
                     QStringLiteral(" WHERE P.ID_VENDA = :ID AND COALESCE(P.ATIVO, FALSE) = TRUE)"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(idVenda);
        q.Open();
        TotalParcelas = q.Fields(0).AsCurrency();
        q.Close();
    });
    return dados.RecordCount();
}

// Lists instalments of active sales that still have something to pay and fall due from inicio to
// fim, both days included. Being overdue is not tested: the period passed in decides, and an
// instalment due after the calculation date is listed with no fine or interest. TotalParcelas gets
// another meaning here than in ListarParcelas, as it includes fine and interest.
int TVenda::ListarParcelasVencidas(TMemDataset& dados, int idSelecionado, TDateTime inicio, TDateTime fim,
                                   TDateTime calculo_, Currency juros, Currency multa, int idCliente) {
    // The due date of an open instalment, as IDX_PARCELAS_ABERTAS holds it: only those are read.
    QString filtro = QStringLiteral(
        " JOIN VENDAS V ON V.ID = P.ID_VENDA WHERE COALESCE(P.ATIVO, FALSE) = TRUE "
        "AND COALESCE(V.ATIVO, FALSE) = TRUE AND IIF(P.VALOR > P.PAGO, P.VENCIMENTO, NULL) BETWEEN "
        ":INICIO AND :FIM");
    // An id below 1 means all customers. The placeholder is added under the same condition that
    // binds it in the lambda below; change both together, or the text and its parameters no longer
    // match.
    if (idCliente >= 1)
        filtro += QStringLiteral(" AND P.ID_CLIENTE = :CLIENTE");
    // Closes the parenthesis opened by kColunasVencidas and leaves the statement ending in a
    // WHERE, so that the caller can still append the ORDER BY.
    const QString origem = calculo(kParcelas + filtro) + QStringLiteral(") W WHERE RESTANTE > 0");
    // Binds everything that origem contains: the calculation values, the period and, when
    // filtered, the customer.
    auto parametros = [&](TSQLQuery& q) {
        parametrosCalculo(q, calculo_, juros, multa);
        // Both ends are cut to midnight, since VENCIMENTO is compared as a date; a time of day in
        // the caller's value must not shift the period.
        q.ParamByName(QStringLiteral("INICIO")).SetAsDate(std::floor(inicio));
        q.ParamByName(QStringLiteral("FIM")).SetAsDate(std::floor(fim));
        if (idCliente >= 1)
            q.ParamByName(QStringLiteral("CLIENTE")).SetAsInteger(idCliente);
    };
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao listar parcelas!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q =
            consulta(kColunasVencidas + origem + QStringLiteral(" ORDER BY VENCIMENTO, ID_VENDA, ID"));
        parametros(q);
        q.Open();
        q.CopiarPara(dados);
        q.Close();
    });
    SomarParcelasSelecionadas(dados, idSelecionado);
    // The total of what was listed, without a second pass over the table.
    TotalParcelas = TDataModulo::SomarCampo(dados, QStringLiteral("TOTAL"));
    // Positions again after SomarCampo has gone through the dataset, so the cursor ends on
    // idSelecionado, or on the first row, whatever the sum did to it.
    posicionar(dados, idSelecionado);
    return dados.RecordCount();
}

// Recomputes the three selection fields from the rows in memory, without the database, so it can
// be called after each tick in the grid. The dataset needs ID, SELECIONADO, TOTAL, MULTA and
// JUROS.
void TVenda::SomarParcelasSelecionadas(TMemDataset& dados, int idSelecionado) {
    // The sums start from zero on each call; otherwise a second call would add the same rows
    // again.
    TotalParcelasSelecionadas = Currency();
    MultaJurosSelecionado = Currency();
    QTDParcelasSelecionadas = 0;
    for (dados.First(); !dados.Eof(); dados.Next()) {
        if (!dados.FieldByName(QStringLiteral("SELECIONADO")).AsBoolean())
            continue;
        TotalParcelasSelecionadas += dados.FieldByName(QStringLiteral("TOTAL")).AsCurrency();
        // This is a part of TotalParcelasSelecionadas, not an addition to it, because TOTAL
        // already holds both. A row with 60.00 left, fine 1.20 and interest 0.60 adds 61.80 to the
        // total and 1.80 here.
        MultaJurosSelecionado += dados.FieldByName(QStringLiteral("MULTA")).AsCurrency() +
                                 dados.FieldByName(QStringLiteral("JUROS")).AsCurrency();
        ++QTDParcelasSelecionadas;
    }
    // The loop leaves the cursor past the last row, so it is put back on the caller's row.
    posicionar(dados, idSelecionado);
}

// Splits the amount received over the selected rows, stores one payment per part and builds the
// receipt on the way. The dataset must hold the result of a list, because the remaining value,
// fine and interest are taken from it and not calculated again. The receipt lines are returned
// whether or not they are printed.
QStringList TVenda::ReceberParcelasSelecionadas(TMemDataset& dados, int forma, Currency recebido,
                                                Currency troco, int bandeira, const QString& identificacao) {
    Imprime = false;
    // The clock is read once, so the date and the time on the receipt belong to the same instant
    // even around midnight.
    const QDateTime agora = Relogio::atual().agora();
    QStringList l;
    l << QStringLiteral("Data: ") + agora.toString(QStringLiteral("dd/MM/yyyy")) +
             QStringLiteral(" - Hora: ") + agora.toString(QStringLiteral("HH:mm:ss"))
      << QStringLiteral("</linha_simples>") << (Config ? Config->MsgInicioTermicaPadrao() : QString());

    // The two vectors run in parallel: position i in both is row i of the dataset. Rows that are
    // not selected are pushed as well, with their flag, so that the line number given back by the
    // distribution fits both.
    std::vector<vendas::TParcelaLista> linhas;
    std::vector<std::pair<int, int>> ids; // instalment, sale
    for (dados.First(); !dados.Eof(); dados.Next()) {
        vendas::TParcelaLista p;
        p.selecionado = dados.FieldByName(QStringLiteral("SELECIONADO")).AsBoolean();
        p.restante = dados.FieldByName(QStringLiteral("RESTANTE")).AsCurrency();
        p.multa = dados.FieldByName(QStringLiteral("MULTA")).AsCurrency();
        p.juros = dados.FieldByName(QStringLiteral("JUROS")).AsCurrency();
        linhas.push_back(p);
        // Must stay in step with the push above; skipping a row in one vector only would book
        // payments on the wrong instalment.
        ids.emplace_back(dados.FieldByName(QStringLiteral("ID")).AsInteger(),
                         dados.FieldByName(QStringLiteral("ID_VENDA")).AsInteger());
    }
    Currency total;
    // Every payment of the receipt commits together.
    TGuardaTransacao guarda(*m_dm.Transacao);
    // Each part says which line it belongs to and how much of it is value and how much is
    // interest. The value and the interest are kept apart down to the stored payment.
    for (const vendas::TParteRecebida& parte : vendas::DistribuirRecebimento(linhas, recebido)) {
        // parte.linha is the position in the list, not an id; ids turns it into the instalment and
        // its sale. The selection may cover several sales, so the sale is looked up for each part.
        const auto [idParcela, idVenda] = ids[size_t(parte.linha)];
        l << QStringLiteral("</linha_dupla>")
          << QStringLiteral("Valor Recebido: R$ ") + caixa::Dinheiro(parte.valor)
          << QStringLiteral("Juros Recebido: R$ ") + caixa::Dinheiro(parte.juros)
          << QStringLiteral("Total Recebido: R$ ") + caixa::Dinheiro(parte.valor + parte.juros);
        // Sums what was distributed, which the closing line prints as the total. Parts of 60.00 +
        // 1.80 and 40.00 + 0.00 give 101.80.
        total += parte.valor + parte.juros;
        // troco is set to zero once a payment has been stored with it. With 5.00 of change and two
        // parts stored, the first prints and stores 5.00 and the second prints no such line.
        if (troco > Currency())
            l << QStringLiteral("Troco: R$ ") + caixa::Dinheiro(troco);
        if (idParcela > 0) {
            TSQLQuery& q =
                consulta(QStringLiteral("SELECT DESCR, VENCIMENTO, VALOR FROM PARCELAS WHERE ID = :ID"));
            q.ParamByName(QStringLiteral("ID")).SetAsInteger(idParcela);
            TDataModulo::AbrirComando(q);
            // A missing row only leaves these three lines off the receipt; the payment is still
            // stored. DESCR is free text, and the receipt lines carry printer markup such as <n>,
            // so it goes through McPosTextoSemTags first.
            if (!q.Eof())
                l << QStringLiteral("Referente ao pagamento da parcela ") +
                         McPosTextoSemTags(q.Fields(0).AsString())
                  << QStringLiteral("Com vencimento em ") + data(q.Fields(1).AsDateTime())
                  << QStringLiteral("No valor de R$ ") + caixa::Dinheiro(q.Fields(2).AsCurrency());
            q.Close();
        }
        {
            // Names the sale of this part, with its own date and hour rather than those of the
            // payment.
            TSQLQuery& q = consulta(QStringLiteral("SELECT DATA, HORA FROM VENDAS WHERE ID = :ID"));
            q.ParamByName(QStringLiteral("ID")).SetAsInteger(idVenda);
            TDataModulo::AbrirComando(q);
            if (!q.Eof())
                l << QStringLiteral("Venda nº ") + QString::number(idVenda) +
                         QStringLiteral(", realizada em ") + data(q.Fields(0).AsDateTime()) +
                         QStringLiteral(" às ") + hora(q.Fields(1).AsDateTime());
            q.Close();
        }
        // The first payment stored carries the change; the later ones none.
        if (InserirPagamento(idVenda, idParcela, parte.valor, parte.juros, troco, identificacao, forma,
                             bandeira, false) > 0)
            troco = Currency();
    }
    // Reached only when each part has gone through without an exception; the payments become
    // permanent here, before anything is printed.
    guarda.Commit();
    l << QStringLiteral("</linha_dupla>")
      << QStringLiteral("<n>Total Pago: R$ ") + caixa::Dinheiro(total) + QStringLiteral("</n>") << QString()
      << QString() << QString() << QStringLiteral("</linha_simples>") << QString() << QString()
      << (Config ? Config->MsgFimTermicaPadrao() : QString());
    // Printing comes after the commit, so a printer failure cannot take back payments already
    // stored. Without a configuration nothing is printed.
    if (Config && Config->ImprimeRecebimento())
        TKdImpTerm().Imprimir(l);
    return l;
}

// The flag ativas is the state the rows have now, not the one wanted: the update writes its
// opposite. The selected rows are taken from the dataset, which is not refreshed here, so the
// caller has to list again.
void TVenda::AtivarDesativarParcelas(TMemDataset& dados, bool ativas) {
    for (dados.First(); !dados.Eof(); dados.Next()) {
        if (!dados.FieldByName(QStringLiteral("SELECIONADO")).AsBoolean())
            continue;
        const int id = dados.FieldByName(QStringLiteral("ID")).AsInteger();
        // Each instalment is an operation of its own that ends with a commit, followed by its log
        // line. If one fails, those before it stay changed, unlike the single transaction used for
        // receiving.
        EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao salvar!"), TFimTransacao::Commit, [&] {
            TSQLQuery& q = consulta(QStringLiteral("UPDATE PARCELAS SET ATIVO = :ATIVO WHERE ID = :ID"));
            q.ParamByName(QStringLiteral("ATIVO")).SetAsBoolean(!ativas);
            q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
            q.ExecSQL();
        });
        // The description is put together from the listed row, so the log identifies the
        // instalment by sale, name, dates and value without another query. The old state comes
        // before the new one.
        RegistrarAlteracao(
            QStringLiteral("VENDA Nº ") +
                QString::number(dados.FieldByName(QStringLiteral("ID_VENDA")).AsInteger()) +
                QStringLiteral(", PARC. ") + dados.FieldByName(QStringLiteral("DESCR")).AsString() +
                QStringLiteral(", DATA: ") + data(dados.FieldByName(QStringLiteral("DATA")).AsDateTime()) +
                QStringLiteral(", VENC: ") +
                data(dados.FieldByName(QStringLiteral("VENCIMENTO")).AsDateTime()) + QStringLiteral(", R$ ") +
                duasCasas(dados.FieldByName(QStringLiteral("VALOR")).AsCurrency()),
            QStringLiteral("PARCELAS"), QStringLiteral("ATIVO"), TKdBase::BoolParaTexto(ativas).toUpper(),
            TKdBase::BoolParaTexto(!ativas).toUpper());
    }
}

namespace {
// Which column alterarParcela changes. It decides the column name, the error message and whether
// the value is a date or money.
enum class TCampoParcela { Data, Vencimento, Valor };
}

// The common path of the three edits below: update one column, fetch its former value, then log
// both. Only one of novaData and novoValor is read, depending on campo; the other is a filler.
static void alterarParcela(TVenda& v, TDataModulo& dm, TCampoParcela campo, int idParcela, int idVenda,
                           TDateTime novaData, Currency novoValor) {
    const bool valor = campo == TCampoParcela::Valor;
    const QString nome = campo == TCampoParcela::Data         ? QStringLiteral("DATA")
                         : campo == TCampoParcela::Vencimento ? QStringLiteral("VENCIMENTO")
                                                              : QStringLiteral("VALOR");
    const QString mensagem =
        campo == TCampoParcela::Data         ? QStringLiteral("Erro ao alterar a data da parcela!")
        : campo == TCampoParcela::Vencimento ? QStringLiteral("Erro ao alterar o vencimento da parcela!")
                                             : QStringLiteral("Erro ao alterar o valor da parcela!");
    // Declared outside the operation because the log line that needs it is written after the
    // commit.
    QString antigo;
    EmOperacao(*dm.Transacao, mensagem, TFimTransacao::Commit, [&] {
        TSQLQuery& q = *dm.Consulta;
        q.Close();
        // The column is one of three fixed names.
        q.SetSQL(QStringLiteral("UPDATE PARCELAS SET ") + nome +
                 QStringLiteral(" = :V WHERE ID = :ID RETURNING (OLD.") + nome + QStringLiteral(")"));
        // The two dates are bound without their time of day, the amount as currency, to match the
        // column chosen above.
        if (valor)
            q.ParamByName(QStringLiteral("V")).SetAsCurrency(novoValor);
        else
            q.ParamByName(QStringLiteral("V")).SetAsDate(std::floor(novaData));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(idParcela);
        // Opened like a query although it is an UPDATE, because RETURNING hands back a row. OLD
        // gives the value just replaced, so no separate SELECT is needed and no other change can
        // slip in between reading and writing.
        q.Open();
        if (!q.Eof())
            antigo = valor ? duasCasas(q.Fields(0).AsCurrency()) : data(q.Fields(0).AsDateTime());
        q.Close();
    });
    v.RegistrarAlteracao(QStringLiteral("VENDA Nº ") + QString::number(idVenda) +
                             QStringLiteral(", PARCELA ID: ") + QString::number(idParcela),
                         QStringLiteral("PARCELAS"), nome, antigo,
                         valor ? duasCasas(novoValor) : data(novaData));
}

// The three public edits differ only in the column they name. idVenda is used for the log text
// alone; the row is found by idParcela.
void TVenda::AlterarDataParcela(int idParcela, int idVenda, TDateTime d) {
    alterarParcela(*this, m_dm, TCampoParcela::Data, idParcela, idVenda, d, Currency());
}
void TVenda::AlterarVencimentoParcela(int idParcela, int idVenda, TDateTime d) {
    alterarParcela(*this, m_dm, TCampoParcela::Vencimento, idParcela, idVenda, d, Currency());
}
void TVenda::AlterarValorParcela(int idParcela, int idVenda, Currency valor) {
    alterarParcela(*this, m_dm, TCampoParcela::Valor, idParcela, idVenda, 0, valor);
}

// Returns 0 when there is no such instalment, so the result has to be tested before it is used as
// a sale id.
int TVenda::ObterVendaDaParcela(int idParcela) {
    TSQLQuery& q = consulta(QStringLiteral("SELECT ID_VENDA FROM PARCELAS WHERE ID = :ID"));
    q.ParamByName(QStringLiteral("ID")).SetAsInteger(idParcela);
    TDataModulo::AbrirComando(q);
    const int id = q.Eof() ? 0 : q.Fields(0).AsInteger();
    q.Close();
    return id;
}

// Returns 0, the value used here for no date, when the sale does not exist.
TDateTime TVenda::ObterDataVenda(int idVenda) {
    TSQLQuery& q = consulta(QStringLiteral("SELECT DATA FROM VENDAS WHERE ID = :ID"));
    q.ParamByName(QStringLiteral("ID")).SetAsInteger(idVenda);
    TDataModulo::AbrirComando(q);
    const TDateTime d = q.Eof() ? 0 : q.Fields(0).AsDateTime();
    q.Close();
    return d;
}

// Gives a start date for a period that reaches back to the first open instalment. Only active
// instalments of active sales with something left to pay count, the same conditions that
// ListarParcelasVencidas applies.
TDateTime TVenda::VencimentoParcelaMaisAntiga() {
    TDateTime d = 0;
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao pegar data da parcela mais antiga!"),
               TFimTransacao::Manter, [&] {
                   TSQLQuery& q = consulta(QStringLiteral(
                       "SELECT FIRST 1 P.VENCIMENTO FROM PARCELAS P WHERE COALESCE(P.ATIVO, FALSE) = "
                       "TRUE AND EXISTS (SELECT 1 FROM VENDAS V WHERE V.ID = P.ID_VENDA AND "
                       "COALESCE(V.ATIVO, FALSE) = TRUE) AND P.VALOR > P.PAGO ORDER BY P.VENCIMENTO"));
                   q.Open();
                   d = q.Eof() ? 0 : q.Fields(0).AsDateTime();
                   q.Close();
               });
    // With nothing open, d is still 0 and today at midnight is returned, so the caller gets a
    // usable date in either case.
    return d > 0 ? d : std::floor(QDateTimeToDateTime(Relogio::atual().agora()));
}

// ------------------------------------------------------------------ payments

int TVenda::ListarPagamentos(TMemDataset& dados, int idSelecionado, bool ativos, int idVenda) {
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao salvar!"), TFimTransacao::Manter, [&] {
        // DESCR joins the form of payment and the payment's own text: a form "X" with text "Y"
        // shows "X - Y", and a blank or null text leaves just "X". The left join keeps a payment
        // whose form is not found, with a null DESCR.
        TSQLQuery& q = consulta(QStringLiteral(
            "SELECT P.ID, P.ID_PARCELA, P.DATA, P.HORA, CASE WHEN CHAR_LENGTH(TRIM(COALESCE(P.DESCR, ''))) > "
            "0 "
            "THEN FP.DESCR || ' - ' || P.DESCR ELSE FP.DESCR END AS DESCR, P.VALOR, P.JUROS, P.TROCO FROM "
            "PAGAMENTOS P LEFT JOIN FORMAS_PAGAMENTO FP ON FP.ID = P.ID_FORMA_PAGAMENTO WHERE P.ID_VENDA = "
            ":ID "
            "AND COALESCE(P.ATIVO, FALSE) = :ATIVO ORDER BY P.ID"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(idVenda);
        q.ParamByName(QStringLiteral("ATIVO")).SetAsBoolean(ativos);
        q.Open();
        q.CopiarPara(dados);
        q.Close();
    });
    posicionar(dados, idSelecionado);
    TotalVenda = SomarItens(idVenda);
    TotalPago = SomarPagamentos(idVenda);
    EmOperacao(
        *m_dm.Transacao, QStringLiteral("Erro ao somar parcelas pendentes!"), TFimTransacao::Commit, [&] {
            // Only instalments with something left count, so one paid beyond its value does not
            // hide what is owed on another. The list's ativos flag plays no part here.
            TSQLQuery& q =
                consulta(QStringLiteral("SELECT COALESCE(SUM(VALOR - PAGO), 0) FROM (") + kParcelas +
                         QStringLiteral(" WHERE P.ID_VENDA = :ID AND COALESCE(P.ATIVO, FALSE) = TRUE) W "
                                        "WHERE VALOR - PAGO > 0"));
            q.ParamByName(QStringLiteral("ID")).SetAsInteger(idVenda);
            q.Open();
            ParcelasPendentes = q.Fields(0).AsCurrency();
            q.Close();
        });
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao somar acrescimos!"), TFimTransacao::Commit, [&] {
        // Interest received on the active payments of the sale, also when the inactive ones are
        // listed. JUROS is stored apart from VALOR, which is why it has its own total.
        TSQLQuery& q = consulta(QStringLiteral("SELECT COALESCE(SUM(JUROS), 0) FROM PAGAMENTOS WHERE "
                                               "ID_VENDA = :ID AND COALESCE(ATIVO, FALSE) = "
                                               "TRUE"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(idVenda);
        q.Open();
        TotalAcrescimos = q.Fields(0).AsCurrency();
        q.Close();
    });
    return dados.RecordCount();
}

// As with the instalments, ativo is the present state and the payment is turned to the opposite.
// AtivarDesativarVenda works the other way round and takes the new state.
void TVenda::AtivarDesativarPagamento(int idPagamento, int idVenda, bool ativo) {
    QString descr, quando;
    Currency valor, juros;
    EmOperacao(
        *m_dm.Transacao, QStringLiteral("Erro ao pegar dados do pagamento!"), TFimTransacao::Manter, [&] {
            // Read only to describe the payment in the log. Both ids have to match, so a payment
            // of another sale is not described under this one.
            TSQLQuery& q = consulta(QStringLiteral(
                "SELECT DESCR, DATA, VALOR, JUROS FROM PAGAMENTOS WHERE ID = :ID AND ID_VENDA = :VENDA"));
            q.ParamByName(QStringLiteral("ID")).SetAsInteger(idPagamento);
            q.ParamByName(QStringLiteral("VENDA")).SetAsInteger(idVenda);
            q.Open();
            if (!q.Eof()) {
                descr = q.Fields(0).AsString();
                quando = data(q.Fields(1).AsDateTime());
                valor = q.Fields(2).AsCurrency();
                juros = q.Fields(3).AsCurrency();
            }
            q.Close();
        });
    m_dm.AtivarDesativar(QStringLiteral("PAGAMENTOS"), idPagamento, !ativo);
    RegistrarAlteracao(QStringLiteral("VENDA: ") + QString::number(idVenda) +
                           QStringLiteral(", PAG. DATA: ") + quando + QStringLiteral(", DESCR. ") + descr +
                           QStringLiteral(", VALOR R$ ") + duasCasas(valor) +
                           QStringLiteral(", ACRESC. R$ ") + duasCasas(juros),
                       QStringLiteral("PAGAMENTOS"), QStringLiteral("ATIVO"),
                       TKdBase::BoolParaTexto(ativo).toUpper(), TKdBase::BoolParaTexto(!ativo).toUpper());
}
