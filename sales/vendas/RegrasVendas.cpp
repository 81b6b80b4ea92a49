/*
 * Works out a stored item's new price or discount and shares a received amount among instalments,
 * using only the arguments it is given. Percentages pass through one helper that turns them into a
 * factor, and final prices and discounts are rounded to 2 decimals.
 */
#include "sales/vendas/RegrasVendas.h"

#include "platform/core/ArredondamentoEscrito.h"

namespace vendas {

namespace {
// p = v ÷ 100 kept at 4 decimals.
Currency porcento(Currency v) {
    return ProdutoComoEscrito(v, Currency(1), 4, 100);
}
} // namespace

Currency NovoValorAcrescimo(TModo modo, Currency v, Currency qtd, Currency preco) {
    // A zero surcharge returns the price untouched, before the quantity is ever used as a divisor.
    if (v == Currency())
        return preco;
    switch (modo) {
    case TModo::Total:
        // The total is spread per unit and rounded before the price is added: 10 over 3 units on a
        // price of 5 gives 3.33 + 5 = 8.33. qtd must not be zero here.
        return ArredondarComoEscrito(ArredondarRealComoEscrito(QuocienteComoEscrito(v, qtd, 2), 2) + preco,
                                     2);
    case TModo::Unitario:
        return ArredondarComoEscrito(v + preco, 2);
    case TModo::Porcentagem:
        return ArredondarComoEscrito(ProdutoComoEscrito(preco, porcento(v), 4) + preco, 2);
    }
    return preco;
}

Currency NovoDesconto(TModo modo, Currency v, Currency qtd, Currency total) {
    if (v == Currency())
        return Currency();
    switch (modo) {
    case TModo::Total:
        return ArredondarComoEscrito(v, 2);
    case TModo::Unitario:
        return ProdutoComoEscrito(qtd, v, 2);
    // 10 percent becomes 0.1, and on a total of 80 the discount is 8.00.
    case TModo::Porcentagem:
        return ProdutoComoEscrito(porcento(v), total, 2);
    }
    return Currency();
}

std::vector<TParteRecebida> DistribuirRecebimento(const std::vector<TParcelaLista>& linhas,
                                                  Currency recebido) {
    std::vector<TParteRecebida> partes;
    Currency resta = recebido;
    for (int i = 0; i < int(linhas.size()); ++i) {
        const TParcelaLista& l = linhas[size_t(i)];
        if (l.selecionado) {
            const Currency acrescimo = l.multa + l.juros;
            const Currency total = l.restante + acrescimo;
            TParteRecebida p;
            p.linha = i;
            // With 150 received, a row of 100 plus 5 surcharge is paid whole and leaves 45. A next
            // row of 200 plus 10 gets 45 × 10 ÷ 210 = 2.14 of interest and 42.86 of principal.
            if (resta >= total) {
                p.valor = l.restante;
                p.juros = acrescimo;
            } else {
                // The surcharge's share of what is received: received × surcharge ÷ total.
                p.juros =
                    (acrescimo == Currency() || total == Currency())
                        ? Currency()
                        : ArredondarRealComoEscrito(
                              resta.toLongDouble() * acrescimo.toLongDouble() / total.toLongDouble(), 2);
                // Principal is the remainder, not a second rounding, so both parts add up exactly
                // to the money left.
                p.valor = resta - p.juros;
            }
            resta -= p.valor + p.juros;
            partes.push_back(p);
        }
        if (resta <= Currency())
            break;
    }
    return partes;
}

} // namespace vendas
