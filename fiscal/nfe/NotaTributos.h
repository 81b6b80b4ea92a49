#pragma once
// The item's tax groups (ICMS, PIS, COFINS, fuel, interstate ICMS, new vehicle), the rows of a note read at
// once, and the copy of an item.
#include "fiscal/nfe/libFiscal.h"

namespace fiscal {

// Works on the engine it is given; TFiscal forwards these members to it.
class TNotaTributos {
  public:
    explicit TNotaTributos(TFiscal& f) : m_f(f) {}

    void LerLinhasDaNota();
    void CarregarICMS();
    void SalvarICMS();
    int* CampoInteiroICMS(const QString& coluna);
    Currency* CampoValorICMS(const QString& coluna);
    void CarregarPIS();
    void SalvarPIS();
    void CarregarCOFINS();
    void SalvarCOFINS();
    void CarregarCombustivel();
    void SalvarCombustivel();
    void ListarOrigensCombustivel(TMemDataset& dados);
    void InserirOrigemCombustivel();
    void ExcluirOrigemCombustivel();
    void CarregarICMSInterestadual();
    void SalvarICMSInterestadual();
    void CarregarVeiculoNovo();
    void SalvarVeiculoNovo();
    int CopiarItem(int idNF, int idItem);

  private:
    TFiscal& m_f;
};

} // namespace fiscal
