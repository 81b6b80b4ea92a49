// The program's seams between windows of different subsystems: the checkout's pickers and neighbouring
// windows open the real windows, set as the caller needs them, over a real embedded database.
#include "app/shell/LigacoesJanelas.h"
#include "fiscal/nfe_editor/ui/UnitNF_2.h"
#include "registers/ui/UnitProdutos.h"
#include "registers/ui/UnitVendedores.h"
#include "sales/restaurante/ui/UnitMesas.h"
#include "sales/restaurante/ui/UnitPizza.h"
#include "sales/ui/UnitCaixa.h"
#include "sales/ui/unitFinalizaVenda.h"
#include "tests/sales/BancoVendas.h"

#include <QDialog>
#include <QLineEdit>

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
        TFormFinalizaVenda::AbrirEditorNF = nullptr;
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

} // namespace
