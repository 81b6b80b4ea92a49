#pragma once
// The CT-e document (layout 4.00, model 57, road modal) built from the engine's record (TCTE): the
// stored row, its child rows, the parties' client records and the issuer settings.
class TCTE;
namespace cte {
class TCTe;
class TEmit;
} // namespace cte

namespace transporte {

// The issuer group from the shop's settings, as both models (57 and 67) send it; a CRT out of 1..4
// warns and leaves it unset.
void PreencherEmitente(cte::TEmit& emitente);

class TMontagemCTe {
  public:
    explicit TMontagemCTe(TCTE& cte) : m(cte) {}

    // Fills `doc` from the record ID_CTE; the record is cleared afterwards, ID_CTE kept.
    void Montar(cte::TCTe& doc);

  private:
    TCTE& m;
};

} // namespace transporte
