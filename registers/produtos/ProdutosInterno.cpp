#include "registers/produtos/ProdutosInterno.h"

#include "app/base/KdBase.h"

#include <algorithm>

namespace produtos {

QString cortar(const QString& texto, int caracteres) {
    qsizetype i = 0;
    for (int n = 0; i < texto.size() && n < caracteres; ++n)
        i += (texto[i].isHighSurrogate() && i + 1 < texto.size()) ? 2 : 1;
    return texto.left(i);
}

QString condicaoCodigo(const QString& codigo) {
    const int n = TKdBase::ContarCaracteres(codigo);
    if (n <= kTamanhoCBARRA)
        return QStringLiteral("CPROD = :CODIGO OR CBARRA = :CODIGO");
    if (n <= kTamanhoCPROD)
        return QStringLiteral("CPROD = :CODIGO");
    return {};
}

QStringList condicoesCodigoCaixa(const QString& codigo) {
    QStringList r;
    const QString codigoOuBarras = condicaoCodigo(codigo);
    if (!codigoOuBarras.isEmpty())
        r << codigoOuBarras;
    const bool gtin =
        codigo.size() >= 8 && codigo.size() <= 14 &&
        std::all_of(codigo.begin(), codigo.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (gtin)
        r << QStringLiteral("CEAN = :CODIGO");
    return r;
}

QString textoMoeda(Currency v) {
    return TextoEscaladoCompacto(v.raw(), 4);
}

QString textoBool(bool v) {
    return TKdBase::BoolParaTexto(v);
}

QString textoData(TDateTime d) {
    return DataVazia(d) ? QString() : DateToQDate(d).toString(QStringLiteral("dd/MM/yyyy"));
}

QString textoQuatroCasas(Currency v) {
    return TKdBase::FormatarValor(4, false, v);
}

void definirData(TParam& p, TDateTime d) {
    if (DataVazia(d))
        p.Clear();
    else
        p.SetAsDate(d);
}

void definirDataHora(TParam& p, TDateTime d) {
    if (DataVazia(d))
        p.Clear();
    else
        p.SetAsDateTime(d);
}

} // namespace produtos
