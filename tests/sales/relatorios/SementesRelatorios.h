#pragma once
// A month of sales, products, suppliers and fiscal notes written straight into a test database for the
// report tests, and the PDF capture of the reports' preview door.
#include "app/config/libConfig.h"
#include "platform/core/Currency.h"
#include "tests/database/BancoCompleto.h"

#include <QDate>
#include <QString>

namespace relteste {

// March 2026 (the period the tests ask for), seeded by semear():
//  clients 2 "ALFA COMERCIO LTDA" (CNPJ 11222333000181) and 3 "BRUNO SILVA";
//  supplier 2 "DISTRIBUIDORA ZETA" (CNPJ 11444777000161);
//  products P1 (cost 4, price 10, stock 2, minimum 5, supplier 2) and P2 (cost 1, price 3, stock 10,
//  minimum 1), P3 inactive below its minimum;
//  sale 1 (client 2, 05/03): P1 x2 and P2 x3 = 29,00; sale 2 (client 3, 06/03): P1 x1 = 10,00;
//  a cancelled sale (client 2, 06/03) P1 x5; sale 4 (client 2, 07/03) without items; a sale of April;
//  notes: authorised 05/03 with CFOP 5102 (2 x 10 + freight 1 - discount 0,50 = 20,50) and CFOP 5405
//  (1 x 5, its charges left empty), a rejected one (CFOP 5102, 100), an authorised one of April.
struct Semeado {
    int clienteAlfa = 0, clienteBruno = 0;
    int venda1 = 0, venda2 = 0, vendaCancelada = 0, vendaSemItens = 0;
};
Semeado semear(TDataModulo& dm);

// Insertion of 10 000 sales of three items each across March 2026, for the benchmark.
void semearMes(TDataModulo& dm, int vendas);

// Spaces collapsed, so phrases can be looked up whatever the layout's columns.
QString textoPdf(const QString& arquivo);

} // namespace relteste
