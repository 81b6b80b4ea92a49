// Normal content of the CT-e and CT-e OS: cargo, documents, previous documents, insurance, dangerous goods,
// vehicles, billing and substitution.
#include "cte/model/McCTeXmlWriter.h"

namespace cte {

TCTeXmlWriter::TNo TCTeXmlWriter::GerarInfCTeNorm() {
    return nullptr;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarInfCarga(const TInfCarga&) {
    return nullptr;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarCobr(const TCobr&) {
    return nullptr;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarInfCteSub(const TInfCteSub&) {
    return nullptr;
}

} // namespace cte
