#pragma once
// The month register of the accountant package (RELATORIO_XML): which months of which model were
// packaged, and their report to the maker's service. Every family records its months here.
#include "platform/core/DateTime.h"

#include <QString>

#include <functional>

namespace fiscal {

// True when RELATORIO_XML holds a row of the model for the month and year of the date.
bool RelatorioXMLRegistrado(int modelo, TDateTime data);
// Records the month of the date (only the previous month may be recorded), when not yet recorded.
void InserirRelatorioXML(int modelo, bool possui, TDateTime data);
// Reports the previous month's row of the model to the maker's service once and marks it sent.
void RegistrarRelatorioXML(int modelo);

// The maker's service call of the monthly report (model, shop CNPJ, documents issued); true when the
// service accepted it. Installed by the shell once the service client exists; unset, nothing is sent
// and the month stays unreported, so a later start tries again.
std::function<bool(int modelo, const QString& cnpj, bool possui)>& EnviarRelatorioXML();

} // namespace fiscal
