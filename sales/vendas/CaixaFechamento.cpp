// The totals of a cash opening and its closing, as the checkout's register key needs them.
#include "database/KdDB.h"
#include "platform/core/Relogio.h"
#include "sales/vendas/libVendas.h"

TTotaisCaixa TVenda::TotaisAbertura(int idAbertura) {
    TTotaisCaixa t;
    auto somar = [&](const QString& sql) {
        Currency s;
        passo(QStringLiteral("Erro ao somar movimento do caixa!"), false, [&] {
            TSQLQuery& q = consulta(sql);
            q.ParamByName(QStringLiteral("ID")).SetAsInteger(idAbertura);
            q.Open();
            s = q.Fields(0).AsCurrency();
        });
        return s;
    };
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
    t.EmCaixa = t.Receitas - t.Despesas + t.Estornos - t.Sangrias + t.Troco;
    return t;
}

bool TVenda::FecharCaixa(Currency receitas, Currency despesas, Currency emCaixa) {
    const int abertura = ObterAberturaAtual();
    if (abertura <= 0)
        return false;
    const TDateTime t = QDateTimeToDateTime(Relogio::atual().agora());
    passo(QStringLiteral("Erro ao fechar o caixa!"), true, [&] {
        TSQLQuery& q = consulta(
            QStringLiteral("UPDATE ABERTURAS_CAIXAS SET DATA_FECHAMENTO = :DATA, HORA_FECHAMENTO = :HORA, "
                           "RECEITAS = :RECEITAS, "
                           "DESPESAS = :DESPESAS, EM_CAIXA = :EM_CAIXA, ABERTO = FALSE WHERE ID = :ID"));
        q.ParamByName(QStringLiteral("DATA")).SetAsDate(t);
        q.ParamByName(QStringLiteral("HORA")).SetAsTime(t);
        q.ParamByName(QStringLiteral("RECEITAS")).SetAsCurrency(receitas);
        q.ParamByName(QStringLiteral("DESPESAS")).SetAsCurrency(despesas);
        q.ParamByName(QStringLiteral("EM_CAIXA")).SetAsCurrency(emCaixa);
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(abertura);
        q.ExecSQL();
    });
    return true;
}
