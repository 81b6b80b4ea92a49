// The totals of a cash opening, as the checkout's register key shows them before the cash module closes it.
#include "database/KdDB.h"
#include "database/Operacao.h"
#include "sales/vendas/libVendas.h"

// Runs five separate queries through the local somar and combines them at the end. Each figure
// counts only rows tied to this opening, and the COALESCE around each SUM turns an opening without
// movements into 0 rather than null.
TTotaisCaixa TVenda::TotaisAbertura(int idAbertura) {
    TTotaisCaixa t;
    auto somar = [&](const QString& sql) {
        Currency s;
        EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao somar movimento do caixa!"),
                   TFimTransacao::Manter, [&] {
                       TSQLQuery& q = consulta(sql);
                       q.ParamByName(QStringLiteral("ID")).SetAsInteger(idAbertura);
                       q.Open();
                       s = q.Fields(0).AsCurrency();
                   });
        return s;
    };
    // Receipts take positive payments with their interest and drop those whose sale is no longer
    // active. The reversals below take the negative payments, without interest and without looking
    // at the sale.
    t.Receitas = somar(QStringLiteral(
        "SELECT COALESCE(SUM(P.VALOR + COALESCE(P.JUROS, 0)), 0) FROM PAGAMENTOS P JOIN VENDAS V ON V.ID = "
        "P.ID_VENDA WHERE P.ID_ABERTURA_CAIXA = :ID AND P.ATIVO = TRUE AND P.VALOR > 0 AND V.ATIVO = TRUE"));
    t.Estornos =
        somar(QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM PAGAMENTOS WHERE ID_ABERTURA_CAIXA = "
                             ":ID AND ATIVO = TRUE AND VALOR < 0"));
    t.Despesas = somar(QStringLiteral(
        "SELECT COALESCE(SUM(VALOR), 0) FROM DESPESAS WHERE ID_ABERTURA_CAIXA = :ID AND ATIVO = TRUE"));
    t.Sangrias = somar(QStringLiteral(
        "SELECT COALESCE(SUM(VALOR), 0) FROM SANGRIAS WHERE ID_ABERTURA_CAIXA = :ID AND ATIVO = TRUE"));
    t.Troco = somar(QStringLiteral("SELECT COALESCE(TROCO, 0) FROM ABERTURAS_CAIXAS WHERE ID = :ID"));
    // Estornos is already zero or negative, so it is added: 500 received, 50 spent, -20 reversed,
    // 100 withdrawn and 80 of opening change give 410.
    t.EmCaixa = t.Receitas - t.Despesas + t.Estornos - t.Sangrias + t.Troco;
    return t;
}
