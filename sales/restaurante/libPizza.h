#pragma once
// The pizza's rules: which flavours count, the description as it forms, and its price (the dearest
// flavour plus the border, exact, never divided by the fraction); and the products they are read from.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

struct TProdutoPizza {
    QString Nome; // XPROD trimmed; empty when no product has the code
    Currency Venda;
};

struct TMontagemPizza {
    // The product of a code; the default one reads PRODUTOS.
    using TBusca = std::function<TProdutoPizza(const QString& codigo)>;

    int QtdSabores = 1; // 1..4
    QString Borda;
    std::array<QString, 4> Sabores;

    // Results of the last Recalcular.
    QString Fracao;
    QString NomeBorda; // "Borda Simples" when the border code names no product
    std::array<QString, 4> NomesSabores;
    QString Memo;  // the description as shown
    QString Descr; // upper-cased
    Currency Valor;

    void Recalcular(const TBusca& busca);
    // True when every counted flavour names a product.
    bool Completa() const;
    // Height of the window for the flavour count.
    static int Altura(int qtdSabores) { return 150 + 50 * qtdSabores; }
};

// The product's name and price by its code from PRODUTOS.
TProdutoPizza BuscarProdutoPizza(const QString& codigo);
// Whether a product has the shop's pizza code.
bool ExisteProdutoPizza(const QString& codigo);
// The kitchen ticket of a pizza whose memo has the given lines.
QStringList LinhasTicketPizza(const QStringList& memo, int nCaixa, TDateTime momento);
