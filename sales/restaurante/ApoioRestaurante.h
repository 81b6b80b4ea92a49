#pragma once
// What the restaurant, budget and payables records share: the shared-transaction step and the copy of
// a query into a memory dataset (the same ones the client records use), the terminal and user of this
// workstation, and the texts of amounts and dates as the receipts and files show them.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "registers/pessoas/ApoioPessoas.h"

#include <QString>

namespace restaurante {

using banco::CopiarConsulta;
using banco::dm;
using banco::Preparar;

// This workstation's terminal number and logged user (1 and 0 while no settings are loaded).
int NCaixa();
int IDUsuario();

// "1.234,56" (milhar) or "1234,56": Brazilian form, fixed decimals.
QString Valor(Currency v, int casas, bool milhar);
// dd/MM/yyyy and hh:mm:ss.
QString DataCurta(TDateTime d);
QString HoraLonga(TDateTime d);
// Today at midnight and now, from the program's clock.
TDateTime Hoje();
TDateTime Agora();

// The code as CPROD is looked up: its ASCII letters upper-cased.
QString CodigoProduto(const QString& codigo);

// Raised by the table billing when another terminal billed or deleted an item first.
class EMesaAlterada : public Exception {
  public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EMesaAlterada"; }
};

} // namespace restaurante
