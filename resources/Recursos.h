#pragma once
// Names of the data the program carries as resources.
#include <QString>

namespace Recursos {
// The municipality rows of the IBGE table in seed form: "CODIGO;NOME;UF" per line, grouped by state.
inline const QString Municipios = QStringLiteral(":/dados/municipios.csv");
// True when the resources are linked into this program.
bool Disponiveis();
}  // namespace Recursos
