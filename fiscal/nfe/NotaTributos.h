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
    void CarregarICMS(int idItem, TItemNota& item);
    void SalvarICMS(int idItem, const TItemNota& item);
    int* CampoInteiroICMS(TItemNota& item, const QString& coluna);
    Currency* CampoValorICMS(TItemNota& item, const QString& coluna);
    void CarregarPIS(int idItem, TItemNota& item);
    void SalvarPIS(int idItem, const TItemNota& item);
    void CarregarCOFINS(int idItem, TItemNota& item);
    void SalvarCOFINS(int idItem, const TItemNota& item);
    void CarregarCombustivel(int idItem, TItemNota& item);
    void SalvarCombustivel(int idItem, const TItemNota& item);
    // The item's fuel origins; gives the sum of their shares.
    Currency ListarOrigensCombustivel(int idItem, TMemDataset& dados);
    void InserirOrigemCombustivel();
    void ExcluirOrigemCombustivel();
    void CarregarICMSInterestadual(int idItem, TItemNota& item);
    void SalvarICMSInterestadual(int idItem, const TItemNota& item);
    void CarregarVeiculoNovo(int idItem, TItemNota& item);
    void SalvarVeiculoNovo(int idItem, const TItemNota& item);
    int CopiarItem(int idNF, int idItem);

  private:
    TFiscal& m_f;
};

} // namespace fiscal
