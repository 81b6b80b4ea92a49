#pragma once
// The one money rounding of the program: half away from zero on the decimal value (0.6550 is written
// 0.66, 3.0050 is 3.01, -0.0050 is -0.01, 0.5 x 1.25 = 0.625 is 0.63). Every amount the program
// computes, stores or writes is rounded here, so what a sale totals is what its note writes and what a
// note writes is what its totals sum. The base helper's own binary rounding (TKdBase::Arredondar) stays
// for its text formatting and its own division helpers only.
#include "platform/core/Currency.h"

#include <cstdint>

// casas from 0 to 4; 4 or more returns the value itself.
Currency ArredondarComoEscrito(Currency valor, int casas = 2);
// a x b / divisor computed exactly (ten-thousandths times ten-thousandths), then rounded: quantity x
// price, a rate of a base (divisor 100 for a percentage). A result beyond the money range throws
// EOverflow.
Currency ProdutoComoEscrito(Currency a, Currency b, int casas = 2, int64_t divisor = 1);
// valor × qtd − desconto, exact before it is rounded: the one line total of a sale, a budget and a note's
// item (the database's computed TOTAL gives the same cents).
Currency TotalComoEscrito(Currency valor, Currency qtd, Currency desconto, int casas = 2);
// a / b to `casas` places (0 to 10), exact before it is rounded: a unit value from a total (vUnTrib).
// b of 0 gives 0.
long double QuocienteComoEscrito(Currency a, Currency b, int casas);
// A value that could only be computed in floating point (a share of a share), taken as the decimal it
// stands for (its eighth place, where the binary noise ends) and rounded.
Currency ArredondarRealComoEscrito(long double valor, int casas = 2);
