#include "sales/vendas/RegrasVendas.h"

#include "app/base/KdBase.h"
#include "sales/RegrasCaixa.h"

namespace vendas {

namespace {
Currency dinheiro(long double v) {
    return Currency::fromDouble(v);
}
// p = v ÷ 100 kept at 4 decimals.
Currency porcento(Currency v) {
    return caixa::Arredondar(4, dinheiro(v.toLongDouble() / 100));
}
} // namespace

Currency NovoValorAcrescimo(TModo modo, Currency v, Currency qtd, Currency preco) {
    if (v == Currency())
        return preco;
    switch (modo) {
    case TModo::Total:
        return caixa::Arredondar(2, dinheiro(TKdBase::Dividir(2, v.toDouble(), qtd.toDouble())) + preco);
    case TModo::Unitario:
        return caixa::Arredondar(2, v + preco);
    case TModo::Porcentagem:
        return caixa::Arredondar(2, preco * porcento(v) + preco);
    }
    return preco;
}

Currency NovoDesconto(TModo modo, Currency v, Currency qtd, Currency total) {
    if (v == Currency())
        return Currency();
    switch (modo) {
    case TModo::Total:
        return caixa::Arredondar(2, v);
    case TModo::Unitario:
        return caixa::Arredondar(2, qtd * v);
    case TModo::Porcentagem:
        return caixa::Arredondar(2, porcento(v) * total);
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
            if (resta >= total) {
                p.valor = l.restante;
                p.juros = acrescimo;
            } else {
                const double parte = (acrescimo == Currency() || total == Currency())
                                         ? 0.0
                                         : TKdBase::Dividir(8, acrescimo.toDouble(), total.toDouble());
                p.juros = dinheiro(TKdBase::Arredondar(2, parte * resta.toDouble()));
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
