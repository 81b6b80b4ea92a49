#pragma once
// The arithmetic of the stored-sale windows, apart from any window or query so each rule is checked on
// its own: the new unit value or discount of a stored item, and how an amount received is spread over
// the selected instalments between principal and interest.
#include "platform/core/Currency.h"

#include <vector>

namespace vendas {

// Modes of the surcharge and discount dialog: on the total, per unit, by percentage.
enum class TModo { Total = 0, Unitario = 1, Porcentagem = 2 };

// The new unit value of a surcharge `v`, always measured from the product's current price `preco`
// (a surcharge of 0 gives the price back).
Currency NovoValorAcrescimo(TModo modo, Currency v, Currency qtd, Currency preco);
// The new discount of an item (it replaces the old one); `total` is the item's total with its current
// discount already taken off.
Currency NovoDesconto(TModo modo, Currency v, Currency qtd, Currency total);

// One listed instalment as the receipt reads it.
struct TParcelaLista {
    bool selecionado = false;
    Currency restante, multa, juros;
};
// What one selected instalment receives: principal (reduces what is left) and interest.
struct TParteRecebida {
    int linha = 0; // index in the list
    Currency valor, juros;
};
// Walks the list in order: a selected row is paid whole while the money covers it; otherwise the money
// left is split by the row's share of fine and interest (8 decimals), interest rounded first. The walk
// stops when nothing is left.
std::vector<TParteRecebida> DistribuirRecebimento(const std::vector<TParcelaLista>& linhas,
                                                  Currency recebido);

} // namespace vendas
