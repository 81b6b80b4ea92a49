#pragma once
// The exception of the NF-e stack.
#include "dfe/McDFeException.h"

namespace nfe {

class EMcNFeException : public EMcDFeException {
  public:
    using EMcDFeException::EMcDFeException;
    const char* ClassName() const noexcept override { return "EMcNFeException"; }
};

} // namespace nfe
