#include "fiscal/comum/ConsultaGuardada.h"

#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/comum/SituacaoImpressa.h"
#include "platform/core/Dialogos.h"

namespace fiscal {

namespace {

// What the act `ato` of the answer lacked for its status `cStat`, or that the row does not move back.
QString motivoRecusa(const TDFeCodigosStatus& codigos, int cStat, TDFeAtoSituacao ato) {
    const TDFeAtoSituacao exigido = codigos.AtoDaSituacao(cStat);
    if (ato == exigido)
        return QStringLiteral("A consulta não muda a situação já registrada d%1");
    if (exigido == TDFeAtoSituacao::Cancelamento)
        return QStringLiteral("A consulta respondeu o cancelamento d%1 sem o seu evento de cancelamento");
    if (exigido == TDFeAtoSituacao::Encerramento)
        return QStringLiteral("A consulta respondeu o encerramento d%1 sem o seu evento de encerramento");
    return QStringLiteral("A consulta não trouxe a situação d%1 com o seu protocolo");
}

// The authority's text as it came (taken in one pass, never read as a format).
QString retorno(int cStat, const QString& xMotivo) {
    return cStat == 0 ? xMotivo : QString::number(cStat) + QStringLiteral(" - ") + xMotivo;
}

} // namespace

int SituacaoGuardada(TMotorFiscal& motor, const QString& tabela, int id) {
    return ler(motor, QStringLiteral("Erro ao carregar o status!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("SELECT CSTAT FROM ") + tabela + QStringLiteral(" WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(id);
        q.Open();
        return q.Eof() ? 0 : c(q, "CSTAT").AsInteger();
    });
}

bool LinhaCancelada(TMotorFiscal& motor, const QString& tabela, int id, const TDFeCodigosStatus& codigos) {
    return SituacaoDaLinha(motor, tabela, id, codigos).Cancelada;
}

TSituacaoImpressa SituacaoDaLinha(TMotorFiscal& motor, const QString& tabela, int id,
                                  const TDFeCodigosStatus& codigos) {
    const int guardado = SituacaoGuardada(motor, tabela, id);
    return {codigos.Cancelou(guardado), codigos.Fechado(guardado)};
}

bool ConsultaMudaLinha(TMotorFiscal& motor, const QString& tabela, int id, const TDFeCodigosStatus& codigos,
                       int& cStat, QString& xMotivo, const TAtoConsultado& consultado,
                       const QString& documento) {
    const int guardado = SituacaoGuardada(motor, tabela, id);
    const TDFeAtoSituacao ato = consultado.ato;
    if (!codigos.MudaDocumento(guardado)) {
        const int provado = codigos.SituacaoProvada(cStat, ato, consultado.cStatProtocolo);
        if (provado != cStat) {
            Dialogos::atual().MostrarAviso(
                (motivoRecusa(codigos, cStat, ato) +
                 QStringLiteral("; %2 ficou com a autorização do seu protocolo.\rRetorno da SEFAZ: %3"))
                    .arg(documento, documento, retorno(cStat, xMotivo)));
            cStat = provado;
            xMotivo = consultado.xMotivoProtocolo;
        }
    }
    if (codigos.ConsultaMudaGuardado(guardado, cStat, ato))
        return true;
    if (codigos.ConfirmaGuardado(guardado, cStat))
        return false;
    Dialogos::atual().MostrarAviso(
        (motivoRecusa(codigos, cStat, ato) +
         QStringLiteral("; %2 ficou como estava (status %3).\rRetorno da SEFAZ: %4"))
            .arg(documento, documento, QString::number(guardado), retorno(cStat, xMotivo)));
    return false;
}

} // namespace fiscal
