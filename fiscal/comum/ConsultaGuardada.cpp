#include "fiscal/comum/ConsultaGuardada.h"

#include "fiscal/comum/OperacaoFiscal.h"
#include "platform/core/Dialogos.h"

namespace fiscal {

bool ConsultaMudaLinha(TMotorFiscal& motor, const QString& tabela, int id, const TDFeCodigosStatus& codigos,
                       int cStat, TDFeAtoSituacao ato, const QString& xMotivo, const QString& documento) {
    const int guardado = ler(motor, QStringLiteral("Erro ao carregar o status!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("SELECT CSTAT FROM ") + tabela + QStringLiteral(" WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(id);
        q.Open();
        return q.Eof() ? 0 : c(q, "CSTAT").AsInteger();
    });
    if (codigos.ConsultaMudaGuardado(guardado, cStat, ato))
        return true;
    // Which act was missing, or that the row does not move back; then the row as it stayed and the
    // authority's text (taken in one pass, never read as a format).
    const TDFeAtoSituacao exigido = codigos.AtoDaSituacao(cStat);
    QString motivo = QStringLiteral("A consulta não trouxe a situação d%1 com o seu protocolo");
    if (ato == exigido)
        motivo = QStringLiteral("A consulta não muda a situação já registrada d%1");
    else if (exigido == TDFeAtoSituacao::Cancelamento)
        motivo = QStringLiteral("A consulta respondeu o cancelamento d%1 sem o seu evento de cancelamento");
    else if (exigido == TDFeAtoSituacao::Encerramento)
        motivo = QStringLiteral("A consulta respondeu o encerramento d%1 sem o seu evento de encerramento");
    const QString retorno = cStat == 0 ? xMotivo : QString::number(cStat) + QStringLiteral(" - ") + xMotivo;
    Dialogos::atual().MostrarAviso(
        (motivo + QStringLiteral("; %2 ficou como estava (status %3).\rRetorno da SEFAZ: %4"))
            .arg(documento, documento, QString::number(guardado), retorno));
    return false;
}

} // namespace fiscal
