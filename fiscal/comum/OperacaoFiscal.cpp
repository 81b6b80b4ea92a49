/*
 * Keeps an engine's statements in a map keyed by their SQL text and opens operations on the data
 * module's one transaction. An operation borrows from its engine's map, so a text asked again gets
 * the same query back, closed.
 */
#include "fiscal/comum/OperacaoFiscal.h"

#include "database/KdDB.h"

namespace fiscal {

TMotorFiscal::TMotorFiscal() = default;
TMotorFiscal::~TMotorFiscal() = default;

TSQLQuery& TMotorFiscal::consulta(const QString& sql) {
    auto& q = m_consultas[sql];
    if (!q) {
        q = std::make_unique<TSQLQuery>(DataModulo->Conexao.get());
        q->SetSQL(sql);
    }
    q->Close();
    return *q;
}

TOperacaoFiscal::TOperacaoFiscal(TMotorFiscal& motor, TFimTransacao fim)
    : TOperacaoBanco(*DataModulo->Transacao, fim), m_motor(motor) {}

QString ChaveGuardada(TMotorFiscal& motor, const QString& tabela, int id, const QString& erro) {
    return executar(motor, erro, [&](TOperacaoFiscal& op) {
        // The table name is part of the text, so each table gets its own kept statement.
        TSQLQuery& q =
            op.sql(QStringLiteral("SELECT CHAVE FROM ") + tabela + QStringLiteral(" WHERE ID = :ID"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        q.Open();
        return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("CHAVE")).AsString().trimmed();
    });
}

} // namespace fiscal
