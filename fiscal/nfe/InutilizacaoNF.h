#pragma once
// Voiding the number of a refused note.
#include "fiscal/nfe/libFiscal.h"

namespace fiscal {

// Works on the engine it is given; TFiscal forwards these members to it.
class TInutilizacaoNF {
  public:
    explicit TInutilizacaoNF(TFiscal& f) : m_f(f) {}

    void InutilizarNumeracao();
    bool faixaEmContingencia(int modelo, int serie, int inicio, int fim);

  private:
    // The data steps of the voiding: SERIE, NNF and MOD (into Modelo) of ID_NF; the accepted answer.
    void lerNumeracao(int& serie, int& numero);
    void gravarInutilizacao();

    TFiscal& m_f;
};

} // namespace fiscal
