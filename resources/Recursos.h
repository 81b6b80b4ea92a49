#pragma once
// Names of the data the program carries as resources, and the folder of the data installed beside it.
#include <QString>

#include <functional>

namespace Recursos {
// The municipality rows of the IBGE table in seed form: "CODIGO;NOME;UF" per line, grouped by state.
inline const QString Municipios = QStringLiteral(":/dados/municipios.csv");
// The fiscal code tables seeded into an empty database: "codigo;descricao" per line after a header.
inline const QString CFOP = QStringLiteral(":/referencia/cfop/cfop.csv");
inline const QString CEST = QStringLiteral(":/referencia/cest/cest.csv");
// The service-address tables of the fiscal stacks, "<name>.ini" in this resource folder.
inline const QString Servicos = QStringLiteral(":/servicos");
// True when the resources are linked into this program.
bool Disponiveis();

// The folder of the installed data ("recursos", holding "schemas/" and "referencia/"): the installation
// setting "PastaRecursos" when set, else the first "recursos" folder found in the program's folder or
// one of the folders above it (the build tree keeps it at its root). Empty when none is found.
QString Pasta();
// Where the program's installation settings answer "PastaRecursos"; unset, the folder is searched for.
std::function<QString()>& FontePasta();
// The official XML schemas, one folder per document family ("nfe", "cte", "mdfe").
QString PastaSchemas();
// Public reference tables: IBGE municipalities and states, the tax authorities' service addresses.
QString PastaReferencia();
} // namespace Recursos
