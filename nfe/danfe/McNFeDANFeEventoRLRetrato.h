#pragma once
// The event report on one A4 portrait page: the note's identification read from the event's key, the
// event with its registration, the text of its type (justification, conditions of use and correction,
// description), and the issuer and recipient when the note goes along.
#include "nfe/danfe/DANFeFonteRL.h"
#include "nfe/danfe/McNFeDANFeEventoRL.h"

#include <memory>

namespace nfe {

class TfrlDANFeEventoRLRetrato : public TfrlDANFeEventoRL {
  public:
    TfrlDANFeEventoRLRetrato(TMcNFeDANFeRL& componente, const nfe::TInfEventoCollectionItem& evento);
    ~TfrlDANFeEventoRLRetrato() override;

    static std::unique_ptr<TfrlDANFeEventoRL> Criar(TMcNFeDANFeRL& componente,
                                                    const nfe::TInfEventoCollectionItem& evento);

    // Layout step, then fill step; each sets every state it touches, so it may run again.
    void RLEventoBeforePrint();

  private:
    struct Campos;
    void montar();
    void Ajustar();
    void Preencher();
    void PreencherParte(bool emitente);
    void PreencherTextos();

    std::unique_ptr<Campos> m_c;
    danfe::FontesDoRelatorio m_fontes;
};

} // namespace nfe
