#pragma once
// The note's header row: listing, insert, load, change, deletion, totals, intermediary and stored XML.
#include "fiscal/nfe/libFiscal.h"

namespace fiscal {

// Works on the engine it is given; TFiscal forwards these members to it.
class TNotaCabecalho {
  public:
    explicit TNotaCabecalho(TFiscal& f) : m_f(f) {}

    void ListarNotas(TMemDataset& dados);
    bool InserirNF();
    void CarregarNF();
    bool AlterarNF();
    void AlterarClienteNF();
    void ExcluirNF();
    void CarregarTotais();
    void CarregarIntermediador();
    void SalvarIntermediador();
    bool CarregarXML(QIODevice& destino);

  private:
    TFiscal& m_f;
};

} // namespace fiscal
