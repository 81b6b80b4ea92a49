#pragma once
// The PDF document information the CT-e reports take from their CT-e: a title made of a prefix and
// the number in nine grouped digits, and key words with the number, the emission date and the
// recipient.
#include "cte/model/McCTeClasses.h"
#include "platform/report/RelatorioTipos.h"

#include <QString>

namespace cte {

void PreencherInfoPDF(relatorio::InfoDocumento& documento, const TCTe& cte, const QString& prefixoTitulo);

} // namespace cte
