#pragma once
// The records' short way to the data module: the connected module (an exception when there is none),
// its main query set to a statement, and an open query's rows copied into a memory dataset.
#include <QString>

class TDataModulo;
class TMemDataset;
class TSQLQuery;

namespace banco {

// The connected data module; EDatabaseError "Banco de dados não conectado!" without one.
TDataModulo& dm();
// The main query, closed and set to the statement.
TSQLQuery& Preparar(const QString& sql);
// Copies every row of the open query into the memory dataset, which takes the query's columns.
void CopiarConsulta(TSQLQuery& q, TMemDataset& destino);

} // namespace banco
