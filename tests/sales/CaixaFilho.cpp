// The checkout's open sale in a process of its own, to be killed at any moment by the crash test.
//   caixa_filho itens <folder>           appends lines for ever, writing "ok <lines>" after each save
//   caixa_filho venda <folder> <phase>   stores the sale in the file; stops for ever at <phase>:
//                                        "antes" (file marked, not committed), "depois" (committed,
//                                        lines not yet dropped) or "fim" (lines dropped)
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "sales/VendaCaixa.h"
#include "sales/vendas/libVendas.h"
#include "tests/support/BancoTeste.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <cstdio>

namespace {

[[noreturn]] void parar(const char* aviso) {
    std::printf("%s\n", aviso);
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}

int itens() {
    TVendaCaixa caixa;
    caixa.Carregar(nullptr);
    for (;;) {
        TItemCaixa i;
        i.ID = caixa.Buffer().RecordCount() + 1;
        i.ID_PRODUTO = i.ID;
        i.CODIGO = QString::number(i.ID);
        i.XPROD = QStringLiteral("ITEM %1").arg(i.ID);
        i.QTD = Currency(1);
        i.VALOR = Currency(i.ID);
        i.TOTAL = Currency(i.ID);
        caixa.Buffer().Adicionar(i);
        if (!caixa.Salvar())
            return 2;
        std::printf("ok %d\n", caixa.Buffer().RecordCount());
        std::fflush(stdout);
    }
}

int venda(const QString& fase) {
    TConfig config;
    Config = &config;
    config.ID_Usuario = 1;
    TParametrosBanco p;
    p.LocalBanco = QDir::current().filePath(QStringLiteral("db.fdb"));
    p.SenhaCifrada = testsupport::senhaCifrada();
    TDataModulo dm(p);
    DataModulo = &dm;
    TVendaCaixa caixa;
    TVenda v;
    caixa.Carregar([&v](int id) { return v.VendaExiste(id); });
    TMemDataset pagamentos, parcelas;
    pagamentos.DefinirCampos(QStringList{QStringLiteral("ID_FORMA_PAGAMENTO")});
    parcelas.DefinirCampos(QStringList{QStringLiteral("PARCELA")});
    v.ID_Cliente = 1;
    v.AntesDeConfirmar = [&](int id) {
        caixa.MarcarVendaPendente(id);
        if (fase == u"antes")
            parar("marcada");
    };
    v.Inserir(caixa.Buffer(), pagamentos, parcelas, false);
    if (fase == u"depois")
        parar("gravada");
    caixa.Buffer().Clear();
    caixa.DesmarcarVendaPendente();
    parar("limpa");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 3 || !QDir::setCurrent(a[2]))
        return 1;
    if (a[1] == u"itens")
        return itens();
    if (a[1] == u"venda" && a.size() > 3)
        return venda(a[3]);
    return 1;
}
