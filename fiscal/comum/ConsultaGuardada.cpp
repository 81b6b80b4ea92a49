#include "fiscal/comum/ConsultaGuardada.h"

#include "fiscal/comum/OperacaoFiscal.h"
#include "platform/core/Dialogos.h"

namespace fiscal {

bool ConsultaMudaLinha(TMotorFiscal& motor, const QString& tabela, int id, const TDFeCodigosStatus& codigos,
                       int cStat, const QString& nProt, const QString& xMotivo, const QString& documento) {
    const int guardado = ler(motor, QStringLiteral("Erro ao carregar o status!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("SELECT CSTAT FROM ") + tabela + QStringLiteral(" WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(id);
        q.Open();
        return q.Eof() ? 0 : c(q, "CSTAT").AsInteger();
    });
    if (codigos.ConsultaMudaGuardado(guardado, cStat, !nProt.trimmed().isEmpty()))
        return true;
    const QString retorno = cStat == 0 ? xMotivo : QStringLiteral("%1 - %2").arg(cStat).arg(xMotivo);
    Dialogos::atual().MostrarAviso(
        QStringLiteral("A consulta não trouxe a situação d%1 com o seu protocolo; %2 ficou como estava "
                       "(status %3).\rRetorno da SEFAZ: %4")
            .arg(documento, documento)
            .arg(guardado)
            .arg(retorno));
    return false;
}

} // namespace fiscal
