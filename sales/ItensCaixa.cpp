#include "sales/ItensCaixa.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "platform/core/ArredondamentoEscrito.h"
#include "platform/core/TotalDeItem.h"
#include "registers/produtos/libProdutos.h"
#include "sales/BufCaixa.h"
#include "sales/RegrasCaixa.h"

namespace caixa {

namespace {

// Characters 8 to 10 are the whole part of the label's value, 11 to 13 its three decimals.
Currency valorEtiqueta(const QString& etiqueta) {
    const QString inteiro = TKdBase::CopiarTexto(etiqueta, 8, 3),
                  decimais = TKdBase::CopiarTexto(etiqueta, 11, 3);
    int64_t bruto = 0;
    for (const QString& parte : {inteiro, decimais})
        for (QChar c : parte) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                throw EConvertError(QStringLiteral("'") + inteiro + QStringLiteral(",") + decimais +
                                    QStringLiteral("' não é um valor válido"));
            bruto = bruto * 10 + (c.unicode() - '0');
        }
    return Currency::fromRaw(bruto * 10); // three decimals into ten-thousandths
}

// The next line of the open sale.
void adicionarLinha(TBufCaixa& dados, int idProduto, const QString& codigo, const QString& xprod,
                    Currency quantidade, Currency valor, Currency total) {
    if (!dados.Active())
        dados.Open();
    TItemCaixa item;
    item.ID = dados.RecordCount() + 1;
    item.ID_PRODUTO = idProduto;
    item.CODIGO = codigo;
    item.XPROD = xprod;
    item.QTD = quantidade;
    item.VALOR = valor;
    item.TOTAL = total;
    dados.Adicionar(item);
}

} // namespace

bool InserirItem(TProduto& produto, TBufCaixa& dados, const QString& codigo, Currency quantidade,
                 bool* recusado) {
    const QString cod = codigo.trimmed();
    if (cod.isEmpty())
        return false;
    if (produto.EtiquetaBalanca(cod))
        return InserirItemEtiquetaBalanca(produto, dados, cod, recusado);

    const auto recusar = [&](const QString& mensagem) {
        TKdBase::MostrarAviso(mensagem);
        if (recusado)
            *recusado = true;
        return false;
    };
    if (!QuantidadeValida(quantidade))
        return recusar(MensagemQuantidadeInvalida());
    int id = 0;
    QString xprod;
    Currency venda;
    if (!produto.BuscarParaCaixa(cod, id, xprod, venda)) {
        TKdBase::MostrarAviso(QStringLiteral("Produto não encontrado!"));
        return false;
    }
    const std::optional<Currency> total = TotalDeItemAceito(venda, quantidade, Currency());
    if (!total)
        return recusar(MensagemValorInvalido());
    adicionarLinha(dados, id, cod, xprod, quantidade, venda, *total);
    return true;
}

bool InserirItemEtiquetaBalanca(TProduto& produto, TBufCaixa& dados, const QString& etiqueta,
                                bool* recusado) {
    const QString codigo = TProduto::CodigoDaEtiqueta(etiqueta);
    const Currency valor = valorEtiqueta(etiqueta);
    const Currency preco = produto.PrecoDaEtiqueta(codigo);
    // The label's value over the price: the weight to 4 places, so that price × weight gives the value back.
    const Currency quantidade = ArredondarRealComoEscrito(QuocienteComoEscrito(valor, preco, 4), 4);
    // A four-character code is never a label: the product is looked up again and the total recomputed.
    return InserirItem(produto, dados, codigo, quantidade, recusado);
}

bool InserirItemPizza(TProduto& produto, TBufCaixa& dados, const QString& descricao, Currency preco) {
    const QString codigo = Config ? Config->CProdPizza() : QStringLiteral("0");
    if (!TotalDeItemAceito(preco, Currency(1))) {
        TKdBase::MostrarAviso(MensagemValorInvalido());
        return false;
    }
    const int id = produto.ObterIDPorCodigo(codigo);
    adicionarLinha(dados, id, codigo, descricao, Currency(1), preco, preco);
    return true;
}

} // namespace caixa
