#pragma once
// Expenses paid out of the terminal's register and their groups: record, list, sum and print them. Each
// expense belongs to the cash opening that was current when it was stored, so that the closing and the
// balance subtract it. One object per operation.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <QStringList>

#include <functional>

class TComboItens;
class TMemDataset;

class TDespesa {
  public:
    Currency SomaDespesas;
    QString Periodo;
    QString Saldo;

    // The groups in database order, "TODOS" (code 0) first when asked; the first item selected.
    void CarregarGrupos(TComboItens& combo, bool todos);
    int ListarGrupos(TMemDataset& dados, int idSelecionado);
    // The new group's ID; 0 after the warning when the name is taken.
    int InserirGrupo(const QString& nome);
    void AlterarGrupo(const QString& nome, int id);

    // This terminal's expenses: of the cash opening when idAbertura >= 1, else of the period; sets
    // SomaDespesas. Returns the row count.
    int Listar(TMemDataset& dados, int idSelecionado, bool ativos, bool ordenarPorGrupo, const QString& busca,
               int idAbertura, int idGrupo, TDateTime fim, TDateTime inicio);
    // The active expenses of a period, of one terminal (nCaixa >= 1) or of all; returns their sum.
    Currency ListarPeriodo(TMemDataset& dados, int nCaixa, TDateTime fim, TDateTime inicio);
    // Stores an expense on the terminal's current opening; the new ID. Without an open register the
    // opening's key refuses it and nothing is stored.
    int Inserir(int idGrupo, const QString& descricao, Currency valor);
    // Pays a bill of the accounts payable: the expense and the bill's deletion (with its log row) are
    // one transaction, so a failure leaves the bill unpaid and no expense behind. The new expense's ID.
    int PagarConta(int idConta, int idGrupo, const QString& descricao, Currency valor);
    void Alterar(int id, int idGrupo, Currency valor, const QString& descricao);
    void AtivarDesativar(int id, bool ativo);

    void ImprimirRelatorio(TMemDataset& dados);
    void ImprimirCupomLista(TMemDataset& dados, TDateTime fim, TDateTime inicio);
    void ImprimirCupom(int id);
    void ImprimirBalanco(TMemDataset& receitas, TMemDataset& estornos, TMemDataset& despesas);

    // The receipts' lines (what the two Imprimir routines print).
    QStringList LinhasCupomLista(TMemDataset& dados, TDateTime fim, TDateTime inicio);
    QStringList LinhasCupom(int id);

    // The report windows: installed by the windows layer (a record shows no window).
    static inline std::function<void(TMemDataset& dados)> MostrarRelatorio;
    static inline std::function<void(const QString& periodo, const QString& saldo, TMemDataset& receitas,
                                     TMemDataset& estornos, TMemDataset& despesas)>
        MostrarBalanco;

  private:
    int inserir(int idGrupo, const QString& descricao, Currency valor);
};
