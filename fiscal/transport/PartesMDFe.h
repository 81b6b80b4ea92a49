#pragma once
// Every party of an MDF-e gathered for the one layout check (fiscal/comum/LeiauteCNPJ.h): from the built
// manifest before its signature, from the stored record before a clone takes its number.
#include "fiscal/comum/LeiauteCNPJ.h"

class TMDF;

namespace mdfe {
class TMDFe;
}

namespace transporte {

// The parties of a built manifest, each group as the manifest carries it, its technician included.
fiscal::TPartesDocumento PartesDoMDFe(const mdfe::TMDFe& doc);
// The parties of the stored manifest (m.ID_MDF) that its clone copies, its drivers, with the
// installation's technician.
fiscal::TPartesDocumento PartesDoMDFeGuardado(TMDF& m);

} // namespace transporte
