#pragma once
// The exception of the MDF-e stack.
#include "dfe/McDFeException.h"

namespace mdfe {

class EMcMDFeException : public EMcDFeException {
  public:
    using EMcDFeException::EMcDFeException;
    const char* ClassName() const noexcept override { return "EMcMDFeException"; }
};

} // namespace mdfe
