#pragma once
// The lines of the open sale made from what the operator typed or scanned: a product's code or barcode
// with a quantity, a scale label carrying a product code and the item's value, or a pizza of the shop's
// pizza product at its own price. The product is looked up through TProduto.
#include "platform/core/Currency.h"

#include <QString>

class TBufCaixa;
class TProduto;

namespace caixa {

// The largest line total the checkout accepts: 9 999 999 999,00.

// A line for the typed code and quantity (a scale label goes as such); false, with the reason told,
// when none is added.
bool InserirItem(TProduto& produto, TBufCaixa& dados, const QString& codigo, Currency quantidade);
// A line for a scale label: its product's code, the quantity its value buys at the product's price.
bool InserirItemEtiquetaBalanca(TProduto& produto, TBufCaixa& dados, const QString& etiqueta);
bool InserirItemPizza(TProduto& produto, TBufCaixa& dados, const QString& descricao, Currency preco);

} // namespace caixa
