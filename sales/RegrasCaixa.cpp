#include "sales/RegrasCaixa.h"

#include "app/base/KdBase.h"

#include <QDate>

namespace caixa {

namespace {
double d(Currency c) {
    return double(c.toLongDouble());
}
Currency c(double v) {
    return Currency::fromDouble(v);
}
} // namespace

Currency Arredondar(int casas, Currency valor) {
    return c(TKdBase::Arredondar(uint8_t(casas), d(valor)));
}

Currency TotalLinha(Currency valor, Currency qtd, Currency desconto) {
    const long double bruto = valor.toLongDouble() * qtd.toLongDouble() - desconto.toLongDouble();
    return c(TKdBase::Arredondar(2, double(bruto)));
}

TLinhaValores AplicarDesconto(TLinhaValores l, TForma forma, Currency valor) {
    const long double g = l.VALOR.toLongDouble() * l.QTD.toLongDouble();
    long double desconto = 0, total = 0;
    switch (forma) {
    case TForma::tfTotal:
    case TForma::tfLimpar:
        desconto = valor.toLongDouble();
        total = g - desconto;
        break;
    case TForma::tfUnitario:
        desconto = l.QTD.toLongDouble() * valor.toLongDouble();
        total = (l.VALOR.toLongDouble() - valor.toLongDouble()) * l.QTD.toLongDouble();
        break;
    case TForma::tfPorcentagem: {
        const long double p = valor.toLongDouble() / 100;
        desconto = TKdBase::Arredondar(4, double(p * g));
        total = g - desconto;
        break;
    }
    }
    l.DESCONTO = c(TKdBase::Arredondar(2, double(desconto)));
    l.TOTAL = c(TKdBase::Arredondar(2, double(total)));
    return l;
}

TLinhaValores AplicarAcrescimo(TLinhaValores l, TForma forma, Currency valor, Currency preco,
                               Currency* logado) {
    const long double b = preco.toLongDouble();
    long double novo = 0;
    Currency log = valor;
    switch (forma) {
    case TForma::tfTotal:
    case TForma::tfLimpar:
        novo = TKdBase::Dividir(4, double(b * l.QTD.toLongDouble() + valor.toLongDouble()), d(l.QTD));
        break;
    case TForma::tfUnitario:
        novo = b + valor.toLongDouble();
        break;
    case TForma::tfPorcentagem: {
        const double s = TKdBase::Arredondar(4, double(valor.toLongDouble() / 100 * b));
        novo = b + s;
        log = c(s);
        break;
    }
    }
    const long double total = novo * l.QTD.toLongDouble() - l.DESCONTO.toLongDouble();
    l.VALOR = c(TKdBase::Arredondar(2, double(novo)));
    l.TOTAL = c(TKdBase::Arredondar(2, double(total)));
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
    double diferenca = 0;
    const Currency parte = c(TKdBase::DividirParcelas(diferenca, 2, d(valor), n));
    QDate data = DateToQDate(primeiroVencimento);
    for (int i = 1; i <= n; ++i) {
        TParcela p;
        p.vencimento = QDateToDateTime(data);
        p.rotulo = QStringLiteral("%1/%2").arg(i, 2, 10, QLatin1Char('0')).arg(n, 2, 10, QLatin1Char('0'));
        p.valor = parte;
        if (i == n)
            p.valor = Arredondar(2, parte + c(diferenca));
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
