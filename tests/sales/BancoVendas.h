#pragma once
// A database with the whole schema and products, the settings of terminal 1 with user 1 logged in, a
// fixed clock, a fake spooler with the receipt printer configured, and helpers for the sale tests.
#include "sales/vendas/libVendas.h"
#include "tests/devices/ports/FakesDevice.h"
#include "tests/registers/produtos/BancoProdutos.h"
#include "tests/support/RelogioFalso.h"

#include "platform/dataset/MemDataset.h"

namespace testsupport {

class BancoVendas : public BancoProdutos {
  protected:
    BancoVendas();
    ~BancoVendas() override;

    // Opens the register of terminal 1 with a float; its id.
    int abrirCaixa(Currency troco = Currency(0));
    // A client with a credit limit; its id.
    int novoCliente(const QString& razao, Currency limite = Currency());
    // The three datasets of a sale as the finishing window builds them.
    static void definirItens(TMemDataset& d);
    static void definirPagamentos(TMemDataset& d);
    static void definirParcelas(TMemDataset& d);
    static void item(TMemDataset& d, int idProduto, const QString& descr, Currency valor, Currency qtd,
                     Currency desconto = Currency());
    static void pagamento(TMemDataset& d, int forma, Currency valor, Currency troco = Currency(),
                          int bandeira = -1, const QString& ident = QString());
    static void parcela(TMemDataset& d, const QString& rotulo, Currency valor, TDateTime vencimento);
    // Bytes of every print job so far, joined.
    QByteArray impresso() const;

    RelogioFalso relogio;
    SpoolerFalso spooler;
};

} // namespace testsupport
