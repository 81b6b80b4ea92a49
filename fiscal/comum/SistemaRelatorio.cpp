#include "fiscal/comum/SistemaRelatorio.h"

#include "app/config/libConfig.h"

namespace fiscal {

namespace {
const QString kCredito = QStringLiteral("Mercanta - www.mercanta.com.br");
}

QString SistemaRelatorio() {
    return Config ? Config->CreditoDANFE() : kCredito;
}

QString SistemaCupom() {
    return Config ? Config->CreditoCupom() : kCredito;
}

} // namespace fiscal
