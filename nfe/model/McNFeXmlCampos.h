#pragma once
// Shorthand of the NF-e group writers: the field shorthand every writer shares.
#include "dfe/xml/McXmlCamposEm.h"

namespace nfe {

using TNFeCampos = TCamposEm;

} // namespace nfe
