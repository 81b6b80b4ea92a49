#include "sales/RegrasCaixa.h"

#include "app/base/KdBase.h"
#include "platform/core/Excecao.h"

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
    // Ten-thousandths times ten-thousandths: the exact value in units of 10^-8, as the database's
    // NUMERIC product keeps it; then rounded to cents, halves away from zero like its ROUND.
    constexpr __int128 kEscala = Currency::Escala;
    const __int128 exato = __int128(valor.raw()) * qtd.raw() - __int128(desconto.raw()) * kEscala;
    constexpr __int128 kCentavo = kEscala * kEscala / 100;
    const __int128 absoluto = exato < 0 ? -exato : exato;
    __int128 centavos = (absoluto + kCentavo / 2) / kCentavo;
    if (exato < 0)
        centavos = -centavos;
    const __int128 bruto = centavos * (kEscala / 100);
    if (bruto > INT64_MAX || bruto < INT64_MIN)
        throw EOverflow(QStringLiteral("Valor inválido!"));
    return Currency::fromRaw(int64_t(bruto));
}

Currency TotalLinhaMaximo() {
    return Currency::fromRaw(int64_t(9'999'999'999) * Currency::Escala);
}

bool QuantidadeValida(Currency qtd) {
    return qtd > Currency();
}

QString MensagemQuantidadeInvalida() {
    return QStringLiteral("Quantidade inválida!\rA quantidade deve ser maior que zero.");
}

TLinhaValores AplicarDesconto(TLinhaValores l, TForma forma, Currency valor) {
    const long double g = l.VALOR.toLongDouble() * l.QTD.toLongDouble();
    long double desconto = 0;
    switch (forma) {
    case TForma::tfTotal:
    case TForma::tfLimpar:
        desconto = valor.toLongDouble();
        break;
    case TForma::tfUnitario:
        desconto = l.QTD.toLongDouble() * valor.toLongDouble();
        break;
    case TForma::tfPorcentagem:
        desconto = TKdBase::Arredondar(4, double(valor.toLongDouble() / 100 * g));
        break;
    }
    l.DESCONTO = c(TKdBase::Arredondar(2, double(desconto)));
    // The total follows the stored discount, so that the stored item gives the same cents.
    l.TOTAL = TotalLinha(l.VALOR, l.QTD, l.DESCONTO);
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
    l.VALOR = c(TKdBase::Arredondar(2, double(novo)));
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
