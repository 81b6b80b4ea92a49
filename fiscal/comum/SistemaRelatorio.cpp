#include "fiscal/comum/SistemaRelatorio.h"

namespace fiscal {

QString SistemaRelatorio() {
    return QStringLiteral("Mercanta - www.mercanta.com.br");
}

} // namespace fiscal
