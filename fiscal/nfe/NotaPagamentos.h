#pragma once
// The note's payments and bills.
#include "fiscal/nfe/libFiscal.h"

namespace fiscal {

// Works on the engine it is given; TFiscal forwards these members to it.
class TNotaPagamentos {
  public:
    explicit TNotaPagamentos(TFiscal& f) : m_f(f) {}

    void ListarPagamentos(TMemDataset& dados);
    void InserirPagamento();
    bool ExcluirPagamento();
    void ListarDuplicatas(TMemDataset& dados);
    int InserirDuplicata(int idNF, const QString& nDup, TDateTime dVenc, Currency vDup);
    void AlterarDuplicata(int id, const QString& nDup, TDateTime dVenc, Currency vDup);
    void ExcluirDuplicata(int id);

  private:
    TFiscal& m_f;
};

} // namespace fiscal
