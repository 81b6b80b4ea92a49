#pragma once
// The protocol of the infrastructure company that an MDF-e's authorisation may carry.
#include "platform/core/DateTime.h"

#include <QString>

namespace mdfe {

class TProcInfraSA {
  public:
    QString nProtDTe;
    TDateTime dhProt = 0;
};

} // namespace mdfe
