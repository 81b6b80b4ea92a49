#include "sales/RegrasCaixa.h"

#include "app/base/KdBase.h"
#include "platform/core/ArredondamentoEscrito.h"
#include "platform/core/Excecao.h"

#include <QDate>

namespace caixa {

Currency Arredondar(int casas, Currency valor) {
    return ArredondarComoEscrito(valor, casas);
}

Currency TotalLinha(Currency valor, Currency qtd, Currency desconto) {
    try {
        return TotalComoEscrito(valor, qtd, desconto);
    } catch (const EOverflow&) {
        throw EOverflow(QStringLiteral("Valor inválido!"));
    }
}

QString MensagemValorInvalido() {
    return QStringLiteral("Valor inválido!");
}

bool QuantidadeValida(Currency qtd) {
    return qtd > Currency();
}

QString MensagemQuantidadeInvalida() {
    return QStringLiteral("Quantidade inválida!\rA quantidade deve ser maior que zero.");
}

TLinhaValores AplicarDesconto(TLinhaValores l, TForma forma, Currency valor) {
    Currency desconto;
    switch (forma) {
    case TForma::tfTotal:
    case TForma::tfLimpar:
        desconto = ArredondarComoEscrito(valor, 2);
        break;
    case TForma::tfUnitario:
        desconto = ProdutoComoEscrito(l.QTD, valor, 2);
        break;
    case TForma::tfPorcentagem: {
        // The rate of the line's gross value, to 4 places and then to the cent.
        const long double g = l.VALOR.toLongDouble() * l.QTD.toLongDouble();
        desconto = ArredondarComoEscrito(ArredondarRealComoEscrito(valor.toLongDouble() / 100 * g, 4), 2);
        break;
    }
    }
    l.DESCONTO = desconto;
    // The total follows the stored discount, so that the stored item gives the same cents.
    l.TOTAL = TotalLinha(l.VALOR, l.QTD, l.DESCONTO);
    return l;
}

TLinhaValores AplicarAcrescimo(TLinhaValores l, TForma forma, Currency valor, Currency preco,
                               Currency* logado) {
    Currency novo;
    Currency log = valor;
    switch (forma) {
    case TForma::tfTotal:
    case TForma::tfLimpar:
        // The price plus the surcharge spread over the quantity, to 4 places.
        novo = l.QTD == Currency() ? Currency()
                                   : ArredondarRealComoEscrito((preco.toLongDouble() * l.QTD.toLongDouble() +
                                                                valor.toLongDouble()) /
                                                                   l.QTD.toLongDouble(),
                                                               4);
        break;
    case TForma::tfUnitario:
        novo = preco + valor;
        break;
    case TForma::tfPorcentagem: {
        const Currency s = ProdutoComoEscrito(valor, preco, 4, 100);
        novo = preco + s;
        log = s;
        break;
    }
    }
    l.VALOR = ArredondarComoEscrito(novo, 2);
    // From the stored unit value: the line must total what the stored item totals.
    l.TOTAL = TotalLinha(l.VALOR, l.QTD, l.DESCONTO);
    if (logado)
        *logado = log;
    return l;
}

TPagamentoCortado CortarPagamento(Currency digitado, Currency restante) {
    TPagamentoCortado r;
    r.valor = digitado > restante ? restante : digitado;
    r.troco = CalcularTroco(digitado, restante);
    r.valor = Arredondar(2, r.valor);
    r.troco = Arredondar(2, r.troco);
    return r;
}

Currency CalcularTroco(Currency digitado, Currency restante) {
    const Currency t = digitado - restante;
    return t < Currency() ? Currency() : t;
}

std::vector<TParcela> DividirParcelas(Currency valor, int n, TDateTime primeiroVencimento) {
    std::vector<TParcela> r;
    if (n < 1)
        return r;
    // value / n to the cent; what that rounding leaves goes to the last instalment.
    const Currency parte = ArredondarRealComoEscrito(QuocienteComoEscrito(valor, Currency(n), 2), 2);
    const Currency diferenca = valor - ProdutoComoEscrito(parte, Currency(n), 2);
    QDate data = DateToQDate(primeiroVencimento);
    for (int i = 1; i <= n; ++i) {
        TParcela p;
        p.vencimento = QDateToDateTime(data);
        p.rotulo = QStringLiteral("%1/%2").arg(i, 2, 10, QLatin1Char('0')).arg(n, 2, 10, QLatin1Char('0'));
        p.valor = parte;
        if (i == n)
            p.valor = parte + diferenca;
        r.push_back(p);
        // Qt clamps a missing day to the month's last, and the next month starts from that date.
        data = data.addMonths(1);
    }
    return r;
}

QString Dinheiro(Currency v) {
    return TKdBase::FormatarValor(2, true, v);
}

QString Quantidade(Currency v) {
    return TKdBase::FormatarValor(4, true, v);
}

} // namespace caixa
