#pragma once
// Base of the errors raised by the fiscal utility units and the stacks built on them.
#include "platform/core/Excecao.h"

class EMcException : public Exception {
  public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EMcException"; }
};

// A value that cannot be taken as the type asked for (a text that is no date, no boolean...).
class EVariantTypeCastError : public EMcException {
  public:
    using EMcException::EMcException;
    const char* ClassName() const noexcept override { return "EVariantTypeCastError"; }
};

// A text that does not convert (an hour that is no number, an impossible date).
class EConvertError : public EMcException {
  public:
    using EMcException::EMcException;
    const char* ClassName() const noexcept override { return "EConvertError"; }
};
