// The checkout item lookup: the product of what the operator typed or scanned (the line of the open sale
// is made in sales/ItensCaixa); scale labels carry a product code; sold quantities leave the stock with
// the sale.
#include "app/base/KdBase.h"
#include "database/KdDB.h"
#include "database/Operacao.h"
#include "registers/produtos/ProdutosInterno.h"
#include "registers/produtos/libProdutos.h"

bool TProduto::BuscarParaCaixa(const QString& codigo, int& id, QString& xprod, Currency& venda) {
    bool achou = false;
    for (const QString& condicao : produtos::condicoesCodigoCaixa(codigo)) {
        EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao buscar Item!"), TFimTransacao::Manter, [&] {
            TSQLQuery& q =
                consulta(QStringLiteral("SELECT FIRST 1 ID, XPROD, VENDA FROM PRODUTOS WHERE ") + condicao);
            q.ParamByName(QStringLiteral("CODIGO")).SetAsString(codigo);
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
    return achou;
}

QString TProduto::CodigoDaEtiqueta(const QString& etiqueta) {
    return TKdBase::CopiarTexto(etiqueta, 2, 4);
}

bool TProduto::EtiquetaBalanca(const QString& codigo) {
    if (TKdBase::ContarCaracteres(codigo) != 13 || !codigo.startsWith(QLatin1Char('2')))
        return false;
    TSQLQuery& q = consulta(
        QStringLiteral("SELECT FIRST 1 BALANCA FROM PRODUTOS WHERE CPROD = :CODIGO OR CBARRA = :CODIGO"));
    q.ParamByName(QStringLiteral("CODIGO")).SetAsString(CodigoDaEtiqueta(codigo));
    q.Open();
    return !q.Eof() && q.FieldByName(QStringLiteral("BALANCA")).AsBoolean();
}

Currency TProduto::PrecoDaEtiqueta(const QString& codigo) {
    TSQLQuery& q = consulta(
        QStringLiteral("SELECT FIRST 1 VENDA FROM PRODUTOS WHERE CPROD = :CODIGO OR CBARRA = :CODIGO"));
    q.ParamByName(QStringLiteral("CODIGO")).SetAsString(codigo);
    q.Open();
    return q.Eof() ? Currency() : q.FieldByName(QStringLiteral("VENDA")).AsCurrency();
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
