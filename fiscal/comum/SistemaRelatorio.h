#pragma once
// The footer credit line of the printed fiscal documents: one setting for the A4 prints (DANFE, DACTE,
// DAMDFE and their event reports), one for the NFC-e receipt.
#include <QString>

namespace fiscal {

QString SistemaRelatorio();
QString SistemaCupom();

} // namespace fiscal
