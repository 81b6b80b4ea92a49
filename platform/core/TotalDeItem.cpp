/*
 * Decides whether an item's total fits the limit and words the refusal. Both entry points go
 * through the same check; one warns the user and returns false, the other throws.
 */
#include "platform/core/TotalDeItem.h"

#include "platform/core/ArredondamentoEscrito.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Excecao.h"

Currency TotalDeItemMaximo() {
    return Currency::fromRaw(int64_t(9'999'999'999) * Currency::Escala);
}

std::optional<Currency> TotalDeItemAceito(Currency valor, Currency qtd, Currency desconto) {
    try {
        const Currency t = TotalComoEscrito(valor, qtd, desconto);
        // The limit itself is accepted and both signs are tested, since a discount or a negative
        // quantity can take the total below zero.
        if (t > TotalDeItemMaximo() || t < -TotalDeItemMaximo())
            return std::nullopt;
        return t;
    } catch (const EOverflow&) {
        // A product too large for Currency is the same refusal to the caller, not an error.
        return std::nullopt;
    }
}

QString RecusaDoTotalDeItem(const QString& item, Currency valor, Currency qtd) {
    return QStringLiteral("Valor inválido!\rO item \"%1\" não foi gravado: a quantidade %2 vezes o valor %3 "
                          "passa do total que um item aceita (9.999.999.999,00).")
        .arg(item.trimmed(), TextoEscaladoCompacto(qtd.raw(), 4), TextoEscaladoCompacto(valor.raw(), 4));
}

bool ConferirTotalDeItem(const QString& item, Currency valor, Currency qtd, Currency desconto) {
    // Tests that a total is present, not its amount, so a total of zero passes.
    if (TotalDeItemAceito(valor, qtd, desconto))
        return true;
    Dialogos::atual().MostrarAviso(RecusaDoTotalDeItem(item, valor, qtd));
    return false;
}

void ExigirTotalDeItem(const QString& item, Currency valor, Currency qtd, Currency desconto) {
    if (!TotalDeItemAceito(valor, qtd, desconto))
        throw Exception(RecusaDoTotalDeItem(item, valor, qtd));
}
