#pragma once
// Errors of the NF-e printers: linking, operations a printer does not provide.
#include "dfe/McDFeException.h"

class EMcNFeException : public EMcDFeException {
  public:
    using EMcDFeException::EMcDFeException;
    const char* ClassName() const noexcept override { return "EMcNFeException"; }
};
