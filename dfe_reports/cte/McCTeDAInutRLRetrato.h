#pragma once
// The CT-e voiding report on one A4 portrait page: organ, environment, year, model, series, the range,
// the status, the protocol with its time and the justification of the authority's answer.
#include "dfe_reports/cte/McCTeDAInutRL.h"

#include <memory>

namespace cte {

class TfrmCTeDAInutRLRetrato : public TfrmCTeDAInutRL {
  public:
    TfrmCTeDAInutRLRetrato(TMcDFeReport& componente, TinutCTe& inutilizacao);
    ~TfrmCTeDAInutRLRetrato() override;

    static std::unique_ptr<TfrmCTeDAInutRL> Criar(TMcDFeReport& componente, TinutCTe& inutilizacao);

    void RLInutBeforePrint();
    void rlb_03_InutilizacaoBeforePrint();
    void rlb_07_RodapeBeforePrint();

  private:
    struct Campos;
    void montar();

    std::unique_ptr<Campos> m_c;
};

} // namespace cte
