#pragma once
// A copy of a note with every row it owns.
#include "fiscal/nfe/libFiscal.h"

namespace fiscal {

// Works on the engine it is given; TFiscal forwards these members to it.
class TClonagemNota {
  public:
    explicit TClonagemNota(TFiscal& f) : m_f(f) {}

    bool ClonarNF();

  private:
    TFiscal& m_f;
};

} // namespace fiscal
