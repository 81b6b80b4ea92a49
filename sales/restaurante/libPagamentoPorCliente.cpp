/*
 * Lists the payments of active sales and sums them into Total. Two queries run one after the
 * other, the sum first and the rows second, and both take the same filter text and the same
 * parameter binding, so the total covers the payments listed.
 */
#include "sales/restaurante/libPagamentoPorCliente.h"

#include "database/KdDB.h"
#include "database/Operacao.h"
#include "platform/dataset/MemDataset.h"
#include "sales/restaurante/ApoioRestaurante.h"

using namespace restaurante;

int TPagamentoPorCliente::Listar(TMemDataset& destino, int idCliente, bool periodo, TDateTime inicio,
                                 TDateTime fim) {
    // Appended to both statements, so each must keep the aliases P for payments and V for sales
    // and already have a WHERE.
    QString filtros;
    if (periodo)
        filtros += QStringLiteral(" AND P.DATA BETWEEN :INICIO AND :FIM");
    if (idCliente >= 1)
        filtros += QStringLiteral(" AND V.ID_CLIENTE = :ID_CLIENTE");
    // Repeats the tests that built filtros: a parameter exists only if its condition was added.
    auto parametros = [&](TSQLQuery& q) {
        if (periodo) {
            q.ParamByName(QStringLiteral("INICIO")).SetAsDate(inicio);
            q.ParamByName(QStringLiteral("FIM")).SetAsDate(fim);
        }
        if (idCliente >= 1)
            q.ParamByName(QStringLiteral("ID_CLIENTE")).SetAsInteger(idCliente);
    };
    const QString mensagem = QStringLiteral("Erro ao listar pagamentos!");
    EmOperacao(*dm().Transacao, mensagem, TFimTransacao::Manter, [&] {
        // Without COALESCE a null interest would make the whole sum of that payment null, and SUM
        // would skip it: 100.00 with no interest would add nothing instead of 100.00. Testing
        // V.ATIVO also drops payments without a sale, despite the left join.
        TSQLQuery& q =
            Preparar(QStringLiteral(
                         "SELECT SUM(P.VALOR + COALESCE(P.JUROS, 0)) T FROM PAGAMENTOS P LEFT JOIN VENDAS V "
                         "ON P.ID_VENDA = V.ID WHERE V.ATIVO = TRUE AND P.ATIVO = TRUE") +
                     filtros);
        parametros(q);
        q.Open();
        Total = q.Fields(0).AsCurrency();
    });
    EmOperacao(*dm().Transacao, mensagem, TFimTransacao::Manter, [&] {
        // A payment without an instalment has no instalment text: it keeps its own description.
        TSQLQuery& q = Preparar(
            QStringLiteral(
                "SELECT P.ID, P.DATA, P.HORA, P.VALOR, P.JUROS, P.TROCO, TRIM(COALESCE(P.DESCR, '') || ' ' "
                "|| COALESCE(PAR.DESCR, '')) AS DESCR, P.ID_VENDA, V.DATA AS DATA_VENDA, V.HORA AS "
                "HORA_VENDA FROM PAGAMENTOS P LEFT JOIN PARCELAS PAR ON P.ID_PARCELA = PAR.ID LEFT JOIN "
                "VENDAS V ON P.ID_VENDA = V.ID WHERE V.ATIVO = TRUE AND P.ATIVO = TRUE") +
            filtros + QStringLiteral(" ORDER BY P.DATA DESC, P.HORA DESC"));
        parametros(q);
        q.Open();
        CopiarConsulta(q, destino);
    });
    return destino.RecordCount();
}
