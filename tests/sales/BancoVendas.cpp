/*
 * Sets up the state the sale tests start from and builds their input rows. The constructor fills
 * the settings and gives the fake spooler a printer; a test then opens the register, adds clients
 * and fills in-memory datasets, whose columns must be defined before the first row goes in. Rows
 * are positional, so the values a row helper lists must keep the order of the matching column
 * definition. What gets printed collects in the spooler's jobs.
 */
#include "tests/sales/BancoVendas.h"

namespace testsupport {

namespace {
TValorSQL vi(int v) {
    TValorSQL r;
    r.tipo = TValorSQL::Tipo::Inteiro;
    r.inteiro = v;
    return r;
}
TValorSQL vt(const QString& v) {
    TValorSQL r;
    r.tipo = TValorSQL::Tipo::Texto;
    r.texto = v;
    return r;
}
// Money goes in as its raw integer with scale 4, so 2,25 is stored as 22500 and no binary fraction
// gets into the dataset.
TValorSQL vc(Currency v) {
    TValorSQL r;
    r.tipo = TValorSQL::Tipo::Inteiro;
    r.inteiro = v.raw();
    r.escala = 4;
    return r;
}
TValorSQL vd(TDateTime d) {
    TValorSQL r;
    r.tipo = TValorSQL::Tipo::Data;
    r.real = d;
    return r;
}
using T = TValorSQL::Tipo;
} // namespace

BancoVendas::BancoVendas() {
    config().SetNCaixa(1);
    config().ID_Usuario = 1;
    config().Nome_Usuario = QStringLiteral("ADMIN");
    // The default receipt printer set below must be a name this list holds.
    spooler.nomes = {QStringLiteral("TERMICA")};
    config().SetImpressoraTermicaPadrao(QStringLiteral("TERMICA"));
    config().SetQtdLnFimTermicaPadrao(0);
}

BancoVendas::~BancoVendas() {
    // The hook is static and a test may set a lambda that captures its own locals, so it must not
    // outlive the test.
    TVenda::MostrarCarne = nullptr;
}

int BancoVendas::abrirCaixa(Currency troco) {
    TVenda v;
    // EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT.
    EXPECT_TRUE(v.AbrirCaixa(troco));
    return v.ObterAberturaAtual();
}

int BancoVendas::novoCliente(const QString& razao, Currency limite) {
    TSQLQuery& q = *dm().Consulta;
    q.Close();
    // RETURNING makes the insert yield a row, which is why it is opened like a query and the id
    // read from field 0.
    q.SetSQL(QStringLiteral(
        "INSERT INTO CLIENTES (RAZAO, FANTASIA, LIMITE, ATIVO) VALUES (:R, :R, :L, TRUE) RETURNING ID"));
    q.ParamByName(QStringLiteral("R")).SetAsString(razao);
    q.ParamByName(QStringLiteral("L")).SetAsCurrency(limite);
    q.Open();
    const int id = q.Fields(0).AsInteger();
    q.Close();
    // Committed at once, so the rollback of a sale that fails later cannot take the client with
    // it.
    dm().Transacao->Commit();
    return id;
}

void BancoVendas::definirItens(TMemDataset& d) {
    d.DefinirCampos(std::vector<TMemDataset::TFieldDef>{{QStringLiteral("ID"), T::Inteiro, 0},
                                                        {QStringLiteral("ID_PRODUTO"), T::Inteiro, 0},
                                                        {QStringLiteral("CODIGO"), T::Texto, 60},
                                                        {QStringLiteral("XPROD"), T::Texto, 120},
                                                        {QStringLiteral("QTD"), T::Inteiro, 0},
                                                        {QStringLiteral("VALOR"), T::Inteiro, 0},
                                                        {QStringLiteral("DESCONTO"), T::Inteiro, 0},
                                                        {QStringLiteral("TOTAL"), T::Inteiro, 0}});
}

void BancoVendas::definirPagamentos(TMemDataset& d) {
    d.DefinirCampos(std::vector<TMemDataset::TFieldDef>{{QStringLiteral("ID_FORMA_PAGAMENTO"), T::Inteiro, 0},
                                                        {QStringLiteral("ID_BANDEIRA"), T::Inteiro, 0},
                                                        {QStringLiteral("FORMA_PAGAMENTO"), T::Texto, 30},
                                                        {QStringLiteral("IDENTIFICACAO"), T::Texto, 128},
                                                        {QStringLiteral("VALOR"), T::Inteiro, 0},
                                                        {QStringLiteral("TROCO"), T::Inteiro, 0}});
}

void BancoVendas::definirParcelas(TMemDataset& d) {
    d.DefinirCampos(std::vector<TMemDataset::TFieldDef>{{QStringLiteral("VENCIMENTO"), T::Data, 0},
                                                        {QStringLiteral("PARCELA"), T::Texto, 5},
                                                        {QStringLiteral("VALOR"), T::Inteiro, 0}});
}

void BancoVendas::item(TMemDataset& d, int idProduto, const QString& descr, Currency valor, Currency qtd,
                       Currency desconto) {
    // Not rounded to cents: 2,25 x 0,5 stays 1,125 here.
    const long double total = valor.toLongDouble() * qtd.toLongDouble() - desconto.toLongDouble();
    // The line's ID is its position from 1, and CODIGO is just the product id as text.
    d.AdicionarRegistro({vi(d.RecordCount() + 1), vi(idProduto), vt(QString::number(idProduto)), vt(descr),
                         vc(qtd), vc(valor), vc(desconto), vc(Currency::fromDouble(total))});
}

void BancoVendas::pagamento(TMemDataset& d, int forma, Currency valor, Currency troco, int bandeira,
                            const QString& ident) {
    d.AdicionarRegistro(
        {vi(forma), vi(bandeira), vt(QStringLiteral("FORMA")), vt(ident), vc(valor), vc(troco)});
}

void BancoVendas::parcela(TMemDataset& d, const QString& rotulo, Currency valor, TDateTime vencimento) {
    // The due date comes first in the row though it is the last argument.
    d.AdicionarRegistro({vd(vencimento), vt(rotulo), vc(valor)});
}

QByteArray BancoVendas::impresso() const {
    QByteArray r;
    // Jobs are joined in print order with nothing between them; no jobs gives an empty array.
    for (const auto& j : spooler.jobs)
        r += j.dados;
    return r;
}

} // namespace testsupport
