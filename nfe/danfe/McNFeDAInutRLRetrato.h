#pragma once
// The voided-range report on one A4 portrait page: organ, environment, year, model, series, the range,
// the status, the protocol with its time and the justification of the authority's answer.
#include "nfe/danfe/DANFeFonteRL.h"
#include "nfe/danfe/McNFeDAInutRL.h"

#include <memory>

namespace nfe {

class TfrmNFeDAInutRLRetrato : public TfrmNFeDAInutRL {
  public:
    TfrmNFeDAInutRLRetrato(TMcNFeDANFeRL& componente, TinutNFe& inutilizacao);
    ~TfrmNFeDAInutRLRetrato() override;

    static std::unique_ptr<TfrmNFeDAInutRL> Criar(TMcNFeDANFeRL& componente, TinutNFe& inutilizacao);

    // Layout step, then fill step.
    void RLInutBeforePrint();
    // The footer's right text: Sistema trimmed, with " - " Usuario, or the user alone; the default
    // credit line when both are empty.
    static QString TextoSistema(const QString& sistema, const QString& usuario);

  private:
    struct Campos;
    void montar();

    std::unique_ptr<Campos> m_c;
    danfe::FontesDoRelatorio m_fontes;
};

} // namespace nfe
