#pragma once
// Budgets (ORCA, ORCA_ITENS): listing, items with their change log, deactivation, the receipt printout
// and the invoice into a sale without payments.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <QStringList>

class TMemDataset;

class TOrcamento {
  public:
    int ID = 0;
    Currency Total;
    int ID_Cliente = 0;
    int ID_Produto = 0;
    TDateTime Inicio = 0;
    TDateTime Fim = 0;
    bool Ativos = true;
    int ID_ITEM = 0;
    QString DESCR;
    Currency VALOR;
    Currency QTD;
    Currency DESCONTO;
    QString CPROD;
    bool Faturado = false;

    int Listar(TMemDataset& destino);
    int ListarItens(TMemDataset& destino);
    void Inserir();
    // False, storing nothing and telling why, when VALOR × QTD − DESCONTO is past what an item holds
    // (TotalDeItemAceito).
    bool InserirItem();
    bool AlterarItem();
    void ExcluirItem();
    void AtivarDesativar();
    // The receipt lines of budget ID; ImprimirCupom prints them on the thermal printer.
    QStringList LinhasCupom();
    void ImprimirCupom();
    // Stores budget ID's items as a sale of its client without payments and records the sale on the
    // budget, in one transaction. False, storing nothing, after "Abra o caixa primeiro!" when this
    // terminal's cash register is not open. The new sale's id is in ID_Venda.
    bool Faturar(int idOrcamento, int idCliente);
    int ID_Venda = 0;
};
