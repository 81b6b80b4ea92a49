#include "nfe/model/McNFeClasses.h"

namespace nfe {

TNFe::TNFe() {
    // Both addresses start national.
    Emit.EnderEmit.cPais = 1058;
    Emit.EnderEmit.xPais = QStringLiteral("BRASIL");
    Dest.EnderDest.cPais = 1058;
    Dest.EnderDest.xPais = QStringLiteral("BRASIL");
}

void TNFe::Limpar() {
    *this = TNFe();
}

} // namespace nfe
