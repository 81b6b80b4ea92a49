#pragma once
// The note's items: listing with totals, insert, load, the two updates, deletion, the last NCM and CEST, and
// the product register's taxable unit.
#include "fiscal/nfe/libFiscal.h"

namespace fiscal {

// Works on the engine it is given; TFiscal forwards these members to it.
class TNotaItens {
  public:
    explicit TNotaItens(TFiscal& f) : m_f(f) {}

    void ListarItens(TMemDataset& dados);
    // The item into the note; gives its id.
    int InserirItem(int idNF, const TItemNota& item);
    // The item's row into the value; gives the item's note.
    int CarregarItem(int idItem, TItemNota& item);
    static bool BuscarProdutoTributavel(const QString& cprod, TFiscal::TProdutoTributavel& produto);
    QStringList AlterarItem(int idItem, TItemNota& item, bool codigos);
    void AlterarItemOutros(int idItem, const TItemNota& item);
    bool ExcluirItem();
    void UltimoNCM(QString& ncm);
    void UltimoCEST(QString& cest);

  private:
    TFiscal& m_f;
};

} // namespace fiscal
