// The product windows driven offscreen on an embedded database with the whole schema: the list in its
// three modes, the edit window's exit rules and permission refusals, the code lookups with odd input, the
// network-mode lookup, the groups, and the price labels written as PDFs that poppler and zbar read back.
#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"
#include "app/usuarios/libUsuarios.h"
#include "database/schema/Esquema.h"
#include "registers/ui/KdEtiqueta.h"
#include "registers/ui/UnitBuscaCodigos.h"
#include "registers/ui/UnitBuscaProdutos.h"
#include "registers/ui/UnitEtiquetas.h"
#include "registers/ui/UnitProdutos.h"
#include "registers/ui/UnitProdutos2.h"
#include "registers/ui/UnitProdutos_Grupos.h"
#include "registers/ui/UnitReportPessoas.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/registers/produtos/BancoProdutos.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextoCabe.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <set>

using namespace testsupport;

namespace {

class JanelasProdutos : public BancoProdutos {
  protected:
    JanelasProdutos() {
        config().SetFantasiaEmissor(QStringLiteral("LOJA TESTE"));
        config().ID_Usuario = 1;
        for (TLocalAcesso l : {TLocalAcesso::ALTERA_ESTOQUE, TLocalAcesso::ALTERA_VALOR_VENDA,
                               TLocalAcesso::ALTERA_PRODUTO, TLocalAcesso::VER_ESTOQUE})
            permitir(l, true);
        executar(
            QStringLiteral("UPDATE OR INSERT INTO NCM (COD, DESCR) VALUES ('22021000', 'AGUAS MINERAIS') "
                           "MATCHING (COD)"));
        executar(QString::fromUtf8("UPDATE OR INSERT INTO NCM (COD, DESCR) VALUES ('04061010', 'QUEIJO "
                                   "MUÇARELA 50% ''FRESCO''') MATCHING (COD)"));
        executar(
            QStringLiteral("UPDATE OR INSERT INTO CEST_ST (COD, DESCR) VALUES ('0300700', 'REFRIGERANTE') "
                           "MATCHING (COD)"));
        executar(QStringLiteral("UPDATE OR INSERT INTO ANP (COD, DESCR) VALUES (320102001, 'GASOLINA COMUM') "
                                "MATCHING (COD)"));
        executar(QStringLiteral("UPDATE OR INSERT INTO CBENEF (COD, CSTS) VALUES ('SP800001', '040') "
                                "MATCHING (COD)"));
        for (int cfop : {5102, 5405, 5101})
            executar(QStringLiteral(
                         "UPDATE OR INSERT INTO CFOP (COD, DESCR) VALUES (%1, 'VENDA %1') MATCHING (COD)")
                         .arg(cfop));
    }
    ~JanelasProdutos() override {
        kdrel::Visualizar = [](relatorio::Relatorio& r, QWidget* pai) { r.visualizar(pai); };
        TFormEtiquetas::AoImprimirRolo = nullptr;
        TFormEtiquetas::EscolherProduto = nullptr;
    }
    void permitir(TLocalAcesso l, bool sim) {
        TUsuarios().GravarPermissao(1, TUsuarios::IdLocalAcesso(l), sim);
    }
    QStringList& avisos() { return dialogos().avisos; }
    QString capturarPdf(const QString& nome) {
        const QString arquivo = artifactsDir(QStringLiteral("pdf")) + QLatin1Char('/') + nome;
        QFile::remove(arquivo);
        kdrel::Visualizar = [arquivo](relatorio::Relatorio& r, QWidget*) { r.salvarPdf(arquivo); };
        return arquivo;
    }
    int produto(const QString& cprod, const QString& xprod, Currency venda, Currency estoque = Currency(),
                int grupo = 1) {
        TProduto p;
        p.Acao = TAcao::acNovo;
        p.ID_GRUPO = grupo;
        p.ID_FORNECEDOR = 1;
        p.CPROD = cprod;
        p.XPROD = xprod;
        p.UCOM = QStringLiteral("UN");
        p.VENDA = venda;
        p.CUSTO = C("1");
        p.ESTOQUE = estoque;
        p.NCM = QStringLiteral("22021000");
        p.CEAN = QStringLiteral("SEM GTIN");
        p.CEANTRIB = QStringLiteral("SEM GTIN");
        p.Salvar();
        return p.ID;
    }
};

void mostrar(QWidget& w) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

void foto(QWidget& w, const char* nome) {
    w.grab().save(artifactsDir(QStringLiteral("ui")) + QLatin1Char('/') + QLatin1String(nome));
}

QStringList titulos(const QTableView* g) {
    QStringList r;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        if (!g->isColumnHidden(c))
            r << g->model()->headerData(c, Qt::Horizontal).toString();
    return r;
}

QStringList distintos(QStringList l) {
    l.removeDuplicates();
    l.sort();
    return l;
}

// The codes zbar reads in one label of a roll page, cut out by pdftoppm at 600 dpi (34 mm a label), so
// that each symbol is read on its own.
QStringList codigosDaEtiqueta(const QString& pdf, int pagina, int etiqueta) {
    const int largura = int(34.0 / 25.4 * 600);
    const QString png = pdf.chopped(4) + QStringLiteral("_p%1_e%2").arg(pagina).arg(etiqueta);
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-f"), QString::number(pagina),
             QStringLiteral("-l"), QString::number(pagina), QStringLiteral("-x"),
             QString::number(etiqueta * largura), QStringLiteral("-y"), QStringLiteral("0"),
             QStringLiteral("-W"), QString::number(largura), QStringLiteral("-H"), QStringLiteral("543"),
             QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, png});
    p.waitForFinished();
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), png + ".png"});
    p.waitForFinished();
    QFile::remove(png + ".png");
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Runs f on the modal window that the next call opens, then closes it when f left it open.
template <class T> void naJanelaModal(std::function<void(T&)> f) {
    QTimer::singleShot(0, [f] {
        auto* j = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(j, nullptr);
        f(*j);
        if (j->isVisible())
            j->reject();
    });
}

} // namespace

// ---------------------------------------------------------------- list window

TEST_F(JanelasProdutos, ListShowsColumnsCountsAndDisablesButtonsOnAnEmptyList) {
    produto(QStringLiteral("10"), QStringLiteral("AGUA MINERAL"), C("2,5"), C("3"));
    produto(QStringLiteral("11"), QStringLiteral("SUCO DE UVA"), C("7"), C("-1"));
    TFormProdutos f;
    EXPECT_EQ(f.windowTitle(), "LOJA TESTE - Produtos");
    EXPECT_EQ(titulos(f.DBGridProdutos),
              (QStringList{QString::fromUtf8("Código"), QString::fromUtf8("Descrição"), "NCM", "Valor",
                           "Estoque"}));
    const int w = f.DBGridProdutos->width() - 40;
    EXPECT_EQ(f.DBGridProdutos->columnWidth(2), int(w * 0.55));
    EXPECT_EQ(f.LabelQTD->text(), "2 produtos encontrados");
    // The price and stock columns through their masks.
    const auto* m = f.DBGridProdutos->model();
    EXPECT_EQ(m->index(0, 4).data().toString(), "2,50");
    EXPECT_EQ(m->index(0, 5).data().toString(), "3,0000");
    mostrar(f);
    foto(f, "produtos_lista.png");

    // Stock below zero: one row; a search that finds nothing disables all but Novo.
    f.RadioGroupEstoque->button(1)->click();
    EXPECT_EQ(f.Quantidade(), 1);
    EXPECT_EQ(config().ProdFiltroEstoque(), 1);
    f.EditBusca->setText("NADA DISSO");
    EXPECT_EQ(f.LabelQTD->text(), "0 produtos encontrados");
    for (QPushButton* b : {f.btnEditar, f.btnClonar, f.btnExcluir, f.btnImprimir})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(f.btnNovo->isEnabled());
}

// A filtered list longer than one block: a keystroke loads the first block and says there are more, the
// whole list's count follows a pause in the typing (and another keystroke puts it off again), the grid
// gets the rest as the user goes to its end (End in the grid, Down in the search box) and reaches the
// last row.
TEST_F(JanelasProdutos, FilteredListLongerThanABlockReachesItsLastRowAndCountsAll) {
    const int n = 2 * TProduto::kLinhasPorBloco + 5;
    TSQLQuery& q = *dm().Consulta;
    q.Close();
    q.SetSQL(QStringLiteral("INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, XPROD, NCM, UCOM, VENDA, "
                            "ESTOQUE, CUSTO, BALANCA, ATIVO, ID) VALUES (1, 1, :CPROD, :XPROD, '22021000', "
                            "'UN', 1, 1, 1, FALSE, TRUE, :ID)"));
    for (int i = 1; i <= n; ++i) {
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(5000 + i);
        q.ParamByName(QStringLiteral("CPROD")).SetAsString(QStringLiteral("L%1").arg(1000 + i));
        q.ParamByName(QStringLiteral("XPROD")).SetAsString(QStringLiteral("LONGA %1").arg(1000 + i));
        q.ExecSQL();
    }
    dm().Transacao->Commit();
    produto(QStringLiteral("10"), QStringLiteral("AGUA MINERAL"), C("2,5"), C("3"));
    TFormProdutos f;
    mostrar(f);
    f.EditBusca->setText(QStringLiteral("lon"));
    EXPECT_TRUE(f.ContagemPendente());
    EXPECT_EQ(f.LabelQTD->text(),
              QStringLiteral("Mais de %1 produtos encontrados").arg(TProduto::kLinhasPorBloco));
    // Each keystroke puts the count off. The pause is measured from before the keystroke: a loaded
    // machine may hold the test past the count's own (less the 5 % a coarse timer may fire early), and
    // then the keystroke is tried again rather than judged.
    constexpr qint64 kAntesDaContagem = TFormProdutos::kPausaContagemMs * 9 / 10;
    bool julgado = false;
    for (int tentativa = 0; tentativa < 5 && !julgado; ++tentativa) {
        QTest::qWait(TFormProdutos::kPausaContagemMs / 3);
        QElapsedTimer desdeATecla;
        desdeATecla.start();
        f.EditBusca->setText(tentativa % 2 == 0 ? QStringLiteral("longa") : QStringLiteral("long"));
        QTest::qWait(TFormProdutos::kPausaContagemMs * 2 / 3);
        const bool pendente = f.ContagemPendente();
        if (desdeATecla.elapsed() >= kAntesDaContagem)
            continue;
        EXPECT_TRUE(pendente) << "each keystroke puts the count off";
        julgado = true;
    }
    ASSERT_TRUE(julgado) << "no keystroke was followed by a pause shorter than the count's in 5 tries";
    f.EditBusca->setText(QStringLiteral("longa"));
    QTRY_VERIFY_WITH_TIMEOUT(!f.ContagemPendente(), 5000);
    EXPECT_EQ(f.Quantidade(), n);
    EXPECT_EQ(f.LabelQTD->text(), QStringLiteral("%1 produtos encontrados").arg(n));
    const auto* m = f.DBGridProdutos->model();
    EXPECT_LT(m->rowCount(), n) << "only the first block is loaded on a keystroke";

    f.DBGridProdutos->setFocus();
    for (int i = 0; i < 10 && m->rowCount() < n; ++i) {
        QTest::keyClick(f.DBGridProdutos, Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
    }
    ASSERT_EQ(m->rowCount(), n);
    EXPECT_EQ(f.BufDados.RecordCount(), n);
    EXPECT_EQ(m->index(n - 1, 1).data().toString(), QStringLiteral("L%1").arg(1000 + n));
    EXPECT_EQ(f.Quantidade(), n);

    // Down in the search box walks past the first block as well.
    f.BufDados.First();
    f.EditBusca->setText(QStringLiteral("longa "));
    ASSERT_LT(f.BufDados.RecordCount(), n);
    for (int i = 1; i < n + 3; ++i)
        QTest::keyClick(f.EditBusca, Qt::Key_Down);
    EXPECT_EQ(f.BufDados.RecNo(), n);
    EXPECT_EQ(f.BufDados.FieldByName(QStringLiteral("CPROD")).AsString(),
              QStringLiteral("L%1").arg(1000 + n));
}

TEST_F(JanelasProdutos, FiltersAreRememberedAndTheGroupByItsId) {
    executar(QStringLiteral("INSERT INTO PRODUTOS_GRUPOS (ID, DESCR) VALUES (5, 'MERCEARIA')"));
    const int grupo = 5;
    produto(QStringLiteral("10"), QStringLiteral("ARROZ"), C("5"), C("1"), grupo);
    produto(QStringLiteral("11"), QStringLiteral("BOLACHA"), C("3"), C("1"));
    {
        TFormProdutos f;
        f.ComboBoxGrupo->setCurrentIndex(f.ComboBoxGrupo->findData(grupo));
        f.ComboBoxOrdem->setCurrentIndex(1);
        f.ComboBoxAscDesc->setCurrentIndex(1);
        f.RadioGroupEstoque->button(3)->click();
        EXPECT_EQ(f.Quantidade(), 1);
    }
    EXPECT_EQ(config().ProdFiltroGrupo(), grupo);
    EXPECT_EQ(config().ProdFiltroOrdCampo(), 1);
    EXPECT_EQ(config().ProdFiltroOrdAscDesc(), 1);
    EXPECT_EQ(config().ProdFiltroEstoque(), 3);
    // A group inserted before the remembered one in the list does not move the filter.
    executar(QStringLiteral("INSERT INTO PRODUTOS_GRUPOS (ID, DESCR) VALUES (6, 'ACOUGUE')"));
    TFormProdutos f;
    EXPECT_EQ(CodigoSelecionado(f.ComboBoxGrupo), grupo);
    EXPECT_EQ(f.ComboBoxOrdem->currentIndex(), 1);
    EXPECT_EQ(f.ComboBoxAscDesc->currentIndex(), 1);
    EXPECT_EQ(f.FiltroEstoque(), 3);
    EXPECT_EQ(f.Quantidade(), 1);
    EXPECT_EQ(f.BufDados.FieldByName("XPROD").AsString(), "ARROZ");
}

TEST_F(JanelasProdutos, PermissionsHideStockLockEditingAndRefuseDeactivation) {
    const int id = produto(QStringLiteral("10"), QStringLiteral("ARROZ"), C("5"));
    permitir(TLocalAcesso::VER_ESTOQUE, false);
    permitir(TLocalAcesso::ALTERA_PRODUTO, false);
    TFormProdutos f;
    EXPECT_FALSE(titulos(f.DBGridProdutos).contains("Estoque"));
    EXPECT_FALSE(f.btnEditar->isEnabled());
    // A double click in register mode does nothing; Excluir is refused.
    f.DBGridProdutosDblClick();
    f.btnExcluir->click();
    EXPECT_EQ(avisos(), QStringList{QString::fromUtf8("Usuário sem permissão para alterar produtos!")});
    EXPECT_EQ(valor(QStringLiteral("SELECT ATIVO FROM PRODUTOS WHERE ID = %1").arg(id)), "True");
    // The invalid-NCM list is only a list: it is shown without the right (the NCM is in the table, so
    // it is empty), and Editar stays disabled.
    f.btnNCMInvalido->click();
    EXPECT_EQ(f.Quantidade(), 0);
    EXPECT_FALSE(f.btnEditar->isEnabled());
}

TEST_F(JanelasProdutos, DeactivateRestoreAndTheRowBefore) {
    const int a = produto(QStringLiteral("10"), QStringLiteral("A PRIMEIRO"), C("1"));
    const int b = produto(QStringLiteral("11"), QStringLiteral("B SEGUNDO"), C("1"));
    TFormProdutos f;
    ASSERT_TRUE(f.BufDados.Locate("ID", QString::number(b)));
    f.btnExcluir->click();
    EXPECT_EQ(valor(QStringLiteral("SELECT ATIVO FROM PRODUTOS WHERE ID = %1").arg(b)), "False");
    EXPECT_EQ(f.IDAtual(), a);
    // Deleting the first row: the list stays on the first row.
    f.btnExcluir->click();
    EXPECT_EQ(f.Quantidade(), 0);
    f.CheckBoxAtivos->setChecked(false);
    EXPECT_EQ(f.btnExcluir->text(), "Restaurar");
    EXPECT_EQ(f.Quantidade(), 2);
    EXPECT_EQ(f.IDAtual(), a);
    f.btnExcluir->click();
    EXPECT_EQ(valor(QStringLiteral("SELECT ATIVO FROM PRODUTOS WHERE ID = %1").arg(a)), "True");
}

TEST_F(JanelasProdutos, PickerTakesTheRowOnEnterAndClosingPicksNothing) {
    produto(QStringLiteral("10"), QStringLiteral("ARROZ"), C("5"));
    const int id = produto(QStringLiteral("11"), QStringLiteral("FEIJAO"), C("8,9"));
    {
        TFormProdutos f;
        f.Busca = true;
        mostrar(f);
        QTest::keyClicks(f.EditBusca, "FEI");
        QTest::keyClick(f.EditBusca, Qt::Key_Return);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.CPROD, "11");
        EXPECT_EQ(f.ID_Produto, id);
        EXPECT_EQ(f.Descr, "FEIJAO");
        EXPECT_EQ(f.Valor, C("8,9"));
    }
    TFormProdutos f;
    f.Busca = true;
    mostrar(f);
    f.close();
    EXPECT_TRUE(f.CPROD.isEmpty());
}

// On an empty list a pick (Enter in the search, a double click) picks nothing and closes the picker and
// the linked mode alike; with no validity date stored the expired list starts at the empty date.
TEST_F(JanelasProdutos, EmptyListPickClosesAndNoValidityStartsAtTheEmptyDate) {
    for (const bool vinculo : {false, true}) {
        SCOPED_TRACE(vinculo);
        TFormProdutos f;
        f.Busca = !vinculo;
        f.Vinculo = vinculo;
        mostrar(f);
        ASSERT_EQ(f.Quantidade(), 0);
        if (vinculo)
            f.DBGridProdutosDblClick();
        else
            QTest::keyClick(f.EditBusca, Qt::Key_Return);
        EXPECT_FALSE(f.isVisible());
        EXPECT_TRUE(f.CPROD.isEmpty());
        EXPECT_EQ(f.ID_Produto, 0);
        EXPECT_TRUE(f.DadosVinculo.CPROD.isEmpty());
    }
    TFormProdutos f;
    f.btnProdutosVencidosClick();
    EXPECT_EQ(f.dtpInicio->date(), QDate(1899, 12, 30));
}

TEST_F(JanelasProdutos, LinkedModeReturnsAnExistingCodeOnDoubleClick) {
    produto(QStringLiteral("10"), QStringLiteral("ARROZ"), C("5"));
    TFormProdutos f;
    f.Vinculo = true;
    mostrar(f);
    f.DBGridProdutosDblClick();
    EXPECT_EQ(f.DadosVinculo.CPROD, "10");
    EXPECT_FALSE(f.isVisible());
}

TEST_F(JanelasProdutos, LinkedNewProductIsPrefilledFromTheItemAndItsTaxRule) {
    config().SetMargemLucro(C("50"));
    // A stored tax rule for the item's NCM and CEST wins over the item's own values.
    executar(QStringLiteral(
        "INSERT INTO PRODUTOS_TRIB (NCM, CEST, CBENEF, CFOP, ICMS_CST, ICMS_PORCENT, IPI_CST, "
        "IPI_PORCENT, PIS_CST, PIS_PORCENT, COFINS_CST, COFINS_PORCENT, ADREMICMSRET, ICMS_PRED, "
        "PIS_COFINS_PRED) VALUES ('22021000', '0300700', 'SP800001', '5405', 500, 0, 99, 0, 4, 0, "
        "4, 0, 0, 0, 0)"));
    TFormProdutos f;
    f.Vinculo = true;
    TDadosVinculo& d = f.DadosVinculo;
    d.ID_FORNECEDOR = 1;
    d.XPROD = QStringLiteral("REFRIGERANTE COLA 2L");
    d.CUSTO = C("4");
    d.UCOM = QStringLiteral("UN");
    d.UTRIB = QStringLiteral("UN");
    d.NCM = QStringLiteral("22021000");
    d.CEST = QStringLiteral("0300700");
    d.CEAN = QStringLiteral("SEM GTIN");
    d.CEANTRIB = QStringLiteral("SEM GTIN");
    d.CFOP = QStringLiteral("5101");
    d.ICMS_CST = 102;
    d.ICMS_PORCENT = C("18");
    d.PIS_CST = 1;
    d.COFINS_CST = 1;
    mostrar(f);
    QString codigo;
    naJanelaModal<TFormProdutos2>([&](TFormProdutos2& e) {
        EXPECT_EQ(e.windowTitle(), "LOJA TESTE - Criando Produto Vinculado...");
        EXPECT_EQ(e.EditXPROD->text(), "REFRIGERANTE COLA 2L");
        EXPECT_EQ(e.EditVENDA->text(), "6,0000"); // cost 4 with the default margin 50
        EXPECT_FALSE(e.EditESTOQUE->isEnabled());
        EXPECT_EQ(e.ComboBoxCFOP->currentText(), "5405"); // from the rule, over 5101 -> 5102
        EXPECT_EQ(TFormProdutos2::Codigo(e.ComboBoxCstICMS), 500);
        EXPECT_EQ(e.ComboBoxCBENEF->currentText(), "SP800001");
        EXPECT_EQ(e.LabelDescrCESTST->text(), "CEST ST: REFRIGERANTE");
        EXPECT_FALSE(e.EditCPROD->text().isEmpty()); // the next free code
        codigo = e.EditCPROD->text();
        foto(e, "produtos_edicao_vinculada.png");
        e.btnSalvar->click();
    });
    f.btnNovo->click();
    EXPECT_EQ(d.CPROD, codigo);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(valor(QStringLiteral("SELECT XPROD FROM PRODUTOS WHERE CPROD = '%1'").arg(codigo)),
              "REFRIGERANTE COLA 2L");
}

TEST_F(JanelasProdutos, LinkedItemWithCfop5101IsProposedAs5102) {
    TFormProdutos f;
    f.Vinculo = true;
    f.DadosVinculo.NCM = QStringLiteral("22021000");
    f.DadosVinculo.CFOP = QStringLiteral("5101");
    f.DadosVinculo.ICMS_CST = 102;
    naJanelaModal<TFormProdutos2>(
        [](TFormProdutos2& e) { EXPECT_EQ(e.ComboBoxCFOP->currentText(), "5102"); });
    f.btnNovo->click();
    EXPECT_TRUE(f.DadosVinculo.CPROD.isEmpty()); // closed without saving
}

// ---------------------------------------------------------------- edit window

TEST_F(JanelasProdutos, NewProductDefaultsAndSave) {
    config().SetMargemLucro(C("30"));
    TFormProdutos2 e;
    e.Acao = TAcao::acNovo;
    e.FormShow();
    EXPECT_EQ(e.windowTitle(), "LOJA TESTE - Criando Produto...");
    EXPECT_EQ(e.EditLUCRO->text(), "30,0000");
    EXPECT_EQ(e.EditCEAN->text(), "SEM GTIN");
    EXPECT_EQ(e.LabelDescrNCM->text(), "");
    EXPECT_TRUE(e.Invalido(e.EditNCM)); // 00000000 is no NCM of the table
    EXPECT_EQ(TFormProdutos2::Codigo(e.ComboBoxCstICMS), 103);
    mostrar(e);
    foto(e, "produtos_edicao.png");
    e.EditXPROD->setText(QStringLiteral("  CAFE  \"TORRADO\" "));
    e.EditCPRODExit(e.EditXPROD);
    EXPECT_EQ(e.EditXPROD->text(), "CAFE TORRADO");
    e.EditCUSTO->setText("10");
    e.EditCUSTOExit(e.EditCUSTO);
    EXPECT_EQ(e.EditVENDA->text(), "13,0000");
    e.EditCPRODExit(e.EditCPROD);
    const QString codigo = e.EditCPROD->text();
    EXPECT_FALSE(codigo.isEmpty());
    e.btnSalvarClick();
    EXPECT_GT(e.ID_Produto, 0);
    EXPECT_EQ(moeda(QStringLiteral("SELECT VENDA FROM PRODUTOS WHERE ID = %1").arg(e.ID_Produto)), C("13"));
    EXPECT_EQ(valor(QStringLiteral("SELECT CPROD FROM PRODUTOS WHERE ID = %1").arg(e.ID_Produto)), codigo);
}

// The longest CFOP description of the official table is read whole, clear of the ANP description.
TEST_F(JanelasProdutos, TheLongestCfopDescriptionFitsAboveTheAnpOne) {
    QString maior;
    for (const QString& linha :
         QString::fromUtf8(readFile(sourceDir() + "/resources/referencia/cfop/cfop.csv"))
             .split(u'\n', Qt::SkipEmptyParts))
        if (linha.startsWith("5931;"))
            maior = linha.mid(5).trimmed();
    ASSERT_GT(maior.size(), 300);
    executar(QStringLiteral("INSERT INTO CFOP (COD, DESCR) VALUES (5931, '%1')").arg(maior));
    TFormProdutos2 e;
    e.Acao = TAcao::acNovo;
    mostrar(e);
    TFormProdutos2::SelecionarCFOP(e.ComboBoxCFOP, "5931");
    e.ComboBoxCFOPChange();
    EXPECT_EQ(e.LabelDescrCFOP->text(), "CFOP: " + maior);
    EXPECT_TRUE(RotuloMostraTudo(e.LabelDescrCFOP));
    EXPECT_FALSE(e.LabelDescrCFOP->geometry().intersects(e.LabelDescrANP->geometry()));
    executar(QStringLiteral("DELETE FROM CFOP WHERE COD = 5931"));
}

// Esc (or the title bar) on an editor with typed data asks before losing it; with nothing typed, or with
// the question answered Yes, the window closes.
TEST_F(JanelasProdutos, EscapeAsksBeforeLosingTypedDataAndTabLeavesMoneyFields) {
    const struct {
        const char* caso;
        const char* digitado;
        QList<bool> respostas;
        bool perguntou;
        bool aberta;
    } casos[] = {
        {"nothing typed", nullptr, {}, false, false},
        {"typed, stays", "CAFE", {false}, true, true},
        {"typed, leaves", "CAFE", {true}, true, false},
    };
    for (const auto& c : casos) {
        dialogos().perguntas.clear();
        dialogos().respostas = c.respostas;
        TFormProdutos2 e;
        e.Acao = TAcao::acNovo;
        mostrar(e);
        if (c.digitado)
            QTest::keyClicks(e.EditXPROD, c.digitado);
        QTest::keyClick(e.EditXPROD, Qt::Key_Escape);
        EXPECT_EQ(dialogos().perguntas,
                  c.perguntou ? QStringList{TKdPadrao::PerguntaSairSemSalvar} : QStringList{})
            << c.caso;
        EXPECT_EQ(e.isVisible(), c.aberta) << c.caso;
        if (c.aberta) {
            EXPECT_EQ(e.EditXPROD->text(), "CAFE") << c.caso;
        }
    }

    // Tab moves on from the money fields and the digit-only ones, as from any other field.
    TFormProdutos2 e;
    e.Acao = TAcao::acNovo;
    mostrar(e);
    for (QLineEdit* campo : {e.EditCUSTO, e.EditLUCRO, e.EditVENDA, e.EditNCM, e.EditCEAN}) {
        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), campo) << campo->objectName().toStdString();
    }
}

// The CFOP is a fixed list: a code typed picks its entry, one the list lacks picks nothing and the entry
// shown stays; nothing is asked or refused, and the product is saved with the entry chosen.
TEST_F(JanelasProdutos, CfopIsChosenFromTheList) {
    const struct {
        const char* caso;
        const char* digitado;
        bool naLista;
    } casos[] = {
        {"in the list", "5405", true}, {"not in the list", "5949", false}, {"wrong form", "4102", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        avisos().clear();
        TFormProdutos2 e;
        e.Acao = TAcao::acNovo;
        mostrar(e);
        EXPECT_FALSE(e.ComboBoxCFOP->isEditable());
        const QString antes = e.ComboBoxCFOP->currentText();
        ASSERT_FALSE(antes.isEmpty());
        const QString escolhido = c.naLista ? QString::fromLatin1(c.digitado) : antes;
        // Typed into the box and left with Tab, as the operator does.
        e.ComboBoxCFOP->setFocus();
        QTest::keyClicks(e.ComboBoxCFOP, QString::fromLatin1(c.digitado));
        QTest::keyClick(e.ComboBoxCFOP, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), e.ComboBoxCFOP);
        EXPECT_EQ(e.ComboBoxCFOP->currentText(), escolhido);
        e.EditXPROD->setText(QStringLiteral("CAFE"));
        e.btnSalvarClick();
        EXPECT_EQ(avisos(), QStringList{});
        ASSERT_GT(e.ID_Produto, 0);
        // The CFOP belongs to the product's NCM and CEST rule.
        EXPECT_EQ(valor(QStringLiteral("SELECT T.CFOP FROM PRODUTOS P JOIN PRODUTOS_TRIB T ON T.NCM = P.NCM "
                                       "AND T.CEST IS NOT DISTINCT FROM P.CEST WHERE P.ID = %1")
                            .arg(e.ID_Produto)),
                  escolhido);
    }
}

TEST_F(JanelasProdutos, CostRuleComputesPriceAndMargin) {
    struct Caso {
        const char *custo, *lucro, *venda;
        int sair; // 0 cost, 1 margin, 2 price
        const char *vendaEsperada, *lucroEsperado;
    };
    const Caso casos[] = {
        {"10", "30", "0", 0, "13,0000", "30"},    {"10", "30", "12", 2, "12,0000", "20,0000"},
        {"10", "30", "8", 2, "8,0000", "0,0000"}, {"0", "30", "8", 2, "8,0000", "0,0000"},
        {"abc", "30", "5", 0, "0,0000", "30"},    {"3,333", "10", "0", 1, "3,6700", "10,0000"},
    };
    for (const Caso& c : casos) {
        TFormProdutos2 e;
        e.Acao = TAcao::acNovo;
        e.FormShow();
        e.EditCUSTO->setText(QString::fromUtf8(c.custo));
        e.EditLUCRO->setText(QString::fromUtf8(c.lucro));
        e.EditVENDA->setText(QString::fromUtf8(c.venda));
        QLineEdit* campos[] = {e.EditCUSTO, e.EditLUCRO, e.EditVENDA};
        e.EditCUSTOExit(campos[c.sair]);
        EXPECT_EQ(e.EditVENDA->text(), c.vendaEsperada) << c.custo << " " << c.lucro << " " << c.venda;
        EXPECT_EQ(e.EditLUCRO->text(), c.lucroEsperado) << c.custo << " " << c.lucro << " " << c.venda;
    }
}

TEST_F(JanelasProdutos, CodeRulesReservedScaleCodesEanDuplicatesAndScaleMark) {
    produto(QStringLiteral("777"), QStringLiteral("EXISTE"), C("1"));
    config().SetReservar4DigitosBalanca(true);
    TFormProdutos2 e;
    e.Acao = TAcao::acNovo;
    e.FormShow();

    // Four characters without "Balança": marked on leaving (what is typed next stays where it is typed),
    // refused by the save with its reason; checking "Balança" makes it a scale code instead.
    e.EditCPROD->setText("5678");
    e.EditCPRODExit(e.EditCPROD);
    EXPECT_TRUE(e.Invalido(e.EditCPROD));
    EXPECT_TRUE(avisos().isEmpty());
    e.EditXPROD->setText("RESERVADO");
    e.btnSalvar->click();
    EXPECT_EQ(avisos(),
              QStringList{QString::fromUtf8("Os códigos de 4 digitos são reservados apenas para balança!")});
    e.CheckBoxBALANCA->click();
    EXPECT_EQ(e.EditCPROD->text(), "5678");
    EXPECT_FALSE(e.Invalido(e.EditCPROD));
    e.CheckBoxBALANCA->click();
    EXPECT_EQ(e.EditCPROD->text(), "05678");
    e.EditCPROD->setText("7");
    e.CheckBoxBALANCA->click();
    EXPECT_EQ(e.EditCPROD->text(), "0007");
    e.CheckBoxBALANCA->click();
    EXPECT_EQ(e.EditCPROD->text(), "7");

    // A duplicate code is marked, and refused by the save.
    avisos().clear();
    e.EditCPROD->setText("777");
    e.EditCPRODExit(e.EditCPROD);
    EXPECT_TRUE(e.Invalido(e.EditCPROD));
    EXPECT_TRUE(avisos().isEmpty());
    e.btnSalvar->click();
    EXPECT_EQ(avisos(), QStringList{QString::fromUtf8("Código de produto já cadastrado!")});
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE XPROD = 'RESERVADO'")), "0");

    // A valid EAN-13 moves to the barcode fields and the product gets the next free code.
    e.EditCPROD->setText("7891000315507");
    e.EditCPRODExit(e.EditCPROD);
    EXPECT_EQ(e.EditCBARRA->text(), "7891000315507");
    EXPECT_EQ(e.EditCEAN->text(), "7891000315507");
    EXPECT_NE(e.EditCPROD->text(), "7891000315507");
    EXPECT_FALSE(e.EditCPROD->text().isEmpty());

    // Leaving the barcode with a valid EAN fills the GTINs showing "SEM GTIN" and the taxable barcode.
    e.EditCEAN->setText("SEM GTIN");
    e.EditCEANTRIB->setText("SEM GTIN");
    e.EditCBARRATRIB->clear();
    e.EditCBARRA->setText("7894900011517");
    e.EditCPRODExit(e.EditCBARRA);
    EXPECT_EQ(e.EditCEAN->text(), "7894900011517");
    EXPECT_EQ(e.EditCEANTRIB->text(), "7894900011517");
    EXPECT_EQ(e.EditCBARRATRIB->text(), "7894900011517");
}

TEST_F(JanelasProdutos, GtinNcmAndCestRules) {
    TFormProdutos2 e;
    e.Acao = TAcao::acNovo;
    e.FormShow();
    e.EditCEAN->setText("   ");
    e.EditCEANTRIB->setText("SEM GTIN");
    e.EditCEANExit(e.EditCEAN);
    EXPECT_EQ(e.EditCEAN->text(), "SEM GTIN");
    EXPECT_EQ(e.EditCEANTRIB->text(), ""); // takes what CEAN had on leaving: nothing
    e.EditCEANExit(e.EditCEANTRIB);
    EXPECT_EQ(e.EditCEANTRIB->text(), "SEM GTIN");

    e.EditNCM->setText("2202.10.00-99");
    e.EditCEST->setText("030070012");
    e.EditNCMExit();
    EXPECT_EQ(e.EditNCM->text(), "22021000");
    EXPECT_EQ(e.EditCEST->text(), "0300700");
    EXPECT_EQ(e.LabelDescrNCM->text(), "NCM: AGUAS MINERAIS");
    EXPECT_FALSE(e.Invalido(e.EditNCM));
    e.EditCESTExit();
    EXPECT_EQ(e.LabelDescrCESTST->text(), "CEST ST: REFRIGERANTE");
    e.EditCEST->setText("1234567");
    e.EditCESTExit();
    EXPECT_EQ(e.LabelDescrCESTST->text(), "CEST ST: ");

    // An NCM without a stored rule leaves the tax fields; one with a rule replaces them.
    e.EditICMS_PORCENT->setText("7,0000");
    e.EditNCM->setText("04061010");
    e.EditCEST->clear();
    e.EditNCMExit();
    EXPECT_EQ(e.EditICMS_PORCENT->text(), "7,0000");
    executar(QStringLiteral(
        "INSERT INTO PRODUTOS_TRIB (NCM, CEST, CBENEF, CFOP, ICMS_CST, ICMS_PORCENT, IPI_CST, "
        "IPI_PORCENT, PIS_CST, PIS_PORCENT, COFINS_CST, COFINS_PORCENT, ADREMICMSRET, ICMS_PRED, "
        "PIS_COFINS_PRED) VALUES ('04061010', '', '', '5102', 0, 12, 99, 0, 1, 1.65, 1, 7.6, 0, 0, "
        "0)"));
    e.EditNCMExit();
    EXPECT_EQ(e.EditICMS_PORCENT->text(), "12,0000");
    EXPECT_EQ(e.EditCOFINS_PORCENT->text(), "7,6000");
    EXPECT_EQ(TFormProdutos2::Codigo(e.ComboBoxCstICMS), 0);
}

// A save the database refuses goes to the error log as any unhandled failure: Log_Erros.txt and the
// message; the window stays open with what was typed, and the next save works.
TEST_F(JanelasProdutos, AFailedSaveIsLoggedAndTheWindowStaysOpen) {
    TempDir pasta;
    DirGuard guarda(pasta.path());
    TKdBase base;
    Base = &base;
    executar(
        QStringLiteral("ALTER TABLE PRODUTOS ADD CONSTRAINT CK_PRODUTO_TESTE CHECK (XPROD <> 'RECUSADO')"));
    const int antes = inteiro(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS"));
    TFormProdutos2 e;
    e.Acao = TAcao::acNovo;
    mostrar(e);
    e.EditXPROD->setText(QStringLiteral("RECUSADO"));
    e.btnSalvarClick();
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(e.EditXPROD->text(), "RECUSADO");
    EXPECT_EQ(avisos().size(), 1);
    const QString log = QString::fromUtf8(readFile(QStringLiteral("Log_Erros.txt")));
    EXPECT_TRUE(log.contains(QStringLiteral("CK_PRODUTO_TESTE"))) << log.toStdString();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")), antes);
    e.EditXPROD->setText(QStringLiteral("ACEITO"));
    e.btnSalvarClick();
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")), antes + 1);
    Base = nullptr;
}

TEST_F(JanelasProdutos, EditWithoutStockOrPriceRightsKeepsThemWhateverMovesTheFields) {
    TProduto p;
    const int id = produto(QStringLiteral("10"), QStringLiteral("ARROZ"), C("5"), C("4"));
    permitir(TLocalAcesso::ALTERA_ESTOQUE, false);
    permitir(TLocalAcesso::ALTERA_VALOR_VENDA, false);
    TFormProdutos2 e;
    e.Acao = TAcao::acEditar;
    e.ID_Produto = id;
    e.FormShow();
    EXPECT_EQ(e.windowTitle(), "LOJA TESTE - Editando Produto...");
    EXPECT_EQ(e.EditCPROD->text(), "10");
    EXPECT_FALSE(e.EditESTOQUE->isEnabled());
    EXPECT_FALSE(e.EditVENDA->isEnabled());
    // A new cost moves the margin, not the locked price.
    e.EditCUSTO->setText("4");
    e.EditCUSTOExit(e.EditCUSTO);
    EXPECT_EQ(e.EditVENDA->text(), "5,0000");
    EXPECT_EQ(e.EditLUCRO->text(), "25,0000");
    // Even a field changed behind the lock is saved as loaded.
    e.EditVENDA->setText("99,0000");
    e.EditESTOQUE->setText("1000,0000");
    e.btnSalvarClick();
    EXPECT_EQ(moeda(QStringLiteral("SELECT VENDA FROM PRODUTOS WHERE ID = %1").arg(id)), C("5"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE ID = %1").arg(id)), C("4"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT CUSTO FROM PRODUTOS WHERE ID = %1").arg(id)), C("4"));

    // With the rights the fields are editable and saved.
    permitir(TLocalAcesso::ALTERA_ESTOQUE, true);
    permitir(TLocalAcesso::ALTERA_VALOR_VENDA, true);
    TFormProdutos2 e2;
    e2.Acao = TAcao::acEditar;
    e2.ID_Produto = id;
    e2.FormShow();
    EXPECT_TRUE(e2.EditESTOQUE->isEnabled());
    EXPECT_TRUE(e2.EditVENDA->isEnabled());
    e2.EditVENDA->setText("6,0000");
    e2.btnSalvarClick();
    EXPECT_EQ(moeda(QStringLiteral("SELECT VENDA FROM PRODUTOS WHERE ID = %1").arg(id)), C("6"));
}

TEST_F(JanelasProdutos, CloneShowsTheSourceWithoutCodeAndSavesANewProduct) {
    const int id = produto(QStringLiteral("10"), QStringLiteral("ARROZ TIPO 1"), C("5"));
    TFormProdutos f;
    ASSERT_TRUE(f.BufDados.Locate("ID", QString::number(id)));
    naJanelaModal<TFormProdutos2>([](TFormProdutos2& e) {
        EXPECT_EQ(e.windowTitle(), "LOJA TESTE - Clonando Produto...");
        EXPECT_EQ(e.Acao, TAcao::acNovo);
        EXPECT_TRUE(e.EditCPROD->text().isEmpty());
        EXPECT_EQ(e.EditXPROD->text(), "ARROZ TIPO 1");
        EXPECT_EQ(e.EditVENDA->text(), "5,0000");
        e.EditCPRODExit(e.EditCPROD);
        e.btnSalvar->click();
    });
    f.btnClonar->click();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE XPROD = 'ARROZ TIPO 1'")), 2);
    EXPECT_EQ(f.Quantidade(), 2);
    EXPECT_NE(f.IDAtual(), id); // the list keeps the new product
}

TEST_F(JanelasProdutos, LookupButtonsOfTheEditWindow) {
    TFormProdutos2 e;
    e.Acao = TAcao::acNovo;
    e.FormShow();
    // The NCM lookup opens on the NCM field's digits; closing without a pick keeps the NCM.
    e.EditNCM->setText("22021000");
    naJanelaModal<TFormBuscaNCM>([](TFormBuscaNCM& b) {
        EXPECT_EQ(b.EditBusca->text(), "22021000");
        EXPECT_EQ(b.Quantidade(), 1);
    });
    e.btnConsultaNCMClick();
    EXPECT_EQ(e.EditNCM->text(), "22021000");
    naJanelaModal<TFormBuscaNCM>([](TFormBuscaNCM& b) {
        b.EditBusca->setText(QString::fromUtf8("muçarela"));
        foto(b, "busca_ncm.png");
        QTest::keyClick(b.EditBusca, Qt::Key_Return);
    });
    e.btnConsultaNCMClick();
    EXPECT_EQ(e.EditNCM->text(), "04061010");
    // The CBENEF lookup closed without a pick clears the selection.
    TFormProdutos2::SelecionarTexto(e.ComboBoxCBENEF, "SP800001");
    naJanelaModal<TFormBuscaCBENEF>([](TFormBuscaCBENEF&) {});
    e.btnConsultaCBENEFClick();
    EXPECT_EQ(e.ComboBoxCBENEF->currentText(), "");
    naJanelaModal<TFormBuscaANP>([](TFormBuscaANP& b) {
        b.EditBusca->setText("GASOLINA");
        b.GradeDblClick();
    });
    e.btnConsultaANPClick();
    EXPECT_EQ(e.ComboBoxANP->currentText(), "320102001");
    EXPECT_EQ(e.LabelDescrANP->text(), "ANP: GASOLINA COMUM");
}

// ---------------------------------------------------------------- code lookups

TEST_F(JanelasProdutos, CodeLookupsMatchLiterallyWithTheirCaseRules) {
    executar(
        QStringLiteral("INSERT INTO PRODUTOS_TRIB (NCM, CEST, CFOP, ICMS_CST) VALUES ('22021000', '0300700', "
                       "'5102', 102)"));
    executar(QStringLiteral("INSERT INTO PRODUTOS_COMB (NCM, CEST) VALUES ('22021000', '0300700')"));
    produto(QStringLiteral("10"), QStringLiteral("X"), C("1"));
    executar(QStringLiteral("UPDATE PRODUTOS SET CEST = '0300700' WHERE CPROD = '10'"));
    struct Caso {
        const char* janela;
        const char* busca;
        int linhas;
    };
    const Caso casos[] = {
        {"NCM", "aguas", 1},    {"NCM", "AGUAS", 1},     {"NCM", "2202", 1},     {"NCM", "50%", 1},
        {"NCM", "'FRESCO'", 1}, {"NCM", "%", 1},         {"NCM", "_", 0},        {"NCM", "MUCARELA", 0},
        {"NCM", "MUÇARELA", 1}, {"NCM", "  ", 2},        {"ANP", "gasolina", 0}, {"ANP", "GASOLINA", 1},
        {"ANP", "3201", 1},     {"ANP", "'", 0},         {"CBENEF", "sp80", 0},  {"CBENEF", "SP80", 1},
        {"CBENEF", "040", 1},   {"CEST", "22021000", 1}, {"CEST", "0300700", 1}, {"CEST", "04061010", 0},
    };
    for (const Caso& c : casos) {
        std::unique_ptr<TFormBuscaCodigo> j;
        const QString n = QString::fromLatin1(c.janela);
        if (n == "NCM")
            j = std::make_unique<TFormBuscaNCM>();
        else if (n == "ANP")
            j = std::make_unique<TFormBuscaANP>();
        else if (n == "CBENEF")
            j = std::make_unique<TFormBuscaCBENEF>();
        else
            j = std::make_unique<TFormBuscaCEST>();
        j->EditBusca->setText(QString::fromUtf8(c.busca));
        EXPECT_EQ(j->Quantidade(), c.linhas) << c.janela << " [" << c.busca << "]";
    }
    TFormBuscaCEST cest;
    EXPECT_EQ(cest.windowTitle(), "LOJA TESTE - Busca CEST");
    mostrar(cest);
    foto(cest, "busca_cest.png");
    cest.close();
    EXPECT_TRUE(cest.CEST().isEmpty());
    TFormBuscaCBENEF cbenef;
    mostrar(cbenef);
    foto(cbenef, "busca_cbenef.png");
    TFormBuscaANP anp;
    anp.EditBusca->setText("ZZZ");
    anp.GradeDblClick();
    EXPECT_TRUE(anp.ANP().isEmpty()); // no row kept: nothing picked
    TFormBuscaANP anp2;
    mostrar(anp2);
    foto(anp2, "busca_anp.png");
}

// The lookup opened on a product's 8-digit NCM keeps only the CESTs of that NCM: the box's size limits what
// is typed, never what the program puts in it. The product picker, opened on what the checkout typed, keeps
// it whole too.
TEST_F(JanelasProdutos, LookupsKeepTheTextTheProgramSets) {
    const struct {
        const char *cprod, *ncm, *cest;
    } pares[] = {{"20", "84713012", "2104100"}, {"21", "84713019", "2104200"}};
    for (const auto& p : pares)
        novoProduto(QString::fromLatin1(p.cprod), C("3500"), false, QString(), Currency(),
                    QString::fromLatin1(p.ncm), QString::fromLatin1(p.cest));
    TFormProdutos2 e;
    e.Acao = TAcao::acNovo;
    e.FormShow();
    e.EditNCM->setText("84713019");
    naJanelaModal<TFormBuscaCEST>([](TFormBuscaCEST& b) {
        EXPECT_EQ(b.EditBusca->text(), "84713019");
        EXPECT_EQ(b.Quantidade(), 1);
        QTest::keyClick(b.EditBusca, Qt::Key_Return);
    });
    e.btnConsultaCestClick();
    EXPECT_EQ(e.EditCEST->text(), "2104200");
    // Typed, the box still takes at most its size.
    TFormBuscaCEST cest;
    cest.EditBusca->clear();
    QTest::keyClicks(cest.EditBusca, "847130199");
    EXPECT_EQ(cest.EditBusca->text(), "8471301");
    const QString longa = QStringLiteral("NOTEBOOK ULTRAFINO 14 POLEGADAS PRATA");
    TFormProdutos lista;
    lista.EditBusca->setText(longa);
    EXPECT_EQ(lista.EditBusca->text(), longa);
    lista.EditBusca->clear();
    QTest::keyClicks(lista.EditBusca, longa);
    EXPECT_EQ(lista.EditBusca->text(), longa.left(30));
}

// The fillers on a real combo box: the ICMS list selects nothing, the origin list its first entry.
TEST_F(JanelasProdutos, FillersSelectOnARealComboBox) {
    QComboBox caixa;
    TComboQt c(&caixa);
    TProduto p;
    p.PreencherComboCSTICMS(c);
    EXPECT_EQ(caixa.count(), 22);
    EXPECT_EQ(caixa.currentIndex(), -1);
    EXPECT_EQ(CodigoSelecionado(&caixa), 0);
    p.PreencherComboOrigem(c);
    EXPECT_EQ(caixa.currentText(), "0 - Nacional");

    // The state list of the product window ("UF de Consumo") is a drop-down list, so its text is always one
    // of its states and nothing typed ("SAO PAULO") reaches the rule cut ("SA"); it starts at the shop's
    // state, with none at no state (not the first one added, "AC").
    const struct {
        int municipio;
        const char* uf;
    } casos[] = {{3550308, "SP"}, {0, ""}};
    for (const auto& u : casos) {
        config().SetCodMunEmissor(u.municipio);
        TFormProdutos2 e;
        ASSERT_FALSE(e.ComboBoxUFCONS->isEditable());
        EXPECT_EQ(e.ComboBoxUFCONS->currentText(), QString::fromLatin1(u.uf)) << u.municipio;
        EXPECT_EQ(e.ComboBoxUFCONS->currentIndex(), e.ComboBoxUFCONS->findText(QString::fromLatin1(u.uf)));
    }
}

// ---------------------------------------------------------------- network-mode lookup and groups

TEST_F(JanelasProdutos, NetworkLookupSearchesInMemoryAndReloadsOnlyWhenAsked) {
    produto(QStringLiteral("10"), QStringLiteral("ARROZ \"BRANCO\""), C("5"), C("2"));
    produto(QStringLiteral("11"), QStringLiteral("FEIJAO"), C("8"));
    permitir(TLocalAcesso::VER_ESTOQUE, false);
    TFormBuscaProdutos b;
    EXPECT_EQ(b.windowTitle(), "LOJA TESTE - Busca de Produtos (Modo REDE)");
    EXPECT_FALSE(titulos(b.DBGridDados).contains("Estoque"));
    EXPECT_EQ(b.BufDados.FieldByName("XPROD").AsString(), "ARROZ BRANCO"); // cleaned once, in memory
    b.EditBusca->setText("FEI");
    EXPECT_EQ(b.Quantidade(), 1);
    // The box types in upper case; the match keeps the case, so a mixed-case description is not found.
    b.EditBusca->setText("fei");
    EXPECT_EQ(b.EditBusca->text(), "FEI");
    b.EditBusca->setText("%");
    EXPECT_EQ(b.Quantidade(), 0);
    // Products added later appear only after "Atualizar Estoque".
    produto(QStringLiteral("12"), QStringLiteral("FEIJOADA"), C("20"));
    produto(QStringLiteral("13"), QStringLiteral("Feijoada Light"), C("20"));
    b.EditBusca->setText("FEIJ");
    EXPECT_EQ(b.Quantidade(), 1);
    b.btnAtualizar->click();
    EXPECT_EQ(b.Quantidade(), 2);
    // The order is the list window's too.
    b.ComboBoxOrdem->setCurrentIndex(1);
    b.ComboBoxAscDesc->setCurrentIndex(1);
    EXPECT_EQ(config().ProdFiltroOrdCampo(), 1);
    EXPECT_EQ(config().ProdFiltroOrdAscDesc(), 1);
    b.EditBusca->clear();
    EXPECT_EQ(b.CodigoAtual(), "13");
    mostrar(b);
    foto(b, "busca_produtos_rede.png");
    b.EditBusca->setFocus();
    QTest::keyClick(b.EditBusca, Qt::Key_Down);
    QTest::keyClick(b.EditBusca, Qt::Key_Return);
    EXPECT_EQ(b.CPROD, "12");
    b.Reiniciar();
    EXPECT_TRUE(b.CPROD.isEmpty());
}

TEST_F(JanelasProdutos, GroupsWindowCreatesAndRenames) {
    TFormProdutos_Grupos g;
    EXPECT_EQ(g.windowTitle(), "Grupos de Produtos");
    const int antes = g.Quantidade();
    EXPECT_EQ(g.btnEditar->isEnabled(), antes > 0);
    g.btnNovo->click();
    EXPECT_EQ(g.Acao(), TAcao::acNovo);
    EXPECT_FALSE(g.DBGridDados->isEnabled());
    EXPECT_TRUE(g.btnSalvar->isEnabled());
    g.EditDescr->setText("LATICINIOS");
    g.btnSalvar->click();
    EXPECT_EQ(g.Acao(), TAcao::acNulo);
    EXPECT_EQ(g.Quantidade(), antes + 1);
    EXPECT_EQ(g.BufDados.FieldByName("DESCR").AsString(), "LATICINIOS"); // the new group selected
    const int id = g.IDAtual();
    g.btnEditar->click();
    EXPECT_EQ(g.EditDescr->text(), "LATICINIOS");
    g.EditDescr->setText("FRIOS");
    g.btnSalvar->click();
    EXPECT_EQ(valor(QStringLiteral("SELECT DESCR FROM PRODUTOS_GRUPOS WHERE ID = %1").arg(id)), "FRIOS");
    EXPECT_EQ(g.IDAtual(), id);
    mostrar(g);
    foto(g, "produtos_grupos.png");

    // With no group at all, Editar stays off.
    executar(QStringLiteral("UPDATE PRODUTOS SET ID_GRUPO = NULL"));
    executar(QStringLiteral("DELETE FROM PRODUTOS_GRUPOS"));
    g.Atualizar(0);
    EXPECT_FALSE(g.btnEditar->isEnabled());
}

// ---------------------------------------------------------------- labels

TEST_F(JanelasProdutos, LabelWindowQueueAndModelCaption) {
    const int id = produto(QStringLiteral("0123"), QStringLiteral("LEITE INTEGRAL"), C("4,99"));
    TFormEtiquetas f;
    EXPECT_EQ(f.windowTitle(), "LOJA TESTE - Etiquetas Code39");
    EXPECT_FALSE(f.btnGerar->isEnabled());
    f.ComboBoxModelo->setCurrentIndex(f.ComboBoxModelo->findData(30));
    EXPECT_EQ(f.btnGerar->text(), "Imprimir");
    EXPECT_EQ(config().ModeloEtiqueta(), 30);
    f.ComboBoxModelo->setCurrentIndex(f.ComboBoxModelo->findData(0));
    EXPECT_EQ(f.btnGerar->text(), "Gerar e Visualizar");

    // A code that does not exist keeps what the fields hold; an existing one loads the product.
    f.EditXPROD->setText("DIGITADO");
    f.EditCPROD->setText("999");
    f.EditCPRODExit();
    EXPECT_EQ(f.EditXPROD->text(), "DIGITADO");
    f.EditCPROD->setText(" 0123 ");
    f.EditCPRODExit();
    EXPECT_EQ(f.EditXPROD->text(), "LEITE INTEGRAL");
    EXPECT_EQ(f.EditVUNCOM->text(), "4,99");

    // Enter in an empty code field opens the picker.
    int perguntas = 0;
    TFormEtiquetas::EscolherProduto = [&](QWidget*) {
        ++perguntas;
        return id;
    };
    mostrar(f);
    f.EditCPROD->clear();
    f.EditCPROD->setFocus();
    QTest::keyClick(f.EditCPROD, Qt::Key_Return);
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(f.EditCPROD->text(), "0123");

    f.EditQCOM->setText("3");
    f.btnAdicionarClick();
    f.EditQCOM->setText("2");
    f.btnAdicionarClick();
    EXPECT_EQ(f.BufDados.RecordCount(), 1);
    EXPECT_EQ(f.BufDados.FieldByName("QTD").AsInteger(), 5);
    EXPECT_TRUE(f.btnGerar->isEnabled());
    foto(f, "etiquetas.png");
    // The queue's own checks warn.
    f.EditQCOM->setText("0");
    f.btnAdicionarClick();
    EXPECT_EQ(avisos().last(), QString::fromUtf8("A quantidade de etiquetas não pode ser zerada!"));
    f.btnExcluirSelecionadaClick(f.btnExcluirSelecionada);
    EXPECT_EQ(f.BufDados.RecordCount(), 0);
    EXPECT_FALSE(f.btnExcluirTodas->isEnabled());
}

TEST_F(JanelasProdutos, RollLabelsJobsPositionsWrappingAndBarcodes) {
    executar(
        QStringLiteral("INSERT INTO ETIQUETAS (CPROD, XPROD, UCOM, VENDA, VALOR_PROMO, QTD) VALUES "
                       "('1', 'QUEIJO MUCARELA FATIADO KG, PECA INTEIRA DE PRIMEIRA', 'KG', 39.9, 0, 4)"));
    executar(QStringLiteral("INSERT INTO ETIQUETAS (CPROD, XPROD, UCOM, VENDA, VALOR_PROMO, QTD) VALUES "
                            "('AB12', 'PAO', 'UN', 0.5, 0, 2)"));
    config().SetAjusteMargemEtiqueta(20);
    const QString pdf = artifactsDir(QStringLiteral("pdf")) + QStringLiteral("/etiquetas_rolo.pdf");
    QFile::remove(pdf);
    TFormEtiquetas f;
    EXPECT_EQ(f.EditAjusteMargem->text(), "20");
    f.ComboBoxModelo->setCurrentIndex(f.ComboBoxModelo->findData(30));
    std::vector<TKdEtiqueta::TTexto> textos;
    int trabalhos = 0;
    TFormEtiquetas::AoImprimirRolo = [&](TKdEtiqueta& e) { e.ArquivoPdf = pdf; };
    // Read the builder's drawing after it printed.
    TKdEtiqueta e(0);
    e.AjusteMargem = 20;
    e.ArquivoPdf = pdf;
    f.BufDados.First();
    e.Gerar(f.BufDados, 30);
    textos = e.Textos();
    trabalhos = e.Trabalhos();
    // 4 + 2 labels: jobs of three, three, nothing more.
    EXPECT_EQ(trabalhos, 2);
    // Label positions 30, 300, 570 with the adjustment of 20; the description wrapped at 19 characters,
    // without its commas, two lines at most.
    QStringList primeiras;
    std::set<int> xs;
    for (const auto& t : textos)
        if (t.trabalho == 1 && t.y == 15) {
            primeiras << t.texto;
            xs.insert(t.x);
        }
    EXPECT_EQ(xs, (std::set<int>{30, 300, 570}));
    for (const auto& t : textos) {
        EXPECT_LE(t.texto.size(), 19) << t.texto.toStdString();
        if (!t.texto.startsWith("R$ ")) {
            EXPECT_FALSE(t.texto.contains(',')) << t.texto.toStdString();
        }
    }
    EXPECT_EQ(primeiras.first(), "QUEIJO MUCARELA");
    f.btnGerarClick(); // the window's own run writes the same PDF
    EXPECT_EQ(config().AjusteMargemEtiqueta(), 20);

    // The PDF: pages of 3 x 34 mm by 23 mm, and every barcode reads back as its product's code.
    const QString info = testerelatorio::InfoPdf(pdf);
    EXPECT_EQ(testerelatorio::CampoInfo(info, "Pages"), "2");
    // The page size in points, within half a millimetre of 102 x 23 mm.
    const QStringList medidas = testerelatorio::CampoInfo(info, "Page size").split(' ');
    ASSERT_GE(medidas.size(), 3) << info.toStdString();
    EXPECT_NEAR(medidas[0].toDouble() * 25.4 / 72, 3 * 34.0, 0.5) << info.toStdString();
    EXPECT_NEAR(medidas[2].toDouble() * 25.4 / 72, 23.0, 0.5) << info.toStdString();
    EXPECT_EQ(distintos(testerelatorio::CodigosNaPagina(pdf, 1, 600)), (QStringList{"1"}));
    EXPECT_EQ(distintos(testerelatorio::CodigosNaPagina(pdf, 2, 600)), (QStringList{"1", "AB12"}));
    // Each label read alone: the three of the first job, then 1, AB12, AB12.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(codigosDaEtiqueta(pdf, 1, i), QStringList{"1"}) << i;
    EXPECT_EQ(codigosDaEtiqueta(pdf, 2, 0), QStringList{"1"});
    EXPECT_EQ(codigosDaEtiqueta(pdf, 2, 1), QStringList{"AB12"});
    EXPECT_EQ(codigosDaEtiqueta(pdf, 2, 2), QStringList{"AB12"});
}

TEST(KdEtiquetaTexto, WrapsWordsCommasAndQuotes) {
    TKdEtiqueta e(0);
    struct Caso {
        const char* texto;
        QStringList linhas;
    };
    const Caso casos[] = {
        {"ARROZ, FEIJAO", {"ARROZ FEIJAO"}},
        {"\"PAO DE\" QUEIJO", {"PAO DE QUEIJO"}},
        {"A,,B", {"A  B"}},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890 X", {"", "ABCDEFGHIJKLMNOPQRS", "X"}},
        {"LEITE CONDENSADO INTEGRAL - UN", {"LEITE CONDENSADO", "INTEGRAL - UN"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(e.QuebrarTexto(QString::fromUtf8(c.texto), TKdEtiqueta::kLargura), c.linhas) << c.texto;
}

TEST_F(JanelasProdutos, A4SheetsCarryEveryCodeAndThePromotion) {
    executar(QStringLiteral("INSERT INTO ETIQUETAS (CPROD, XPROD, UCOM, VENDA, VALOR_PROMO, QTD) VALUES "
                            "('78900012', 'CAFE TORRADO 500G', 'UN', 15.9, 12.5, 3)"));
    executar(QStringLiteral("INSERT INTO ETIQUETAS (CPROD, XPROD, UCOM, VENDA, VALOR_PROMO, QTD) VALUES "
                            "('55', 'ACUCAR', 'KG', 4.2, 0, 2)"));
    // The longest code a shop labels, a barcode of 13 digits, still reads back at wide bars three narrow
    // wide.
    executar(QStringLiteral("INSERT INTO ETIQUETAS (CPROD, XPROD, UCOM, VENDA, VALOR_PROMO, QTD) VALUES "
                            "('7891234567895', 'FARINHA', 'UN', 6.5, 0, 1)"));
    TFormEtiquetas f;
    for (int modelo : {0, 20}) {
        const QString pdf =
            capturarPdf(QStringLiteral("etiquetas_a4_%1.pdf").arg(modelo, 2, 10, QLatin1Char('0')));
        f.ComboBoxModelo->setCurrentIndex(f.ComboBoxModelo->findData(modelo));
        f.btnGerarClick();
        ASSERT_TRUE(QFile::exists(pdf));
        EXPECT_EQ(distintos(testerelatorio::CodigosNaPagina(pdf, 1, 300)),
                  (QStringList{"55", "78900012", "7891234567895"}))
            << modelo;
        const QString texto = testerelatorio::TextoPdf(pdf);
        EXPECT_TRUE(texto.contains("R$ 15,90")) << texto.toStdString();
        EXPECT_EQ(texto.contains(QString::fromUtf8("Promoção: R$ 12,50")), modelo == 20)
            << texto.toStdString();
        // The promotion sheet shows the promotional price of every label, a zero one included.
        EXPECT_EQ(texto.contains(QString::fromUtf8("Promoção: R$ 0,00")), modelo == 20)
            << texto.toStdString();
        EXPECT_TRUE(testerelatorio::CampoInfo(testerelatorio::InfoPdf(pdf), "Page size").startsWith("595"));
    }
}

TEST_F(JanelasProdutos, ListPrintOptionsWritePdfs) {
    produto(QStringLiteral("10"), QStringLiteral("ARROZ"), C("5"), C("2"));
    TFormProdutos f;
    const QString pdf = capturarPdf(QStringLiteral("produtos_listados.pdf"));
    dialogos().respostasEntrada << QVariant(0);
    f.btnImprimirClick();
    ASSERT_TRUE(QFile::exists(pdf));
    const QString texto = testerelatorio::TextoPdf(pdf);
    EXPECT_TRUE(texto.contains("ARROZ")) << texto.toStdString();
    for (const char* s :
         {"Soma do estoque: ", "Valor total dos produtos em estoque por preço de venda: R$ 10,0000"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << texto.toStdString();
    const QString periodo = capturarPdf(QStringLiteral("produtos_vendidos_periodo.pdf"));
    dialogos().respostasEntrada << QVariant(1);
    f.btnImprimirClick();
    EXPECT_TRUE(testerelatorio::TextoPdf(periodo).contains(QString::fromUtf8("Período de ")))
        << "period line";
    ASSERT_FALSE(dialogos().entradas.isEmpty());
    EXPECT_EQ(dialogos().entradas.first().opcoes.size(), 6);
}

// ---------------------------------------------------------------- boxes as their columns hold them

// The product window's amount boxes take what their columns hold (read from the schema): a stock of
// 123456,7891 (or -12345,6789), four-place rates of the tax rule and the fuel data, the longest value of
// each column; "Editar", a new description and "Salvar" change nothing else, the rows byte for byte.
TEST_F(JanelasProdutos, EditingADescriptionKeepsEveryAmountAsStored) {
    const int id = produto(QStringLiteral("10"), QStringLiteral("ARROZ"), C("5"));
    const char* const valores[] = {"123456.7891", "-12345.6789", "33.3333", "12345678901.2345",
                                   "60.1234",     "41.5678",     "0.0001",  "-1234567890.9876"};
    QHash<QString, QString> guardado;
    int n = 0;
    const QString ncm = QStringLiteral("NCM = '22021000' AND CEST = ''");
    for (const QString& t :
         {QStringLiteral("PRODUTOS"), QStringLiteral("PRODUTOS_TRIB"), QStringLiteral("PRODUTOS_COMB")}) {
        QStringList atribuicoes;
        for (const esquema::TColunaTabela& c : esquema::ColunasTabelas())
            if (c.tabela == t && c.tipo == u"NUMERIC") {
                const QString v = QString::fromLatin1(valores[n++ % std::size(valores)]);
                atribuicoes << c.nome + QStringLiteral(" = ") + v;
                guardado.insert(c.nome, v);
            }
        executar(
            QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                .arg(t, atribuicoes.join(u','), t == u"PRODUTOS" ? QStringLiteral("ID = %1").arg(id) : ncm));
    }
    auto linhas = [&] {
        QStringList r;
        for (const QString& t :
             {QStringLiteral("PRODUTOS"), QStringLiteral("PRODUTOS_TRIB"), QStringLiteral("PRODUTOS_COMB")}) {
            QStringList colunas;
            for (const esquema::TColunaTabela& c : esquema::ColunasTabelas())
                if (c.tabela == t && c.tipo == u"NUMERIC")
                    colunas << QStringLiteral("COALESCE(CAST(%1 AS VARCHAR(30)), 'NULL')").arg(c.nome);
            r << valor(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                           .arg(colunas.join(QStringLiteral(" || '|' || ")), t,
                                t == u"PRODUTOS" ? QStringLiteral("ID = %1").arg(id) : ncm));
        }
        return r;
    };
    const QStringList antes = linhas();
    TFormProdutos2 e;
    e.Acao = TAcao::acEditar;
    e.ID_Produto = id;
    e.FormShow();
    QStringList caixas;
    for (QLineEdit* caixa : e.findChildren<QLineEdit*>()) {
        const QString coluna = TKdPadrao::ColunaDaCaixa(caixa);
        if (coluna.isEmpty())
            continue;
        caixas << caixa->objectName();
        const esquema::TColunaTabela* c =
            esquema::Coluna(coluna.section(u'.', 0, 0), coluna.section(u'.', 1));
        ASSERT_TRUE(c);
        EXPECT_EQ(caixa->maxLength(), 1 + c->tamanho - c->escala + 1 + c->escala) << coluna.toStdString();
        ASSERT_TRUE(guardado.contains(c->nome)) << coluna.toStdString();
        EXPECT_EQ(C(guardado.value(c->nome).replace(u'.', u',').toUtf8().constData()),
                  C(caixa->text().toUtf8().constData()))
            << coluna.toStdString() << ' ' << caixa->text().toStdString();
    }
    caixas.sort();
    EXPECT_EQ(caixas.size(), 22) << caixas.join(u' ').toStdString();
    e.EditXPROD->setText(QStringLiteral("ARROZ AGULHINHA"));
    e.btnSalvarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT XPROD FROM PRODUTOS WHERE ID = %1").arg(id)),
              QStringLiteral("ARROZ AGULHINHA"));
    EXPECT_EQ(linhas(), antes);
}

// A price of 1,2250 is labelled as the till charges it, 1,23: shown in the window, queued, and printed
// ("R$ 1,23"), also when the product's save queues its labels itself.
TEST_F(JanelasProdutos, ALabelShowsThePriceTheTillCharges) {
    const int id = produto(QStringLiteral("0456"), QStringLiteral("BALA DE GOMA"), C("1,225"));
    ASSERT_EQ(moeda(QStringLiteral("SELECT VENDA FROM PRODUTOS WHERE ID = %1").arg(id)), C("1,225"));
    TFormEtiquetas f;
    f.EditCPROD->setText(QStringLiteral("0456"));
    f.EditCPRODExit();
    EXPECT_EQ(f.EditVUNCOM->text(), QStringLiteral("1,23"));
    EXPECT_EQ(f.EditVUNCOM->maxLength(), 17);
    f.EditQCOM->setText(QStringLiteral("1"));
    f.btnAdicionarClick();
    EXPECT_EQ(moeda(QStringLiteral("SELECT VENDA FROM ETIQUETAS WHERE CPROD = '0456'")), C("1,23"));
    // Queued by another road with the stored price.
    TProduto p;
    p.CPROD = QStringLiteral("0457");
    p.XPROD = QStringLiteral("BALA DE MEL");
    p.UCOM = QStringLiteral("UN");
    p.VENDA = C("1,225");
    p.VALOR_PROMO = C("0,995");
    p.QTD_REG = 1;
    p.InserirEtiqueta();
    EXPECT_EQ(moeda(QStringLiteral("SELECT VENDA FROM ETIQUETAS WHERE CPROD = '0457'")), C("1,23"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT VALOR_PROMO FROM ETIQUETAS WHERE CPROD = '0457'")), C("1"));
    f.Atualizar(0);
    const QString pdf = capturarPdf(QStringLiteral("etiquetas_meio_centavo.pdf"));
    f.ComboBoxModelo->setCurrentIndex(f.ComboBoxModelo->findData(20));
    f.btnGerarClick();
    const QString t = testerelatorio::TextoPdf(pdf);
    EXPECT_EQ(t.count(QStringLiteral("R$ 1,23")), 2) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("R$ 1,22"))) << t.toStdString();
}
