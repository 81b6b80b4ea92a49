#pragma once
// The arithmetic of the checkout and of the sale finishing, apart from any window so that each rule can
// be checked on its own: line totals, discount and surcharge of a line, the cut of an overpayment and the
// split of a value into monthly instalments. Every amount is rounded by the program's one money rule
// (half away from zero on the decimal value, platform/core/ArredondamentoEscrito.h), so the sale, its
// stored items and the notes built from it agree to the cent.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QString>

#include <vector>

namespace caixa {

// The value rounded to `casas` decimals by the one money rule.
Currency Arredondar(int casas, Currency valor);
// Value × quantity − discount, rounded to 2 decimals. The one line total of a sale: the checkout, the
// finishing window, the stored item (VENDA_ITENS.TOTAL is the database's ROUND of the same expression)
// and the notes built from it must agree to the cent, so it is computed exactly and rounded as the
// database rounds (half away from zero), never through a double.
Currency TotalLinha(Currency valor, Currency qtd, Currency desconto);
// "Valor inválido!", the checkout's word for a line total it does not accept (TotalDeItemAceito,
// platform/core/TotalDeItem.h: the limit every writer of an item row keeps).
QString MensagemValorInvalido();

// A quantity typed by a user or kept by a record: above zero. Returns and reversals have their own
// operations; a negative quantity on a line would lower the total without the discount right and put
// stock back.
bool QuantidadeValida(Currency qtd);
QString MensagemQuantidadeInvalida();

// How a discount or a surcharge applies to a line.
enum class TForma { tfTotal, tfUnitario, tfPorcentagem, tfLimpar };

struct TLinhaValores {
    Currency QTD;
    Currency VALOR;
    Currency DESCONTO;
    Currency TOTAL;
};

// A discount on one line: `valor` is the amount (tfTotal, tfUnitario) or the rate in per cent
// (tfPorcentagem). VALOR and QTD stay.
TLinhaValores AplicarDesconto(TLinhaValores linha, TForma forma, Currency valor);
// A surcharge measured from the product's current price `preco`, so a new one replaces the old.
// `logado` receives the new value the action log writes.
TLinhaValores AplicarAcrescimo(TLinhaValores linha, TForma forma, Currency valor, Currency preco,
                               Currency* logado = nullptr);

// A payment typed above what is left is cut to what is left; the change is what was given above it.
struct TPagamentoCortado {
    Currency valor;
    Currency troco;
};
TPagamentoCortado CortarPagamento(Currency digitado, Currency restante);
// The change shown when the value box is left: typed − remaining, never below 0.
Currency CalcularTroco(Currency digitado, Currency restante);

struct TParcela {
    TDateTime vencimento = 0;
    QString rotulo; // "01/03"
    Currency valor;
};
// n instalments of value / n (2 decimals), the rounding's remainder added to the last; monthly from the
// first due date, each one the previous date plus one calendar month (a missing day becomes the last
// day of the month, and the later dates keep it).
std::vector<TParcela> DividirParcelas(Currency valor, int n, TDateTime primeiroVencimento);

// Money as the checkout shows it: 2 decimals with thousands separators ("1.234,50").
QString Dinheiro(Currency v);
// Quantities: 4 decimals with thousands separators.
QString Quantidade(Currency v);

} // namespace caixa
