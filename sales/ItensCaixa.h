#pragma once
// The lines of the open sale made from what the operator typed or scanned: a product's code or barcode
// with a quantity, a scale label carrying a product code and the item's value, or a pizza of the shop's
// pizza product at its own price. The product is looked up through TProduto.
#include "platform/core/Currency.h"

#include <QString>

class TBufCaixa;
class TProduto;

namespace caixa {

// A line for the typed code and quantity (a scale label goes as such); false, with the reason told,
// when none is added. `recusado` is set when the product was found and its line refused (a quantity not
// above zero, a total past TotalDeItemAceito), as opposed to a code that names no product.
bool InserirItem(TProduto& produto, TBufCaixa& dados, const QString& codigo, Currency quantidade,
                 bool* recusado = nullptr);
// A line for a scale label: its product's code, the quantity its value buys at the product's price.
bool InserirItemEtiquetaBalanca(TProduto& produto, TBufCaixa& dados, const QString& etiqueta,
                                bool* recusado = nullptr);
bool InserirItemPizza(TProduto& produto, TBufCaixa& dados, const QString& descricao, Currency preco);

} // namespace caixa
