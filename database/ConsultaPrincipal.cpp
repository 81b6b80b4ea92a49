/*
 * Reaches the global data module through dm(), which raises while there is none; Preparar lends
 * its one main query, closing the earlier result.
 */
#include "database/ConsultaPrincipal.h"

#include "database/KdDB.h"

namespace banco {

TDataModulo& dm() {
    if (!DataModulo)
        throw EDatabaseError(QStringLiteral("Banco de dados não conectado!"));
    return *DataModulo;
}

TSQLQuery& Preparar(const QString& sql) {
    TSQLQuery& q = *dm().Consulta;
    q.Close();
    q.SetSQL(sql);
    return q;
}

void CopiarConsulta(TSQLQuery& q, TMemDataset& destino) {
    q.CopiarPara(destino);
}

} // namespace banco
