#pragma once
// The sellers of VENDEDORES: a class without fields whose operations callers run one at a time. Names
// are unique among all sellers, by the check here rather than by a key.
#include <QString>

class TMemDataset;

class TVendedor {
  public:
    // NOME of the seller; empty when there is none.
    QString ObterNome(int id);
    // ID and NOME of the active (or inactive) sellers by name, positioned on idSelecionado or the first
    // row; returns the row count.
    int Listar(TMemDataset& destino, int idSelecionado, bool ativos);
    // The new seller's ID; 0 after a warning when the name is blank or already taken.
    int Inserir(const QString& nome);
    // Renames the seller (one log line); warns and leaves it when the name is blank or another seller's.
    void Alterar(const QString& nome, int id);
    void AtivarDesativar(int id, bool ativo);
};
