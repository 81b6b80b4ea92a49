#pragma once
// The note built from a stored sale, and the sale link.
#include "fiscal/nfe/libFiscal.h"

namespace fiscal {

// Works on the engine it is given; TFiscal forwards these members to it.
class TNotaDaVenda {
  public:
    explicit TNotaDaVenda(TFiscal& f) : m_f(f) {}

    bool CriarNFdaVenda(bool emitir);
    int BuscarIDNFdaVenda();
    int CarregarNFdaVenda(int idVenda);
    void VincularVenda(int idNF, int idVenda);
    void DesvincularVenda(int idNF);
    int BuscarNFPorChave(const QString& chave);

  private:
    TFiscal& m_f;
};

} // namespace fiscal
