// The program's seams between windows of different subsystems: the checkout's pickers and neighbouring
// windows open the real windows, set as the caller needs them, over a real embedded database.
#include "shell/LigacoesJanelas.h"
#include "fiscal/nfe_editor/ui/UnitNF_2.h"
#include "registers/ui/UnitBuscaClientes.h"
#include "registers/ui/UnitBuscaProdutos.h"
#include "registers/ui/UnitProdutos.h"
#include "registers/ui/UnitVendedores.h"
#include "sales/restaurante/ui/UnitMesaItens.h"
#include "sales/restaurante/ui/UnitMesas.h"
#include "sales/restaurante/ui/UnitPizza.h"
#include "sales/ui/UnitCaixa.h"
#include "sales/ui/unitFinalizaVenda.h"
#include "sales/vendas/ui/UnitVendas.h"
#include "tests/sales/BancoVendas.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

class LigacoesJanelas : public testsupport::BancoVendas {
  protected:
    LigacoesJanelas() {
        janelas.insert(QStringLiteral("TFormDespesas"), [] {
            auto* d = new QDialog;
            d->setObjectName(QStringLiteral("Despesas"));
            return d;
        });
        janelas.insert(QStringLiteral("TFormNF"), [] {
            auto* d = new QDialog;
            d->setObjectName(QStringLiteral("ListaNF"));
            return d;
        });
        ligacoes::Instalar(janelas);
        ligacoes::ExecutarModal = [this](QDialog* j) {
            abertas << j->metaObject()->className();
            if (aoAbrir)
                aoAbrir(j);
            return int(QDialog::Accepted);
        };
    }
    ~LigacoesJanelas() override {
        ligacoes::ExecutarModal = nullptr;
        TFormCaixa::BuscarProduto = nullptr;
        TFormCaixa::AbrirJanela = nullptr;
        TFormCaixa::EscolherVendedor = nullptr;
        TFormCaixa::MontarPizza = nullptr;
        TFormFinalizaVenda::BuscarCliente = nullptr;
        TFormCaixa::AtualizarBuscaProdutos = nullptr;
        TFormFinalizaVenda::AbrirEditorNF = nullptr;
        TFormVendas::AbrirEditorNF = nullptr;
    }
    QHash<QString, std::function<QDialog*()>> janelas;
    QStringList abertas;
    std::function<void(QDialog*)> aoAbrir;
};

TEST_F(LigacoesJanelas, CheckoutSeamsOpenTheRealWindows) {
    ASSERT_TRUE(TFormCaixa::BuscarProduto && TFormCaixa::AbrirJanela && TFormCaixa::EscolherVendedor &&
                TFormCaixa::MontarPizza && TFormFinalizaVenda::BuscarCliente);
    abrirCaixa();
    TFormCaixa caixa;

    // The product picker: the product list in picker mode with the typed text; its pick comes back.
    aoAbrir = [](QDialog* j) {
        auto* f = qobject_cast<TFormProdutos*>(j);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->Busca);
        EXPECT_EQ(f->EditBusca->text(), "789");
        f->CPROD = QStringLiteral("10");
    };
    EXPECT_EQ(TFormCaixa::BuscarProduto(&caixa, QStringLiteral("789")), "10");

    // The seller picker.
    aoAbrir = [](QDialog* j) {
        auto* f = qobject_cast<TFormVendedores*>(j);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->Busca);
        f->ID_Vendedor = 3;
    };
    EXPECT_EQ(TFormCaixa::EscolherVendedor(&caixa), 3);

    // The table map bills into this checkout's open sale.
    aoAbrir = [&caixa](QDialog* j) {
        auto* f = qobject_cast<TFormMesas*>(j);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->BufCaixa, &caixa.BufCaixa());
    };
    TFormCaixa::AbrirJanela(QStringLiteral("TFormMesas"), &caixa);

    // Other neighbours come from the window table; one not in this build opens nothing.
    aoAbrir = [](QDialog* j) { EXPECT_EQ(j->objectName(), "Despesas"); };
    TFormCaixa::AbrirJanela(QStringLiteral("TFormDespesas"), &caixa);
    TFormCaixa::AbrirJanela(QStringLiteral("TFormInexistente"), &caixa);

    // The pizza window left without confirming adds nothing.
    aoAbrir = nullptr;
    QString descricao;
    Currency valor;
    EXPECT_FALSE(TFormCaixa::MontarPizza(&caixa, descricao, valor));

    EXPECT_EQ(abertas,
              QStringList({"TFormProdutos", "TFormVendedores", "TFormMesas", "QDialog", "TFormPizza"}));
}

// The checkout opens the notes list on the consumer note (model 65); on the network the kept product picker
// belongs to the checkout and goes with it, and reads the stock again.
TEST_F(LigacoesJanelas, NotasNoModelo65EPickersDeRedeComDono) {
    using testsupport::C;
    janelas.insert(QStringLiteral("TFormNF"), [] { return new QDialog; });
    ligacoes::Instalar(janelas);
    abrirCaixa();
    novoProduto(QStringLiteral("10"), C("5"), false, QString(), C("3"));
    int modelo = -1;
    aoAbrir = [&](QDialog* j) { modelo = j->property("RadioGroupModelo").toInt(); };
    auto caixa = std::make_unique<TFormCaixa>();
    TFormCaixa::AbrirJanela(QStringLiteral("TFormNF"), caixa.get());
    EXPECT_EQ(modelo, 1) << "\"NFCe modelo 65\"";

    config().SetTipoConexao(TTipoConexao(2));
    aoAbrir = [](QDialog* j) {
        if (auto* f = qobject_cast<TFormBuscaProdutos*>(j))
            f->CPROD = QStringLiteral("10");
    };
    EXPECT_EQ(TFormCaixa::BuscarProduto(caixa.get(), QString()), "10");
    QPointer<TFormBuscaProdutos> mantida = caixa->findChild<TFormBuscaProdutos*>();
    ASSERT_TRUE(mantida);
    EXPECT_EQ(TFormCaixa::BuscarProduto(caixa.get(), QString()), "10");
    EXPECT_EQ(caixa->findChildren<TFormBuscaProdutos*>().size(), 1) << "kept between uses";
    executar(QStringLiteral("UPDATE PRODUTOS SET ESTOQUE = 1 WHERE CPROD = '10'"));
    TFormCaixa::AtualizarBuscaProdutos(caixa.get());
    EXPECT_EQ(mantida->BufDados.FieldByName(QStringLiteral("ESTOQUE")).AsCurrency(), C("1"));
    caixa.reset();
    EXPECT_FALSE(mantida) << "freed with the checkout";

    // The client lookup reads the clients once for the run, though every sale makes its finishing window
    // anew: a client registered after the first sale's search is not listed at the next sale's, which
    // opens on an empty search.
    QList<QPointer<TFormBuscaClientes>> lookups;
    QList<int> linhas;
    aoAbrir = [&](QDialog* j) {
        if (auto* f = qobject_cast<TFormBuscaClientes*>(j)) {
            lookups << f;
            linhas << f->DBGridDados->model()->rowCount();
            EXPECT_EQ(f->EditBusca->text(), "");
            f->EditBusca->setText(QStringLiteral("x"));
            f->ID = 1;
        }
    };
    for (int venda = 0; venda < 2; ++venda) {
        TFormFinalizaVenda finaliza;
        EXPECT_EQ(TFormFinalizaVenda::BuscarCliente(&finaliza), 1);
        novoCliente(QStringLiteral("CLIENTE NOVO %1").arg(venda));
    }
    ASSERT_EQ(lookups.size(), 2);
    EXPECT_TRUE(lookups[0]) << "kept after its sale";
    EXPECT_EQ(lookups[0], lookups[1]);
    EXPECT_EQ(linhas[0], linhas[1]);
    config().SetTipoConexao(TTipoConexao(0));
}

// On the network the tables' product picker is the program's, read once for the run: the item windows of one
// table after another use the same one, which lists the products as first read; the checkout's picker and the
// tables' each search the text given at their first use and open every later one on an empty box.
TEST_F(LigacoesJanelas, PickerDeRedeDasMesasEDoPrograma) {
    using testsupport::C;
    abrirCaixa();
    novoProduto(QStringLiteral("10"), C("5"));
    config().SetTipoConexao(TTipoConexao(2));
    QList<QPointer<TFormBuscaProdutos>> abertos;
    QStringList buscas;
    QList<int> linhas;
    aoAbrir = [&](QDialog* j) {
        if (auto* f = qobject_cast<TFormBuscaProdutos*>(j)) {
            abertos << f;
            buscas << f->EditBusca->text();
            linhas << f->BufDados.RecordCount();
            EXPECT_TRUE(f->CPROD.isEmpty());
            f->CPROD = QStringLiteral("10");
        }
    };
    for (int mesa = 0; mesa < 2; ++mesa) {
        auto itens = std::make_unique<TFormMesaItens>();
        EXPECT_EQ(TFormMesaItens::BuscarProduto(itens.get(), QStringLiteral("789%1").arg(mesa)), "10");
        itens.reset();
        novoProduto(QStringLiteral("2%1").arg(mesa), C("1"));
    }
    ASSERT_EQ(abertos.size(), 2);
    EXPECT_TRUE(abertos[0]) << "kept after its table's window closed";
    EXPECT_EQ(abertos[0], abertos[1]);
    EXPECT_EQ(linhas[0], linhas[1]) << "the product list read once";
    EXPECT_EQ(buscas, (QStringList{QStringLiteral("7890"), QString()}));

    auto caixa = std::make_unique<TFormCaixa>();
    buscas.clear();
    EXPECT_EQ(TFormCaixa::BuscarProduto(caixa.get(), QStringLiteral("555")), "10");
    EXPECT_EQ(TFormCaixa::BuscarProduto(caixa.get(), QStringLiteral("556")), "10");
    EXPECT_EQ(buscas, (QStringList{QStringLiteral("555"), QString()}));
    EXPECT_NE(abertos.last(), abertos.first()) << "the checkout keeps its own";
    config().SetTipoConexao(TTipoConexao(0));
}

// "F10 - NFE 55" at the finishing window: the sale becomes a model-55 note, not sent, and the header
// editor opens on it as coming from the checkout (so its item editor opens at once), then the note list.
TEST_F(LigacoesJanelas, F10AbreOEditorNaNotaDaVenda) {
    ASSERT_TRUE(TFormFinalizaVenda::AbrirEditorNF);
    config().SetAtivaNFE55(true);
    abrirCaixa();
    const int produto = novoProduto(QStringLiteral("1"), testsupport::C("30"));
    TFormFinalizaVenda f;
    definirItens(f.BufItensVenda);
    item(f.BufItensVenda, produto, QStringLiteral("ITEM"), testsupport::C("30"), testsupport::C("1"));
    f.show();
    int idNF = 0, acao = 0;
    bool doCaixa = false;
    QStringList nomes;
    aoAbrir = [&](QDialog* j) {
        nomes << j->objectName();
        if (auto* editor = qobject_cast<TFormNF_2*>(j)) {
            idNF = editor->ID_NF;
            acao = editor->Acao;
            doCaixa = editor->VindoDoCaixa;
        }
    };
    f.EmitirExecute(3);
    f.RegistrarPagamentoExecute();
    f.FecharVendaExecute();
    ASSERT_TRUE(f.VendaFinalizada);
    EXPECT_EQ(abertas, (QStringList{"TFormNF_2", "QDialog"}));
    EXPECT_EQ(nomes.value(1), QStringLiteral("ListaNF"));
    EXPECT_EQ(idNF, inteiro(QStringLiteral("SELECT ID FROM NF WHERE MOD = 55 AND ID_VENDA = "
                                           "(SELECT MAX(ID) FROM VENDAS)")));
    EXPECT_GT(idNF, 0);
    EXPECT_EQ(acao, 3);
    EXPECT_TRUE(doCaixa);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(idNF)), 0);
}

// "Gerar NFE (55)" of the sales list opens the header editor on the sale's note, not as coming from the
// checkout, and then the note list, as "F10 - NFE 55" does.
TEST_F(LigacoesJanelas, GerarNFE55DaListaAbreOEditorEALista) {
    ASSERT_TRUE(TFormVendas::AbrirEditorNF);
    int idNF = 0;
    bool doCaixa = true;
    QStringList nomes;
    aoAbrir = [&](QDialog* j) {
        nomes << j->objectName();
        if (auto* editor = qobject_cast<TFormNF_2*>(j)) {
            idNF = editor->ID_NF;
            doCaixa = editor->VindoDoCaixa;
        }
    };
    TFormVendas::AbrirEditorNF(nullptr, 7);
    EXPECT_EQ(abertas, (QStringList{"TFormNF_2", "QDialog"}));
    EXPECT_EQ(nomes.value(1), QStringLiteral("ListaNF"));
    EXPECT_EQ(idNF, 7);
    EXPECT_FALSE(doCaixa);
}

} // namespace
