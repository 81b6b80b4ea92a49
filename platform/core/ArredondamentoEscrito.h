#pragma once
// Money as the fiscal documents write it: the exact ten-thousandths rounded to fewer places half away from
// zero (0.6550 is written 0.66, 3.0050 is 3.01, -0.0050 is -0.01). The writers round their decimal
// fields with it, and whatever sums what a document writes sums these, so a total is the sum of the
// written values, never of the ones held.
#include "platform/core/Currency.h"

// casas from 0 to 4; 4 or more returns the value itself.
Currency ArredondarComoEscrito(Currency valor, int casas = 2);
