#pragma once
// How every data operation of a fiscal engine (TFiscal, TCTE, TCTEOS, TMDF) runs: as one operation on the
// data module's transaction (database/Operacao.h), committed at the end of the outermost operation (a
// clone or an item copy is one transaction), and on any error rolled back and raised again as the
// operation's text followed by the database's message.
#include "app/base/KdBase.h"
#include "database/FbSql.h"
#include "database/Operacao.h"
#include "fiscal/comum/MotorFiscal.h"

#include <QString>

namespace fiscal {

// One operation of an engine on the data module's transaction.
class TOperacaoFiscal : public TOperacaoBanco {
  public:
    explicit TOperacaoFiscal(TMotorFiscal& motor, TFimTransacao fim = TFimTransacao::Commit);

    // The statement, closed, with the parameters of its last use still set.
    TSQLQuery& sql(const QString& texto) { return m_motor.consulta(texto); }

  private:
    TMotorFiscal& m_motor;
};

// Runs corpo(op) as one data operation; an empty texto lets the error pass unchanged.
template <class F> auto executar(TMotorFiscal& motor, const QString& texto, F&& corpo) {
    TOperacaoFiscal op(motor);
    return ExecutarOperacao(op, texto, std::forward<F>(corpo));
}

// Runs corpo(op) as a read: it stays in the open transaction, for the next operation that writes to commit
// with it (a commit of a read costs a synchronous write like any other).
template <class F> auto ler(TMotorFiscal& motor, const QString& texto, F&& corpo) {
    TOperacaoFiscal op(motor, TFimTransacao::Manter);
    return ExecutarOperacao(op, texto, std::forward<F>(corpo));
}

// Texts are written without leading and trailing blanks and control characters.
inline QString aparar(const QString& t) {
    return TKdBase::Aparar33(t);
}

// The key stored in row `id` of one of the program's document tables (CTE, CTEOS, MDF), trimmed; empty when
// the row has none. A failure raises `erro` and the database's message.
QString ChaveGuardada(TMotorFiscal& motor, const QString& tabela, int id, const QString& erro);

inline TParam& p(TSQLQuery& q, const QString& nome) {
    return q.ParamByName(nome);
}
inline const TField& c(const TSQLQuery& q, const QString& nome) {
    return q.FieldByName(nome);
}

} // namespace fiscal

using fiscal::TOperacaoFiscal;
