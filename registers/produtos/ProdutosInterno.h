#pragma once
// What the parts of TProduto share: the texts of values as the action log writes them, parameters of
// empty dates and texts cut to their column.
#include "database/FbSql.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <QStringList>

namespace produtos {

// The first characters (code points) of a text, as a column of that length holds them; a character is
// never split.
QString cortar(const QString& texto, int caracteres);

// Longest code and barcode the product columns hold.
constexpr int kTamanhoCPROD = 60;
constexpr int kTamanhoCBARRA = 30;
// The condition that finds a product whose code or barcode is :CODIGO. A text longer than a column
// cannot be in it, and the engine refuses such a parameter rather than finding nothing: the column is
// left out, and the result is empty when the text fits neither.
QString condicaoCodigo(const QString& codigo);
// The conditions the checkout tries in turn for a typed code: the code or barcode first (indexed; the
// first match as always), then, for a GTIN (8 to 14 digits), the product's CEAN: a GTIN typed only in
// that field is still the code on the package the shop scans.
QStringList condicoesCodigoCaixa(const QString& codigo);

// The action log's texts: currency with only the decimals needed, Booleans as TRUE/FALSE, dates as
// dd/MM/yyyy (empty for the empty date).
QString textoMoeda(Currency v);
QString textoBool(bool v);
QString textoData(TDateTime d);
// Four decimals, no thousands separator ("2,0000").
QString textoQuatroCasas(Currency v);

// The empty date travels as NULL.
void definirData(TParam& p, TDateTime d);
void definirDataHora(TParam& p, TDateTime d);

} // namespace produtos
