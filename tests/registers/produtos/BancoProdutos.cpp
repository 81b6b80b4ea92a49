/*
 * Sets the global hooks and settings that product code reads during a test, and clears them
 * afterwards. Products are saved through TProduto, while results are read back by raw SQL. The
 * readers share the one Consulta query, so each closes it and replaces its SQL first.
 */
#include "tests/registers/produtos/BancoProdutos.h"

namespace testsupport {

BancoProdutos::BancoProdutos() {
    m_config = std::make_unique<TConfig>();
    Config = m_config.get();
    TDataModulo::UsuarioAtual = [] { return 1; };
    TDataModulo::NumeroCaixa = [] { return 1; };
    dialogos().avisos.clear();
}

BancoProdutos::~BancoProdutos() {
    // These are statics that outlive the fixture, so they are reset before the next test.
    TDataModulo::UsuarioAtual = nullptr;
    TDataModulo::NumeroCaixa = nullptr;
    TProduto::MostrarFolhaEtiquetas = nullptr;
    // Runs before m_config is destroyed, so Config never points at a freed object.
    Config = nullptr;
}

int BancoProdutos::novoProduto(const QString& cprod, Currency venda, bool balanca, const QString& cbarra,
                               Currency estoque, const QString& ncm, const QString& cest) {
    TProduto p;
    p.Acao = TAcao::acNovo;
    p.ID_GRUPO = 1;
    p.ID_FORNECEDOR = 1;
    p.CPROD = cprod;
    p.CBARRA = cbarra;
    p.XPROD = QStringLiteral("PRODUTO ") + cprod;
    p.UCOM = QStringLiteral("UN");
    p.VENDA = venda;
    p.ESTOQUE = estoque;
    p.BALANCA = balanca;
    p.NCM = ncm;
    p.CEST = cest;
    p.Salvar();
    // Read after Salvar, since no id is set here.
    return p.ID;
}

QStringList BancoProdutos::coluna(const QString& sql) {
    QStringList r;
    TSQLQuery& q = *dm().Consulta;
    q.Close();
    q.SetSQL(sql);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        r << q.Fields(0).AsString();
    // The rows are already copied into r, so ending the transaction cannot lose them.
    dm().Transacao->Commit();
    return r;
}

QString BancoProdutos::valor(const QString& sql) {
    const QStringList c = coluna(sql);
    return c.isEmpty() ? QString() : c.first();
}

Currency BancoProdutos::moeda(const QString& sql) {
    TSQLQuery& q = *dm().Consulta;
    q.Close();
    q.SetSQL(sql);
    q.Open();
    // No row gives a default Currency, not an error.
    const Currency r = q.Eof() ? Currency() : q.Fields(0).AsCurrency();
    dm().Transacao->Commit();
    return r;
}

Currency C(const char* texto) {
    // "12,5" becomes "12.5"; "1.234,5" becomes "1.234.5", which does not parse and yields 0.
    return Currency::fromDouble(QString::fromLatin1(texto).replace(',', '.').toDouble());
}

} // namespace testsupport
