/*
 * Counts the unsettled NF, CTE and CTEOS rows, one query per model, all run in turn on the data
 * module's shared query, whose previous result each count closes.
 */
#include "fiscal/comum/DocumentosPendentes.h"

#include "database/KdDB.h"

#include <QString>

namespace fiscal {

namespace {

const QString kPendente = QStringLiteral(" CSTAT NOT IN (100, 101, 102, 302, 526)");

// The SQL must name its count T, the one field read back.
int contar(const QString& sql) {
    TSQLQuery& q = *DataModulo->Consulta;
    q.Close();
    q.SetSQL(sql);
    TDataModulo::AbrirComando(q);
    return q.FieldByName(QStringLiteral("T")).AsInteger();
}

} // namespace

TDocumentosPendentes ContarPendentes() {
    TDocumentosPendentes p;
    p.NFE55 = contar(QStringLiteral("SELECT COUNT(ID) T FROM NF WHERE MOD = 55 AND") + kPendente);
    p.NFC65 = contar(QStringLiteral("SELECT COUNT(ID) T FROM NF WHERE MOD = 65 AND") + kPendente);
    p.CTE57 = contar(QStringLiteral("SELECT COUNT(ID) T FROM CTE WHERE") + kPendente);
    p.CTEOS67 = contar(QStringLiteral("SELECT COUNT(ID) T FROM CTEOS WHERE") + kPendente);
    return p;
}

} // namespace fiscal
