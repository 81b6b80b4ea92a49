#pragma once
// The items rung onto the restaurant's 54 tables (MESAS_ITENS): listing, entry, corrections, deletion,
// the kitchen ticket, the billing into the checkout and the history with its restore commands.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TBufCaixa;
class TDataModulo;
class TMemDataset;

constexpr int kQtdMesas = 54;

class TMesas {
  public:
    int ID_Item() const { return m_idItem; }
    Currency TotalMesa() const { return m_totalMesa; }

    // True when the table has a pending item (it is occupied).
    bool VerificarMesa(int idMesa);
    // The table's pending items, newest first, into destino; TotalMesa is their sum.
    int ListarItens(TMemDataset& destino, int idMesa);
    // False, writing nothing, when no product has the code, or when its price times qtd is past what an
    // item holds (told; Recusado() then holds).
    bool InserirItem(int idMesa, const QString& codigo, Currency qtd);
    // True when the last InserirItem found the product and refused its total.
    bool Recusado() const { return m_recusado; }
    // False, writing nothing and telling why, when the item's new quantity × price is past what an item
    // holds (TotalDeItemAceito).
    bool AlterarQTD(int idItem, Currency qtd);
    bool AlterarValor(int idItem, Currency valor);
    void AlterarDescricao(int idItem, const QString& descr);
    void ExcluirItem(int idItem, int idMesa, const QString& codigo);
    // False after the warning when the shop has no pizza product code or the price is past what an item
    // holds.
    bool InserirPizza(int idMesa, const QString& descr, Currency valor);
    void FaturarItem(int idItem);
    // Every item of the period by its last change; mesa 0 is every table; situacao 0 all, 1 billed,
    // 2 deleted, 3 pending. Returns the total of the listed items.
    Currency ListarItensMesas(TMemDataset& destino, int idMesa, int situacao, TDateTime inicio,
                              TDateTime fim);
    void ReverterFaturado(int idItem);
    void RestaurarItem(int idItem);

    // Marks the items billed in one transaction on the given connection; each must still be pending.
    // When one is not (another terminal billed or deleted it first) nothing is marked and it returns false.
    // antesDoCommit runs with the rows marked but not committed; when it raises, nothing is marked and the
    // error passes on.
    static bool FaturarItens(TDataModulo& banco, const QList<int>& ids,
                             const std::function<void()>& antesDoCommit = {});
    bool FaturarItens(const QList<int>& ids);

  private:
    int m_idItem = 0;
    bool m_recusado = false;
    Currency m_totalMesa;
};

// The billing of a table's ticked items into the checkout's open-sale dataset.
enum class TResultadoFaturamento { Faturado, MesaAlterada, ErroBuffer };
struct TItemMesa {
    int ID = 0;
    int ID_Produto = 0;
    QString CProd, Descr;
    Currency QTD, Valor, Total;
};
// Appends the items to buf with IDs from 1 in the given order and saves buf to its file while the items
// are marked billed in one transaction, committed once the file is written. A table changed by another
// terminal bills nothing; a file that cannot be written marks nothing (each item keeps its date and time)
// and takes the rows out of buf again, so the checkout never sells items still pending on the table.
TResultadoFaturamento FaturarMesa(const QList<TItemMesa>& itens, TBufCaixa& buf, const QString& arquivoBuf);

// The kitchen ticket of the ticked rows of a table, in the receipt tag language.
struct TLinhaPedido {
    bool Selecionado = false;
    QString CProd, Descr;
    Currency QTD, Valor, Total;
};
QStringList LinhasPedidoMesa(int idMesa, const QList<TLinhaPedido>& linhas, TDateTime momento);

// The map's button and label position of table n (1..54): 9 a row, 88 pixels apart from (8, 8).
struct TPosicaoMesa {
    int x = 0, y = 0;
};
TPosicaoMesa PosicaoMesa(int n);
