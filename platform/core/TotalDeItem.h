#pragma once
// The one limit of an item's quantity × price, for every writer of a row that carries both (a sale's,
// a budget's or a table's item, a note's item). The lists total those rows in SQL at each read; a row
// whose product is past what they can total would make every list that reads it fail, so a writer
// refuses it before anything is stored.
#include "platform/core/Currency.h"

#include <QString>

#include <optional>

// The largest item total a row takes: 9.999.999.999,00 either way.
Currency TotalDeItemMaximo();
// valor × qtd − desconto to the cent (the one money rule) when a row may hold it; empty when its size is
// above TotalDeItemMaximo or beyond what money holds.
std::optional<Currency> TotalDeItemAceito(Currency valor, Currency qtd, Currency desconto = Currency());
// The refusal, naming the item and its two factors.
QString RecusaDoTotalDeItem(const QString& item, Currency valor, Currency qtd);
// True when the row may be stored; otherwise tells the user why (a warning) and gives false.
bool ConferirTotalDeItem(const QString& item, Currency valor, Currency qtd, Currency desconto = Currency());
// The same for a writer inside a larger unit of work (a whole sale, a note built from one): the refusal is
// raised (Exception), so the unit rolls back whole.
void ExigirTotalDeItem(const QString& item, Currency valor, Currency qtd, Currency desconto = Currency());
