#include "database/schema/ProdutoSQL.h"

namespace esquema {

namespace {
// The larger factor is split into its whole part (times the other: 4 places, no 8-place product) and its
// fraction (below 1, so its product with the other stays below the other).
QString porMaior(const QString& a, const QString& b, const QString& molde) {
    return QStringLiteral("CASE WHEN ABS(%1) >= ABS(%2) THEN %3 ELSE %4 END")
        .arg(a, b, molde.arg(a, b), molde.arg(b, a));
}

// True when a x b and the adjustment together stay below 9E10, where the engine's plain 8-place product
// and the sum with the adjustment fit its 64-bit integer (92 233 720 368.54775807). Read in double
// precision, which overflows nowhere; its few wrong last bits are far inside the margin.
QString cabeEmOitoCasas(const QString& a, const QString& b, const QString& ajuste) {
    QString r = QStringLiteral("ABS(%1 * 1E0 * %2)").arg(a, b);
    if (!ajuste.isEmpty())
        r += QStringLiteral(" + ABS(0E0") + ajuste + u')';
    return r + QStringLiteral(" < 9E10");
}

// The adjustment summed at its own 4 places before it meets the 8-place product.
QString somaDoAjuste(const QString& ajuste) {
    return ajuste.isEmpty() ? QString() : QStringLiteral(" + (") + ajuste + u')';
}

// A value's whole part cut towards zero, as a whole number (no 4-place scale to multiply by).
QString inteiro(const QString& x) {
    return QStringLiteral("SIGN(%1) * FLOOR(ABS(%1))").arg(x);
}

// A value at 8 places cut down to 4, at 4 places, written without CAST.
QString quatroCasas(const QString& v) {
    return QStringLiteral("(FLOOR(%1) + FLOOR((%1 - FLOOR(%1)) * 10000) * 0.0001)").arg(v);
}

QString casasValidas(int casas) {
    return QString::number(casas < 0 ? 0 : casas > 4 ? 4 : casas);
}

// x + r rounded half away from zero to `casas` places, x at 4 places (up to what the engine holds there)
// and r below 0.0001 at 8, with no term of more than 4 places beside x: a fifth place would make the
// engine overflow ten times sooner. Below 4 places a half lies on x's grid and r only decides it: r
// towards zero from a half gives the value cut, otherwise x rounds as it is. At 4 places r is rounded
// apart, except that exactly 0.00005 towards zero leaves x.
QString arredondarPartes(const QString& x, const QString& r, int casas) {
    const QString c = casasValidas(casas);
    if (c == QLatin1String("4"))
        return QStringLiteral("CASE WHEN ABS(%2) = 0.00005 AND SIGN(%2) = -SIGN(%1) THEN %1 ELSE %1 + "
                              "CAST(ROUND(%2, 4) AS NUMERIC(18,4)) END")
            .arg(x, r);
    const QString meio = c == QLatin1String("0") ? QStringLiteral("0.5")
                                                 : QStringLiteral("0.") + QString(c.toInt(), u'0') + u'5';
    return QStringLiteral(
               "CASE WHEN SIGN(%2) = -SIGN(%1) AND ABS(%1 - TRUNC(%1, %3)) = %4 THEN TRUNC(%1, %3) "
               "ELSE ROUND(%1, %3) END")
        .arg(x, r, c, meio);
}
} // namespace

QString ProdutoSemEstouro(const QString& a, const QString& b) {
    return porMaior(a, b,
                    QStringLiteral("CAST(TRUNC(%1) AS BIGINT) * %2 + CAST(TRUNC((%1 - TRUNC(%1)) * %2, 4) AS "
                                   "NUMERIC(18,4))"));
}

QString RestoDoProduto(const QString& a, const QString& b) {
    return porMaior(a, b, QStringLiteral("(%1 - TRUNC(%1)) * %2 - TRUNC((%1 - TRUNC(%1)) * %2, 4)"));
}

QString ProdutoArredondado(const QString& a, const QString& b, const QString& ajuste, int casas) {
    // Almost every row takes the engine's own exact product; only a product or an adjustment beyond what
    // 8 places hold takes the split one. Both give 4 places: a CASE takes its branches' largest scale,
    // and a split value at 8 would overflow.
    const QString direto = QStringLiteral("CAST(ROUND(%1 * %2").arg(a, b) + somaDoAjuste(ajuste) +
                           QStringLiteral(", ") + casasValidas(casas) + QStringLiteral(") AS NUMERIC(18,4))");
    const QString dividido = arredondarPartes(u'(' + ProdutoSemEstouro(a, b) + ajuste + u')',
                                              u'(' + RestoDoProduto(a, b) + u')', casas);
    return QStringLiteral("CASE WHEN ") + cabeEmOitoCasas(a, b, ajuste) + QStringLiteral(" THEN ") + direto +
           QStringLiteral(" ELSE ") + dividido + QStringLiteral(" END");
}

QString ParteDoProduto(const QString& a, const QString& b) {
    // With each factor's whole part cut towards zero (FLOOR gives a whole number), a x b is
    // ia x b + fa x ib, exact at 4 places and never beyond a x b, plus fa x fb, below 1 at 8 places.
    const QString ia = inteiro(a), ib = inteiro(b);
    return QStringLiteral("%1 * %2 + (%3 - %1) * %4").arg(ia, b, a, ib);
}

QString FracaoDoProduto(const QString& a, const QString& b) {
    return QStringLiteral("(%1 - %2) * (%3 - %4)").arg(a, inteiro(a), b, inteiro(b));
}

QString SomaDasPartesArredondada(const QString& parte, const QString& fracao, int casas) {
    // The fractions' sum: its part at 4 places joins the rest and only what is left below 0.0001 decides
    // a half.
    const QString x = u'(' + parte + QStringLiteral(" + ") + quatroCasas(fracao) + u')';
    const QString r = u'(' + fracao + QStringLiteral(" - ") + quatroCasas(fracao) + u')';
    return arredondarPartes(x, r, casas);
}

QString SomaDeProdutosArredondada(const QString& a, const QString& b, const QString& ajuste, int casas,
                                  const QString& condicao) {
    const auto soma = [&](const QString& termo) {
        return condicao.isEmpty() ? QStringLiteral("SUM(%1)").arg(termo)
                                  : QStringLiteral("SUM(CASE WHEN %1 THEN %2 END)").arg(condicao, termo);
    };
    // The first sum holds what the engine holds at 4 places and the second one unit per row, however
    // many rows there are. Written without CAST or a check, so that each sum, named several times, is
    // computed once.
    return SomaDasPartesArredondada(soma(ParteDoProduto(a, b) + ajuste), soma(FracaoDoProduto(a, b)), casas);
}

} // namespace esquema
