/*
 * Sets up what the restaurant tests share and gives them short ways to write and read rows. The
 * constructor points the global Config at the fixture's own settings and the destructor clears it,
 * so code under test that reads Config works only while a fixture is alive. The row helpers all go
 * through the database's one Consulta and commit before returning, which lets other connections
 * see the rows. Reads come back as text through valor, and contar turns that text into a number.
 */
#include "tests/sales/restaurante/FixtureRestaurante.h"

#include "tests/support/TestSupport.h"

#include <QFile>

RestauranteTest::RestauranteTest() {
    Config = &config;
    config.ID_Usuario = 1;
    config.SetNCaixa(1);
    // The fake spooler lists the same name that the settings give as default printer, so the two
    // have to change together.
    spooler.nomes = {QStringLiteral("EPSON TM-T20")};
    config.SetImpressoraTermicaPadrao(QStringLiteral("EPSON TM-T20"));
}

RestauranteTest::~RestauranteTest() {
    // Config points into this object, whose members are destroyed right after this body.
    Config = nullptr;
}

Currency moeda(const char* texto) {
    return Currency::fromDouble(QString::fromUtf8(texto).replace(u',', u'.').toDouble());
}

// The INSERT is opened like a query because RETURNING hands back a row with the new id. Stock
// starts at 10, a number the invoicing tests count down from.
int RestauranteTest::produto(const QString& cprod, const QString& xprod, const char* venda) {
    TDataModulo& dm = banco.dm();
    dm.Consulta->Close();
    dm.Consulta->SetSQL(
        QStringLiteral("INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, XPROD, VENDA, ESTOQUE, "
                       "ATIVO) VALUES (1, 1, :CPROD, :XPROD, :VENDA, 10, TRUE) RETURNING ID"));
    dm.Consulta->ParamByName(QStringLiteral("CPROD")).SetAsString(cprod);
    dm.Consulta->ParamByName(QStringLiteral("XPROD")).SetAsString(xprod);
    dm.Consulta->ParamByName(QStringLiteral("VENDA")).SetAsCurrency(moeda(venda));
    dm.Consulta->Open();
    const int id = dm.Consulta->Fields(0).AsInteger();
    dm.Transacao->Commit();
    return id;
}

int RestauranteTest::cliente(const QString& razao) {
    TDataModulo& dm = banco.dm();
    dm.Consulta->Close();
    // RAZAO and FANTASIA share the parameter R, so one value fills both.
    dm.Consulta->SetSQL(
        QStringLiteral("INSERT INTO CLIENTES (RAZAO, FANTASIA, ATIVO) VALUES (:R, :R, TRUE) RETURNING ID"));
    dm.Consulta->ParamByName(QStringLiteral("R")).SetAsString(razao);
    dm.Consulta->Open();
    const int id = dm.Consulta->Fields(0).AsInteger();
    dm.Transacao->Commit();
    return id;
}

int RestauranteTest::abrirCaixa() {
    // User 1 and terminal 1 repeat the constructor's settings; an opening for another terminal
    // would not match them.
    banco.dm().ExecutarSQL(QStringLiteral("INSERT INTO ABERTURAS_CAIXAS (ID_USUARIO, NCAIXA, DATA_ABERTURA, "
                                          "HORA_ABERTURA, TROCO, ABERTO) VALUES "
                                          "(1, 1, CURRENT_DATE, CURRENT_TIME, 0, TRUE)"));
    return contar(QStringLiteral("SELECT MAX(ID) FROM ABERTURAS_CAIXAS"));
}

void RestauranteTest::fecharCaixa() {
    // With no WHERE, this closes the openings of every terminal.
    banco.dm().ExecutarSQL(QStringLiteral("UPDATE ABERTURAS_CAIXAS SET ABERTO = FALSE"));
}

QString RestauranteTest::valor(const QString& sql) {
    TDataModulo& dm = banco.dm();
    dm.AbrirSQL(sql);
    // No row gives an empty text, which contar turns into 0.
    const QString r = dm.Consulta->Eof() ? QString() : dm.Consulta->Fields(0).AsString();
    dm.Transacao->Commit();
    return r;
}

QByteArray RestauranteTest::guardarRecibo(const QString& nome) {
    // last() may not be called on an empty list; without a job the caller gets empty bytes and its
    // contains checks fail normally.
    if (spooler.jobs.isEmpty())
        return {};
    const QByteArray dados = spooler.jobs.last().dados;
    QFile f(testsupport::artifactsDir(QStringLiteral("escpos")) + u'/' + nome + QStringLiteral(".bin"));
    // The file is only a copy to look at: if it cannot be opened, the bytes are still returned and
    // the test goes on.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(dados);
    return dados;
}
