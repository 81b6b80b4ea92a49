// The sales list behind its window: the period list with its filters and totals, the sales still
// without a note, deleting and restoring a sale with its stock, and the items of a stored sale.
#include "app/base/KdBase.h"
#include "database/KdDB.h"
#include "database/Operacao.h"
#include "platform/core/Relogio.h"
#include "platform/core/TotalDeItem.h"
#include "platform/dataset/MemDataset.h"
#include "sales/RegrasCaixa.h"
#include "sales/vendas/libVendas.h"

#include <cmath>

namespace {

// The list reads VENDAS itself rather than its view, filtering the period before the sums are taken;
// COALESCE keeps an older database, until its next start drops the ATIVO indexes, on the key and date
// indexes.
const QString kColunas = QStringLiteral(
    "SELECT V.ID, V.DATA, V.HORA, T.DESCR AS TIPO, C.RAZAO, V.VALOR, V.TROCO, V.ID_TIPO_VENDA, V.ID_CLIENTE, "
    "V.XMOTIVO, V.PAGOS FROM (SELECT V.ID, V.DATA, V.HORA, V.ID_CLIENTE, V.ID_TIPO_VENDA, COALESCE((SELECT "
    "SUM(I.TOTAL) FROM VENDA_ITENS I WHERE I.ID_VENDA = V.ID), 0) AS VALOR, COALESCE((SELECT SUM(P.TROCO) "
    "FROM "
    "PAGAMENTOS P WHERE P.ID_VENDA = V.ID AND COALESCE(P.ATIVO, FALSE) = TRUE), 0) AS TROCO, "
    "COALESCE((SELECT "
    "SUM(P.VALOR) FROM PAGAMENTOS P WHERE P.ID_VENDA = V.ID AND COALESCE(P.ATIVO, FALSE) = TRUE), 0) AS "
    "PAGOS, "
    "NF.XMOTIVO FROM VENDAS V LEFT JOIN NF ON NF.ID_VENDA = V.ID");
// Begins with the parenthesis that closes the derived table opened in kColunas. The alias V
// changes meaning there: inside it is the table VENDAS, outside it is the derived table with the
// sums already calculated.
const QString kJuncoes = QStringLiteral(
    ") V LEFT JOIN TIPOS_VENDA T ON T.ID = V.ID_TIPO_VENDA LEFT JOIN CLIENTES C ON C.ID = V.ID_CLIENTE");

// The filters of the period list, built from fixed text; every value travels as a parameter. The
// sale's own filters go inside the derived table, the paid situation outside it.
struct TFiltroVendas {
    // The defaults describe a list of active sales with no further filter: 0 in forma, situacao,
    // tipo and cliente means that the filter is not applied.
    bool ativas = true;
    TDateTime inicio = 0, fim = 0;
    int forma = 0, situacao = 0, tipo = 0, cliente = 0;
    // Replaces the other filters rather than adding to them: when set, the period, the state and
    // the ids are ignored, in the text and in the binding alike.
    bool pendentesNF = false;

    // Goes between kColunas and kJuncoes, inside the derived table, so its conditions can use the
    // columns of VENDAS but not the calculated VALOR and PAGOS.
    QString where() const {
        // Sales without any NF row, whatever their date. This text has no placeholders, which is
        // why parametros() returns early in the same case.
        if (pendentesNF)
            return QStringLiteral(
                " WHERE COALESCE(V.ATIVO, FALSE) = TRUE AND NOT EXISTS (SELECT 1 FROM NF N2 WHERE "
                "N2.ID_VENDA = V.ID)");
        QString w =
            QStringLiteral(" WHERE V.DATA BETWEEN :INICIO AND :FIM AND COALESCE(V.ATIVO, FALSE) = :ATIVO");
        // Each optional condition brings its own placeholder, and parametros() repeats the same
        // test of >= 1. A new filter needs both halves.
        if (cliente >= 1)
            w += QStringLiteral(" AND V.ID_CLIENTE = :ID_CLIENTE");
        if (tipo >= 1)
            w += QStringLiteral(" AND V.ID_TIPO_VENDA = :TIPO");
        if (forma >= 1) {
            // A sale on instalments is made under store credit whatever its payments were: it is one of
            // that form's sales.
            const QString parcelada =
                forma == TVenda::kFormaCreditoLoja
                    ? QStringLiteral(" OR EXISTS (SELECT 1 FROM PARCELAS PA WHERE "
                                     "PA.ID_VENDA = V.ID AND COALESCE(PA.ATIVO, FALSE) = TRUE)")
                    : QString();
            // The parenthesis opened after AND is closed by the last character added. Without it
            // the OR of the instalment case would stand beside the period and state conditions,
            // and sales outside the period would be let in.
            w += QStringLiteral(" AND (EXISTS (SELECT 1 FROM PAGAMENTOS PF WHERE PF.ID_VENDA = V.ID AND "
                                "COALESCE(PF.ATIVO, FALSE) = TRUE AND PF.ID_FORMA_PAGAMENTO = :FORMA)") +
                 parcelada + u')';
        }
        return w;
    }
    // Compares the calculated VALOR and PAGOS, which exist only outside the derived table.
    // Situation 1 keeps the sales paid exactly; a higher number keeps the rest, so for a sale of
    // 100 both 60 and 120 paid count as different.
    QString situacaoWhere() const {
        if (pendentesNF || situacao < 1)
            return QString();
        return situacao == 1 ? QStringLiteral(" WHERE V.VALOR = V.PAGOS")
                             : QStringLiteral(" WHERE V.VALOR <> V.PAGOS");
    }
    // The order is fixed by the parentheses: open the derived table, filter it, close it and join,
    // then filter on the sums. The text has no ORDER BY, so it can be used alone or as the source
    // of the detailed report.
    QString sql() const { return kColunas + where() + kJuncoes + situacaoWhere(); }
    // Must be called on the query whose text came from sql() of this same filter, because what is
    // bound depends on the same fields.
    void parametros(TSQLQuery& q) const {
        if (pendentesNF)
            return;
        // V.DATA is compared as a date and BETWEEN includes both ends, so the time of day is
        // dropped and the last day counts in full.
        q.ParamByName(QStringLiteral("INICIO")).SetAsDate(std::floor(inicio));
        q.ParamByName(QStringLiteral("FIM")).SetAsDate(std::floor(fim));
        q.ParamByName(QStringLiteral("ATIVO")).SetAsBoolean(ativas);
        if (cliente >= 1)
            q.ParamByName(QStringLiteral("ID_CLIENTE")).SetAsInteger(cliente);
        if (tipo >= 1)
            q.ParamByName(QStringLiteral("TIPO")).SetAsInteger(tipo);
        if (forma >= 1)
            q.ParamByName(QStringLiteral("FORMA")).SetAsInteger(forma);
    }
};

// An id of 0 or one that the filters have left out puts the cursor on the first row; the result is
// the row count in either case.
int posicionar(TMemDataset& dados, int id) {
    if (id <= 0 || !dados.Locate(QStringLiteral("ID"), QString::number(id)))
        dados.First();
    return dados.RecordCount();
}

// Quantities of stock are logged with four decimals, money with two.
QString quatroCasas(Currency v) {
    return TKdBase::FormatarValor(4, false, v);
}
QString duasCasas(Currency v) {
    return TKdBase::FormatarValor(2, false, v);
}

} // namespace

// Lists the sales and sums what was listed: the items total and the active payments of each row, so a
// sale listed twice (two notes) counts as often as the grid shows it.
static void listarComTotais(TDataModulo& dm, TMemDataset& dados, const TFiltroVendas& f, Currency& totalVenda,
                            Currency& pago) {
    EmOperacao(*dm.Transacao, QStringLiteral("Erro listar vendas!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = *dm.Consulta;
        q.Close();
        // The newest sale comes first. The order is added here and not in sql(), because the
        // detailed report sorts differently.
        q.SetSQL(f.sql() + QStringLiteral(" ORDER BY V.ID DESC"));
        f.parametros(q);
        q.Open();
        q.CopiarPara(dados);
        q.Close();
    });
    // Both totals come from the copied rows, so they follow the filters with no second query.
    // PAGOS sums P.VALOR alone; interest and change are not part of it.
    totalVenda = TDataModulo::SomarCampo(dados, QStringLiteral("VALOR"));
    pago = TDataModulo::SomarCampo(dados, QStringLiteral("PAGOS"));
}

// Leaves its totals in the fields TotalVenda and Pago. ListarItens writes the same two for a
// single sale and ListarPagamentos also writes TotalVenda, so they hold the figures of whichever
// ran last and should be read right after the list.
int TVenda::ListarVendas(TMemDataset& dados, int idSelecionado, bool ativas, TDateTime inicio, TDateTime fim,
                         int idForma, int situacao, int tipo, int idCliente) {
    TFiltroVendas f;
    f.ativas = ativas;
    f.inicio = inicio;
    f.fim = fim;
    f.forma = idForma;
    f.situacao = situacao;
    f.tipo = tipo;
    f.cliente = idCliente;
    listarComTotais(m_dm, dados, f, TotalVenda, Pago);
    return posicionar(dados, idSelecionado);
}

void TVenda::ListarVendasPendentesNF(TMemDataset& dados) {
    TFiltroVendas f;
    // The period stays at 0 because the pending filter does not use it.
    f.pendentesNF = true;
    listarComTotais(m_dm, dados, f, TotalVenda, Pago);
    dados.First();
}

// Here ativo is the new state: false deletes the sale and true restores it. The sale must be in
// the opposite state when this is called, since the stock is moved by the full quantities each
// time. The row itself is kept in either case.
bool TVenda::AtivarDesativarVenda(int idVenda, const QString& motivo, bool ativo) {
    // The state, its log line and every stock move are one unit: a failure anywhere leaves the sale
    // and the stock as they were.
    TGuardaTransacao guarda(*m_dm.Transacao);
    // The steps inside the guard end with Manter, so none of them commits on its own;
    // guarda.Commit() ends the unit.
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao excluir a venda!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = consulta(QStringLiteral("UPDATE VENDAS SET ATIVO = :ATIVO WHERE ID = :ID"));
        q.ParamByName(QStringLiteral("ATIVO")).SetAsBoolean(ativo);
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(idVenda);
        q.ExecSQL();
    });
    // The former state is derived as !ativo and not read from the sale, which relies on the call
    // being a real change.
    m_dm.RegistrarAlteracao(motivo, QStringLiteral("VENDAS"), QStringLiteral("ATIVO"),
                            TKdBase::BoolParaTexto(!ativo).toUpper(), TKdBase::BoolParaTexto(ativo).toUpper(),
                            false);
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao atualizar estoque!"), TFimTransacao::Manter, [&] {
        // One statement per sale, relative to each product's stock at this moment.
        TSQLQuery& q = consulta(QStringLiteral(
            "UPDATE PRODUTOS P SET P.ESTOQUE = COALESCE(P.ESTOQUE, 0) + :SINAL * (SELECT SUM(I.QTD) FROM "
            "VENDA_ITENS I WHERE I.ID_VENDA = :ID AND I.ID_PRODUTO = P.ID) WHERE P.ID IN (SELECT "
            "I2.ID_PRODUTO FROM VENDA_ITENS I2 WHERE I2.ID_VENDA = :ID)"));
        // Deleting adds the quantities back, restoring takes them out again. With a stock of 10
        // and the product on two lines of 2 and 3, deleting gives 15 and restoring returns it to
        // 10. The WHERE of the update is needed too: for a product not on the sale the SUM would
        // be null and so would its stock.
        q.ParamByName(QStringLiteral("SINAL")).SetAsInteger(ativo ? -1 : 1);
        // One binding serves both places where :ID appears in the statement, the sum and the
        // choice of products.
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(idVenda);
        q.ExecSQL();
    });
    guarda.Commit();
    return true;
}

namespace {
// A template with two slots: %1 takes extra columns and has to start with a comma or be empty, %2
// takes the source of the sales. VENDAS is joined a second time as VV because the filtered list,
// when used as source, does not carry the till, user and seller columns. The left join to the
// items keeps a sale that has none, as one row with empty item columns.
const QString kItensRelatorio = QStringLiteral(
    "SELECT V.ID AS ID_VENDA, V.DATA, V.HORA, C.RAZAO, U.NOME AS USUARIO, VR.NOME AS VENDEDOR, VV.NCAIXA, "
    "P.CPROD, I.DESCR, I.VALOR, I.QTD, I.DESCONTO, I.TOTAL%1 FROM %2 V JOIN VENDAS VV ON VV.ID = V.ID LEFT "
    "JOIN "
    "CLIENTES C ON C.ID = V.ID_CLIENTE LEFT JOIN USUARIOS U ON U.ID = VV.ID_USUARIO LEFT JOIN VENDEDORES VR "
    "ON "
    "VR.ID = VV.ID_VENDEDOR LEFT JOIN VENDA_ITENS I ON I.ID_VENDA = V.ID LEFT JOIN PRODUTOS P ON P.ID = "
    "I.ID_PRODUTO");
} // namespace

// One row per item for the sales the same filter would list. The order of the arguments differs
// from ListarVendas, and since the ids are plain integers the compiler will not notice a swap.
void TVenda::ListarVendasDetalhadas(TMemDataset& dados, int idCliente, int tipo, int situacao, int idForma,
                                    TDateTime inicio, TDateTime fim, bool ativas) {
    TFiltroVendas f;
    f.ativas = ativas;
    f.inicio = inicio;
    f.fim = fim;
    f.forma = idForma;
    f.situacao = situacao;
    f.tipo = tipo;
    f.cliente = idCliente;
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro listar vendas!"), TFimTransacao::Manter, [&] {
        // The whole filtered list becomes the source, in parentheses. Both slots are filled by a
        // single arg() call, so the inserted SQL is not searched for further markers.
        TSQLQuery& q =
            consulta(kItensRelatorio.arg(QString(), QStringLiteral("(") + f.sql() + QStringLiteral(")")) +
                     QStringLiteral(" ORDER BY V.ID, I.ID"));
        // The placeholders of the filter are now inside the larger statement, but their names are
        // unchanged, so the same binding works.
        f.parametros(q);
        q.Open();
        q.CopiarPara(dados);
        q.Close();
    });
}

// Works on the sale in ID_Venda, which has to be set before the call. Fills three datasets, the
// sale with its items, the payments and the instalments; the payments and instalments are limited
// to the active ones.
void TVenda::ListarVendaDetalhada(TMemDataset& venda, TMemDataset& pagamentos, TMemDataset& parcelas,
                                  bool comCliente) {
    // Each statement passed in must contain :ID, since this is the one parameter bound.
    auto copiar = [&](const QString& sql, TMemDataset& destino) {
        TSQLQuery& q = consulta(sql);
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(ID_Venda);
        TDataModulo::AbrirComando(q);
        q.CopiarPara(destino);
        q.Close();
    };
    // Starts with a comma because it follows I.TOTAL in the template. In SQL a null part makes the
    // whole joined text null, so an address with a null number comes out null. DOC prefers the
    // CNPJ and falls back to the CPF when the CNPJ is null or blank.
    const QString cliente =
        comCliente
            ? QStringLiteral(", C.LOGRADOURO || ', ' || C.NUMERO || ' - ' || C.BAIRRO AS ENDERECO, "
                             "C.MUNICIPIO || ' - ' || C.UF AS CIDADE, CASE WHEN CHAR_LENGTH(TRIM(COALESCE("
                             "C.CNPJ, ''))) > 0 THEN C.CNPJ ELSE C.CPF END AS DOC, C.TEL1, C.TEL2, C.EMAIL")
            : QString();
    // The table itself is the source here, so V and VV are the same row and the filters of the
    // list do not apply: a deleted sale can be shown as well.
    copiar(kItensRelatorio.arg(cliente, QStringLiteral("VENDAS")) +
               QStringLiteral(" WHERE V.ID = :ID ORDER BY I.ID"),
           venda);
    // TOTAL is what was received with interest, and a null JUROS counts as 0: 60.00 and 1.80 give
    // 61.80, 60.00 and null give 60.00. The left joins keep payments that have no card brand.
    copiar(
        QStringLiteral(
            "SELECT P.DATA, P.HORA, F.DESCR AS FORMA_PAGAMENTO, P.VALOR, P.JUROS, CAST(ROUND(P.VALOR + "
            "COALESCE(P.JUROS, 0), 2) AS NUMERIC(15,4)) AS TOTAL, P.TROCO, P.DESCR, B.DESCR AS BANDEIRA FROM "
            "PAGAMENTOS P LEFT JOIN FORMAS_PAGAMENTO F ON F.ID = P.ID_FORMA_PAGAMENTO LEFT JOIN "
            "BANDEIRAS_CARTAO B ON B.ID = P.ID_BANDEIRA WHERE P.ID_VENDA = :ID AND P.ATIVO = TRUE "
            "ORDER BY P.ID"),
        pagamentos);
    // Read from the view VPARCELAS, in the order of the due dates; the id settles the order of
    // instalments due on the same day.
    copiar(QStringLiteral(
               "SELECT DATA, DESCR, VENCIMENTO, VALOR, PAGO, RESTANTE FROM VPARCELAS WHERE ID_VENDA = :ID "
               "AND ATIVO = TRUE ORDER BY VENCIMENTO, ID"),
           parcelas);
}

// Returns 0 when the payment does not exist.
int TVenda::ObterVendaDoPagamento(int idPagamento) {
    TSQLQuery& q = consulta(QStringLiteral("SELECT ID_VENDA FROM PAGAMENTOS WHERE ID = :ID"));
    q.ParamByName(QStringLiteral("ID")).SetAsInteger(idPagamento);
    TDataModulo::AbrirComando(q);
    const int id = q.Eof() ? 0 : q.Fields(0).AsInteger();
    q.Close();
    return id;
}

// The date of the customer's first sale whose items do not match its active payments. Returns 0
// when there is none, unlike VencimentoParcelaMaisAntiga, which falls back to today, so the caller
// has to deal with the 0.
TDateTime TVenda::DataVendaPendenteMaisAntiga(int idCliente) {
    TDateTime d = 0;
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao buscar venda pendente mais antiga!"),
               TFimTransacao::Manter, [&] {
                   // The null sums are turned into 0 on both sides: a sale with no payments then
                   // compares as 100 <> 0 and is found, while a comparison with null would drop
                   // it.
                   TSQLQuery& q = consulta(QStringLiteral(
                       "SELECT FIRST 1 V.DATA FROM VENDAS V WHERE V.ID_CLIENTE = :ID AND "
                       "COALESCE((SELECT SUM(I.TOTAL) FROM "
                       "VENDA_ITENS I WHERE I.ID_VENDA = V.ID), 0) <> COALESCE((SELECT SUM(P.VALOR) FROM "
                       "PAGAMENTOS P WHERE "
                       "P.ID_VENDA = V.ID AND COALESCE(P.ATIVO, FALSE) = TRUE), 0) ORDER BY V.DATA"));
                   q.ParamByName(QStringLiteral("ID")).SetAsInteger(idCliente);
                   q.Open();
                   d = q.Eof() ? 0 : q.Fields(0).AsDateTime();
                   q.Close();
               });
    return d;
}

// The first note linked to the sale, the one the fiscal engine finds for it too.
int TVenda::BuscarIDNFdaVenda(int idVenda) {
    // A sale can have more than one note, so the ORDER BY is what makes the answer the same each
    // time.
    TSQLQuery& q = consulta(QStringLiteral("SELECT FIRST 1 ID FROM NF WHERE ID_VENDA = :ID ORDER BY ID"));
    q.ParamByName(QStringLiteral("ID")).SetAsInteger(idVenda);
    TDataModulo::AbrirComando(q);
    // 0 stands for a sale without a note.
    const int id = q.Eof() ? 0 : q.Fields(0).AsInteger();
    q.Close();
    return id;
}

// ------------------------------------------------------------------ items of a stored sale

int TVenda::ListarItens(TMemDataset& dados, int idVenda, int idSelecionado) {
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao buscar itens da venda!"), TFimTransacao::Manter, [&] {
        // The left join keeps items whose product is not found; they only lack CPROD. DESCR comes
        // from the item, so it does not depend on the product row.
        TSQLQuery& q = consulta(QStringLiteral(
            "SELECT I.ID, P.CPROD, I.DESCR, I.VALOR, I.QTD, I.DESCONTO, I.TOTAL, I.ID_PRODUTO FROM "
            "VENDA_ITENS I LEFT JOIN PRODUTOS P ON P.ID = I.ID_PRODUTO WHERE I.ID_VENDA = :ID ORDER BY "
            "I.ID"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(idVenda);
        q.Open();
        q.CopiarPara(dados);
        q.Close();
    });
    // Refreshes the sale's totals with the list, so that the caller sees current figures after an
    // item was edited or returned.
    TotalVenda = SomarItens(idVenda);
    Pago = SomarPagamentos(idVenda);
    return posicionar(dados, idSelecionado);
}

// Takes part or all of an item back into stock. The checks come first and return false with a
// message, before the guarded part that writes; true means that the item and the stock have both
// been committed.
bool TVenda::DevolverItem(int idVenda, int idItem, int idProduto, const QString& descricao, Currency qtd) {
    // A negative return would raise the item and lower the stock: a sale grows only through its own insert.
    if (!caixa::QuantidadeValida(qtd)) {
        TKdBase::MostrarAviso(caixa::MensagemQuantidadeInvalida());
        return false;
    }
    Currency atual;
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao pegar qtd atual do item!"), TFimTransacao::Manter,
               [&] {
                   TSQLQuery& q = consulta(QStringLiteral("SELECT QTD FROM VENDA_ITENS WHERE ID = :ID"));
                   q.ParamByName(QStringLiteral("ID")).SetAsInteger(idItem);
                   q.Open();
                   // A missing item counts as quantity 0, so a positive return is then refused by
                   // the next check.
                   atual = q.Eof() ? Currency() : q.Fields(0).AsCurrency();
                   q.Close();
               });
    // Returning exactly the current quantity is allowed and is treated below as removing the item.
    if (qtd > atual) {
        TKdBase::MostrarAviso(
            QStringLiteral("Não se pode devolver mais doque a quantidade atual do item da venda!"));
        return false;
    }
    Currency estoque;
    int itens = 0;
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao pegar estoque antigo!"), TFimTransacao::Manter, [&] {
        // RDB$DATABASE is a system table with a single row, so the two figures arrive together and
        // a row is there to read. The stock falls back to 0 when the product is missing or its
        // stock is null.
        TSQLQuery& q = consulta(QStringLiteral(
            "SELECT COALESCE((SELECT ESTOQUE FROM PRODUTOS WHERE ID = :PRODUTO), 0), (SELECT COUNT(*) FROM "
            "VENDA_ITENS WHERE ID_VENDA = :VENDA) FROM RDB$DATABASE"));
        q.ParamByName(QStringLiteral("PRODUTO")).SetAsInteger(idProduto);
        q.ParamByName(QStringLiteral("VENDA")).SetAsInteger(idVenda);
        q.Open();
        estoque = q.Fields(0).AsCurrency();
        itens = q.Fields(1).AsInteger();
        q.Close();
    });
    // Decides between deleting and subtracting. Of 5 units, returning 5 deletes the row, returning
    // 2 leaves it with 3; no row with quantity 0 is left behind.
    const bool inteiro = qtd == atual;
    // Only a full return can empty the sale, so a partial one passes even when this is the last
    // item.
    if (inteiro && itens <= 1) {
        TKdBase::MostrarAviso(QStringLiteral("Não se pode deixar a venda sem itens!"));
        return false;
    }
    // The item change and the stock move commit together; the stock moves relative to its value at
    // this moment, so a sale on another terminal meanwhile is not undone.
    TGuardaTransacao guarda(*m_dm.Transacao);
    EmOperacao(*m_dm.Transacao,
               inteiro ? QStringLiteral("Erro ao excluir item da venda!")
                       : QStringLiteral("Erro ao subtrair item da venda!"),
               TFimTransacao::Manter, [&] {
                   TSQLQuery& q = consulta(
                       inteiro ? QStringLiteral("DELETE FROM VENDA_ITENS WHERE ID = :ID")
                               : QStringLiteral("UPDATE VENDA_ITENS SET QTD = QTD - :QTD WHERE ID = :ID"));
                   // The DELETE text has no :QTD, so the quantity is bound for the UPDATE alone.
                   if (!inteiro)
                       q.ParamByName(QStringLiteral("QTD")).SetAsCurrency(qtd);
                   q.ParamByName(QStringLiteral("ID")).SetAsInteger(idItem);
                   q.ExecSQL();
               });
    EmOperacao(
        *m_dm.Transacao, QStringLiteral("Erro ao devolver item ao estoque!"), TFimTransacao::Manter, [&] {
            // Adds what was returned, in whole or in part; a null stock counts as 0, so returning
            // 2 leaves 2.
            TSQLQuery& q = consulta(
                QStringLiteral("UPDATE PRODUTOS SET ESTOQUE = COALESCE(ESTOQUE, 0) + :QTD WHERE ID = :ID"));
            q.ParamByName(QStringLiteral("QTD")).SetAsCurrency(qtd);
            q.ParamByName(QStringLiteral("ID")).SetAsInteger(idProduto);
            q.ExecSQL();
        });
    guarda.Commit();
    // Written after the commit, so a return that failed leaves no log line. The two figures come
    // from the stock read before the update: 10 read and 2 returned are logged as 10 and 12, even
    // if another terminal has moved the stock in the meantime.
    RegistrarAlteracao(QStringLiteral("Devolução do Item ") + descricao + QStringLiteral(" da venda ") +
                           QString::number(idVenda),
                       QStringLiteral("PRODUTOS"), QStringLiteral("ESTOQUE"), quatroCasas(estoque),
                       quatroCasas(estoque + qtd));
    return true;
}

// Changes one figure of an item in three steps: read the row, check the total it would have, then
// write and log. campo is the column name and must be VALOR or DESCONTO.
static bool alterarItem(TVenda& v, TDataModulo& dm, const QString& campo, const QString& mensagem,
                        const QString& operacao, int idItem, int idVenda, Currency antigo, Currency novo) {
    QString descricao;
    Currency qtd, valor, desconto;
    // The whole row is read although one column changes, because the check needs quantity, value
    // and discount together.
    EmOperacao(*dm.Transacao, mensagem, TFimTransacao::Manter, [&] {
        TSQLQuery& q = *dm.Consulta;
        q.Close();
        q.SetSQL(QStringLiteral("SELECT DESCR, QTD, VALOR, DESCONTO FROM VENDA_ITENS WHERE ID = :ID"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(idItem);
        q.Open();
        if (!q.Eof()) {
            descricao = q.Fields(0).AsString();
            qtd = q.Fields(1).AsCurrency();
            valor = q.Fields(2).AsCurrency();
            desconto = q.Fields(3).AsCurrency();
        }
        q.Close();
    });
    (campo == QLatin1String("VALOR") ? valor : desconto) = novo;
    // The new figure has already replaced its own variable, so the check sees the item as it would
    // be after the change: with QTD 2, VALOR 10 and a new DESCONTO of 3 it gets 10, 2 and 3. A
    // refusal returns before anything is written.
    if (!ConferirTotalDeItem(descricao, valor, qtd, desconto))
        return false;
    EmOperacao(*dm.Transacao, mensagem, TFimTransacao::Commit, [&] {
        TSQLQuery& q = *dm.Consulta;
        q.Close();
        // The column is one of two fixed names.
        q.SetSQL(QStringLiteral("UPDATE VENDA_ITENS SET ") + campo + QStringLiteral(" = :V WHERE ID = :ID"));
        q.ParamByName(QStringLiteral("V")).SetAsCurrency(novo);
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(idItem);
        q.ExecSQL();
    });
    // The old value in the log is the one the caller passed, not the one read above, so the caller
    // must pass the figure the item really had.
    v.RegistrarAlteracao(operacao + descricao + QStringLiteral(" da venda ") + QString::number(idVenda),
                         QStringLiteral("VENDA_ITENS"), campo, duasCasas(antigo), duasCasas(novo));
    return true;
}

// novo is the complete new VALOR, not the increase: to go from 10.00 to 12.00, pass 12.00.
bool TVenda::AdicionarAcrescimoItem(int idItem, int idVenda, Currency antigo, Currency novo) {
    return alterarItem(*this, m_dm, QStringLiteral("VALOR"),
                       QStringLiteral("Erro ao adicionar acrescimo ao item!"),
                       QStringLiteral("Operação de Acrescimo, Item "), idItem, idVenda, antigo, novo);
}

// As with the increase, novo replaces the stored discount instead of adding to it: 1.00 followed
// by 3.00 leaves 3.00.
bool TVenda::AdicionarDescontoItem(int idItem, int idVenda, Currency antigo, Currency novo) {
    return alterarItem(*this, m_dm, QStringLiteral("DESCONTO"),
                       QStringLiteral("Erro ao adicionar desconto ao item!"),
                       QStringLiteral("Operação de Desconto, Item "), idItem, idVenda, antigo, novo);
}
