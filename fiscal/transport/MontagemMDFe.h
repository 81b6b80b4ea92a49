#pragma once
// The MDF-e document built from the stored manifest of the engine's record (TMDF): identification, issuer,
// road modal (vehicle, drivers, trailers), documents per unloading municipality, insurance, totals and
// the technician.
class TMDF;
namespace mdfe {
class TMDFe;
class Temit;
} // namespace mdfe

namespace transporte {

// The issuer group from the shop's settings, as the manifest sends it.
void PreencherEmitente(mdfe::Temit& emitente);

class TMontagemMDFe {
  public:
    explicit TMontagemMDFe(TMDF& mdf) : m(mdf) {}

    void Montar(mdfe::TMDFe& doc);

  private:
    TMDF& m;
};

} // namespace transporte
