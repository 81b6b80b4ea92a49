// Modal groups, and the groups proper to the GTV-e, the simplified CT-e, the complement and the annulment.
#include "cte/model/McCTeXmlWriter.h"

namespace cte {

TCTeXmlWriter::TNo TCTeXmlWriter::GerarInfCteComp() {
    return nullptr;
}

TCTeXmlWriter::TNos TCTeXmlWriter::GerarInfCteCompLista() {
    return {};
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarInfCteAnu() {
    return nullptr;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarOrigem() {
    return nullptr;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarDestino() {
    return nullptr;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarDetGTV() {
    return nullptr;
}

TCTeXmlWriter::TNos TCTeXmlWriter::GerarDet() {
    return {};
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarInfModalSimp() {
    return nullptr;
}

} // namespace cte
