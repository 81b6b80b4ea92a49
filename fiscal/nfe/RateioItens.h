#pragma once
// Note-level discount, freight, insurance and other values summed over, cleared from and spread across the
// items.
#include "fiscal/nfe/libFiscal.h"

namespace fiscal {

// Works on the engine it is given; TFiscal forwards these members to it.
class TRateioItens {
  public:
    explicit TRateioItens(TFiscal& f) : m_f(f) {}

    bool SomarDescontoItens(int idNF);
    void ZerarDescontoItens(int idNF);
    void AplicarDescontoItens(int idNF, Currency percentual);
    bool SomarFreteItens(int idNF);
    void ZerarFreteItens(int idNF);
    void RatearFreteItens(int idNF, Currency valor);
    bool SomarSeguroItens(int idNF);
    void ZerarSeguroItens(int idNF);
    void RatearSeguroItens(int idNF, Currency valor);
    bool SomarOutrosItens(int idNF);
    void ZerarOutrosItens(int idNF);
    void RatearOutrosItens(int idNF, Currency valor);

  private:
    TFiscal& m_f;
};

} // namespace fiscal
