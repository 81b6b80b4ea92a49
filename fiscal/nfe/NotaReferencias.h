#pragma once
// Referenced notes, places, transport, trailers, volumes and the additional-information texts.
#include "fiscal/nfe/libFiscal.h"

namespace fiscal {

// Works on the engine it is given; TFiscal forwards these members to it.
class TNotaReferencias {
  public:
    explicit TNotaReferencias(TFiscal& f) : m_f(f) {}

    void ListarNFReferenciadas(TMemDataset& dados);
    void InserirNFReferenciada();
    bool ExcluirNFReferenciada();
    void ListarNFProdutorReferenciadas(TMemDataset& dados);
    void InserirNFProdutorReferenciada();
    bool ExcluirNFProdutorReferenciada();
    int CarregarEndereco();
    void SalvarEndereco();
    void ExcluirEndereco();
    int CarregarTransporte();
    void SalvarTransporte();
    void ListarTransportadoras(TMemDataset& dados);
    void ListarReboques(TMemDataset& dados);
    void InserirReboque();
    void ExcluirReboque();
    void ListarVolumes(TMemDataset& dados);
    void InserirVolume();
    void ExcluirVolume();
    void ListarInfAdFisco(TMemDataset& dados);
    void ListarInfCpl(TMemDataset& dados);

  private:
    TFiscal& m_f;
};

} // namespace fiscal
