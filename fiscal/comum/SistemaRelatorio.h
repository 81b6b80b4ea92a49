#pragma once
// The footer line of every printed fiscal document (DANFE, DACTE, DAMDFE and their event reports): the
// system's maker and its address.
#include <QString>

namespace fiscal {

QString SistemaRelatorio();

} // namespace fiscal
