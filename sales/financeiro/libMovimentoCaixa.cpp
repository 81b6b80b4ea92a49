/*
 * Finds, totals and closes the cash opening of this terminal, and lists the payments of an opening
 * or of a period. The current opening is the highest open ID in ABERTURAS_CAIXAS, and both
 * recording an expense and closing start from that lookup. TotaisAbertura gathers the sums the
 * operator confirms; closing stores them, ends the transaction and only then prints. Refunds are
 * payments with a negative value, so totals add them. Reads leave the shared transaction open,
 * which lets them run inside a larger operation.
 */
#include "sales/financeiro/libMovimentoCaixa.h"

#include "app/base/KdBase.h"
#include "database/KdDB.h"
#include "database/Operacao.h"
#include "devices/posprinter/KdImpTerm.h"
#include "platform/core/Excecao.h"
#include "platform/dataset/MemDataset.h"
#include "sales/financeiro/ApoioFinanceiro.h"

#include <cmath>

using namespace financeiro;

namespace {

// The payment's description: its form's, then " - " and its own when it has one.
const QString kDescrPagamento = QStringLiteral(
    "F.DESCR || CASE WHEN COALESCE(TRIM(P.DESCR), '') <> '' THEN ' - ' || P.DESCR ELSE '' END AS DESCR");

// Runs a statement that yields one amount and returns its first column; parametros binds the
// values once the text is prepared. Without a row the result stays a default Currency. That can
// happen in ObterTroco, while a SUM without GROUP BY gives a row even when nothing matches.
Currency somar(const QString& mensagem, const QString& sql,
               const std::function<void(TSQLQuery&)>& parametros) {
    Currency s;
    EmOperacao(*dm().Transacao, mensagem, TFimTransacao::Manter, [&] {
        TSQLQuery& q = Preparar(sql);
        parametros(q);
        q.Open();
        if (!q.Eof())
            s = q.Fields(0).AsCurrency();
    });
    return s;
}

} // namespace

// The caller passes the noun with its article: "a despesa" makes the sentence end in "antes de
// lançar a despesa."
QString TMovimentoCaixa::RecusaSemCaixa(const QString& lancamento) {
    return QStringLiteral("Não há caixa aberto neste terminal! Abra o caixa antes de lançar ") + lancamento +
           u'.';
}

// For whatever must hang on an opening: it returns an ID above 0 or throws, so callers need no
// test of their own. Thrown inside an EmOperacao, it stops the caller's steps before they write.
int TMovimentoCaixa::AberturaParaLancar(const QString& lancamento) {
    const int abertura = ObterAberturaAtual();
    if (abertura <= 0)
        throw Exception(RecusaSemCaixa(lancamento));
    return abertura;
}

// Callers take a result of 0 or less as no open register. If several openings of the terminal are
// open, the highest ID wins. Manter matters here: the expense insert and the closing call this
// inside their own operation, and a commit at this point would end their transaction halfway.
int TMovimentoCaixa::ObterAberturaAtual() {
    int id = 0;
    // No message of its own: a failure rolls back and reads as the data module's command reports it, for
    // the sale record and every cash operation (an expense, a withdrawal, the closing) alike.
    EmOperacao(*dm().Transacao, QString(), TFimTransacao::Manter, [&] {
        TSQLQuery& q = Preparar(
            QStringLiteral("SELECT MAX(ID) FROM ABERTURAS_CAIXAS WHERE NCAIXA = :NCAIXA AND ABERTO = TRUE"));
        q.ParamByName(QStringLiteral("NCAIXA")).SetAsInteger(NCaixa());
        TDataModulo::AbrirComando(q);
        // MAX over no rows still gives one row, holding NULL, so the end test does not tell that
        // the register is closed; the callers' test on the ID does.
        if (!q.Eof())
            id = q.Fields(0).AsInteger();
    });
    return id;
}

// Lists the positive payments of active sales in one opening and returns their total from a second
// query. The WHERE here must stay equal to that of SomarReceitasAbertura, or the total no longer
// belongs to the rows. With idForma 0 the payment form is not tested.
Currency TMovimentoCaixa::ListarReceitasAbertura(TMemDataset& dados, int idAbertura, int idForma) {
    const QString forma = idForma > 0 ? QStringLiteral(" AND P.ID_FORMA_PAGAMENTO = :FORMA") : QString();
    EmOperacao(*dm().Transacao, QStringLiteral("Erro listar receitas!"), TFimTransacao::Manter, [&] {
        // Interest counts as received: VALOR 100 with JUROS 2.50 gives 102.50. A NULL JUROS is
        // taken as 0, because adding NULL would make the whole amount NULL. FORMAS_PAGAMENTO is
        // joined from the left so that a payment without a form stays in the list, as it does in
        // the sum.
        TSQLQuery& q = Preparar(
            QStringLiteral("SELECT P.ID, P.DATA, P.HORA, ") + kDescrPagamento +
            QStringLiteral(", P.VALOR + COALESCE(P.JUROS, 0) AS TOTAL, V.ID_CLIENTE FROM PAGAMENTOS P JOIN "
                           "VENDAS V ON V.ID = P.ID_VENDA LEFT JOIN FORMAS_PAGAMENTO F ON F.ID = "
                           "P.ID_FORMA_PAGAMENTO WHERE P.ID_ABERTURA_CAIXA = :ID AND P.ATIVO = TRUE AND "
                           "P.VALOR > 0 AND V.ATIVO = TRUE") +
            forma + QStringLiteral(" ORDER BY P.ID DESC"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(idAbertura);
        if (idForma > 0)
            q.ParamByName(QStringLiteral("FORMA")).SetAsInteger(idForma);
        q.Open();
        CopiarConsulta(q, dados);
    });
    return SomarReceitasAbertura(idAbertura, idForma);
}

// Gives the list its total and TotaisAbertura its receipts, there with form 0. The outer COALESCE
// turns the NULL that SUM gives for an opening without payments into 0.
Currency TMovimentoCaixa::SomarReceitasAbertura(int idAbertura, int idForma) {
    const QString forma = idForma > 0 ? QStringLiteral(" AND P.ID_FORMA_PAGAMENTO = :FORMA") : QString();
    return somar(
        QStringLiteral("Erro somar receitas!"),
        QStringLiteral("SELECT COALESCE(SUM(P.VALOR + COALESCE(P.JUROS, 0)), 0) FROM PAGAMENTOS P JOIN "
                       "VENDAS V ON V.ID = P.ID_VENDA WHERE P.ID_ABERTURA_CAIXA = :ID AND P.ATIVO = "
                       "TRUE AND P.VALOR > 0 AND V.ATIVO = TRUE") +
            forma,
        [&](TSQLQuery& q) {
            q.ParamByName(QStringLiteral("ID")).SetAsInteger(idAbertura);
            // FORMA is in the text only under this same test, so the two must change together.
            if (idForma > 0)
                q.ParamByName(QStringLiteral("FORMA")).SetAsInteger(idForma);
        });
}

// Refunds keep their sign in the list and in the returned sum: a refund of 20 without interest
// counts as -20.
Currency TMovimentoCaixa::ListarEstornosAbertura(TMemDataset& dados, int idAbertura) {
    EmOperacao(*dm().Transacao, QStringLiteral("Erro listar estornos!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = Preparar(
            QStringLiteral("SELECT P.ID, P.DATA, P.HORA, ") + kDescrPagamento +
            QStringLiteral(", P.VALOR + COALESCE(P.JUROS, 0) AS TOTAL, V.ID_CLIENTE FROM PAGAMENTOS P JOIN "
                           "VENDAS V ON V.ID = P.ID_VENDA LEFT JOIN FORMAS_PAGAMENTO F ON F.ID = "
                           "P.ID_FORMA_PAGAMENTO WHERE P.ID_ABERTURA_CAIXA = :ID AND P.ATIVO = TRUE AND "
                           "P.VALOR < 0 AND V.ATIVO = TRUE ORDER BY P.ID DESC"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(idAbertura);
        q.Open();
        CopiarConsulta(q, dados);
    });
    return SomarEstornosAbertura(idAbertura);
}

Currency TMovimentoCaixa::SomarEstornosAbertura(int idAbertura) {
    return somar(
        QStringLiteral("Erro somar estornos!"),
        QStringLiteral("SELECT COALESCE(SUM(P.VALOR + COALESCE(P.JUROS, 0)), 0) FROM PAGAMENTOS P WHERE "
                       "P.ID_ABERTURA_CAIXA = :ID AND P.ATIVO = TRUE AND P.VALOR < 0"),
        [&](TSQLQuery& q) { q.ParamByName(QStringLiteral("ID")).SetAsInteger(idAbertura); });
}

// Works the figures out from the rows on each call and keeps nothing. FecharCaixa calls it again
// inside its own transaction to compare with what was confirmed, so a change to what counts here
// also changes which closings go through.
TTotaisCaixa TMovimentoCaixa::TotaisAbertura(int idAbertura) {
    TTotaisCaixa t;
    // The expense and withdrawal sums each have :ID as their one parameter, so both use this
    // binder.
    auto porAbertura = [&](TSQLQuery& q) { q.ParamByName(QStringLiteral("ID")).SetAsInteger(idAbertura); };
    t.Receitas = SomarReceitasAbertura(idAbertura, 0);
    t.Estornos = SomarEstornosAbertura(idAbertura);
    t.Despesas =
        somar(QStringLiteral("Erro ao somar despesas!"),
              QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM DESPESAS WHERE ID_ABERTURA_CAIXA = "
                             ":ID AND ATIVO = TRUE"),
              porAbertura);
    t.Sangrias =
        somar(QStringLiteral("Erro ao somar sangrias!"),
              QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM SANGRIAS WHERE ID_ABERTURA_CAIXA = "
                             ":ID AND ATIVO = TRUE"),
              porAbertura);
    t.Troco = ObterTroco(idAbertura);
    // Refunds are already negative and are added. Receipts 500, expenses 80, refunds -20,
    // withdrawals 100 and change 50 give 500 - 80 - 20 - 100 + 50 = 350. Subtracting the refunds
    // would give 390.
    t.EmCaixa = t.Receitas - t.Despesas + t.Estornos - t.Sangrias + t.Troco;
    return t;
}

// A NULL TROCO becomes 0 in the query; an unknown ID yields no row and falls back to the default
// amount of somar.
Currency TMovimentoCaixa::ObterTroco(int idAbertura) {
    return somar(QStringLiteral("Erro ao buscar troco!"),
                 QStringLiteral("SELECT COALESCE(TROCO, 0) FROM ABERTURAS_CAIXAS WHERE ID = :ID"),
                 [&](TSQLQuery& q) { q.ParamByName(QStringLiteral("ID")).SetAsInteger(idAbertura); });
}

// Only lays out the figures it is given. The cash amount also depends on withdrawals and change,
// which have no line here, so the printed numbers need not add up: receipts 480 and expenses 80
// can stand beside 350 in cash.
QStringList TMovimentoCaixa::LinhasFechamento(Currency receitas, Currency despesas, Currency emCaixa) {
    return {QStringLiteral("<e></ce><n>"),
            QStringLiteral("FECHAMENTO DE CAIXA"),
            QStringLiteral("</n></e></ae>"),
            QStringLiteral("Data: ") + DataAtual() + QStringLiteral(" - Hora: ") + HoraAtual(),
            QStringLiteral("</linha_dupla>"),
            QStringLiteral("Caixa Nº ") + QString::number(NCaixa()),
            QStringLiteral("Usuário: ") + SemTags(NomeUsuario()),
            QStringLiteral("Receitas: R$ ") + Valor2(receitas, true),
            QStringLiteral("Despesas: R$ ") + Valor2(despesas, true),
            QStringLiteral("Em Caixa: R$ ") + Valor2(emCaixa, true),
            QStringLiteral("</pular_linhas>"),
            QStringLiteral("</pular_linhas>"),
            QStringLiteral("</pular_linhas>"),
            QStringLiteral("</linha_simples>")};
}

namespace {
// Writes the closing in the caller's transaction and leaves the commit to it. ABERTO = FALSE is
// what ends the opening: from then on ObterAberturaAtual passes over it and ListarAberturas can
// show it. Both FecharCaixa overloads store through here, so they write the same columns.
void gravarFechamento(int abertura, Currency receitas, Currency despesas, Currency emCaixa) {
    TSQLQuery& q = Preparar(QStringLiteral(
        "UPDATE ABERTURAS_CAIXAS SET DATA_FECHAMENTO = CURRENT_DATE, HORA_FECHAMENTO = "
        "CURRENT_TIME, RECEITAS = :RECEITAS, DESPESAS = :DESPESAS, EM_CAIXA = :EM_CAIXA, ABERTO "
        "= FALSE WHERE ID = :ID"));
    q.ParamByName(QStringLiteral("RECEITAS")).SetAsCurrency(receitas);
    q.ParamByName(QStringLiteral("DESPESAS")).SetAsCurrency(despesas);
    q.ParamByName(QStringLiteral("EM_CAIXA")).SetAsCurrency(emCaixa);
    q.ParamByName(QStringLiteral("ID")).SetAsInteger(abertura);
    q.ExecSQL();
}
} // namespace

// Stores the figures just as the caller gives them and does not work them out again; the overload
// taking TTotaisCaixa is the one that compares first. False means that no register was open.
bool TMovimentoCaixa::FecharCaixa(Currency receitas, Currency despesas, Currency emCaixa) {
    const int abertura = ObterAberturaAtual();
    // Closing nothing must not print a closing receipt nor report success.
    if (abertura <= 0)
        return false;
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao fechar caixa!"), TFimTransacao::Commit,
               [&] { gravarFechamento(abertura, receitas, despesas, emCaixa); });
    // Printed after the commit, so a failing printer cannot undo the closing.
    imprimirFechamento(abertura, receitas, despesas, emCaixa);
    return true;
}

// False has two causes: no open register, without a message, or a movement since the confirmation,
// after a warning. In both cases the opening stays open and nothing is printed.
bool TMovimentoCaixa::FecharCaixa(const TTotaisCaixa& confirmados) {
    bool mudou = false;
    int abertura = 0;
    // The opening, its figures and the closing row in one transaction: what is stored is what the rows
    // give at the moment of closing, and that must be what the operator confirmed.
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao fechar caixa!"), TFimTransacao::Commit, [&] {
        abertura = ObterAberturaAtual();
        // Returns from the lambda only, which is why abertura is tested again after the operation.
        if (abertura <= 0)
            return;
        // If 80 of expenses were confirmed and another 15 was stored since, the fresh totals hold
        // 95, mudou becomes true and the closing row is not written.
        mudou = !(TotaisAbertura(abertura) == confirmados);
        // RECEITAS is stored net of refunds: 500 received and -20 refunded are saved as 480. The
        // receipt below prints the same net figure.
        if (!mudou)
            gravarFechamento(abertura, confirmados.Receitas + confirmados.Estornos, confirmados.Despesas,
                             confirmados.EmCaixa);
    });
    if (abertura <= 0)
        return false;
    if (mudou) {
        // Shown once the operation has ended, so no transaction stays open while the message waits
        // for the user.
        TKdBase::MostrarAviso(QStringLiteral("O movimento do caixa mudou antes do fechamento!\r"
                                             "Confira o movimento e feche o caixa novamente."));
        return false;
    }
    imprimirFechamento(abertura, confirmados.Receitas + confirmados.Estornos, confirmados.Despesas,
                       confirmados.EmCaixa);
    return true;
}

// Takes the opening's ID because it is closed by now and ObterAberturaAtual would no longer find
// it. The closing receipt prints without a question; the statement follows only if the user asks
// for it.
void TMovimentoCaixa::imprimirFechamento(int abertura, Currency receitas, Currency despesas,
                                         Currency emCaixa) {
    TKdImpTerm().Imprimir(LinhasFechamento(receitas, despesas, emCaixa));
    // "Sim" with no printer chosen is told at once, before the second question.
    if (TKdBase::Confirmar(QStringLiteral("Deseja imprimir o extrado do fechamento?")) &&
        TKdImpTerm::ImpressoraEscolhida()) {
        const bool detalhado = TKdBase::Confirmar(QStringLiteral("Deseja o extrato detalhado?"));
        // The parameter asks for the short form, hence the negation: a "Sim" to the detailed
        // statement passes false.
        ImprimirExtratoCaixa(abertura, !detalhado);
    }
}

void TMovimentoCaixa::ImprimirExtratoCaixa(int idAbertura, bool resumido) {
    // Asked for by the user: without a printer it says so instead of printing nothing.
    if (!TKdImpTerm::ImpressoraEscolhida())
        return;
    TKdImpTerm().Imprimir(LinhasExtratoCaixa(idAbertura, resumido));
}

// The statement is filled before the callback gets it, and it is a local object that ends with
// this call. Without an installed callback nothing is shown.
void TMovimentoCaixa::ImprimirExtratoCaixaA4(int idAbertura) {
    TExtratoCaixaA4 extrato;
    PrepararExtratoCaixaA4(idAbertura, extrato);
    if (MostrarExtratoA4)
        MostrarExtratoA4(extrato);
}

int TMovimentoCaixa::ListarAberturas(TMemDataset& dados, int idSelecionado, TDateTime inicio) {
    // A failure raises the database's own error: the list has no message of its own.
    EmOperacao(*dm().Transacao, QString(), TFimTransacao::Manter, [&] {
        // Both dates are tested so that a register opened before inicio but closed on or after it
        // is listed: opened on the 9th and closed on the 10th, it shows when inicio is the 10th.
        // ABERTO = FALSE leaves out the one still in use. INICIO stands twice in the text and is
        // set once, by name.
        TSQLQuery& q = Preparar(QStringLiteral(
            "SELECT ID, DATA_ABERTURA, HORA_ABERTURA, DATA_FECHAMENTO, HORA_FECHAMENTO, RECEITAS, DESPESAS, "
            "SALDO, SALDO_CALCULADO, USUARIO FROM VABERTURAS WHERE NCAIXA = :NCAIXA AND (DATA_ABERTURA >= "
            ":INICIO OR DATA_FECHAMENTO >= :INICIO) AND ABERTO = FALSE ORDER BY ID DESC"));
        q.ParamByName(QStringLiteral("NCAIXA")).SetAsInteger(NCaixa());
        q.ParamByName(QStringLiteral("INICIO")).SetAsDate(std::floor(inicio));
        q.Open();
        CopiarConsulta(q, dados);
    });
    return Posicionar(dados, idSelecionado);
}

// Lists the payments of a period, or its refunds when estorno is true, and returns their sum. Here
// the start date comes before the end date, the reverse of the order in TDespesa; both have the
// same type, so the compiler will not notice a mix-up.
Currency TMovimentoCaixa::ListarReceitasPeriodo(TMemDataset& dados, int nCaixa, int idForma, TDateTime inicio,
                                                TDateTime fim, bool estorno) {
    // The FROM and WHERE shared by the list and the sum. Instalment, form and client may be
    // missing, as they are joined from the left. The sale may not: V.ATIVO = TRUE also drops a
    // payment without one.
    QString filtro =
        QStringLiteral(" FROM PAGAMENTOS P LEFT JOIN PARCELAS PA ON PA.ID = P.ID_PARCELA LEFT JOIN "
                       "FORMAS_PAGAMENTO F ON F.ID = P.ID_FORMA_PAGAMENTO LEFT JOIN VENDAS V ON "
                       "V.ID = P.ID_VENDA LEFT JOIN CLIENTES C ON C.ID = V.ID_CLIENTE WHERE P.VALOR ") +
        (estorno ? QStringLiteral("<") : QStringLiteral(">")) +
        QStringLiteral(" 0 AND P.ATIVO = TRUE AND V.ATIVO = TRUE AND P.DATA BETWEEN :INICIO AND :FIM");
    if (nCaixa >= 1)
        filtro += QStringLiteral(" AND P.NCAIXA = :NCAIXA");
    // Form 5 (store credit) stands for every instalment receipt, whatever form paid it.
    if (idForma >= 1)
        filtro +=
            QStringLiteral(" AND (:FORMA <> 5 OR PA.ID IS NOT NULL) AND (P.ID_FORMA_PAGAMENTO = :FORMA OR "
                           ":FORMA = 5)");
    // Used for both statements, so each test here repeats the one that added the parameter to
    // filtro.
    auto parametros = [&](TSQLQuery& q) {
        q.ParamByName(QStringLiteral("INICIO")).SetAsDate(std::floor(inicio));
        q.ParamByName(QStringLiteral("FIM")).SetAsDate(std::floor(fim));
        if (nCaixa >= 1)
            q.ParamByName(QStringLiteral("NCAIXA")).SetAsInteger(nCaixa);
        // With 5, the first condition asks for an instalment and the second holds for whatever
        // form paid it. With 2, the first holds at once and the second asks for form 2, so an
        // instalment paid by form 2 appears under both choices.
        if (idForma >= 1)
            q.ParamByName(QStringLiteral("FORMA")).SetAsInteger(idForma);
    };
    EmOperacao(*dm().Transacao, QStringLiteral("Erro listar receitas!"), TFimTransacao::Manter, [&] {
        // The client's RAZAO is shown unless it is NULL or blank, then FANTASIA. PARCELA tells the
        // reader of the list whether the payment settled an instalment.
        TSQLQuery& q = Preparar(
            QStringLiteral("SELECT P.ID, P.DATA, P.HORA, CASE WHEN TRIM(COALESCE(C.RAZAO, '')) = '' THEN "
                           "C.FANTASIA ELSE C.RAZAO END AS CLIENTE, ") +
            kDescrPagamento +
            QStringLiteral(", (PA.ID IS NOT NULL) AS PARCELA, P.VALOR + COALESCE(P.JUROS, 0) AS TOTAL") +
            filtro + QStringLiteral(" ORDER BY P.ID DESC"));
        parametros(q);
        q.Open();
        CopiarConsulta(q, dados);
    });
    return somar(QStringLiteral("Erro somar receitas!"),
                 QStringLiteral("SELECT COALESCE(SUM(P.VALOR + COALESCE(P.JUROS, 0)), 0)") + filtro,
                 parametros);
}

// Returns 0 when no payment has this ID.
int TMovimentoCaixa::ObterVendaDoPagamento(int idPagamento) {
    int id = 0;
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao buscar venda do pagamento!"), TFimTransacao::Manter,
               [&] {
                   TSQLQuery& q = Preparar(QStringLiteral("SELECT ID_VENDA FROM PAGAMENTOS WHERE ID = :ID"));
                   q.ParamByName(QStringLiteral("ID")).SetAsInteger(idPagamento);
                   q.Open();
                   if (!q.Eof())
                       id = q.Fields(0).AsInteger();
               });
    return id;
}

// A sale that is not found gives 0, so the caller can tell it from a stored date by testing for 0.
TDateTime TMovimentoCaixa::ObterDataVenda(int idVenda) {
    TDateTime d = 0;
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao buscar data da venda!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = Preparar(QStringLiteral("SELECT DATA FROM VENDAS WHERE ID = :ID"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(idVenda);
        q.Open();
        if (!q.Eof())
            d = q.Fields(0).AsDateTime();
    });
    return d;
}

void TMovimentoCaixa::PreencherComboFormasPagamento(TComboItens& combo, const QList<int>& excluidos,
                                                    bool todos) {
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao carregar combobox formas de pagamento!"),
               TFimTransacao::Manter, [&] {
                   TSQLQuery& q =
                       Preparar(QStringLiteral("SELECT ID, DESCR FROM FORMAS_PAGAMENTO ORDER BY ID"));
                   q.Open();
                   // Comes after Open, so that a failing query does not leave the combo empty.
                   combo.Limpar();
                   if (todos)
                       combo.Adicionar(QStringLiteral("TODOS"), 0);
                   for (q.First(); !q.Eof(); q.Next())
                       if (!excluidos.contains(q.Fields(0).AsInteger()))
                           combo.Adicionar(q.Fields(1).AsString(), q.Fields(0).AsInteger());
                   // Done last, as before this the items are not yet in the combo.
                   combo.SelecionarPrimeiro();
               });
}
