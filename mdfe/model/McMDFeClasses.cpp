#include "mdfe/model/McMDFeClasses.h"

namespace mdfe {

TMDFe::TMDFe()
    : procMDFe(QStringLiteral("3.00"), QStringLiteral("xmlns=\"%1\"").arg(QLatin1String(kMDFeNamespace)),
               QStringLiteral("mdfeProc"), QStringLiteral("MDFe")) {}

} // namespace mdfe
