// The checkout item lookup: what the operator typed or scanned becomes a line of the open sale; scale
// labels carry a product code and the item's value; sold quantities leave the stock with the sale.
#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "database/Operacao.h"
#include "registers/produtos/ProdutosInterno.h"
#include "registers/produtos/libProdutos.h"
#include "sales/BufCaixa.h"
#include "sales/RegrasCaixa.h"

namespace {

// Characters 2 to 5 of a label: the product code.
QString codigoEtiqueta(const QString& etiqueta) {
    return TKdBase::CopiarTexto(etiqueta, 2, 4);
}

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

} // namespace

bool TProduto::InserirItemCaixa(TBufCaixa& dados, const QString& codigo, Currency quantidade) {
    const QString cod = codigo.trimmed();
    if (cod.isEmpty())
        return false;
    if (EtiquetaBalanca(cod))
        return InserirItemEtiquetaBalanca(dados, cod);

    if (!caixa::QuantidadeValida(quantidade)) {
        TKdBase::MostrarAviso(caixa::MensagemQuantidadeInvalida());
        return false;
    }
    bool achou = false;
    int id = 0;
    QString xprod;
    Currency venda;
    for (const QString& condicao : produtos::condicoesCodigoCaixa(cod)) {
        EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao buscar Item!"), TFimTransacao::Manter, [&] {
            TSQLQuery& q =
                consulta(QStringLiteral("SELECT FIRST 1 ID, XPROD, VENDA FROM PRODUTOS WHERE ") + condicao);
            q.ParamByName(QStringLiteral("CODIGO")).SetAsString(cod);
            q.Open();
            achou = !q.Eof();
            if (achou) {
                id = q.FieldByName(QStringLiteral("ID")).AsInteger();
                xprod = q.FieldByName(QStringLiteral("XPROD")).AsString();
                venda = q.FieldByName(QStringLiteral("VENDA")).AsCurrency();
            }
        });
        if (achou)
            break;
    }
    if (!achou) {
        TKdBase::MostrarAviso(QStringLiteral("Produto não encontrado!"));
        return false;
    }
    const Currency total = caixa::TotalLinha(venda, quantidade, Currency());
    if (total > kTotalMaximo) {
        TKdBase::MostrarAviso(QStringLiteral("Valor inválido!"));
        return false;
    }
    if (!dados.Active())
        dados.Open();
    TItemCaixa item;
    item.ID = dados.RecordCount() + 1;
    item.ID_PRODUTO = id;
    item.CODIGO = cod;
    item.XPROD = xprod;
    item.QTD = quantidade;
    item.VALOR = venda;
    item.TOTAL = total;
    dados.Adicionar(item);
    return true;
}

bool TProduto::EtiquetaBalanca(const QString& codigo) {
    if (TKdBase::ContarCaracteres(codigo) != 13 || !codigo.startsWith(QLatin1Char('2')))
        return false;
    TSQLQuery& q = consulta(
        QStringLiteral("SELECT FIRST 1 BALANCA FROM PRODUTOS WHERE CPROD = :CODIGO OR CBARRA = :CODIGO"));
    q.ParamByName(QStringLiteral("CODIGO")).SetAsString(codigoEtiqueta(codigo));
    q.Open();
    return !q.Eof() && q.FieldByName(QStringLiteral("BALANCA")).AsBoolean();
}

bool TProduto::InserirItemEtiquetaBalanca(TBufCaixa& dados, const QString& etiqueta) {
    const QString codigo = codigoEtiqueta(etiqueta);
    const Currency valor = valorEtiqueta(etiqueta);
    TSQLQuery& q = consulta(
        QStringLiteral("SELECT FIRST 1 VENDA FROM PRODUTOS WHERE CPROD = :CODIGO OR CBARRA = :CODIGO"));
    q.ParamByName(QStringLiteral("CODIGO")).SetAsString(codigo);
    q.Open();
    const Currency preco = q.Eof() ? Currency() : q.FieldByName(QStringLiteral("VENDA")).AsCurrency();
    const Currency quantidade = Currency::fromDouble(TKdBase::Dividir(4, valor.toDouble(), preco.toDouble()));
    // A four-character code is never a label: the product is looked up again and the total recomputed.
    return InserirItemCaixa(dados, codigo, quantidade);
}

bool TProduto::InserirItemPizza(TBufCaixa& dados, const QString& descricao, Currency preco) {
    const QString codigo = Config ? Config->CProdPizza() : QStringLiteral("0");
    const int id = ObterIDPorCodigo(codigo);
    if (!dados.Active())
        dados.Open();
    TItemCaixa item;
    item.ID = dados.RecordCount() + 1;
    item.ID_PRODUTO = id;
    item.CODIGO = codigo;
    item.XPROD = descricao;
    item.QTD = Currency(1);
    item.VALOR = preco;
    item.TOTAL = preco;
    dados.Adicionar(item);
    return true;
}

Currency TProduto::ObterPrecoVenda(const QString& codigo) {
    // The same codes the checkout finds a line's product by, so a line's surcharge starts from its price.
    Currency venda;
    bool achou = false;
    for (const QString& condicao : produtos::condicoesCodigoCaixa(codigo)) {
        EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao buscar valor de venda do produto!"),
                   TFimTransacao::Manter, [&] {
                       TSQLQuery& q =
                           consulta(QStringLiteral("SELECT FIRST 1 VENDA FROM PRODUTOS WHERE ") + condicao);
                       q.ParamByName(QStringLiteral("CODIGO")).SetAsString(codigo);
                       q.Open();
                       achou = !q.Eof();
                       venda = achou ? q.FieldByName(QStringLiteral("VENDA")).AsCurrency() : Currency();
                   });
        if (achou)
            break;
    }
    return venda;
}

Currency TProduto::ObterPrecoVendaPorID(int id) {
    Currency venda;
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao buscar valor de venda do produto!"),
               TFimTransacao::Manter, [&] {
                   TSQLQuery& q = consulta(QStringLiteral("SELECT VENDA FROM PRODUTOS WHERE ID = :ID"));
                   q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
                   q.Open();
                   venda = q.Eof() ? Currency() : q.FieldByName(QStringLiteral("VENDA")).AsCurrency();
               });
    return venda;
}

bool TProduto::BaixarEstoque(int id, Currency quantidade) {
    // Relative to the row's stock at the moment of the update, never to a value read earlier: two
    // terminals selling the same product at once both take their units out.
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro abater do estoque!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = consulta(
            QStringLiteral("UPDATE PRODUTOS SET ESTOQUE = COALESCE(ESTOQUE, 0) - :QTD WHERE ID = :ID"));
        q.ParamByName(QStringLiteral("QTD")).SetAsCurrency(quantidade);
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        q.ExecSQL();
    });
    bool negativo = false;
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao conferir estoque negativo!"), TFimTransacao::Manter,
               [&] {
                   TSQLQuery& q = consulta(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE ID = :ID"));
                   q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
                   q.Open();
                   negativo = !q.Eof() && q.FieldByName(QStringLiteral("ESTOQUE")).AsCurrency() < Currency();
               });
    return negativo;
}

Currency TProduto::SomarCampo(TDataSet& dados, const QString& campo) {
    return TDataModulo::SomarCampo(dados, campo);
}
