// The checkout window offscreen: the closed-register keys, ringing up by keyboard, the pickers, the
// line changes with their action log, discount and surcharge, the open-sale file after every change.
#include "app/ui/Calculadora.h"
#include "app/ui/DialogosQt.h"
#include "app/ui/KdInputForm.h"
#include "registers/produtos/libProdutos.h"
#include "sales/financeiro/libMovimentoCaixa.h"
#include "sales/ui/UnitCaixa.h"
#include "sales/ui/unitDescAcres.h"
#include "tests/sales/BancoVendas.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

using namespace testsupport;

class CaixaJanela : public BancoVendas {
  protected:
    CaixaJanela() {
        TFormCaixa::Permissao = [](TLocalAcesso) { return true; };
        TFormCaixa::BuscarProduto = [this](QWidget*, const QString& busca) {
            buscas << busca;
            return escolhas.isEmpty() ? QString() : escolhas.takeFirst();
        };
    }
    ~CaixaJanela() override {
        TFormCaixa::Permissao = nullptr;
        TFormCaixa::BuscarProduto = nullptr;
        TFormCaixa::ExecutarModal = nullptr;
    }
    // A checkout on an open register, shown and active.
    std::unique_ptr<TFormCaixa> caixaAberto() {
        abrirCaixa();
        auto c = std::make_unique<TFormCaixa>();
        c->show();
        QApplication::setActiveWindow(c.get());
        c->EditCBarras->setFocus();
        return c;
    }
    // Types a code into the code box and presses Enter.
    static void registrar(TFormCaixa& c, const char* codigo) {
        c.EditCBarras->setFocus();
        c.EditCBarras->setText(QString::fromLatin1(codigo));
        c.InsereItemExecute();
    }
    static TItemCaixa linha(TFormCaixa& c, int id) {
        TBufCaixa& b = c.BufCaixa();
        for (int i = 0; i < b.RecordCount(); ++i) {
            b.SetRecNo(i + 1);
            if (b.Atual().ID == id)
                return b.Atual();
        }
        return {};
    }
    // The file as a restart would read it.
    static int linhasNoArquivo() {
        TBufCaixa b;
        b.CarregarArquivo();
        return b.RecordCount();
    }
    int logs(const char* campo) {
        return inteiro(
            QStringLiteral("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE TABELA = 'CAIXA' AND CAMPO = '") +
            QString::fromUtf8(campo) + u'\'');
    }
    // The discount or surcharge dialog answers with this way and amount.
    void responderDescAcres(caixa::TForma forma, const char* valor) {
        TFormCaixa::ExecutarModal = [forma, valor](QDialog* d) {
            auto* f = qobject_cast<TFormDescAcres*>(d);
            if (!f)
                return 0;
            f->Forma = forma;
            f->EditValor->setText(QString::fromLatin1(valor));
            if (forma == caixa::TForma::tfLimpar)
                f->ActionLimpar->trigger();
            else
                f->btnAdicionarClick();
            return 1;
        };
    }

    QStringList buscas;
    QStringList escolhas;
};

TEST_F(CaixaJanela, CaixaFechadoSoAceitaAsTeclasLivres) {
    TFormCaixa c;
    EXPECT_EQ(c.BufCaixa().FieldCount(), 8);
    EXPECT_EQ(c.BufCaixa().RecordCount(), 0);
    EXPECT_EQ(c.LabelVisor->text(), QStringLiteral("Caixa Fechado"));
    EXPECT_EQ(c.Acao(QStringLiteral("AbrirCaixa"))->text(), QStringLiteral("F12 - Abrir Caixa"));
    const QStringList livres = {QStringLiteral("OcultaBotoes"),   QStringLiteral("AbrirCaixa"),
                                QStringLiteral("Calculadora"),    QStringLiteral("InsereItem"),
                                QStringLiteral("Vezes"),          QStringLiteral("RolaItensCima"),
                                QStringLiteral("RolaItensBaixo"), QStringLiteral("Pizza")};
    for (QAction* a : c.findChildren<QAction*>()) {
        if (a->objectName().isEmpty())
            continue;
        EXPECT_EQ(a->isEnabled(), livres.contains(a->objectName())) << a->objectName().toStdString();
    }
    EXPECT_FALSE(c.EditCBarras->isEnabled());

    // F12 opens it with the float asked and confirmed.
    dialogos().respostasEntrada << QVariant::fromValue(C("50"));
    dialogos().respostas << true;
    c.AbrirCaixaExecute();
    EXPECT_EQ(dialogos().perguntas.value(0),
              QStringLiteral("Confirma a abertura do caixa com o valor de R$ 50,00?"));
    EXPECT_TRUE(c.RegistroAberto());
    EXPECT_EQ(c.LabelVisor->text(), QStringLiteral("Nova Venda"));
    EXPECT_EQ(c.Acao(QStringLiteral("AbrirCaixa"))->text(), QStringLiteral("F12 - Fechar Caixa"));
    EXPECT_TRUE(c.Acao(QStringLiteral("Despesas"))->isEnabled());
    EXPECT_FALSE(c.Acao(QStringLiteral("FecharVenda"))->isEnabled()) << "no line yet";
    EXPECT_FALSE(c.Acao(QStringLiteral("Balanca"))->isEnabled()) << "no scale configured";
}

TEST_F(CaixaJanela, QuantidadeVezesCodigoPeloTeclado) {
    novoProduto(QStringLiteral("1"), C("10"));
    auto c = caixaAberto();
    QTest::keyClicks(c->EditCBarras, QStringLiteral("3"));
    // The multiplier is the numeric keypad's "*": the main keyboard's multiplies nothing.
    QTest::keyClick(c->EditCBarras, Qt::Key_Asterisk);
    EXPECT_EQ(c->LabelQTD->text(), QStringLiteral("1,0000"));
    EXPECT_EQ(c->EditCBarras->text(), QStringLiteral("3"));
    QTest::keyClick(c->EditCBarras, Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_EQ(c->LabelQTD->text(), QStringLiteral("3,0000"));
    EXPECT_TRUE(c->EditCBarras->text().isEmpty());
    QTest::keyClicks(c->EditCBarras, QStringLiteral("1"));
    QTest::keyClick(c->EditCBarras, Qt::Key_Return);
    ASSERT_EQ(c->BufCaixa().RecordCount(), 1);
    EXPECT_EQ(linha(*c, 1).QTD, C("3"));
    EXPECT_EQ(linha(*c, 1).TOTAL, C("30"));
    EXPECT_EQ(c->LabelQTD->text(), QStringLiteral("1,0000"));
    EXPECT_EQ(c->LabelTotalVenda->text(), QStringLiteral("R$ 30,00"));
    EXPECT_EQ(c->LabelQTDItens->text(), QStringLiteral("1 itens registrados"));
    EXPECT_EQ(c->LabelVisor->text(), QStringLiteral("PRODUTO 1"));
    EXPECT_EQ(linhasNoArquivo(), 1) << "saved at once";

    // A quantity above 9 999 999 999 is refused and becomes 1.
    c->EditCBarras->setText(QStringLiteral("10000000000"));
    c->VezesExecute();
    EXPECT_EQ(dialogos().avisos.last(), QStringLiteral("Quantide inválida!"));
    EXPECT_EQ(c->LabelQTD->text(), QStringLiteral("1,0000"));
}

TEST_F(CaixaJanela, PickersDoCodigoVazioEDoCodigoRepetido) {
    novoProduto(QStringLiteral("1"), C("10"), false, QStringLiteral("789"));
    novoProduto(QStringLiteral("2"), C("20"), false, QStringLiteral("789"));
    auto c = caixaAberto();
    registrar(*c, "");
    EXPECT_EQ(buscas, QStringList{QString()}) << "an empty code opens the picker";
    EXPECT_EQ(c->BufCaixa().RecordCount(), 0) << "cancelling it leaves the sale";

    buscas.clear();
    escolhas << QStringLiteral("2");
    registrar(*c, "789");
    EXPECT_EQ(buscas, QStringList{QStringLiteral("789")}) << "the shared barcode is the search text";
    ASSERT_EQ(c->BufCaixa().RecordCount(), 1);
    EXPECT_EQ(linha(*c, 1).VALOR, C("20"));

    // A picker that keeps answering with unknown codes cannot hold the checkout.
    buscas.clear();
    escolhas = QStringList(20, QStringLiteral("999"));
    registrar(*c, "999");
    EXPECT_LE(buscas.size(), 5);
    EXPECT_EQ(c->BufCaixa().RecordCount(), 1);
}

// A quantity the box takes (9 999 999 999) on a price of 92 234, or a price that takes the line past
// 9 999 999 999,00, is refused with "Valor inválido!" and the line keeps its values: nothing reaches the
// exception logger or the database.
TEST_F(CaixaJanela, TotalAlemDoLimiteRecusadoComValorInvalido) {
    novoProduto(QStringLiteral("1"), C("92234"));
    auto c = caixaAberto();
    c->LabelQTD->setText(QStringLiteral("1,0000"));
    registrar(*c, "1");
    c->SelecionarLinha(0);
    dialogos().respostasEntrada << QVariant::fromValue(C("9999999999"));
    c->QuantidadeItemExecute();
    dialogos().respostasEntrada << QVariant::fromValue(C("10000000000"));
    c->ValorUnitarioExecute();
    EXPECT_EQ(dialogos().avisos,
              QStringList({QStringLiteral("Valor inválido!"), QStringLiteral("Valor inválido!")}));
    EXPECT_EQ(linha(*c, 1).QTD, C("1"));
    EXPECT_EQ(linha(*c, 1).VALOR, C("92234"));
    EXPECT_EQ(linha(*c, 1).TOTAL, C("92234"));
    EXPECT_EQ(logs("QTD"), 0);
    EXPECT_EQ(logs("VALOR"), 0);
}

// The multiplier that takes a known product past the limit is refused with "Valor inválido!": the product
// list does not open (the code names a product) and the next item is rung at 1, not at the refused
// multiplier.
TEST_F(CaixaJanela, MultiplicadorRecusadoNaoAbreAListaNemFicaParaOProximo) {
    novoProduto(QStringLiteral("1"), C("92234"));
    novoProduto(QStringLiteral("2"), C("2"));
    auto c = caixaAberto();
    c->LabelQTD->setText(QStringLiteral("999.999.999,0000"));
    registrar(*c, "1");
    EXPECT_EQ(dialogos().avisos, QStringList{QStringLiteral("Valor inválido!")});
    EXPECT_TRUE(buscas.isEmpty()) << "the product list opened";
    EXPECT_EQ(c->BufCaixa().RecordCount(), 0);
    EXPECT_EQ(c->LabelQTD->text(), QStringLiteral("1,0000"));
    EXPECT_TRUE(c->EditCBarras->text().isEmpty());
    registrar(*c, "2");
    ASSERT_EQ(c->BufCaixa().RecordCount(), 1);
    EXPECT_EQ(linha(*c, 1).QTD, C("1"));
    EXPECT_EQ(linha(*c, 1).TOTAL, C("2"));
}

// The grid shows a four-place price as the line charges it: 1,2250 reads 1,23 beside a total of 1,23.
TEST_F(CaixaJanela, GradeMostraOPrecoComoOCobrado) {
    novoProduto(QStringLiteral("1"), C("1,225"));
    auto c = caixaAberto();
    registrar(*c, "1");
    ASSERT_EQ(c->BufCaixa().RecordCount(), 1);
    const QAbstractItemModel* m = c->DBGridItens->model();
    EXPECT_EQ(m->headerData(5, Qt::Horizontal).toString(), QStringLiteral("V. Un."));
    EXPECT_EQ(m->index(0, 5).data().toString(), QStringLiteral("1,23"));
    EXPECT_EQ(m->index(0, 7).data().toString(), QStringLiteral("1,23"));
}

TEST_F(CaixaJanela, AlteracoesDaLinhaComRegistro) {
    novoProduto(QStringLiteral("1"), C("10"));
    novoProduto(QStringLiteral("2"), C("2,5"));
    auto c = caixaAberto();
    c->LabelQTD->setText(QStringLiteral("3,0000"));
    registrar(*c, "1");
    c->SelecionarLinha(0);
    responderDescAcres(caixa::TForma::tfTotal, "1");
    c->DescontoExecute();
    EXPECT_EQ(linha(*c, 1).DESCONTO, C("1"));
    EXPECT_EQ(linha(*c, 1).TOTAL, C("29"));

    // A new quantity keeps the discount.
    dialogos().respostasEntrada << QVariant::fromValue(C("5"));
    c->QuantidadeItemExecute();
    EXPECT_EQ(linha(*c, 1).QTD, C("5"));
    EXPECT_EQ(linha(*c, 1).DESCONTO, C("1"));
    EXPECT_EQ(linha(*c, 1).TOTAL, C("49"));
    dialogos().respostasEntrada << QVariant::fromValue(C("11,999"));
    c->ValorUnitarioExecute();
    EXPECT_EQ(linha(*c, 1).VALOR, C("12"));
    EXPECT_EQ(linha(*c, 1).TOTAL, C("59"));
    dialogos().respostasEntrada << QStringLiteral("café especial");
    c->DescricaoItemExecute();
    EXPECT_EQ(linha(*c, 1).XPROD, QStringLiteral("CAFé ESPECIAL")) << "only a to z become capitals";
    // A cancelled dialog changes and logs nothing.
    dialogos().respostasEntrada << DialogosGravados::Fechar();
    c->QuantidadeItemExecute();
    EXPECT_EQ(logs("QTD"), 1);
    EXPECT_EQ(logs("DESCONTO"), 1);
    EXPECT_EQ(logs("VALOR"), 1);
    EXPECT_EQ(logs("XPROD"), 1);
    EXPECT_EQ(valor(QStringLiteral(
                  "SELECT VAL_ANTIGO || '>' || VAL_NOVO FROM RELATORIO_ALTERACOES WHERE CAMPO = 'QTD'")),
              QStringLiteral("3,0000>5,0000"));

    registrar(*c, "2");
    registrar(*c, "2");
    ASSERT_EQ(c->BufCaixa().RecordCount(), 3);
    EXPECT_EQ(c->DBGridItens->model()->index(0, 0).data().toInt(), 3) << "newest first";
    // Deleting asks; No keeps the line.
    c->SelecionarLinha(0);
    c->ExcluiItemExecute();
    EXPECT_EQ(dialogos().perguntas.last(), QStringLiteral("Deseja excluir o item selecionado?"));
    EXPECT_EQ(c->BufCaixa().RecordCount(), 3);
    dialogos().respostas << true;
    c->ExcluiItemExecute();
    EXPECT_EQ(c->BufCaixa().RecordCount(), 2);
    EXPECT_EQ(linhasNoArquivo(), 2);
    // Clearing asks once and logs every line.
    dialogos().respostas << true;
    const int perguntas = dialogos().perguntas.size();
    c->LimpaVendaExecute();
    EXPECT_EQ(dialogos().perguntas.size(), perguntas + 1);
    EXPECT_EQ(dialogos().perguntas.last(), QStringLiteral("Deseja excluir todos os itens do caixa?"));
    EXPECT_EQ(c->BufCaixa().RecordCount(), 0);
    EXPECT_EQ(logs("EXCLUSÃO"), 3);
    EXPECT_EQ(linhasNoArquivo(), 0);
    EXPECT_EQ(c->LabelVisor->text(), QStringLiteral("Nova Venda"));
}

TEST_F(CaixaJanela, DescontoPorcentagemEAcrescimo) {
    novoProduto(QStringLiteral("1"), C("10"));
    novoProduto(QStringLiteral("2"), C("2,5"));
    auto c = caixaAberto();
    c->LabelQTD->setText(QStringLiteral("3,0000"));
    registrar(*c, "1");
    registrar(*c, "2");
    responderDescAcres(caixa::TForma::tfPorcentagem, "10");
    c->DescontoExecute();
    EXPECT_EQ(linha(*c, 1).DESCONTO, C("3"));
    EXPECT_EQ(linha(*c, 1).TOTAL, C("27"));
    EXPECT_EQ(linha(*c, 2).DESCONTO, C("0,25"));
    EXPECT_EQ(linha(*c, 2).TOTAL, C("2,25"));
    EXPECT_EQ(c->LinhaSelecionada(), 0) << "the last line processed (the oldest) stays selected";
    responderDescAcres(caixa::TForma::tfLimpar, "0");
    c->DescontoExecute();
    EXPECT_EQ(linha(*c, 1).DESCONTO, Currency());
    EXPECT_EQ(linha(*c, 1).TOTAL, C("30"));

    responderDescAcres(caixa::TForma::tfTotal, "1");
    c->AcrescimoExecute();
    EXPECT_EQ(linha(*c, 1).VALOR, C("10,33"));
    EXPECT_EQ(linha(*c, 1).TOTAL, C("30,99")) << "the total of the stored unit value, as the sale stores it";
    EXPECT_EQ(c->LinhaSelecionada(), 0);
    // Closed any other way, nothing changes.
    TFormCaixa::ExecutarModal = [](QDialog*) { return 0; };
    c->AcrescimoExecute();
    EXPECT_EQ(linha(*c, 1).VALOR, C("10,33"));
    EXPECT_EQ(c->LabelTotalVenda->text(), QStringLiteral("R$ 33,24"))
        << "clearing without P touched line 1 only";
}

TEST_F(CaixaJanela, ReiniciarMostraALinhasDoArquivo) {
    novoProduto(QStringLiteral("1"), C("10"));
    novoProduto(QStringLiteral("2"), C("2,5"));
    {
        auto c = caixaAberto();
        registrar(*c, "1");
        registrar(*c, "2");
    } // a crash: nothing more is written
    TFormCaixa c;
    ASSERT_EQ(c.BufCaixa().RecordCount(), 2);
    EXPECT_EQ(c.LabelTotalVenda->text(), QStringLiteral("R$ 12,50"));
    EXPECT_EQ(c.LabelVisor->text(), QStringLiteral("PRODUTO 2")) << "newest first";
}

// A quantity is positive: the minus key is refused in the code box, "-3 *" is refused with its message,
// and no line of a negative quantity is ever added.
TEST_F(CaixaJanela, QuantidadeNegativaRecusada) {
    novoProduto(QStringLiteral("1"), C("10"));
    auto c = caixaAberto();
    QTest::keyClicks(c->EditCBarras, QStringLiteral("-3"));
    EXPECT_EQ(c->EditCBarras->text(), QStringLiteral("3"));
    for (const char* q : {"-3", "0"}) {
        SCOPED_TRACE(q);
        dialogos().avisos.clear();
        c->EditCBarras->setText(QString::fromLatin1(q));
        c->VezesExecute();
        EXPECT_EQ(dialogos().avisos, QStringList{caixa::MensagemQuantidadeInvalida()});
        EXPECT_EQ(c->LabelQTD->text(), QStringLiteral("1,0000"));
    }
    // Whatever the label says, the lookup adds no such line.
    dialogos().avisos.clear();
    c->LabelQTD->setText(QStringLiteral("-3,0000"));
    registrar(*c, "1");
    EXPECT_EQ(c->BufCaixa().RecordCount(), 0);
    EXPECT_EQ(dialogos().avisos.value(0), caixa::MensagemQuantidadeInvalida());
    // Nor does a new quantity for a line.
    c->LabelQTD->setText(QStringLiteral("1,0000"));
    registrar(*c, "1");
    ASSERT_EQ(c->BufCaixa().RecordCount(), 1);
    c->SelecionarLinha(0);
    dialogos().respostasEntrada << QVariant::fromValue(C("-2"));
    c->QuantidadeItemExecute();
    EXPECT_EQ(linha(*c, 1).QTD, C("1"));
    EXPECT_EQ(c->LabelTotalVenda->text(), QStringLiteral("R$ 10,00"));
}

// The code box holds codes: leaving it empty keeps it empty (it used to come back as "0,00", and the next
// scan then failed).
TEST_F(CaixaJanela, CaixaDoCodigoNaoViraValor) {
    novoProduto(QStringLiteral("1"), C("10"));
    auto c = caixaAberto();
    QFocusEvent saida(QEvent::FocusOut);
    QApplication::sendEvent(c->EditCBarras, &saida);
    EXPECT_EQ(c->EditCBarras->text(), QString());
    QTest::keyClicks(c->EditCBarras, QStringLiteral("1"));
    QTest::keyClick(c->EditCBarras, Qt::Key_Return);
    EXPECT_EQ(c->BufCaixa().RecordCount(), 1);
    EXPECT_TRUE(dialogos().avisos.isEmpty());
}

// A GTIN typed only in the product's CEAN field is found; the code and the barcode still come first.
TEST_F(CaixaJanela, GtinDoCeanEncontradoDepoisDoCodigoEDoBarras) {
    const int gtin = novoProduto(QStringLiteral("55"), C("7,5"));
    executar(
        QStringLiteral("UPDATE PRODUTOS SET CEAN = '7891000315507', CBARRA = NULL WHERE ID = %1").arg(gtin));
    auto c = caixaAberto();
    registrar(*c, "7891000315507");
    ASSERT_EQ(c->BufCaixa().RecordCount(), 1);
    EXPECT_EQ(linha(*c, 1).ID_PRODUTO, gtin);
    EXPECT_EQ(linha(*c, 1).VALOR, C("7,5"));
    EXPECT_TRUE(buscas.isEmpty()) << "no picker";
    EXPECT_EQ(TProduto().ObterPrecoVenda(QStringLiteral("7891000315507")), C("7,5"))
        << "the surcharge starts from the same product's price";
    const int codigo = novoProduto(QStringLiteral("7891000315507"), C("9"));
    registrar(*c, "7891000315507");
    ASSERT_EQ(c->BufCaixa().RecordCount(), 2);
    EXPECT_EQ(linha(*c, 2).ID_PRODUTO, codigo);
}

// F10 opens the notes list on the consumer note, model 65.
TEST_F(CaixaJanela, F10AbreANotaDoConsumidor) {
    auto c = caixaAberto();
    QStringList abertas;
    TFormCaixa::AbrirJanela = [&](const QString& classe, TFormCaixa*) { abertas << classe; };
    c->Acao(QStringLiteral("CupomFiscal"))->trigger();
    TFormCaixa::AbrirJanela = nullptr;
    EXPECT_EQ(abertas, QStringList{QStringLiteral("TFormNF")});
    EXPECT_EQ(TFormCaixa::PropriedadesJanela(QStringLiteral("TFormNF")),
              (QVariantMap{{QStringLiteral("RadioGroupModelo"), 1}}));
    EXPECT_TRUE(TFormCaixa::PropriedadesJanela(QStringLiteral("TFormVendas")).isEmpty());
}

// The closing follows the movement window: a sale deleted there is out of the figures confirmed and stored;
// figures that changed after the confirmation close nothing.
TEST_F(CaixaJanela, FechamentoGravaOQueOMovimentoMostrou) {
    const int p = novoProduto(QStringLiteral("1"), C("10"), false, QString(), C("10"));
    auto c = caixaAberto();
    executar(QStringLiteral("UPDATE ABERTURAS_CAIXAS SET TROCO = 50"));
    auto vender = [&] {
        TMemDataset itens, pagamentos, parcelas;
        definirItens(itens);
        definirPagamentos(pagamentos);
        definirParcelas(parcelas);
        item(itens, p, QStringLiteral("P"), C("10"), C("1"));
        pagamento(pagamentos, 1, C("10"));
        TVenda v;
        v.ID_Cliente = 1;
        EXPECT_TRUE(v.Inserir(itens, pagamentos, parcelas, false));
        return v.ID_Venda;
    };
    vender();
    const int segunda = vender();
    TFormCaixa::AbrirJanela = [&](const QString& classe, TFormCaixa*) {
        if (classe == QStringLiteral("TFormMovimentoCaixa"))
            TVenda().AtivarDesativarVenda(segunda, QStringLiteral("DESISTIU"), false);
    };
    dialogos().respostas << true << false; // close; no statement
    c->AbrirCaixaExecute();
    TFormCaixa::AbrirJanela = nullptr;
    EXPECT_EQ(dialogos().perguntas.value(0),
              QStringLiteral("Confirma o fechamento do caixa com R$ 60,00 em caixa?"));
    EXPECT_FALSE(c->RegistroAberto());
    EXPECT_EQ(moeda(QStringLiteral("SELECT RECEITAS FROM ABERTURAS_CAIXAS")), C("10"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT EM_CAIXA FROM ABERTURAS_CAIXAS")), C("60"));

    // Figures confirmed, then changed before the closing: nothing is closed, the operator is told.
    abrirCaixa();
    TMovimentoCaixa m;
    const TTotaisCaixa confirmados = m.TotaisAbertura(m.ObterAberturaAtual());
    vender();
    dialogos().avisos.clear();
    EXPECT_FALSE(m.FecharCaixa(confirmados));
    EXPECT_EQ(dialogos().avisos.size(), 1);
    EXPECT_TRUE(TVenda().CaixaAberto(1));
}

// The status bar shares its width 12 : 22 : 33 : 33 without ever asking the window for more: a resize
// leaves the window at the size it was given.
TEST_F(CaixaJanela, JanelaNaoCresceSozinha) {
    auto c = caixaAberto();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(c.get()));
    for (int largura : {1366, 1280, 1366}) {
        SCOPED_TRACE(largura);
        c->resize(largura, 700);
        // Under a real window manager the resize arrives later, and on a busy machine the answer to an
        // earlier request (the mapping) may still come in between: the width must reach the size given and
        // then hold still. A window that grows by itself never holds.
        QElapsedTimer parado;
        parado.start();
        const bool ficou = QTest::qWaitFor(
            [&] {
                if (c->width() != largura)
                    parado.restart();
                return c->width() == largura && parado.elapsed() >= 500;
            },
            15000);
        EXPECT_TRUE(ficou) << "width " << c->width();
        EXPECT_LE(c->StatusBarInfo->minimumSizeHint().width(), 200);
        EXPECT_LE(c->minimumSizeHint().width(), 1280) << "the window fits a 1366 × 768 screen";
        const double caixa = c->PainelCaixa->width(), operador = c->PainelOperador->width();
        EXPECT_NEAR(operador / caixa, 33.0 / 12.0, 0.5);
        EXPECT_NEAR(c->PainelOperador->width(), c->PainelVendedor->width(), 1);
    }
}

// The seller's panel keeps its third of the bar: a seller's name at its longest (30 characters) reads
// whole at the screens the checkout is made for, and on a narrower window it ends in "…", the whole
// name in its tooltip, instead of being cut mid-letter.
TEST_F(CaixaJanela, VendedorMaisLongoNoPainel) {
    const QString nome = QStringLiteral("MARIA APARECIDA DOS SANTOS WWW");
    ASSERT_EQ(nome.size(), 30);
    executar(QStringLiteral("UPDATE VENDEDORES SET NOME = '%1' WHERE ID = 1").arg(nome));
    auto c = caixaAberto();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(c.get()));
    c->VendedorExecute(false);
    TRotuloCortado* p = c->PainelVendedor;
    EXPECT_EQ(p->text(), QStringLiteral("Vendedor: ") + nome);
    EXPECT_EQ(p->toolTip(), p->text());
    for (int largura : {1366, 1280, 900}) {
        SCOPED_TRACE(largura);
        c->resize(largura, 700);
        // No narrower than its minimum: the window takes the width asked, or its least.
        const int esperada = std::clamp(largura, c->minimumWidth(), c->maximumWidth());
        ASSERT_TRUE(QTest::qWaitFor([&] { return c->width() == esperada; }, 5000))
            << "asked " << largura << ", expected " << esperada << ", got " << c->width();
        QApplication::processEvents();
        const bool cabe = p->fontMetrics().horizontalAdvance(p->text()) <= p->contentsRect().width();
        if (c->width() >= 1280) {
            EXPECT_TRUE(cabe) << p->width();
        }
        EXPECT_EQ(p->TextoVisivel(),
                  cabe ? p->text()
                       : p->fontMetrics().elidedText(p->text(), Qt::ElideRight, p->contentsRect().width()));
        EXPECT_EQ(p->TextoVisivel().endsWith(QChar(0x2026)), !cabe);
    }
}

// The operator of the longest name the users hold (60 characters): the panel ends it in "…" where its third
// of the bar ends, never mid-letter, with the whole name in its tip.
TEST_F(CaixaJanela, OperadorMaisLongoNoPainel) {
    const QString nome = QStringLiteral("MARIA APARECIDA DOS SANTOS DE OLIVEIRA PEREIRA DA SILVA WWWW");
    ASSERT_EQ(nome.size(), 60);
    config().Nome_Usuario = nome;
    auto c = caixaAberto();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(c.get()));
    TRotuloCortado* p = c->PainelOperador;
    EXPECT_EQ(p->text(), QStringLiteral("Operador: ") + nome);
    EXPECT_EQ(p->toolTip(), p->text());
    c->resize(900, 700);
    QApplication::processEvents();
    ASSERT_GT(p->fontMetrics().horizontalAdvance(p->text()), p->contentsRect().width());
    EXPECT_TRUE(p->TextoVisivel().endsWith(QChar(0x2026))) << p->TextoVisivel().toStdString();
    EXPECT_LE(p->fontMetrics().horizontalAdvance(p->TextoVisivel()), p->contentsRect().width());
}

// The checkout keeps the width it opened with while items are rung up, long descriptions in the visor
// and growing totals included; run under a real X server with a window manager too, where a window
// asking for more room gets it.
TEST_F(CaixaJanela, LarguraDepoisDeDezItens) {
    for (int i = 1; i <= 10; ++i) {
        novoProduto(QString::number(i), C("1234,56"));
        executar(QStringLiteral("UPDATE PRODUTOS SET XPROD = 'REFRIGERANTE DE COLA GARRAFA PET 2 LITROS "
                                "EMBALAGEM COM SEIS UNIDADES %1' WHERE CPROD = '%1'")
                     .arg(i));
    }
    auto c = caixaAberto();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(c.get()));
    QTest::qWait(200);
    const int largura = c->width();
    for (int i = 1; i <= 10; ++i) {
        registrar(*c, QByteArray::number(i).constData());
        QApplication::processEvents();
    }
    ASSERT_EQ(c->BufCaixa().RecordCount(), 10);
    // A window that grows does so once the window manager answers: give it the time to.
    (void)QTest::qWaitFor([&] { return c->width() != largura; }, 1000);
    EXPECT_EQ(c->width(), largura);
    EXPECT_TRUE(c->LabelVisor->text().startsWith(QStringLiteral("REFRIGERANTE")));
}

// "C" opens the calculator with its tape; its result stays there: the code box keeps what was typed and the
// quantity stays.
TEST_F(CaixaJanela, CalculadoraNaoMexeNoCodigo) {
    TempDir pasta;
    DirGuard aqui(pasta.path());
    auto c = caixaAberto();
    c->EditCBarras->setText(QStringLiteral("789"));
    TFormCalculadora::ExecutarModal = [](TFormCalculadora* calc) {
        for (QChar t : QStringLiteral("2x3"))
            calc->Digitar(t);
        calc->Digitar(QChar(13));
        return int(QDialog::Accepted);
    };
    c->Acao(QStringLiteral("Calculadora"))->trigger();
    TFormCalculadora::ExecutarModal = nullptr;
    EXPECT_EQ(c->EditCBarras->text(), QStringLiteral("789"));
    EXPECT_EQ(c->LabelQTD->text(), QStringLiteral("1,0000"));
    EXPECT_TRUE(QFile::exists(pasta.file(QStringLiteral("MemCalc.txt"))));
}

// The kept network picker reads the stock again after F4 and after a stored sale.
TEST_F(CaixaJanela, PickerMantidoReleEstoque) {
    novoProduto(QStringLiteral("1"), C("10"));
    auto c = caixaAberto();
    int releituras = 0;
    TFormCaixa::AtualizarBuscaProdutos = [&](TFormCaixa* dono) {
        EXPECT_EQ(dono, c.get());
        ++releituras;
    };
    registrar(*c, "1");
    dialogos().respostas << true;
    c->LimpaVendaExecute(true);
    EXPECT_EQ(releituras, 1);
    registrar(*c, "1");
    c->LimpaVendaExecute(false); // as after a stored sale
    EXPECT_EQ(releituras, 2);
    TFormCaixa::AtualizarBuscaProdutos = nullptr;
}

// The checkout's prompts belong to the checkout: the window manager keeps them above it and never raises
// the main window (open behind it) between the two. Under a real window manager the stacking is read
// back from the screen as well.
TEST_F(CaixaJanela, PerguntasFicamSobreOCaixa) {
    novoProduto(QStringLiteral("1"), C("10"));
    QWidget principal;
    principal.setWindowTitle(QStringLiteral("Principal"));
    principal.resize(800, 600);
    principal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));
    auto c = caixaAberto();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(c.get()));
    registrar(*c, "1");
    DialogosQt qt;
    struct Devolver {
        Dialogos* antes = &Dialogos::atual();
        ~Devolver() { Dialogos::definir(antes); }
    } devolver;
    Dialogos::definir(&qt);
    QWindow* donoDaPergunta = nullptr;
    QStringList pilha;
    std::function<void()> responder = [&] {
        if (!inForm || !inForm->windowHandle() || !inForm->windowHandle()->isExposed()) {
            QTimer::singleShot(10, responder);
            return;
        }
        donoDaPergunta = inForm->windowHandle()->transientParent();
        if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
            // The manager's own stacking, bottom to top, as X window ids.
            QTest::qWait(200);
            QProcess xprop;
            xprop.start(QStringLiteral("xprop"),
                        {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
            xprop.waitForFinished(5000);
            const QString saida = QString::fromLatin1(xprop.readAllStandardOutput());
            for (const QString& id : saida.section(u'#', 1).split(u',', Qt::SkipEmptyParts))
                pilha << QString::number(id.trimmed().toULongLong(nullptr, 16));
        }
        inForm->close();
    };
    QTimer::singleShot(0, responder);
    c->QuantidadeItemExecute();
    EXPECT_EQ(donoDaPergunta, c->windowHandle());
    if (!pilha.isEmpty()) {
        const qsizetype caixa = pilha.indexOf(QString::number(c->winId()));
        const qsizetype menu = pilha.indexOf(QString::number(principal.winId()));
        ASSERT_GE(caixa, 0) << pilha.join(u' ').toStdString();
        EXPECT_GT(caixa, menu) << "the main window came over the checkout: "
                               << pilha.join(u' ').toStdString();
    }
}

// The scale's reading goes into the code box with three decimals, 0 (no weight) included; a code is told
// and leaves the box as it was.
TEST_F(CaixaJanela, LeituraDaBalancaNoCodigo) {
    auto c = caixaAberto();
    const struct {
        double leitura;
        const char *texto, *aviso;
    } casos[] = {
        {1.25, "1,250", ""}, {0, "0,000", ""}, {-1, "", "Peso instável. Aguarde a balança estabilizar."}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.leitura);
        c->EditCBarras->clear();
        dialogos().avisos.clear();
        TFormCaixa::LerBalanca = [&] { return caso.leitura; };
        c->BalancaExecute();
        EXPECT_EQ(c->EditCBarras->text(), QString::fromUtf8(caso.texto));
        EXPECT_EQ(dialogos().avisos.join('|'), QString::fromUtf8(caso.aviso));
    }
    TFormCaixa::LerBalanca = nullptr;
}

} // namespace

// The discount or surcharge amount keeps 4 decimals on leaving its box, so a small amount is taken whole.
TEST(DescAcres, ValorGuardaQuatroCasasNaSaida) {
    const struct {
        const char* digitado;
        const char* mostrado;
        const char* valor;
    } casos[] = {{"1,2345", "1,2345", "1,2345"}, {"0,0050", "0,0050", "0,005"}, {"2", "2,0000", "2"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        TFormDescAcres f;
        f.show();
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.EditValor->setFocus();
        f.EditValor->clear();
        QTest::keyClicks(f.EditValor, QString::fromLatin1(c.digitado));
        QTest::keyClick(f.EditValor, Qt::Key_Tab);
        EXPECT_EQ(f.EditValor->text(), QString::fromLatin1(c.mostrado));
        f.btnAdicionar->click();
        EXPECT_TRUE(f.Aplica);
        EXPECT_EQ(f.Valor(), testsupport::C(c.valor));
    }
}
