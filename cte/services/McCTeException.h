#pragma once
// The exception of the CT-e stack.
#include "dfe/McDFeException.h"

namespace cte {

class EMcCTeException : public EMcDFeException {
  public:
    using EMcDFeException::EMcDFeException;
    const char* ClassName() const noexcept override { return "EMcCTeException"; }
};

} // namespace cte
