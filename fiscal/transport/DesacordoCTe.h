#pragma once
// The CT-e engine's service in disagreement (event 610110) about other carriers' CT-e, one CTE_REJEICAO
// row per key. Works on the engine's record (TCTE: ID, CHAVE, the answer's CSTAT, XMOTIVO, NPROT and
// QTD_REG); its printing and export are the shared event ones (EventosCTe.h).
#include <QString>

class TCTE;
class TMemDataset;

namespace transporte {

class TDesacordoCTe {
  public:
    explicit TDesacordoCTe(TCTE& cte) : m(cte) {}

    void Listar(TMemDataset& dados);
    // A new row for CHAVE ("Chave já cadastrada" when it is there); ID is the row.
    void Inserir();
    // Sends the disagreement of the row ID (key CHAVE) with the operator's reason and keeps the answer.
    void Transmitir(const QString& observacao);
    void Excluir();

  private:
    TCTE& m;
};

} // namespace transporte
