// The NF-e item editor offscreen over a real embedded database: an item made from a registered product
// (or from the typed values) with the taxes of its classification's rule, edited, saved, deleted and
// duplicated; the totals; the doors to the tax windows; the keyboard. Screenshots under
// test-artifacts/ui.
#include "app/ui/ApoioJanelas.h"
#include "fiscal/nfe_editor/ui/UnitNF_Itens.h"
#include "tests/fiscal/nfe/BaseEmissao.h"
#include "tests/support/RegistroErros.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace testenota;

namespace {

class ItensNF : public BaseEmissao {
  protected:
    void SetUp() override {
        BaseEmissao::SetUp();
        for (int cfop : {5102, 6102, 1102, 2102, 5405, 5656})
            sql(QStringLiteral(
                    "UPDATE OR INSERT INTO CFOP (COD, DESCR) VALUES (%1, 'CFOP %1') MATCHING (COD)")
                    .arg(cfop));
        config.SetCFOP_CST_Auto(false);
        config.SetPegarTribPorNCMCESTNFItens(false);
        config.SetPegaUltimoNCM_NF_Itens(false);
        nota = novaNota(55);
    }
    void TearDown() override {
        janelas::EscolherProduto = m_produto;
        TFormNF_Itens::Janelas = TJanelasItemNF();
        TFormNF_Itens::BuscarNCM = m_ncm;
        BaseEmissao::TearDown();
    }
    // A registered product with its rule, its sale price and its NCM known to the table.
    void produtoComPreco(const QString& cprod, const Regra& r, const char* venda) {
        produto(cprod, r);
        sql(QStringLiteral("UPDATE PRODUTOS SET VENDA = %1 WHERE CPROD = '%2'")
                .arg(QLatin1String(venda), cprod));
        ncmValido(texto(QStringLiteral("SELECT NCM FROM PRODUTOS WHERE CPROD = '%1'").arg(cprod)));
    }
    void ncmValido(const QString& ncm) {
        sql(QStringLiteral("UPDATE OR INSERT INTO NCM (COD, DESCR) VALUES ('%1', 'NCM %1') MATCHING (COD)")
                .arg(ncm));
    }
    std::unique_ptr<TFormNF_Itens> janela(int iddest = 1) {
        auto j = std::make_unique<TFormNF_Itens>();
        j->ID_NF = nota;
        j->Modelo = 55;
        j->TPNF = 1;
        j->IDDEST = iddest;
        j->CarregaItens(0);
        return j;
    }
    // New item from the code typed, at the quantity typed: the product load.
    static void novoItem(TFormNF_Itens& j, const QString& cprod, const QString& qtd = QStringLiteral("1")) {
        j.btnNovo->click();
        j.EditCPROD->setText(cprod);
        j.EditQCOM->setText(qtd);
        j.EditCPRODExit();
    }
    // The new item, stored by its code, saved as it stands: back to browsing with it in the list.
    static void salvarNovo(TFormNF_Itens& j) {
        j.btnSalvar->click();
        EXPECT_EQ(j.Modo(), 0);
    }
    QString item(const QString& colunas, int id = 0) {
        return texto(QStringLiteral("SELECT %1 FROM NF_ITENS WHERE ID_NF = %2 %3")
                         .arg(colunas)
                         .arg(nota)
                         .arg(id ? QStringLiteral("AND ID = %1").arg(id) : QStringLiteral("ORDER BY ID")));
    }
    Currency grupo(const char* tabela, const char* coluna, int idItem) {
        return dinheiro(QStringLiteral("SELECT %1 FROM %2 WHERE ID_ITEM = %3")
                            .arg(QLatin1String(coluna), QLatin1String(tabela))
                            .arg(idItem));
    }
    int primeiroItem() {
        return inteiro(QStringLiteral("SELECT MIN(ID) FROM NF_ITENS WHERE ID_NF = %1").arg(nota));
    }
    static void foto(QWidget& w, const QString& nome) {
        w.grab().save(testsupport::artifactsDir(QStringLiteral("ui")) + u'/' + nome + QStringLiteral(".png"));
    }
    DialogosGravados& dialogos() { return banco.dialogos(); }

    int nota = 0;
    const decltype(janelas::EscolherProduto) m_produto = janelas::EscolherProduto;
    const decltype(TFormNF_Itens::BuscarNCM) m_ncm = TFormNF_Itens::BuscarNCM;
};

Regra regra20() {
    Regra r;
    r.icmsCst = 20;
    r.icms = "18";
    r.icmsRed = "10";
    r.pisCst = 1;
    r.pis = "2";
    r.cofinsCst = 1;
    r.cofins = "7.6";
    return r;
}

} // namespace

TEST_F(ItensNF, ProdutoCadastradoGravaOItemComOsImpostosDaRegra) {
    produtoComPreco(QStringLiteral("1"), regra20(), "50");
    auto j = janela();
    EXPECT_EQ(j->windowTitle(), QStringLiteral("MERCADO TESTE - Itens da Nota"));
    EXPECT_EQ(j->QtdItens(), 0);
    EXPECT_FALSE(j->btnEditar->isEnabled());
    EXPECT_FALSE(j->EditCPROD->isEnabled());

    novoItem(*j, QStringLiteral("1"), QStringLiteral("2,0000"));
    // Stored at once and open for correction.
    EXPECT_EQ(j->Modo(), 3);
    EXPECT_EQ(j->QtdItens(), 1);
    EXPECT_TRUE(j->btnSalvar->isEnabled());
    EXPECT_FALSE(j->DBGridDados->isEnabled());
    EXPECT_EQ(j->EditXPROD->text(), QStringLiteral("PRODUTO 1"));
    EXPECT_EQ(j->EditVUNCOM->text(), QStringLiteral("50,0000"));
    EXPECT_EQ(
        item(QStringLiteral("CFOP || '|' || CSOSN_CST || '|' || QCOM || '|' || VUNCOM || '|' || QTRIB")),
        QStringLiteral("5102|20|2.0000|50.0000|2.0000"));
    const int id = primeiroItem();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT MODBC FROM NF_ITEM_ICMS WHERE ID_ITEM = %1").arg(id)), 3);
    EXPECT_EQ(grupo("NF_ITEM_ICMS", "VBC", id), moeda("90"));
    EXPECT_EQ(grupo("NF_ITEM_ICMS", "PICMS", id), moeda("18"));
    EXPECT_EQ(grupo("NF_ITEM_ICMS", "PREDBC", id), moeda("10"));
    EXPECT_EQ(grupo("NF_ITEM_ICMS", "VICMS", id), moeda("16.2"));
    EXPECT_EQ(grupo("NF_ITEM_PIS", "VBC", id), moeda("100"));
    EXPECT_EQ(grupo("NF_ITEM_PIS", "VPIS", id), moeda("2"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CST FROM NF_ITEM_PIS WHERE ID_ITEM = %1").arg(id)), 1);
    EXPECT_EQ(grupo("NF_ITEM_COFINS", "VBC", id), moeda("100"));
    EXPECT_EQ(grupo("NF_ITEM_COFINS", "VCOFINS", id), moeda("7.6"));
    EXPECT_EQ(j->LabelTotal->text(), QStringLiteral("R$ 100,00"));

    // Quantity and discount corrected: the groups the product load filled follow the item.
    j->EditQCOM->setText(QStringLiteral("3"));
    j->EditQCOMExit(j->EditQCOM);
    j->EditVDESC->setText(QStringLiteral("5"));
    j->EditQCOMExit(j->EditVDESC);
    EXPECT_EQ(j->EditQCOM->text(), QStringLiteral("3,0000"));
    EXPECT_EQ(j->EditVDESC->text(), QStringLiteral("5,00"));
    EXPECT_EQ(j->EditTotal->text(), QStringLiteral("145,00"));
    j->btnSalvar->click();
    EXPECT_EQ(j->Modo(), 0);
    EXPECT_EQ(item(QStringLiteral("QCOM || '|' || VDESC || '|' || QTRIB")),
              QStringLiteral("3.0000|5.0000|3.0000"));
    EXPECT_EQ(grupo("NF_ITEM_ICMS", "VBC", id), moeda("130.5"));
    EXPECT_EQ(grupo("NF_ITEM_ICMS", "VICMS", id), moeda("23.49"));
    EXPECT_EQ(grupo("NF_ITEM_PIS", "VBC", id), moeda("145"));
    EXPECT_EQ(grupo("NF_ITEM_COFINS", "VCOFINS", id), moeda("11.02"));
    EXPECT_TRUE(dialogos().avisos.isEmpty()) << dialogos().avisos.join(u'|').toStdString();
    EXPECT_EQ(j->LabelQTD->text(), QStringLiteral("1"));
    EXPECT_EQ(j->LabelTotal->text(), QStringLiteral("R$ 145,00"));
    EXPECT_EQ(j->LabelTotalDescontos->text(), QStringLiteral("R$ 5,00"));
    EXPECT_EQ(j->LabelTotalFrete->text(), QStringLiteral("R$ 0,00"));
    EXPECT_TRUE(j->btnICMS->isEnabled());
    EXPECT_EQ(j->ComboBoxCSOSN_CST->currentText(), QStringLiteral("20"));
    foto(*j, QStringLiteral("UnitNF_Itens"));
}

// The item's "Total" is what the item stores and the note sends: 0,5 x 1,25 is 0,63 beside the list's total
// of 0,63. A quantity times price past what an item holds is refused by name before anything is stored,
// by the code typed and by "Salvar", and the item's list still reads.
TEST_F(ItensNF, TotalComoGravadoELimiteDoItem) {
    produtoComPreco(QStringLiteral("1"), regra20(), "1.25");
    produtoComPreco(QStringLiteral("2"), regra20(), "999999");
    auto j = janela();
    novoItem(*j, QStringLiteral("2"), QStringLiteral("999999999"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_ITENS WHERE ID_NF = %1").arg(nota)), 0);
    ASSERT_EQ(dialogos().avisos.size(), 1) << dialogos().avisos.join(u'|').toStdString();
    EXPECT_TRUE(dialogos().avisos[0].startsWith(QStringLiteral("Valor inválido!\rO item \"PRODUTO 2\"")))
        << dialogos().avisos[0].toStdString();
    dialogos().avisos.clear();

    auto k = janela();
    novoItem(*k, QStringLiteral("1"), QStringLiteral("0,5"));
    ASSERT_EQ(k->Modo(), 3);
    k->EditQCOMExit(k->EditQCOM);
    EXPECT_EQ(k->EditTotal->text(), QStringLiteral("0,63"));
    EXPECT_EQ(k->LabelTotal->text(), QStringLiteral("R$ 0,63"));
    k->EditQCOM->setText(QStringLiteral("999999999"));
    k->EditVUNCOM->setText(QStringLiteral("999999"));
    k->EditQCOMExit(k->EditQCOM);
    EXPECT_EQ(k->EditTotal->text(), QString()) << "no total past what an item holds";
    k->btnSalvar->click();
    EXPECT_EQ(k->Modo(), 3) << "the item stays in edit";
    ASSERT_EQ(dialogos().avisos.size(), 1) << dialogos().avisos.join(u'|').toStdString();
    EXPECT_TRUE(dialogos().avisos[0].startsWith(QStringLiteral("Valor inválido!\rO item \"PRODUTO 1\"")))
        << dialogos().avisos[0].toStdString();
    EXPECT_EQ(item(QStringLiteral("QCOM || '|' || VUNCOM")), QStringLiteral("0.5000|1.2500"));
    k->CarregaItens(0);
    EXPECT_EQ(k->QtdItens(), 1);
}

// Quantity, price or discount changed after the pick (item of 2 x 50,00 under ICMS 20 at 18 % reduced by
// 10 %, PIS 2 %, COFINS 7,6 %): the groups the product load filled follow the item as they did at the pick;
// a group set by hand stays as it was, and the user is told which.
TEST_F(ItensNF, BasesDoProdutoAcompanhamOItemEAsManuaisSaoAvisadas) {
    produtoComPreco(QStringLiteral("1"), regra20(), "50");
    auto j = janela();
    const struct {
        const char* campo;
        const char* texto;
        const char* icmsManual; // the ICMS base set by hand before the change, or none
        const char* vbc;
        const char* vicms;
        const char* pisCofins; // the base both share
        const char* aviso;
    } casos[] = {{"EditQCOM", "3", nullptr, "135", "24.3", "150", nullptr},
                 {"EditVUNCOM", "60", nullptr, "108", "19.44", "120", nullptr},
                 {"EditVDESC", "10", nullptr, "81", "14.58", "90", nullptr},
                 {"EditQCOM", "3", "77", "77", "16.2", "150", "(ICMS)"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + (c.icmsManual ? " manual" : ""));
        novoItem(*j, QStringLiteral("1"), QStringLiteral("2"));
        salvarNovo(*j);
        const int id = inteiro(QStringLiteral("SELECT MAX(ID) FROM NF_ITENS WHERE ID_NF = %1").arg(nota));
        if (c.icmsManual)
            sql(QStringLiteral("UPDATE NF_ITEM_ICMS SET VBC = %1 WHERE ID_ITEM = %2")
                    .arg(QLatin1String(c.icmsManual))
                    .arg(id));
        j->CarregaItens(id);
        j->btnEditar->click();
        auto* edit = j->findChild<QLineEdit*>(QLatin1String(c.campo));
        edit->setText(QLatin1String(c.texto));
        j->EditQCOMExit(edit);
        dialogos().avisos.clear();
        j->btnSalvar->click();
        EXPECT_EQ(grupo("NF_ITEM_ICMS", "VBC", id), moeda(c.vbc));
        EXPECT_EQ(grupo("NF_ITEM_ICMS", "VICMS", id), moeda(c.vicms));
        EXPECT_EQ(grupo("NF_ITEM_PIS", "VBC", id), moeda(c.pisCofins));
        EXPECT_EQ(grupo("NF_ITEM_COFINS", "VBC", id), moeda(c.pisCofins));
        if (c.aviso) {
            ASSERT_EQ(dialogos().avisos.size(), 1);
            EXPECT_TRUE(dialogos().avisos[0].contains(QLatin1String(c.aviso)))
                << dialogos().avisos[0].toStdString();
        } else {
            EXPECT_TRUE(dialogos().avisos.isEmpty()) << dialogos().avisos.join(u'|').toStdString();
        }
    }
}

// An item whose code no product has takes the rule of its typed NCM at the load (ICMS 00 at 18 %, PIS 2 %
// and COFINS 7,6 % on a base reduced by 10 %): 2 x 50,00 changed to 4 recomputes every base with that
// rule's reduction, as the load did, and tells of nothing typed by hand.
TEST_F(ItensNF, ItemSemProdutoAcompanhaOValorComAReducaoDaRegra) {
    Regra r;
    r.icmsCst = 0;
    r.icms = "18";
    r.pisCst = r.cofinsCst = 1;
    r.pis = "2";
    r.cofins = "7.6";
    r.pisCofinsRed = "10";
    produto(QStringLiteral("9"), r);
    sql(QStringLiteral("DELETE FROM PRODUTOS WHERE CPROD = '9'"));
    ncmValido(QStringLiteral("22020009"));
    auto j = janela();
    j->btnNovo->click();
    j->EditXPROD->setText(QStringLiteral("PECA SEM CADASTRO"));
    j->EditUCOM->setText(QStringLiteral("UN"));
    j->EditVUNCOM->setText(QStringLiteral("50"));
    j->EditNCM->setText(QStringLiteral("22020009"));
    j->EditCPROD->setText(QStringLiteral("SEMCAD"));
    j->EditQCOM->setText(QStringLiteral("2"));
    j->EditCPRODExit();
    salvarNovo(*j);
    const int id = inteiro(QStringLiteral("SELECT MAX(ID) FROM NF_ITENS WHERE ID_NF = %1").arg(nota));
    ASSERT_EQ(grupo("NF_ITEM_PIS", "VBC", id), moeda("90"));
    j->CarregaItens(id);
    j->btnEditar->click();
    j->EditQCOM->setText(QStringLiteral("4"));
    j->EditQCOMExit(j->EditQCOM);
    dialogos().avisos.clear();
    j->btnSalvar->click();
    EXPECT_TRUE(dialogos().avisos.isEmpty()) << dialogos().avisos.join(u'|').toStdString();
    EXPECT_EQ(grupo("NF_ITEM_ICMS", "VBC", id), moeda("200"));
    EXPECT_EQ(grupo("NF_ITEM_ICMS", "VICMS", id), moeda("36"));
    for (const char* t : {"NF_ITEM_PIS", "NF_ITEM_COFINS"})
        EXPECT_EQ(grupo(t, "VBC", id), moeda("180")) << t;
    EXPECT_EQ(grupo("NF_ITEM_PIS", "VPIS", id), moeda("3.6"));
    EXPECT_EQ(grupo("NF_ITEM_COFINS", "VCOFINS", id), moeda("13.68"));
}

TEST_F(ItensNF, SemRegraNemProdutoOItemSaiDoQueFoiDigitado) {
    // Issuer CRT 1: PIS and COFINS 49; CRT 3: 06. Without automation: 5102 and CSOSN 103.
    for (int crt : {1, 3}) {
        SCOPED_TRACE(crt);
        config.SetCRT_Emissor(crt);
        ncmValido(QStringLiteral("99998888"));
        auto j = janela();
        j->btnNovo->click();
        j->EditXPROD->setText(QStringLiteral("SERVICO AVULSO"));
        j->EditUCOM->setText(QStringLiteral("KG"));
        j->EditVUNCOM->setText(QStringLiteral("12,5"));
        j->EditNCM->setText(QStringLiteral("99998888"));
        j->EditCPROD->setText(QStringLiteral("XYZ"));
        j->EditQCOM->setText(QStringLiteral("2"));
        j->EditCPRODExit();
        const int id = inteiro(QStringLiteral("SELECT MAX(ID) FROM NF_ITENS WHERE ID_NF = %1").arg(nota));
        EXPECT_EQ(
            item(QStringLiteral("CPROD || '|' || XPROD || '|' || UCOM || '|' || VUNCOM || '|' || CEAN || '|' "
                                "|| CFOP || '|' || CSOSN_CST || '|' || NCM"),
                 id),
            QStringLiteral("XYZ|SERVICO AVULSO|KG|12.5000|SEM GTIN|5102|103|99998888"));
        const int pis = crt == 1 ? 49 : 6;
        EXPECT_EQ(inteiro(QStringLiteral("SELECT CST FROM NF_ITEM_PIS WHERE ID_ITEM = %1").arg(id)), pis);
        EXPECT_EQ(inteiro(QStringLiteral("SELECT CST FROM NF_ITEM_COFINS WHERE ID_ITEM = %1").arg(id)), pis);
        // Without a rate there is no base.
        EXPECT_EQ(grupo("NF_ITEM_PIS", "VBC", id), Currency());
        EXPECT_EQ(grupo("NF_ITEM_COFINS", "VBC", id), Currency());
        // CSOSN 103 has no ICMS window.
        salvarNovo(*j);
        EXPECT_EQ(j->Modo(), 0);
        EXPECT_FALSE(j->btnICMS->isEnabled());
    }
}

TEST_F(ItensNF, AutomacaoAjustaCFOPPeloDestino) {
    config.SetCFOP_CST_Auto(true);
    produtoComPreco(QStringLiteral("1"), regra20(), "10");
    auto j = janela(2);
    EXPECT_TRUE(j->CheckBoxAutoCFOPCSOSN->isChecked());
    j->btnNovo->click();
    // A new item starts from 5102 / 00 as adjusted for an interstate exit.
    EXPECT_EQ(j->ComboBoxCFOP->currentText(), QStringLiteral("6102"));
    j->EditCPROD->setText(QStringLiteral("1"));
    j->EditCPRODExit();
    EXPECT_EQ(item(QStringLiteral("CFOP")), QStringLiteral("6102"));
    EXPECT_EQ(j->ComboBoxCFOP->currentText(), QStringLiteral("6102"));

    // A code chosen in the list of a new item stays as chosen until the box is left.
    auto k = janela(2);
    k->btnNovo->click();
    const int i = k->ComboBoxCFOP->findText(QStringLiteral("5102"));
    k->ComboBoxCFOP->setCurrentIndex(i);
    emit k->ComboBoxCFOP->activated(i);
    EXPECT_EQ(k->ComboBoxCFOP->currentText(), QStringLiteral("5102"));
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(k->ComboBoxCFOP, &saida);
    EXPECT_EQ(k->ComboBoxCFOP->currentText(), QStringLiteral("6102"));
}

// A new item cancelled in an empty list leaves nothing of it in the boxes.
TEST_F(ItensNF, ItemCanceladoNaoFicaNasCaixas) {
    produtoComPreco(QStringLiteral("1"), regra20(), "50");
    auto j = janela();
    novoItem(*j, QStringLiteral("1"));
    dialogos().respostas = {true, true};
    j->btnCancelar->click();
    ASSERT_EQ(j->QtdItens(), 0);
    for (QLineEdit* e : {j->EditCPROD, j->EditXPROD, j->EditNCM, j->EditVUNCOM})
        EXPECT_TRUE(e->text().isEmpty() || e->text() == QStringLiteral("0,00"))
            << e->objectName().toStdString() << ": " << e->text().toStdString();
}

TEST_F(ItensNF, SalvarRecusaNCMInvalidoEExcluiItemSemCodigo) {
    produtoComPreco(QStringLiteral("1"), regra20(), "10");
    auto j = janela();
    novoItem(*j, QStringLiteral("1"));
    j->EditNCM->setText(QStringLiteral("12345678"));
    j->EditXPROD->setText(QStringLiteral("OUTRO NOME"));
    j->btnSalvar->click();
    EXPECT_EQ(dialogos().avisos.value(0), QStringLiteral("NCM inválido!"));
    EXPECT_EQ(j->Modo(), 3);
    EXPECT_EQ(j->EditNCM->palette().color(QPalette::Base), QColor(245, 169, 169));
    EXPECT_EQ(item(QStringLiteral("XPROD")), QStringLiteral("PRODUTO 1"));

    // An emptied code deletes the stored item without a question.
    j->EditCPROD->clear();
    j->btnSalvar->click();
    EXPECT_EQ(j->Modo(), 0);
    EXPECT_EQ(j->QtdItens(), 0);
    EXPECT_TRUE(dialogos().perguntas.isEmpty());
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_ITENS WHERE ID_NF = %1").arg(nota)), 0);

    // A new item not yet stored leaves nothing behind.
    j->btnNovo->click();
    j->btnCancelar->click();
    EXPECT_EQ(j->Modo(), 0);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_ITENS WHERE ID_NF = %1").arg(nota)), 0);
}

// A save the database refuses goes to the program's error handler (logged and shown); the window stays in
// edit mode with what was typed.
TEST_F(ItensNF, SalvarQueFalhaVaiAoRegistroDeErrosEMantemODigitado) {
    produtoComPreco(QStringLiteral("1"), regra20(), "10");
    sql(QStringLiteral("ALTER TABLE NF_ITENS ADD CONSTRAINT CK_ITEM_TESTE CHECK (XPROD <> 'RECUSADO')"));
    testsupport::RegistroErros registro;
    auto j = janela();
    novoItem(*j, QStringLiteral("1"));
    j->EditXPROD->setText(QStringLiteral("RECUSADO"));
    j->btnSalvar->click();
    EXPECT_TRUE(registro.log().contains(QStringLiteral("CK_ITEM_TESTE"))) << registro.log().toStdString();
    EXPECT_EQ(dialogos().avisos.size(), 1);
    EXPECT_EQ(j->Modo(), 3);
    EXPECT_EQ(j->EditXPROD->text(), QStringLiteral("RECUSADO"));
    EXPECT_EQ(item(QStringLiteral("XPROD")), QStringLiteral("PRODUTO 1"));
}

TEST_F(ItensNF, DuplicarCopiaOsGruposEExcluirPergunta) {
    produtoComPreco(QStringLiteral("1"), regra20(), "50");
    auto j = janela();
    novoItem(*j, QStringLiteral("1"), QStringLiteral("2"));
    salvarNovo(*j);
    const int original = primeiroItem();
    j->btnDuplicar->click();
    EXPECT_EQ(j->QtdItens(), 2);
    const int copia = j->BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
    EXPECT_NE(copia, original);
    EXPECT_EQ(grupo("NF_ITEM_ICMS", "VICMS", copia), moeda("16.2"));
    EXPECT_EQ(grupo("NF_ITEM_PIS", "VPIS", copia), moeda("2"));
    EXPECT_EQ(j->LabelTotal->text(), QStringLiteral("R$ 200,00"));
    EXPECT_TRUE(dialogos().perguntas.isEmpty());

    dialogos().respostas = {false};
    j->btnExcluir->click();
    EXPECT_EQ(j->QtdItens(), 2);
    dialogos().respostas = {true};
    j->btnExcluir->click();
    EXPECT_EQ(dialogos().perguntas, QStringList(2, QStringLiteral("Deseja excluir o item selecionado?")));
    EXPECT_EQ(j->QtdItens(), 1);
    EXPECT_EQ(j->BufDados.FieldByName(QStringLiteral("ID")).AsInteger(), original);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_ITEM_ICMS WHERE ID_ITEM = %1").arg(copia)), 0);
}

TEST_F(ItensNF, JanelasDeImpostosRecebemOItemEAtualizamSoEmRede) {
    produtoComPreco(QStringLiteral("1"), regra20(), "50");
    auto j = janela();
    novoItem(*j, QStringLiteral("1"), QStringLiteral("2"));
    salvarNovo(*j);
    const int id = primeiroItem();

    // Without the door the button says so.
    j->btnPIS->click();
    EXPECT_EQ(dialogos().avisos.value(0), QStringLiteral("Operação não disponível!"));

    QList<TItemJanelaNF> recebidos;
    // The window stores freight on the item, as the other-data window would.
    auto janelaFrete = [&](QWidget* dono, const TItemJanelaNF& i) {
        EXPECT_EQ(dono, j.get());
        recebidos << i;
        sql(QStringLiteral("UPDATE NF_ITENS SET VFRETE = VFRETE + 1 WHERE ID = %1").arg(i.idItem));
        return true;
    };
    TFormNF_Itens::Janelas.ICMS = janelaFrete;
    TFormNF_Itens::Janelas.Outros = janelaFrete;
    TFormNF_Itens::Janelas.VeiculoNovo = janelaFrete;

    j->btnICMS->click();
    ASSERT_EQ(recebidos.size(), 1);
    EXPECT_EQ(recebidos[0].idItem, id);
    EXPECT_EQ(recebidos[0].csosnCst, 20);
    EXPECT_EQ(recebidos[0].base, moeda("100"));
    EXPECT_EQ(recebidos[0].qtrib, moeda("2"));
    EXPECT_EQ(recebidos[0].ncm, QStringLiteral("22020001"));
    // Local connection: no refresh, except after the new vehicle.
    EXPECT_EQ(j->LabelTotalFrete->text(), QStringLiteral("R$ 0,00"));
    j->btnVeiculoNovo->click();
    EXPECT_EQ(j->LabelTotalFrete->text(), QStringLiteral("R$ 2,00"));
    // The connection mode is kept in the workstation's settings file: written in a folder of the test.
    testsupport::TempDir pasta;
    testsupport::DirGuard guarda(pasta.path());
    config.SetTipoConexao(TTipoConexao::tcRedeLocal);
    j->btnOutros->click();
    EXPECT_EQ(j->LabelTotalFrete->text(), QStringLiteral("R$ 3,00"));
    EXPECT_EQ(recebidos.last().base, moeda("102"));

    // A code without an ICMS window opens nothing.
    sql(QStringLiteral("UPDATE NF_ITENS SET CSOSN_CST = 40 WHERE ID = %1").arg(id));
    j->CarregaItens(id);
    EXPECT_FALSE(j->btnICMS->isEnabled());
    j->btnICMSClick();
    EXPECT_EQ(recebidos.size(), 3);
}

TEST_F(ItensNF, TecladoEnterNoCodigoVazioAbreABuscaDeProduto) {
    produtoComPreco(QStringLiteral("7"), regra20(), "3");
    int buscas = 0;
    const int idProduto = inteiro(QStringLiteral("SELECT ID FROM PRODUTOS WHERE CPROD = '7'"));
    janelas::EscolherProduto = [&](QWidget*) {
        ++buscas;
        return janelas::TProdutoEscolhido{idProduto, QStringLiteral("PRODUTO 7"), moeda("3")};
    };
    auto j = janela();
    j->show();
    QApplication::setActiveWindow(j.get());
    j->btnNovo->click();
    j->EditCPROD->setFocus();
    QTest::keyClick(j->EditCPROD, Qt::Key_Return);
    EXPECT_EQ(buscas, 1);
    // The chosen product is stored and opened, without a second lookup by code.
    EXPECT_EQ(j->Modo(), 3);
    EXPECT_EQ(item(QStringLiteral("CPROD")), QStringLiteral("7"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_ITENS WHERE ID_NF = %1").arg(nota)), 1);
    // Esc cancels the edit.
    QTest::keyClick(j->EditXPROD, Qt::Key_Escape);
    EXPECT_EQ(j->Modo(), 0);
    j->close();
}

// A click on "..." beside the empty code box of a new item opens the picker over the item not yet stored: no
// blank item is stored first. Cancelled, the window stays on the new item with nothing stored and the focus
// back in the code box, whose exit then runs as the user leaves it; chosen, the product is the one item
// stored.
TEST_F(ItensNF, ReticenciasAbremABuscaSobreOItemAindaNaoGravado) {
    produtoComPreco(QStringLiteral("7"), regra20(), "3");
    const int idProduto = inteiro(QStringLiteral("SELECT ID FROM PRODUTOS WHERE CPROD = '7'"));
    int buscas = 0, itensNaBusca = -1, escolhido = 0;
    janelas::EscolherProduto = [&](QWidget*) {
        ++buscas;
        itensNaBusca = inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_ITENS WHERE ID_NF = %1").arg(nota));
        return janelas::TProdutoEscolhido{escolhido, QStringLiteral("PRODUTO 7"), moeda("3")};
    };
    const auto itens = [&] {
        return inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_ITENS WHERE ID_NF = %1").arg(nota));
    };
    auto j = janela();
    j->show();
    QApplication::setActiveWindow(j.get());
    j->btnNovo->click();
    j->EditCPROD->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), j->EditCPROD);
    QTest::mouseClick(j->btnConsultaProduto, Qt::LeftButton);
    EXPECT_EQ(buscas, 1);
    EXPECT_EQ(itensNaBusca, 0);
    EXPECT_EQ(itens(), 0);
    EXPECT_EQ(j->Modo(), 1);
    EXPECT_EQ(QApplication::focusWidget(), j->EditCPROD);
    // Cancelled with nothing stored, nothing is left behind.
    j->btnCancelar->click();
    EXPECT_EQ(j->Modo(), 0);
    EXPECT_EQ(itens(), 0);

    escolhido = idProduto;
    j->btnNovo->click();
    j->EditCPROD->setFocus();
    QTest::mouseClick(j->btnConsultaProduto, Qt::LeftButton);
    EXPECT_EQ(buscas, 2);
    EXPECT_EQ(itensNaBusca, 0);
    EXPECT_EQ(itens(), 1);
    EXPECT_EQ(item(QStringLiteral("CPROD")), QStringLiteral("7"));
    EXPECT_EQ(j->Modo(), 3);
    j->close();
}

TEST_F(ItensNF, NCMECESTDigitadosTrazemARegraCadastrada) {
    produtoComPreco(QStringLiteral("1"), regra20(), "50");
    config.SetPegaUltimoNCM_NF_Itens(true);
    auto j = janela();
    novoItem(*j, QStringLiteral("1"));
    salvarNovo(*j);
    // A new item starts from the NCM of the last item stored.
    j->btnNovo->click();
    EXPECT_EQ(j->EditNCM->text(), QStringLiteral("22020001"));

    // An unknown NCM turns red without a message; the lookup's answer goes through the same check.
    j->EditNCM->setText(QStringLiteral("1234.56.78x9"));
    j->EditNCMExit(true);
    EXPECT_EQ(j->EditNCM->text(), QStringLiteral("12345678"));
    EXPECT_EQ(j->EditNCM->palette().color(QPalette::Base), QColor(245, 169, 169));
    EXPECT_TRUE(dialogos().avisos.isEmpty());
    QString buscado;
    TFormNF_Itens::BuscarNCM = [&](QWidget*, const QString& busca) {
        buscado = busca;
        return QStringLiteral("22020001");
    };
    j->btnConsultaNCMClick();
    EXPECT_EQ(buscado, QStringLiteral("12345678"));
    EXPECT_EQ(j->EditNCM->palette().color(QPalette::Base), j->EditCEST->palette().color(QPalette::Base));

    // With the registered rule asked for, leaving the CEST rebuilds the item from what was typed.
    j->CheckBoxPegarTributacaoCadastrada->click();
    EXPECT_TRUE(config.PegarTribPorNCM_CEST_NF_Itens());
    j->btnNovo->click();
    j->EditXPROD->setText(QStringLiteral("AVULSO"));
    j->EditVUNCOM->setText(QStringLiteral("10"));
    j->EditNCM->setText(QStringLiteral("22020001"));
    j->EditCEST->setText(QStringLiteral("x"));
    j->EditCESTExit();
    EXPECT_EQ(j->QtdItens(), 2);
    const int id = inteiro(QStringLiteral("SELECT MAX(ID) FROM NF_ITENS WHERE ID_NF = %1").arg(nota));
    EXPECT_EQ(item(QStringLiteral("XPROD || '|' || CSOSN_CST || '|' || CEST"), id),
              QStringLiteral("AVULSO|20|"));
    EXPECT_EQ(grupo("NF_ITEM_ICMS", "VBC", id), moeda("9"));
    EXPECT_EQ(grupo("NF_ITEM_ICMS", "VICMS", id), moeda("1.62"));
}
