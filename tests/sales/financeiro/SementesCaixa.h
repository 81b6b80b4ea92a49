#pragma once
// Rows of the cash tables written straight into a test database: openings, sales, payments,
// instalments, expenses and withdrawals, without the checkout. Dates are given as QDate; every value
// travels as a parameter.
#include "database/KdDB.h"
#include "platform/core/Currency.h"

#include <QDate>
#include <QString>

namespace sementes {

// Money from a decimal text ("10.50").
Currency R(const char* valor);

int abertura(TDataModulo& dm, int nCaixa, const QDate& data, Currency troco, bool aberto = true,
             const QDate& fechamento = {});
int venda(TDataModulo& dm, int idAbertura, int nCaixa, const QDate& data, bool ativa = true,
          int idCliente = 1);
int pagamento(TDataModulo& dm, int idVenda, int idAbertura, int nCaixa, int forma, Currency valor,
              Currency juros = Currency(), const QDate& data = QDate(2026, 3, 7), bool ativo = true,
              int idParcela = 0, const QString& descr = {});
int parcela(TDataModulo& dm, int idVenda, Currency valor);
int despesa(TDataModulo& dm, int idAbertura, int nCaixa, const QString& descr, Currency valor,
            const QDate& data = QDate(2026, 3, 7), bool ativa = true, int grupo = 1);
int sangria(TDataModulo& dm, int idAbertura, int nCaixa, const QString& descr, Currency valor,
            const QDate& data = QDate(2026, 3, 7), bool ativa = true);
void executar(TDataModulo& dm, const QString& sql, int id);
// First column of the first row, as currency.
Currency valor(TDataModulo& dm, const QString& sql);

} // namespace sementes
