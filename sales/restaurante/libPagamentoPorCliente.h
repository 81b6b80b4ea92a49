#pragma once
// The payments received, for one client or all, optionally in a period: the listing and its total of
// value plus interest.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

class TMemDataset;

class TPagamentoPorCliente {
  public:
    Currency Total;
    int Listar(TMemDataset& destino, int idCliente, bool periodo, TDateTime inicio, TDateTime fim);
};
