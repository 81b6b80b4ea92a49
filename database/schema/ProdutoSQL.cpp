#include "database/schema/ProdutoSQL.h"

namespace esquema {

namespace {
// The larger factor is split into its whole part (times the other: 4 places, no 8-place product) and its
// fraction (below 1, so its product with the other stays below the other).
QString porMaior(const QString& a, const QString& b, const QString& molde) {
    return QStringLiteral("CASE WHEN ABS(%1) >= ABS(%2) THEN %3 ELSE %4 END")
        .arg(a, b, molde.arg(a, b), molde.arg(b, a));
}

// What the remainder (below 0.0001) adds to a value on the 4-place grid before it is rounded. Below 4
// places a half lies on that grid, so only the remainder's direction matters: a nudge at the fifth place
// decides a value exactly on a half and moves no other across one. At 4 places the remainder itself is
// rounded.
QString empurrao(const QString& resto, int casas) {
    if (casas >= 4)
        return QStringLiteral("CAST(ROUND(%1, 4) AS NUMERIC(18,4))").arg(resto);
    return QStringLiteral("SIGN(%1) * 0.00001").arg(resto);
}

QString casasValidas(int casas) {
    return QString::number(casas < 0 ? 0 : casas > 4 ? 4 : casas);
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
    return QStringLiteral("ROUND(") + ProdutoSemEstouro(a, b) + ajuste + QStringLiteral(" + ") +
           empurrao(RestoDoProduto(a, b), casas) + QStringLiteral(", ") + casasValidas(casas) + u')';
}

QString SomaDeProdutosArredondada(const QString& a, const QString& b, const QString& ajuste, int casas,
                                  const QString& condicao) {
    const auto soma = [&](const QString& termo) {
        return condicao.isEmpty() ? QStringLiteral("SUM(%1)").arg(termo)
                                  : QStringLiteral("SUM(CASE WHEN %1 THEN %2 END)").arg(condicao, termo);
    };
    // The remainders add up beyond 0.0001: their sum is split again, its part at 4 places added to the
    // rest and only what is left below 0.0001 decides a half.
    const QString restos = soma(RestoDoProduto(a, b));
    const QString trunc = QStringLiteral("TRUNC(%1, 4)").arg(restos);
    return QStringLiteral("ROUND(") + soma(ProdutoSemEstouro(a, b) + ajuste) + QStringLiteral(" + CAST(") +
           trunc + QStringLiteral(" AS NUMERIC(18,4)) + ") +
           empurrao(restos + QStringLiteral(" - ") + trunc, casas) + QStringLiteral(", ") +
           casasValidas(casas) + u')';
}

} // namespace esquema
