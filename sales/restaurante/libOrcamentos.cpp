/*
 * Stores budgets and their items, prints them and turns them into sales. The public fields of
 * TOrcamento carry both input and results: the caller fills them before a call, and Inserir leaves
 * the new key in ID, which InserirItem then uses as the item's parent. Database work runs inside
 * EmOperacao, which receives the error text and how the transaction ends: Manter for the listings,
 * Commit for the writes. Item changes and deletions are logged only after their own operation has
 * finished. Faturar differs in taking its budget and client as arguments and letting the sale's
 * transaction carry the budget's update.
 */
#include "sales/restaurante/libOrcamentos.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "database/Operacao.h"
#include "devices/posprinter/KdImpTerm.h"
#include "platform/core/ArredondamentoEscrito.h"
#include "platform/core/TotalDeItem.h"
#include "platform/dataset/MemDataset.h"
#include "registers/produtos/libProdutos.h"
#include "sales/restaurante/ApoioRestaurante.h"
#include "sales/vendas/libVendas.h"

using namespace restaurante;

namespace {

// Shared by TOrcamento::ListarItens and Faturar. It opens no operation of its own, so the caller
// must wrap it in EmOperacao. XPROD here is the description stored on the item, not the product's
// current name, and the left join keeps an item whose product row is missing, with a null CPROD.
void listarItens(TMemDataset& destino, int idOrca) {
    TSQLQuery& q = Preparar(QStringLiteral(
        "SELECT I.ID, P.CPROD, I.DESCR XPROD, I.VALOR, I.QTD, I.DESCONTO, I.TOTAL, I.ID_PRODUTO FROM "
        "ORCA_ITENS "
        "I LEFT JOIN PRODUTOS P ON I.ID_PRODUTO = P.ID WHERE I.ID_ORCA = :ID_ORCA ORDER BY I.ID"));
    q.ParamByName(QStringLiteral("ID_ORCA")).SetAsInteger(idOrca);
    q.Open();
    CopiarConsulta(q, destino);
}

} // namespace

// Filters by the fields Inicio, Fim, Ativos and ID_Cliente. Both ends of the period are included,
// and Ativos picks either the active or the inactive budgets, so one call cannot list both. An
// ID_Cliente below 1 means every client.
int TOrcamento::Listar(TMemDataset& destino) {
    // The total is computed per budget in a subquery, so joining the client cannot multiply it;
    // COALESCE makes a budget without items show 0 instead of null.
    QString sql = QStringLiteral(
        "SELECT O.ID, O.DATA, O.HORA, C.RAZAO, (SELECT COALESCE(ROUND(SUM(I.TOTAL),2),0) FROM ORCA_ITENS I "
        "WHERE I.ID_ORCA = O.ID) TOTAL, O.ID_CLIENTE, O.ID_VENDA, O.DATA_FATURA, O.HORA_FATURA FROM ORCA O "
        "LEFT "
        "JOIN CLIENTES C ON O.ID_CLIENTE = C.ID WHERE (O.DATA BETWEEN :INICIO AND :FIM) AND O.ATIVO = "
        ":ATIVO");
    if (ID_Cliente >= 1)
        sql += QStringLiteral(" AND O.ID_CLIENTE = :ID_CLIENTE");
    sql += QStringLiteral(" ORDER BY O.DATA DESC, O.HORA DESC");
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao listar orçamentos!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = Preparar(sql);
        q.ParamByName(QStringLiteral("INICIO")).SetAsDate(Inicio);
        q.ParamByName(QStringLiteral("FIM")).SetAsDate(Fim);
        q.ParamByName(QStringLiteral("ATIVO")).SetAsBoolean(Ativos);
        // Must repeat the test that added the condition to the SQL, since the parameter exists
        // only when that text was appended.
        if (ID_Cliente >= 1)
            q.ParamByName(QStringLiteral("ID_CLIENTE")).SetAsInteger(ID_Cliente);
        q.Open();
        CopiarConsulta(q, destino);
    });
    return destino.RecordCount();
}

// Fills destino and then sets Total with a second query over the same budget ID, so Total is the
// sum of the stored item totals and not of the dataset's rows. An aggregate without GROUP BY
// returns one row even for a budget with no items, which is why the sum is read without testing
// Eof.
int TOrcamento::ListarItens(TMemDataset& destino) {
    const QString mensagem = QStringLiteral("Erro ao Listar Itens do Orçamento!");
    EmOperacao(*dm().Transacao, mensagem, TFimTransacao::Manter, [&] { listarItens(destino, ID); });
    EmOperacao(*dm().Transacao, mensagem, TFimTransacao::Manter, [&] {
        TSQLQuery& q =
            Preparar(QStringLiteral("SELECT SUM(I.TOTAL) T FROM ORCA_ITENS I LEFT JOIN PRODUTOS P ON "
                                    "I.ID_PRODUTO = P.ID WHERE I.ID_ORCA = :ID_ORCA"));
        q.ParamByName(QStringLiteral("ID_ORCA")).SetAsInteger(ID);
        q.Open();
        Total = q.Fields(0).AsCurrency();
    });
    return destino.RecordCount();
}

// Creates an active budget for ID_Cliente, stamped with this user, this terminal and the database
// server's date and time. The statement is opened rather than executed because RETURNING hands
// back the new key, which must be in ID before items can be added.
void TOrcamento::Inserir() {
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao inserir orçamtento!"), TFimTransacao::Commit, [&] {
        TSQLQuery& q = Preparar(QStringLiteral(
            "INSERT INTO ORCA (ID_CLIENTE, ID_USUARIO, NCAIXA, DATA, HORA, ATIVO) VALUES (:ID_CLIENTE, "
            ":ID_USUARIO, :NCAIXA, CURRENT_DATE, CURRENT_TIME, TRUE) RETURNING(ID)"));
        q.ParamByName(QStringLiteral("ID_CLIENTE")).SetAsInteger(ID_Cliente);
        q.ParamByName(QStringLiteral("ID_USUARIO")).SetAsInteger(IDUsuario());
        q.ParamByName(QStringLiteral("NCAIXA")).SetAsInteger(NCaixa());
        q.Open();
        ID = q.Fields(0).AsInteger();
    });
}

// Needs ID to hold an existing budget; the new item's key is left in ID_ITEM, ready for
// AlterarItem or ExcluirItem. The total is checked before the operation starts, so a refusal never
// touches the database. TOTAL is not among the inserted columns although the listings read it: the
// database supplies it.
bool TOrcamento::InserirItem() {
    if (!ConferirTotalDeItem(DESCR, VALOR, QTD, DESCONTO))
        return false;
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao inserir item do orçamento!"), TFimTransacao::Commit,
               [&] {
                   TSQLQuery& q = Preparar(QStringLiteral(
                       "INSERT INTO ORCA_ITENS (ID_ORCA, ID_PRODUTO, NCAIXA, DESCR, VALOR, QTD, "
                       "DESCONTO) VALUES (:ID_ORCA, "
                       ":ID_PRODUTO, :NCAIXA, :DESCR, :VALOR, :QTD, :DESCONTO) RETURNING (ID)"));
                   q.ParamByName(QStringLiteral("ID_ORCA")).SetAsInteger(ID);
                   q.ParamByName(QStringLiteral("ID_PRODUTO")).SetAsInteger(ID_Produto);
                   q.ParamByName(QStringLiteral("NCAIXA")).SetAsInteger(NCaixa());
                   q.ParamByName(QStringLiteral("DESCR")).SetAsString(DESCR);
                   q.ParamByName(QStringLiteral("VALOR")).SetAsCurrency(VALOR);
                   q.ParamByName(QStringLiteral("QTD")).SetAsCurrency(QTD);
                   q.ParamByName(QStringLiteral("DESCONTO")).SetAsCurrency(DESCONTO);
                   q.Open();
                   ID_ITEM = q.Fields(0).AsInteger();
               });
    return true;
}

// Rewrites the item ID_ITEM from the fields and logs the old and new values. False means only that
// the total was refused; when no row has that ID the result is still true and nothing is logged.
// NCAIXA is overwritten too, so the item ends up with the terminal that last changed it.
bool TOrcamento::AlterarItem() {
    if (!ConferirTotalDeItem(DESCR, VALOR, QTD, DESCONTO))
        return false;
    // Declared outside the operation because the old values are captured inside it and logged
    // after it.
    struct {
        QString produto, ncaixa, descr, valor, qtd, desconto;
    } antigo;
    bool achou = false;
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao alterar item do orçamento!"), TFimTransacao::Commit,
               [&] {
                   // OLD in the RETURNING clause yields the values from before this same update,
                   // so no separate read is needed and no other change can slip in between.
                   TSQLQuery& q =
                       Preparar(QStringLiteral("UPDATE ORCA_ITENS SET ID_PRODUTO = :ID_PRODUTO, NCAIXA = "
                                               ":NCAIXA, DESCR = :DESCR, VALOR = :VALOR, "
                                               "QTD = :QTD, DESCONTO = :DESCONTO WHERE ID = :ID RETURNING "
                                               "OLD.ID_PRODUTO, OLD.NCAIXA, OLD.DESCR, "
                                               "OLD.VALOR, OLD.QTD, OLD.DESCONTO"));
                   q.ParamByName(QStringLiteral("ID_PRODUTO")).SetAsInteger(ID_Produto);
                   q.ParamByName(QStringLiteral("NCAIXA")).SetAsInteger(NCaixa());
                   q.ParamByName(QStringLiteral("DESCR")).SetAsString(DESCR);
                   q.ParamByName(QStringLiteral("VALOR")).SetAsCurrency(VALOR);
                   q.ParamByName(QStringLiteral("QTD")).SetAsCurrency(QTD);
                   q.ParamByName(QStringLiteral("DESCONTO")).SetAsCurrency(DESCONTO);
                   q.ParamByName(QStringLiteral("ID")).SetAsInteger(ID_ITEM);
                   q.Open();
                   if (q.Eof() || q.Fields(0).IsNull())
                       return;
                   achou = true;
                   // The indexes follow the order of the RETURNING list, and the members of antigo
                   // are declared in that order as well; a column added to one must be added to
                   // the others. Quantities take four decimals and money two, the same formats
                   // used for the new values below, so an unchanged field gives identical texts.
                   antigo = {QString::number(q.Fields(0).AsInteger()),
                             QString::number(q.Fields(1).AsInteger()),
                             q.Fields(2).AsString(),
                             Valor(q.Fields(3).AsCurrency(), 2, false),
                             Valor(q.Fields(4).AsCurrency(), 4, false),
                             Valor(q.Fields(5).AsCurrency(), 2, false)};
               });
    if (!achou)
        return true;
    const QString ident = QStringLiteral("ALTERAÇÃO DE ITEM DE ORÇAMENTO");
    const QString tabela = QStringLiteral("ORCA_ITENS");
    // Called for all six fields, changed or not; no comparison is made here.
    auto log = [&](const char* campo, const QString& velho, const QString& novo) {
        dm().RegistrarAlteracao(ident, tabela, QString::fromLatin1(campo), velho, novo);
    };
    log("ID_PRODUTO", antigo.produto, QString::number(ID_Produto));
    log("NCAIXA", antigo.ncaixa, QString::number(NCaixa()));
    log("DESCR", antigo.descr, DESCR);
    log("VALOR", antigo.valor, Valor(VALOR, 2, false));
    log("QTD", antigo.qtd, Valor(QTD, 4, false));
    log("DESCONTO", antigo.desconto, Valor(DESCONTO, 2, false));
    return true;
}

// Only ID_ITEM selects the row. CPROD and DESCR serve just the log text, so the caller must have
// them set to the same item or the log will describe another one.
void TOrcamento::ExcluirItem() {
    // As the data module's command: rolled back, and its error with the statement.
    EmOperacao(*dm().Transacao, QString(), TFimTransacao::Commit, [&] {
        TSQLQuery& q = Preparar(QStringLiteral("DELETE FROM ORCA_ITENS WHERE ID = :ID"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(ID_ITEM);
        TDataModulo::ExecutarComando(q);
    });
    dm().RegistrarAlteracao(QStringLiteral("EXCLUSÃO DE ITEM DE ORÇAMENTO: Cod: ") + CPROD +
                                QStringLiteral(", Descr: ") + DESCR,
                            QStringLiteral("ORCA_ITENS"), QStringLiteral("REGITRO"), QString::number(ID_ITEM),
                            QStringLiteral("0"));
}

// Takes the budget to be in the state held by Ativos, the same field that filters Listar, and
// passes on the opposite: with the active budgets listed, the chosen one is sent with false.
void TOrcamento::AtivarDesativar() {
    dm().AtivarDesativar(QStringLiteral("ORCA"), ID, !Ativos);
}

// One query brings the budget, client, user and items together, so the budget's columns repeat on
// each item row and the heading is taken from the first. The lines carry the printer's tags and
// are not plain text.
QStringList TOrcamento::LinhasCupom() {
    QStringList r;
    const TDateTime agora = Agora();
    // Without a configuration an empty line takes the place of the opening message, and likewise
    // for the closing one.
    r << (Config ? Config->MsgInicioTermicaPadrao() : QString());
    r << QStringLiteral("Data: ") + DataCurta(agora) + QStringLiteral(" - Hora: ") + HoraLonga(agora);
    r << QStringLiteral("</linha_dupla>");
    // Read as the data module's lookups read: its error with the statement, the transaction left as it is.
    [&] {
        TSQLQuery& q = Preparar(QStringLiteral(
            "SELECT O.ID_CLIENTE, O.DATA, O.HORA, O.NCAIXA, C.RAZAO, U.NOME AS USUARIO, P.CPROD, I.DESCR, "
            "CAST(I.VALOR AS NUMERIC(15,4)) VALOR, CAST(I.QTD AS NUMERIC(15,4)) QTD, CAST(I.DESCONTO AS "
            "NUMERIC(15,4)) DESCONTO, CAST(I.TOTAL AS NUMERIC(15,4)) TOTAL FROM ORCA O LEFT JOIN CLIENTES C "
            "ON "
            "O.ID_CLIENTE = C.ID LEFT JOIN USUARIOS U ON O.ID_USUARIO = U.ID LEFT JOIN ORCA_ITENS I ON "
            "I.ID_ORCA = "
            "O.ID LEFT JOIN PRODUTOS P ON I.ID_PRODUTO = P.ID WHERE O.ID = :ID ORDER BY I.ID"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(ID);
        TDataModulo::AbrirComando(q);
        // Leaves only the lambda: for an unknown budget the receipt still gets its opening lines
        // and its closing message.
        if (q.Eof())
            return;
        auto campo = [&](const char* n) -> const TField& { return q.FieldByName(QString::fromLatin1(n)); };
        r << QStringLiteral("Número do Cliente: ") + QString::number(campo("ID_CLIENTE").AsInteger());
        r << QStringLiteral("Cliente: ") + campo("RAZAO").AsString();
        r << QStringLiteral("Orçamento nº ") + QString::number(ID);
        r << QStringLiteral("Data do Orçamento: ") + DataCurta(campo("DATA").AsDateTime());
        r << QStringLiteral("Hora do Orçamento: ") + HoraLonga(campo("HORA").AsDateTime());
        r << QStringLiteral("Caixa nº ") + QString::number(campo("NCAIXA").AsInteger());
        r << QStringLiteral("Usuário: ") + campo("USUARIO").AsString();
        r << QStringLiteral("</linha_simples>") << QStringLiteral("<e><n>Itens</n></e>")
          << QStringLiteral("</pular_linhas>");
        // Three independent sums: geral adds the stored TOTAL of each item and is not derived as
        // itens minus descontos.
        Currency itens, descontos, geral;
        bool primeiro = true;
        // The cursor is still on the row that gave the heading, so the first item is not skipped.
        // The separator goes before each item except the first, leaving none after the last.
        for (; !q.Eof(); q.Next()) {
            // A budget without items still has its one joined row, with no item in it.
            if (campo("VALOR").IsNull())
                continue;
            if (!primeiro)
                r << QStringLiteral("--");
            primeiro = false;
            const Currency valor = campo("VALOR").AsCurrency(), qtd = campo("QTD").AsCurrency(),
                           desconto = campo("DESCONTO").AsCurrency(), total = campo("TOTAL").AsCurrency();
            r << QStringLiteral("Código: ") + campo("CPROD").AsString();
            r << campo("DESCR").AsString();
            r << Valor(valor, 2, true) + QStringLiteral(" Vun x ") + Valor(qtd, 4, true) +
                     QStringLiteral(" Qtd - ") + Valor(desconto, 2, true) + QStringLiteral(" Desc");
            r << QStringLiteral("Total Item: R$ ") + Valor(total, 2, true);
            // Each row's product as its line shows it, so the items' total agrees with the lines.
            itens += ProdutoComoEscrito(valor, qtd);
            descontos += desconto;
            geral += total;
        }
        r << QStringLiteral("</linha_simples>") << QStringLiteral("<e><n>Totais</n></e>")
          << QStringLiteral("</pular_linhas>");
        r << QStringLiteral("Total dos Itens: R$ ") + Valor(itens, 2, true);
        r << QStringLiteral("Total dos Descontos: R$ ") + Valor(descontos, 2, true);
        r << QStringLiteral("</pular_linhas>");
        r << QStringLiteral("Total Geral: <e><n>R$ ") + Valor(geral, 2, true) + QStringLiteral("</n></e>");
        r << QStringLiteral("</pular_linhas>") << QStringLiteral("</pular_linhas>")
          << QStringLiteral("</pular_linhas>");
        r << QStringLiteral("</linha_simples>");
    }();
    r << (Config ? Config->MsgFimTermicaPadrao() : QString());
    return r;
}

// The lines are complete before the printer object is created, so an error while reading the
// budget prints nothing.
void TOrcamento::ImprimirCupom() {
    const QStringList linhas = LinhasCupom();
    TKdImpTerm().Imprimir(linhas);
}

// Works from its arguments, not from ID and ID_Cliente; of the fields it writes only ID_Venda. The
// open register is tested first, before anything is read or stored.
bool TOrcamento::Faturar(int idOrcamento, int idCliente) {
    TVenda venda;
    if (!venda.CaixaAberto(NCaixa())) {
        TKdBase::MostrarAviso(QStringLiteral("Abra o caixa primeiro!"));
        return false;
    }
    TMemDataset itens;
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao Listar Itens do Orçamento!"), TFimTransacao::Manter,
               [&] { listarItens(itens, idOrcamento); });
    // Cleared so that, if the sale raises an error, the key of an earlier invoice is not mistaken
    // for this one.
    ID_Venda = 0;
    venda.ID_Cliente = idCliente;
    // The budget's link is written inside the sale's own transaction, just before its commit: a failure
    // leaves neither the sale nor the link.
    venda.AntesDeConfirmar = [&](int idVenda) {
        // Manter matters here: a commit at this point would make the sale permanent before its own
        // code has finished with it.
        EmOperacao(*dm().Transacao, QStringLiteral("Erro ao atualizar id da venda faturada!"),
                   TFimTransacao::Manter, [&] {
                       TSQLQuery& q = Preparar(
                           QStringLiteral("UPDATE ORCA SET ID_VENDA = :ID_VENDA, DATA_FATURA = CURRENT_DATE, "
                                          "HORA_FATURA = CURRENT_TIME WHERE ID = :ID"));
                       q.ParamByName(QStringLiteral("ID_VENDA")).SetAsInteger(idVenda);
                       q.ParamByName(QStringLiteral("ID")).SetAsInteger(idOrcamento);
                       q.ExecSQL();
                   });
    };
    // The callback has to be assigned before this call, which is where it runs; it captures this
    // function's locals by reference, and they outlive the call.
    venda.InserirSemPagamento(itens);
    ID_Venda = venda.ID_Venda;
    return true;
}
