// The purchase-entry windows offscreen on an embedded database with the whole schema: the list importing
// chosen files (one of them already stored), and the items window's keys in every state of an item, with
// the stock and price keys refused to a user without the right.
#include "app/usuarios/libUsuarios.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "platform/core/KdSistemaUI.h"
#include "platform/net/OpcoesTls.h"
#include "registers/importacao/libImportNF.h"
#include "registers/importacao/ui/UnitProdutos_ImportarXML_Entrada.h"
#include "registers/importacao/ui/UnitProdutos_ImportarXML_Entrada_Itens.h"
#include "tests/registers/importacao/NotasFornecedor.h"
#include "tests/registers/produtos/BancoProdutos.h"
#include "tests/support/fiscal/FacadeTeste.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

using namespace testsupport;
using namespace notas;

namespace {

void mostrar(QWidget& w) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

void foto(QWidget& w, const char* nome) {
    w.grab().save(artifactsDir(QStringLiteral("ui")) + QLatin1Char('/') + QLatin1String(nome));
}

class JanelasImportacao : public BancoProdutos {
  protected:
    JanelasImportacao() {
        config().SetFantasiaEmissor(QStringLiteral("LOJA TESTE"));
        config().SetCNPJEmissor(kCNPJLoja);
        config().SetMargemLucro(C("30"));
        config().ID_Usuario = 1;
        for (TLocalAcesso l : {TLocalAcesso::ALTERA_ESTOQUE, TLocalAcesso::ALTERA_VALOR_VENDA,
                               TLocalAcesso::ALTERA_PRODUTO, TLocalAcesso::VER_ESTOQUE})
            permitir(l, true);
        net::FonteArquivoCA() = [] { return caPem(); };
    }
    ~JanelasImportacao() override { net::FonteArquivoCA() = nullptr; }
    void permitir(TLocalAcesso l, bool sim) {
        TUsuarios().GravarPermissao(1, TUsuarios::IdLocalAcesso(l), sim);
    }

    QString arquivo(int nnf) {
        // The certificate first: on a clean run it is made now, valid from this second, and a note dated
        // before it would not have been signed within its validity.
        auto ssl = FacadeTeste();
        ssl->CarregarCertificado();
        nfe::TNFe n;
        Nota(n, Emissor{}, nnf, 2);
        nfe::TNFeXmlWriter w(n);
        w.GerarXml();
        const QString caminho =
            artifactsDir(QStringLiteral("importacao")) + QStringLiteral("/janela-%1.xml").arg(nnf);
        writeFile(caminho,
                  ssl->Assinar(w.GetXml().toUtf8(), QStringLiteral("NFe"), QStringLiteral("infNFe")));
        return caminho;
    }
    // A purchase of `itens` items, stored through the import; its ID.
    int entrada(int nnf, int itens) {
        nfe::TNFe n;
        Nota(n, Emissor{}, nnf, itens);
        TImportNF imp;
        imp.TipoImportacao = 1;
        imp.ImportarNFe(n, QByteArrayLiteral("<NFe/>"));
        return imp.ID_NF;
    }
    int itemId(int entrada, int nItem) {
        return inteiro(
            QStringLiteral("SELECT ID FROM XML_ENT_ITENS WHERE ID_XML_ENTRADA = %1 AND ID_ITEM = %2")
                .arg(entrada)
                .arg(nItem));
    }
};

TEST_F(JanelasImportacao, ListaImportaTresArquivosComOSegundoRepetido) {
    TKdSistemaUIFalso sistema;
    TFormProdutos_ImportarXML_Entrada f;
    mostrar(f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("LOJA TESTE - Xml de Entradas (Compras)"));
    EXPECT_EQ(f.dtpIni->text(), QStringLiteral("NULL"));
    EXPECT_EQ(f.LabelQtdReg->text(), QStringLiteral("0 registros encontrados"));
    EXPECT_FALSE(f.btnVisualizar->isEnabled());
    EXPECT_FALSE(f.btnImprimir->isEnabled());
    EXPECT_FALSE(f.Barra->isVisible());

    const QString a = arquivo(901), b = arquivo(902);
    {
        // The second file is already stored.
        TImportNF imp;
        imp.Arquivo = b;
        imp.TipoImportacao = 1;
        imp.ImportarXML();
    }
    sistema.respostas << (QStringList{a, b, arquivo(903)}.join(QLatin1Char('\n')));
    dialogos().avisos.clear();
    QTest::keyClick(&f, Qt::Key_F1);
    EXPECT_EQ(sistema.titulos, QStringList{QStringLiteral("Selecione os XMLs para importação")});
    EXPECT_EQ(dialogos().avisos,
              (QStringList{QStringLiteral("Essa chave já está cadastrada!"), QStringLiteral("Finalizado!")}));
    EXPECT_TRUE(dialogos().perguntas.isEmpty()) << dialogos().perguntas.join(" | ").toStdString();
    EXPECT_EQ(f.Quantidade(), 3);
    EXPECT_EQ(f.LabelQtdReg->text(), QStringLiteral("3 registros encontrados"));
    EXPECT_NE(f.dtpIni->text(), QStringLiteral("NULL"));
    // The dates read with their months' names, each whole inside its group.
    for (QDateEdit* d : {f.dtpIni, f.dtpFim}) {
        EXPECT_EQ(d->text(), QLocale(QLocale::Portuguese, QLocale::Brazil)
                                 .toString(d->date(), QStringLiteral("dd 'de' MMMM 'de' yyyy")));
        EXPECT_LE(d->geometry().right(), d->parentWidget()->contentsRect().right());
        EXPECT_LE(d->fontMetrics().horizontalAdvance(d->text()), d->width());
    }
    EXPECT_TRUE(f.btnVisualizar->isEnabled());
    EXPECT_FALSE(f.Barra->isVisible());
    foto(f, "importacao_lista.png");

    // Cancelling the chooser does nothing.
    dialogos().avisos.clear();
    QTest::keyClick(&f, Qt::Key_F1);
    EXPECT_TRUE(dialogos().avisos.isEmpty());
}

// Which of F1..F9 are enabled for the current item.
QString teclas(const TFormProdutos_ImportarXML_Entrada_Itens& f) {
    const QAction* a[] = {f.FracionarItemSelecionado, f.RestauraQTDOriginal,   f.VincularProdutoSelecionado,
                          f.IrProdutoVinculado,       f.AdicionarItensEstoque, f.IgnorarItemEstoque,
                          f.DesvincularSelecionado,   f.EstornarEstoque,       f.AjustarPrecoVendaAuto};
    QString r;
    for (int i = 0; i < 9; ++i)
        r += a[i]->isEnabled() ? QString::number(i + 1) : QStringLiteral("-");
    return r;
}

TEST_F(JanelasImportacao, ItensMatrizDasTeclasPorEstadoDoItem) {
    novoProduto(QStringLiteral("P1"), C("50"));
    const int e = entrada(910, 4);
    executar(QStringLiteral("UPDATE XML_ENT_ITENS SET CPROD_INT = 'P1', FRACIONADO = TRUE WHERE ID = %1")
                 .arg(itemId(e, 2)));
    executar(
        QStringLiteral("UPDATE XML_ENT_ITENS SET CPROD_INT = 'IGNORADO' WHERE ID = %1").arg(itemId(e, 3)));
    executar(QStringLiteral("UPDATE XML_ENT_ITENS SET CPROD_INT = '  ' WHERE ID = %1").arg(itemId(e, 4)));
    struct {
        int nItem;
        bool importado;
        const char* teclas;
        const char* vinculado;
    } casos[] = {
        {1, false, "1-3-56--9", "Produto Vinculado:  - "},
        {2, false, "-2-45-7-9", "Produto Vinculado: PRODUTO P1 - UN"},
        {3, false, "1-3-5-7-9", "Produto Vinculado:  - "},
        {4, false, "1-3-56--9", "Produto Vinculado:  - "}, // blanks are no code
        {1, true, "-------8-", "Produto Vinculado:  - "},
        {2, true, "-------8-", "Produto Vinculado: PRODUTO P1 - UN"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nItem);
        SCOPED_TRACE(c.importado);
        TFormProdutos_ImportarXML_Entrada_Itens f;
        f.ID_XML_Entrada = e;
        f.Importado = c.importado;
        f.CNPJ_Emissor = kCNPJFornecedor;
        mostrar(f);
        f.Atualizar(itemId(e, c.nItem));
        EXPECT_EQ(teclas(f).toStdString(), c.teclas);
        EXPECT_EQ(f.LabelProdutoVinculado->text().toStdString(), c.vinculado);
        EXPECT_EQ(f.LabelReg->text(), QStringLiteral("4 Itens"));
        if (c.nItem == 1 && !c.importado)
            foto(f, "importacao_itens.png");
    }
}

TEST_F(JanelasImportacao, FracionarERestaurarPelasTeclas) {
    const int e = entrada(920, 1);
    executar(QStringLiteral("UPDATE XML_ENT_ITENS SET QTD = 2, QTD_ORIG = 2, CUSTO = 120, CUSTO_ORIG = 120"));
    TFormProdutos_ImportarXML_Entrada_Itens f;
    f.ID_XML_Entrada = e;
    mostrar(f);
    // Every title is centred over its column, the description's too.
    auto* m = f.DBGridDados->model();
    for (int c = 0; c < m->columnCount(); ++c) {
        if (f.DBGridDados->isColumnHidden(c))
            continue;
        EXPECT_EQ(m->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
                  Qt::AlignHCenter)
            << m->headerData(c, Qt::Horizontal).toString().toStdString();
    }
    dialogos().respostasEntrada = {QVariant::fromValue(C("0")), QVariant::fromValue(C("12"))};
    QTest::keyClick(&f, Qt::Key_F1);
    EXPECT_EQ(dialogos().avisos, QStringList{QStringLiteral("A quantidade não pode ser Zero!")});
    QTest::keyClick(&f, Qt::Key_F1);
    EXPECT_EQ(f.BufDados.FieldByName(QStringLiteral("QTD")).AsCurrency(), C("24"));
    EXPECT_EQ(f.BufDados.FieldByName(QStringLiteral("CUSTO")).AsCurrency(), C("10"));
    EXPECT_EQ(teclas(f).left(2), QStringLiteral("-2"));
    QTest::keyClick(&f, Qt::Key_F2);
    EXPECT_EQ(f.BufDados.FieldByName(QStringLiteral("QTD")).AsCurrency(), C("2"));
    EXPECT_EQ(teclas(f).left(2), QStringLiteral("1-"));
}

TEST_F(JanelasImportacao, AdicionarAoEstoqueParaNoItemSemVinculoENoCustoAcimaDaVenda) {
    novoProduto(QStringLiteral("P1"), C("5")); // sale price below the cost of 10
    novoProduto(QStringLiteral("P2"), C("50"));
    const int e = entrada(930, 3);
    auto estoque = [this](const char* p) {
        return moeda(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE CPROD = '%1'").arg(QLatin1String(p)));
    };
    TFormProdutos_ImportarXML_Entrada_Itens f;
    f.ID_XML_Entrada = e;
    f.CNPJ_Emissor = kCNPJFornecedor;
    mostrar(f);
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_EQ(
        dialogos().avisos,
        QStringList{QStringLiteral("Todos os produtos devem estar vinculados ou marcados como ignorados!")});
    EXPECT_TRUE(f.DBGridDados->isEnabled());

    executar(QStringLiteral("UPDATE XML_ENT_ITENS SET CPROD_INT = 'P2' WHERE ID = %1").arg(itemId(e, 1)));
    executar(QStringLiteral("UPDATE XML_ENT_ITENS SET CPROD_INT = 'P1' WHERE ID = %1").arg(itemId(e, 2)));
    executar(QStringLiteral("UPDATE XML_ENT_ITENS SET CPROD_INT = 'IGNORADO', CUSTO = 999 WHERE ID = %1")
                 .arg(itemId(e, 3)));
    f.Atualizar(0);

    // Without the right to change stock: refused before anything is looked at.
    permitir(TLocalAcesso::ALTERA_ESTOQUE, false);
    dialogos().avisos.clear();
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_EQ(dialogos().avisos,
              QStringList{QString::fromUtf8("Usuário sem permissão para alterar o estoque!")});
    permitir(TLocalAcesso::ALTERA_ESTOQUE, true);

    // The cost above the sale price stops, asks, and with No leaves the price and the stock alone.
    dialogos().avisos.clear();
    dialogos().respostas = {false};
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_EQ(dialogos().avisos, QStringList{QStringLiteral("O custo não pode ser maior que a venda!")});
    EXPECT_EQ(dialogos().perguntas.value(0),
              QStringLiteral("Deseja corrigir o valor da venda com um lucro de 30% sobre o custo?"));
    EXPECT_EQ(estoque("P1"), Currency());
    EXPECT_EQ(estoque("P2"), Currency());
    EXPECT_EQ(moeda(QStringLiteral("SELECT VENDA FROM PRODUTOS WHERE CPROD = 'P1'")), C("5"));

    // Without the right to change prices the fix is refused too.
    permitir(TLocalAcesso::ALTERA_VALOR_VENDA, false);
    dialogos().avisos.clear();
    dialogos().respostas = {true};
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_TRUE(dialogos().avisos.contains(
        QString::fromUtf8("Usuário sem permissão para alterar o valor de venda!")));
    EXPECT_EQ(moeda(QStringLiteral("SELECT VENDA FROM PRODUTOS WHERE CPROD = 'P1'")), C("5"));
    permitir(TLocalAcesso::ALTERA_VALOR_VENDA, true);

    // Yes fixes the price with the margin; the next F5 puts everything but the ignored item into stock.
    dialogos().respostas = {true};
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_EQ(moeda(QStringLiteral("SELECT VENDA FROM PRODUTOS WHERE CPROD = 'P1'")), C("13"));
    EXPECT_EQ(estoque("P1"), Currency());
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_EQ(estoque("P1"), C("2"));
    EXPECT_EQ(estoque("P2"), C("2"));
    EXPECT_TRUE(f.Importado);
    EXPECT_FALSE(f.isVisible());

    // Opened again: only F8, which takes the purchase out of stock and keeps the window open.
    TFormProdutos_ImportarXML_Entrada_Itens g;
    g.ID_XML_Entrada = e;
    g.Importado = true;
    mostrar(g);
    EXPECT_EQ(teclas(g), QStringLiteral("-------8-"));
    QTest::keyClick(&g, Qt::Key_F8);
    EXPECT_FALSE(g.Importado);
    EXPECT_TRUE(g.isVisible());
    EXPECT_EQ(estoque("P1"), Currency());
    EXPECT_EQ(teclas(g).at(4), QLatin1Char('5'));
}

} // namespace
