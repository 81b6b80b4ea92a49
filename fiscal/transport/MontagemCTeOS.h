#pragma once
// The CT-e OS document (layout 4.00, model 67, road passenger modal) built from the engine's record
// (TCTEOS): the stored row, the taker's client record and the issuer settings.
class TCTEOS;
namespace cte {
class TCTe;
} // namespace cte

namespace transporte {

class TMontagemCTeOS {
  public:
    explicit TMontagemCTeOS(TCTEOS& cteos) : m(cteos) {}

    // Fills `doc` from the record ID_CTEOS.
    void Montar(cte::TCTe& doc);

  private:
    TCTEOS& m;
};

} // namespace transporte
