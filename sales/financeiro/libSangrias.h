#pragma once
// Withdrawals: money taken out of the register during a cash opening. They print nowhere on their own;
// the cash statements list them. One object per operation.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QString>

class TMemDataset;

class TSangria {
  public:
    Currency SomaSangrias;

    // Stores a withdrawal on the terminal's current opening; the new ID. Without an open register the
    // opening's key refuses it ("Erro ao inserir sangria!") and nothing is stored.
    int Inserir(const QString& descricao, Currency valor);
    // This terminal's withdrawals: of the opening when idAbertura >= 1, else of the period; sets
    // SomaSangrias. Returns the row count.
    int Listar(TMemDataset& dados, bool ativos, TDateTime inicio, TDateTime fim, int idAbertura,
               int idSelecionado);
    void Alterar(int id, const QString& descricao, Currency valor);
    void AtivarDesativar(int id, bool ativo);
};
