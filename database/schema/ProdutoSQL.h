#pragma once
// Quantity times price in SQL, the one way every query and computed column writes it. The engine keeps
// a NUMERIC product at the sum of its factors' places (8 for two 4-place columns) in a 64-bit integer,
// so 1000 x 99 999 999 already overflows ("Integer overflow"). A row whose product fits there takes the
// engine's own product; any other is split into a part at 4 places and a remainder below 0.0001, and
// rounded half away from zero on its exact decimal value, as the program's one money rule does
// (platform/core/ArredondamentoEscrito.h), with no term of more than 4 places beside the large part.
// The same cents as the exact value, and no overflow, for every quantity and price whose result the
// engine holds at 4 places (below 922 337 203 685 477.5807).
#include <QString>

namespace esquema {

// a x b cut towards zero to 4 places; exact to below 0.0001.
QString ProdutoSemEstouro(const QString& a, const QString& b);
// What ProdutoSemEstouro leaves of a x b: below 0.0001, at 8 places.
QString RestoDoProduto(const QString& a, const QString& b);
// ROUND(a x b + ajuste, casas) of one row, exact. `ajuste` is empty or an SQL term of at most 4 places
// with its sign (" - DESCONTO"); casas from 0 to 4.
QString ProdutoArredondado(const QString& a, const QString& b, const QString& ajuste = {}, int casas = 2);
// ROUND(SUM(a x b + ajuste), casas) over the rows, exact; with `condicao`, only the rows for which it
// holds count (NULL when none does, as SUM gives).
QString SomaDeProdutosArredondada(const QString& a, const QString& b, const QString& ajuste = {},
                                  int casas = 2, const QString& condicao = {});
// The same sum kept in two parts, so that a stored running total adds and takes away rows exactly: per
// row, ParteDoProduto (at 4 places, exact) and FracaoDoProduto (below 1, at 8 places); the sums of
// both rounded by SomaDasPartesArredondada give what SomaDeProdutosArredondada gives over those rows.
QString ParteDoProduto(const QString& a, const QString& b);
QString FracaoDoProduto(const QString& a, const QString& b);
// ROUND(parte + fracao, casas), exact: `parte` a sum at 4 places (adjustments included), `fracao` a sum
// of FracaoDoProduto.
QString SomaDasPartesArredondada(const QString& parte, const QString& fracao, int casas = 2);

} // namespace esquema
