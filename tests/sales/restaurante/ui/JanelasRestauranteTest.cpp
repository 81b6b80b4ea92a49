// The restaurant, budget, payables and payments windows offscreen on a real embedded database: their
// commands, states and messages, the A4 printouts as PDFs read back with pdftotext, and the main window's
// entries.
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "devices/posprinter/KdImpTerm.h"
#include "sales/BufCaixa.h"
#include "sales/restaurante/libContasPagar.h"
#include "sales/restaurante/libMesas.h"
#include "sales/restaurante/libOrcamentos.h"
#include "sales/restaurante/ui/UnitContasPagar.h"
#include "sales/restaurante/ui/UnitItensMesas.h"
#include "sales/restaurante/ui/UnitMesaItens.h"
#include "sales/restaurante/ui/UnitMesas.h"
#include "sales/restaurante/ui/UnitOrcamento.h"
#include "sales/restaurante/ui/UnitOrcamento_2.h"
#include "sales/restaurante/ui/UnitPagamentosPorCliente.h"
#include "sales/restaurante/ui/UnitPizza.h"
#include "sales/restaurante/ui/UnitReportRestaurante.h"
#include "shell/Nucleo.h"
#include "shell/ServicosPrincipal.h"
#include "tests/database/BancoCompleto.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextoCabe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class JanelasRestaurante : public ::testing::Test {
  protected:
    void SetUp() override {
        Config = &config;
        config.ID_Usuario = 1;
        config.SetFantasiaEmissor(QStringLiteral("LOJA TESTE"));
        config.SetRazaoEmissor(QStringLiteral("LOJA TESTE LTDA"));
        b.dialogos().avisos.clear();
    }
    void TearDown() override {
        Config = nullptr;
        kdrel::Visualizar = [](relatorio::Relatorio& r, QWidget* pai) { r.visualizar(pai); };
    }
    int exec(const QString& sql) {
        b.dm().AbrirSQL(sql);
        const int r = b.dm().Consulta->Eof() ? 0 : b.dm().Consulta->Fields(0).AsInteger();
        b.dm().Transacao->Commit();
        return r;
    }
    int produto(const char* cprod, const char* xprod, const char* venda) {
        return exec(
            QStringLiteral(
                "INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, XPROD, VENDA, ATIVO) VALUES "
                "(1, 1, '%1', '%2', %3, TRUE) RETURNING ID")
                .arg(QString::fromLatin1(cprod), QString::fromLatin1(xprod), QString::fromLatin1(venda)));
    }
    int cliente(const char* razao) {
        return exec(
            QStringLiteral(
                "INSERT INTO CLIENTES (RAZAO, FANTASIA, ATIVO) VALUES ('%1', '%1', TRUE) RETURNING ID")
                .arg(QString::fromLatin1(razao)));
    }
    QString capturarPdf(const QString& nome) {
        const QString arquivo = artifactsDir(QStringLiteral("pdf")) + QLatin1Char('/') + nome;
        QFile::remove(arquivo);
        kdrel::Visualizar = [arquivo](relatorio::Relatorio& r, QWidget*) { r.salvarPdf(arquivo); };
        return arquivo;
    }
    static QString textoPdf(const QString& arquivo) {
        QString t = testerelatorio::TextoPdf(arquivo);
        t.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
        return t;
    }
    QStringList& avisos() { return b.dialogos().avisos; }
    // A cell as the grid shows it.
    static QString celula(const QTableView* grade, const TMemDataset& dados, int linha, const char* campo) {
        return grade->model()->index(linha, ColunaDe(dados, QString::fromLatin1(campo))).data().toString();
    }
    // Shown and activated: the first activation runs the window's start.
    static void ativar(QWidget& w) {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    BancoCompleto b;
    TConfig config;
};

TEST_F(JanelasRestaurante, ContasPagarNovaSerieTotaisSelecaoERelatorio) {
    TFormContasPagar f;
    f.show();
    EXPECT_EQ(f.windowTitle(), "LOJA TESTE - Contas à Pagar");
    EXPECT_EQ(f.ComboBoxRepetir->count(), 60);
    EXPECT_EQ(f.ComboBoxRepetir->itemText(2), "+ 02 vezes");
    EXPECT_FALSE(f.btnEditar->isEnabled());
    f.btnNovo->click();
    EXPECT_EQ(f.Modo(), 1);
    EXPECT_FALSE(f.DBGridDados->isEnabled());
    f.EditDescr->setText(QStringLiteral("ALUGUEL"));
    f.EditValor->setText(QStringLiteral("1500,00"));
    const QDate mes = f.dtpIni->date();
    f.dtpVencimento->setDate(mes.addDays(1));
    f.ComboBoxRepetir->setCurrentIndex(1);
    f.btnSalvar->click();
    EXPECT_EQ(f.Modo(), 0);
    EXPECT_EQ(f.BufDados.RecordCount(), 1) << "the second bill is due next month";
    EXPECT_EQ(f.LabelTotal->text(), "R$ 1.500,00");
    EXPECT_EQ(exec(QStringLiteral("SELECT COUNT(*) FROM CONTAS_PAGAR")), 2);
    // The grid after the reload: its columns in their listed order, the amount with thousands.
    QStringList titulos;
    const QHeaderView* cabecalho = f.DBGridDados->horizontalHeader();
    for (int v = 0; v < cabecalho->count(); ++v)
        if (const int l = cabecalho->logicalIndex(v); !cabecalho->isSectionHidden(l))
            titulos << f.DBGridDados->model()->headerData(l, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"X", "Vencimento", "Descrição", "Valor", "Operação"}));
    EXPECT_EQ(celula(f.DBGridDados, f.BufDados, 0, "VALOR"), "1.500,00");
    // The cash register is closed: no paying.
    EXPECT_TRUE(f.btnEditar->isEnabled());
    EXPECT_FALSE(f.btnPagar->isEnabled());

    f.btnProximoMes->click();
    EXPECT_EQ(f.dtpIni->date(), mes.addMonths(1));
    EXPECT_EQ(f.BufDados.FieldByName(QStringLiteral("DESCR")).AsString(), "ALUGUEL - 02/02");
    f.DBGridDadosCellClick(0, 1);
    EXPECT_EQ(f.LabelTotalSelecionado->text(), "R$ 1.500,00");
    f.DBGridDadosCellClick(0, 1);
    EXPECT_EQ(f.LabelTotalSelecionado->text(), "R$ 0,00");

    const QString pdf = capturarPdf(QStringLiteral("contas_pagar.pdf"));
    f.btnImprimir->click();
    const QString texto = textoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Contas à Pagar"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("ALUGUEL - 02/02")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Total: R$ 1.500,00")));
}

TEST_F(JanelasRestaurante, OrcamentoPedeClienteFaturaEImprime) {
    const int c = cliente("MARIA");
    produto("10", "PARAFUSO", "10");
    TOrcamento o;
    o.ID_Cliente = c;
    o.Inserir();
    o.ID_Produto = exec(QStringLiteral("SELECT ID FROM PRODUTOS WHERE CPROD = '10'"));
    o.DESCR = QStringLiteral("PARAFUSO");
    o.VALOR = Currency(10);
    o.QTD = Currency(2);
    o.DESCONTO = Currency::fromRaw(15000);
    o.InserirItem();

    TFormOrcamento f;
    f.show();
    EXPECT_EQ(f.LabelCliente->text(), "Todos Clientes");
    EXPECT_EQ(f.LabelQTDRegistros->text(), "1 registros encontrados");
    EXPECT_TRUE(f.BtnFaturar->isEnabled());
    EXPECT_EQ(f.Dica(0), "Não Faturado");
    EXPECT_EQ(celula(f.DBGridDados, f.BufDados, 0, "TOTAL"), "18,50");
    EXPECT_EQ(
        f.DBGridDados->model()->data(f.DBGridDados->model()->index(0, 1), Qt::ForegroundRole).value<QColor>(),
        QColor(Qt::white))
        << "the current row is written in white";
    {
        // The editor's grid: amounts with two decimals, the quantity with four.
        TFormOrcamento_2 e;
        e.ID_Orca = o.ID;
        e.CarregarItens(0);
        for (const auto& [campo, texto] :
             {std::pair{"VALOR", "10,00"}, {"QTD", "2,0000"}, {"DESCONTO", "1,50"}, {"TOTAL", "18,50"}})
            EXPECT_EQ(celula(e.DBGridDados, e.BufDados, 0, campo), texto) << campo;
    }
    f.BtnNovo->click();
    EXPECT_EQ(avisos().value(0), "É necessário escolher um cliente cadastrado!");

    b.dialogos().respostasEntrada = {0};
    const QString pdf = capturarPdf(QStringLiteral("orcamento_a4.pdf"));
    f.BtnImprimir->click();
    const QString texto = textoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Orçamento"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Emitente: LOJA TESTE LTDA")));
    EXPECT_TRUE(texto.contains(QStringLiteral("PARAFUSO")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Total: R$ 18,50")));

    f.CheckBoxAtivos->setChecked(false);
    EXPECT_EQ(f.btnExcluir->text(), "Restaurar");
    f.CheckBoxAtivos->setChecked(true);

    // Closed cash register: the warning, no sale, and the list still closes for the sales list.
    avisos().clear();
    f.BtnFaturar->click();
    EXPECT_EQ(avisos().value(0), "Abra o caixa primeiro!");
    EXPECT_TRUE(f.property("Faturado").toBool());
    EXPECT_EQ(exec(QStringLiteral("SELECT COUNT(*) FROM VENDAS")), 0);
}

// After "Novo" the list comes back on the budget that was chosen, not on the new one.
TEST_F(JanelasRestaurante, NovoOrcamentoVoltaAoOrcamentoEscolhido) {
    const int c = cliente("MARIA");
    QList<int> ids;
    for (int i = 0; i < 2; ++i) {
        TOrcamento o;
        o.ID_Cliente = c;
        o.Inserir();
        ids << o.ID;
    }
    TFormOrcamento f;
    f.show();
    f.IDClienteFiltro = c;
    f.CarregarDados(ids[0]);
    ASSERT_EQ(f.BufDados.FieldByName(QStringLiteral("ID")).AsInteger(), ids[0]);
    b.dialogos().respostas = {true};
    // The editor is closed once it made the new budget.
    QTimer fechar;
    QObject::connect(&fechar, &QTimer::timeout, [] {
        if (auto* e = qobject_cast<TFormOrcamento_2*>(QApplication::activeModalWidget()); e && e->isVisible())
            e->close();
    });
    fechar.start(10);
    f.BtnNovo->click();
    EXPECT_EQ(exec(QStringLiteral("SELECT COUNT(*) FROM ORCA")), 3);
    EXPECT_EQ(f.BufDados.FieldByName(QStringLiteral("ID")).AsInteger(), ids[0]);
}

TEST_F(JanelasRestaurante, HistoricoDasMesasFiltraColoreERestaura) {
    produto("10", "COCA", "5");
    TMesas m;
    m.InserirItem(4, QStringLiteral("10"), Currency(1));
    m.InserirItem(4, QStringLiteral("10"), Currency(2));
    m.ExcluirItem(1, 4, QStringLiteral("10"));
    TFormItensMesas f;
    f.show();
    EXPECT_EQ(f.windowTitle(), "Itens das Mesas");
    EXPECT_EQ(f.QTDRegistros, 2);
    EXPECT_EQ(f.LabelTotal->text(), "R$ 15,00");
    // The newest item first: table number, quantity and amounts in the grid's masks.
    for (const auto& [campo, texto] :
         {std::pair{"ID_MESA", "04"}, {"QTD", "2,0000"}, {"VALOR", "5,00"}, {"TOTAL", "10,00"}})
        EXPECT_EQ(celula(f.DBGridDados, f.BufDados, 0, campo), texto) << campo;
    f.RadioGroupSituacao[2]->click();
    EXPECT_EQ(f.QTDRegistros, 1);
    EXPECT_EQ(f.LabelQTDItens->text(), "1 registros");
    QColor fundo, fonte;
    TFormItensMesas::CoresLinha(false, false, false, fundo, fonte);
    EXPECT_EQ(fundo, QColor(0xF5, 0xA9, 0xA9));
    EXPECT_EQ(
        f.DBGridDados->model()->data(f.DBGridDados->model()->index(0, 6), Qt::BackgroundRole).value<QColor>(),
        QColor(0xFF, 0, 0))
        << "the current row of a deleted item";

    // The legend: the words themselves in white, green and red.
    for (const auto& [texto, cor] : {std::pair{"Pendentes", QColor(0xFF, 0xFF, 0xFF)},
                                     {"Faturadas", QColor(0, 0x80, 0)},
                                     {"Excluídas", QColor(0xFF, 0, 0)}}) {
        QLabel* rotulo = nullptr;
        for (QLabel* l : f.findChildren<QLabel*>())
            if (l->text() == QString::fromUtf8(texto))
                rotulo = l;
        ASSERT_NE(rotulo, nullptr) << texto;
        EXPECT_EQ(rotulo->palette().color(QPalette::WindowText), cor) << texto;
        EXPECT_FALSE(rotulo->autoFillBackground()) << texto;
        EXPECT_TRUE(rotulo->styleSheet().isEmpty()) << texto;
    }

    b.dialogos().respostas = {true};
    f.btnRestaurar->click();
    EXPECT_EQ(b.dialogos().perguntas.value(0), "Deseja restaurar item selecionado?");
    EXPECT_EQ(f.QTDRegistros, 0);
    EXPECT_TRUE(m.VerificarMesa(4));
    f.EditMesas->setText(QStringLiteral("5"));
    f.RadioGroupSituacao[0]->click();
    EXPECT_EQ(f.QTDRegistros, 0);
}

TEST_F(JanelasRestaurante, PagamentosPorClienteSemRegistrosERelatorio) {
    TFormPagamentosPorCliente f;
    f.show();
    EXPECT_EQ(f.LabelCliente->text(), "Todos Clientes");
    EXPECT_EQ(f.LabelTotal->text(), "Total: R$ 0,00");
    EXPECT_FALSE(f.btnImprimir->isEnabled());
    EXPECT_FALSE(f.dtpInicio->isEnabled());
    f.CheckBoxPeriodo->setChecked(true);
    EXPECT_TRUE(f.dtpInicio->isEnabled());
    const QString pdf = capturarPdf(QStringLiteral("pagamentos_por_cliente.pdf"));
    f.btnImprimirClick();
    EXPECT_TRUE(textoPdf(pdf).contains(QStringLiteral("Total Valor + Juros: R$ 0,00")));

    // The caption of a client at its longest (60 characters, a lettered CNPJ, the state) is read whole.
    f.IDClienteFiltro = cliente("COMERCIO ATACADISTA DE GENEROS ALIMENTICIOS DO VALE LTDA ME");
    exec(QStringLiteral("UPDATE CLIENTES SET CNPJ = '12ABC34501DE35', UF = 'SP' WHERE ID = %1 RETURNING ID")
             .arg(f.IDClienteFiltro));
    f.CarregaDados();
    EXPECT_TRUE(f.LabelCliente->text().endsWith(QStringLiteral("CNPJ: 12.ABC.345/01DE-35, UF: SP")))
        << f.LabelCliente->text().toStdString();
    EXPECT_TRUE(testsupport::RotuloMostraTudo(f.LabelCliente));
}

TEST_F(JanelasRestaurante, MapaDasMesasPosicoesNumeroInvalidoEOcupacao) {
    produto("10", "COCA", "5");
    TMesas().InserirItem(54, QStringLiteral("10"), Currency(1));
    TFormMesas f;
    f.show();
    EXPECT_EQ(f.windowTitle(), "Mesas");
    EXPECT_EQ(f.Botoes[53]->objectName(), "btnMesa54");
    EXPECT_EQ(f.Botoes[53]->geometry(), QRect(712, 448, 80, 80));
    EXPECT_EQ(f.Botoes[9]->geometry().topLeft(), QPoint(8, 96));
    EXPECT_EQ(f.Rotulos[9]->text(), "10");
    EXPECT_EQ(TFormMesas::NumeroDoNome(QStringLiteral("LabelNumero07")), 7);
    EXPECT_TRUE(f.Ocupada[53]);
    EXPECT_FALSE(f.Ocupada[0]);
    for (const char* numero : {"0", "55", "99"}) {
        avisos().clear();
        f.EditNMesa->setText(QString::fromLatin1(numero));
        QTest::keyClick(f.EditNMesa, Qt::Key_Return);
        EXPECT_EQ(avisos().value(0), "Mesa inválida!") << numero;
        EXPECT_TRUE(f.EditNMesa->text().isEmpty());
    }
    QTest::keyClicks(f.EditNMesa, QStringLiteral("a1b"));
    EXPECT_EQ(f.EditNMesa->text(), "1");
}

TEST_F(JanelasRestaurante, ItensDaMesaMultiplicadorSelecaoEFaturamento) {
    produto("10", "COCA", "5");
    produto("20", "PASTEL", "2.5");
    TBufCaixa buf;
    buf.Open();
    TFormMesaItens f;
    f.ID_Mesa = 5;
    f.BufCaixa = &buf;
    f.ArquivoBuf = b.pasta().file(QStringLiteral("ItensCaixa.db"));
    ativar(f);
    EXPECT_EQ(f.LabelNumeroMesa->text(), "Mesa: 05");
    EXPECT_FALSE(f.LabelCaixaOcupado->isVisible());

    f.EditCBarras->setText(QStringLiteral("600"));
    f.VezesExecute();
    EXPECT_EQ(avisos(), QStringList{"Atenção!\rQuantidade acima de 500 selecionada!"});
    EXPECT_EQ(f.LabelQTD->text(), "600,0000");
    // A failed lookup keeps the multiplier.
    f.EditCBarras->setText(QStringLiteral("999"));
    f.InsereItemExecute();
    EXPECT_EQ(f.LabelQTD->text(), "600,0000");
    f.EditCBarras->setText(QStringLiteral("10"));
    f.InsereItemExecute();
    EXPECT_EQ(f.LabelQTD->text(), "1,0000");
    avisos().clear();
    f.EditCBarras->setText(QStringLiteral("8000"));
    f.VezesExecute();
    EXPECT_EQ(avisos().size(), 2);
    EXPECT_EQ(f.LabelQTD->text(), "1,0000");
    f.EditCBarras->setText(QStringLiteral("20"));
    f.LabelQTD->setText(QStringLiteral("3,0000"));
    f.InsereItemExecute();
    EXPECT_EQ(f.QTDItens, 2);
    EXPECT_EQ(f.LabelTotalMesa->text(), "R$ 3007,50");

    EXPECT_FALSE(f.btnFaturar->isEnabled());
    f.AlternarSelecao(0);
    EXPECT_EQ(f.LabelTotalSelecionado->text(), "R$ 2,50") << "unit prices of the ticked rows";
    EXPECT_TRUE(f.btnFaturar->isEnabled());
    f.SelecionarExecute();
    EXPECT_EQ(f.LabelTotalSelecionado->text(), "R$ 7,50");

    b.dialogos().respostas = {true};
    f.FaturarExecute();
    EXPECT_TRUE(f.Faturado);
    ASSERT_EQ(buf.RecordCount(), 2);
    buf.First();
    EXPECT_EQ(buf.Atual().ID, 1);
    EXPECT_EQ(buf.Atual().CODIGO, "20");
    EXPECT_EQ(buf.Atual().TOTAL, Currency::fromRaw(75000));
    TBufCaixa lido;
    EXPECT_TRUE(lido.CarregarArquivo(f.ArquivoBuf));
    EXPECT_EQ(lido.RecordCount(), 2);
    EXPECT_FALSE(TMesas().VerificarMesa(5));

    // The checkout has a sale in progress: billing stays off.
    TMesas().InserirItem(5, QStringLiteral("10"), Currency(1));
    TFormMesaItens g;
    g.ID_Mesa = 5;
    g.BufCaixa = &buf;
    ativar(g);
    EXPECT_TRUE(g.LabelCaixaOcupado->isVisible());
    g.SelecionarExecute();
    EXPECT_FALSE(g.btnFaturar->isEnabled());
    EXPECT_TRUE(g.btnImprimirSelecionados->isEnabled());
}

// A checkout buffer that cannot be written bills nothing and stops there: "Erro ao salvar itens no caixa!",
// the window stays open as it was (no reload: an item another terminal added since is not shown yet) with
// its ticks kept, and nothing of the table is marked billed.
TEST_F(JanelasRestaurante, ItensDaMesaBufferNaoGravadoParaComAsMarcas) {
    produto("10", "COCA", "5");
    produto("20", "PASTEL", "2.5");
    TBufCaixa buf;
    buf.Open();
    TFormMesaItens f;
    f.ID_Mesa = 7;
    f.BufCaixa = &buf;
    // A folder stands where the file would be written.
    f.ArquivoBuf = b.pasta().path();
    ativar(f);
    for (const char* codigo : {"10", "20"}) {
        f.EditCBarras->setText(QString::fromLatin1(codigo));
        f.InsereItemExecute();
    }
    ASSERT_EQ(f.QTDItens, 2);
    f.SelecionarExecute();
    const QString selecionado = f.LabelTotalSelecionado->text();
    // Another terminal adds an item meanwhile.
    TMesas().InserirItem(7, QStringLiteral("10"), Currency(1));
    ASSERT_EQ(f.QTDItens, 2);
    ASSERT_TRUE(f.btnFaturar->isEnabled());
    avisos().clear();
    b.dialogos().respostas = {true};
    f.FaturarExecute();
    EXPECT_EQ(avisos(), QStringList{QStringLiteral("Erro ao salvar itens no caixa!")});
    EXPECT_FALSE(f.Faturado);
    EXPECT_EQ(f.QTDItens, 2) << "not reloaded";
    EXPECT_EQ(f.LabelTotalSelecionado->text(), selecionado) << "the ticks stay";
    EXPECT_TRUE(f.btnFaturar->isEnabled());
    EXPECT_TRUE(TMesas().VerificarMesa(7)) << "nothing billed";
}

// The multiplier reads the code field as a number: "0" gives 0 and only a text that is no number gives 1;
// it is the numeric keypad's "*", the main keyboard's types nothing. A code the search gives that finds no
// product opens the search again, until a code enters or the search gives none.
TEST_F(JanelasRestaurante, ItensDaMesaMultiplicadorZeroTecladoNumericoEBuscaDeNovo) {
    produto("10", "COCA", "5");
    TFormMesaItens f;
    f.ID_Mesa = 7;
    ativar(f);
    struct Caso {
        const char* texto;
        const char* qtd;
    };
    for (const Caso& c : {Caso{"0", "0,0000"}, Caso{"", "1,0000"}, Caso{"2,5", "2,5000"}, Caso{",", "1,0000"},
                          Caso{"0,0", "0,0000"}}) {
        f.LabelQTD->setText(QStringLiteral("9,0000"));
        f.EditCBarras->setText(QString::fromLatin1(c.texto));
        f.VezesExecute();
        EXPECT_EQ(f.LabelQTD->text(), QString::fromLatin1(c.qtd)) << "'" << c.texto << "'";
        EXPECT_TRUE(f.EditCBarras->text().isEmpty());
    }
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'|').toStdString();

    f.LabelQTD->setText(QStringLiteral("1,0000"));
    f.EditCBarras->setFocus();
    QTest::keyClicks(f.EditCBarras, QStringLiteral("3"));
    QTest::keyClick(f.EditCBarras, Qt::Key_Asterisk, Qt::NoModifier, -1);
    EXPECT_EQ(f.LabelQTD->text(), "1,0000") << "the main keyboard's * multiplies nothing";
    EXPECT_EQ(f.EditCBarras->text(), "3");
    QTest::keyClick(f.EditCBarras, Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_EQ(f.LabelQTD->text(), "3,0000");
    EXPECT_TRUE(f.EditCBarras->text().isEmpty());

    // The search first gives a code no product has, then one that enters, then nothing.
    QStringList escolhas{QStringLiteral("999"), QStringLiteral("999"), QStringLiteral("10")};
    int buscas = 0;
    TFormMesaItens::BuscarProduto = [&](QWidget*, const QString&) {
        ++buscas;
        return escolhas.isEmpty() ? QString() : escolhas.takeFirst();
    };
    f.EditCBarras->setText(QStringLiteral("999"));
    f.InsereItemExecute();
    TFormMesaItens::BuscarProduto = nullptr;
    EXPECT_EQ(buscas, 3);
    EXPECT_EQ(f.QTDItens, 1);
    EXPECT_EQ(exec(QStringLiteral("SELECT COUNT(*) FROM MESAS_ITENS WHERE ID_MESA = 7 AND QTD = 3")), 1);
    EXPECT_EQ(f.LabelQTD->text(), "1,0000");
}

// The keys that type no character: the arrows from the code field, F7 and F3, each only while its action
// is available; the grid shows quantities with four decimals and amounts with two.
TEST_F(JanelasRestaurante, ItensDaMesaTeclasDasAcoesEMascaras) {
    produto("10", "COCA", "5");
    produto("20", "PASTEL", "2.5");
    TMesas().InserirItem(6, QStringLiteral("10"), Currency(1));
    TMesas().InserirItem(6, QStringLiteral("20"), Currency(1234));
    TFormMesaItens f;
    f.ID_Mesa = 6;
    ativar(f);
    EXPECT_EQ(celula(f.DBGridDados, f.BufDados, 0, "QTD"), "1.234,0000");
    EXPECT_EQ(celula(f.DBGridDados, f.BufDados, 0, "VALOR"), "2,50");
    EXPECT_EQ(celula(f.DBGridDados, f.BufDados, 0, "TOTAL"), "3.085,00");
    ASSERT_TRUE(f.EditCBarras->hasFocus());
    QTest::keyClick(f.EditCBarras, Qt::Key_Down);
    EXPECT_EQ(f.BufDados.FieldByName(QStringLiteral("CPROD")).AsString(), "10");
    EXPECT_EQ(f.DBGridDados->currentIndex().row(), 1);
    QTest::keyClick(f.EditCBarras, Qt::Key_Down);
    EXPECT_EQ(f.DBGridDados->currentIndex().row(), 1) << "past the last row nothing moves";
    QTest::keyClick(f.EditCBarras, Qt::Key_Up);
    EXPECT_EQ(f.BufDados.FieldByName(QStringLiteral("CPROD")).AsString(), "20");

    // F7 prints the ticked rows only: nothing ticked, nothing happens. Asked for without a receipt printer,
    // it says why nothing printed; a chosen printer that is not there is said.
    config.SetImpressoraTermicaPadrao(QStringLiteral("IMPRESSORA AUSENTE"));
    QTest::keyClick(f.EditCBarras, Qt::Key_F7);
    EXPECT_TRUE(avisos().isEmpty());
    f.AlternarSelecao(0);
    config.SetImpressoraTermicaPadrao(QString());
    QTest::keyClick(f.EditCBarras, Qt::Key_F7);
    EXPECT_EQ(avisos(), QStringList{TKdImpTerm::AvisoSemImpressora});
    avisos().clear();
    config.SetImpressoraTermicaPadrao(QStringLiteral("IMPRESSORA AUSENTE"));
    QTest::keyClick(f.EditCBarras, Qt::Key_F7);
    EXPECT_TRUE(avisos().value(0).startsWith("Erro na impressão!")) << avisos().join(u'|').toStdString();
    avisos().clear();
    config.SetImpressoraTermicaPadrao(QString());

    b.dialogos().respostas = {true};
    QTest::keyClick(f.EditCBarras, Qt::Key_F3);
    EXPECT_EQ(b.dialogos().perguntas.value(0), "Deseja excluir o item selecionado?");
    EXPECT_EQ(f.QTDItens, 1);
    EXPECT_EQ(exec(QStringLiteral("SELECT COUNT(*) FROM MESAS_ITENS WHERE ID_MESA = 6 AND ATIVO = TRUE")), 1);
}

// The code box's exit runs on every exit: left untouched after "Novo" it opens the product list once; the
// search button whose list was cancelled does not open it a second time.
TEST_F(JanelasRestaurante, CodigoVazioDoItemAbreUmaListaPorSaida) {
    produto("10", "PARAFUSO", "2.5");
    TOrcamento o;
    o.ID_Cliente = cliente("JOSE");
    o.Inserir();
    int listas = 0;
    QString escolha = QStringLiteral("10");
    TFormOrcamento_2::BuscarProduto = [&](QWidget*) {
        ++listas;
        return escolha;
    };
    TFormOrcamento_2 e;
    e.ID_Orca = o.ID;
    ativar(e);
    e.btnNovo->click();
    e.EditCPROD->setFocus();
    QTest::keyClick(e.EditCPROD, Qt::Key_Tab);
    EXPECT_EQ(listas, 1);
    EXPECT_EQ(e.EditCPROD->text(), "10");
    EXPECT_EQ(e.EditDescr->text(), "PARAFUSO");
    EXPECT_EQ(e.EditValor->text(), "2,50");

    e.EditCPROD->clear();
    escolha.clear();
    e.btnBuscaItem->click();
    EXPECT_EQ(listas, 2);
    EXPECT_TRUE(e.EditCPROD->text().isEmpty());
    // A click on "..." from the empty code box opens its one list, not the exit's first.
    e.EditCPROD->setFocus();
    QTest::mouseClick(e.btnBuscaItem, Qt::LeftButton);
    EXPECT_EQ(listas, 3);
    TFormOrcamento_2::BuscarProduto = nullptr;
}

// A click on "Cancelar" right after "Novo" cancels the new item with no product list opened over the click;
// a code typed and Enter move past the "..." button to the description, so the next Enter opens no list over
// the item found.
TEST_F(JanelasRestaurante, CancelarDepoisDeNovoEEnterDepoisDoCodigoNaoAbremALista) {
    produto("10", "PARAFUSO", "2.5");
    TOrcamento o;
    o.ID_Cliente = cliente("JOSE");
    o.Inserir();
    int listas = 0;
    TFormOrcamento_2::BuscarProduto = [&](QWidget*) {
        ++listas;
        return QString();
    };
    TFormOrcamento_2 e;
    e.ID_Orca = o.ID;
    ativar(e);
    e.btnNovo->click();
    ASSERT_EQ(QApplication::focusWidget(), e.EditCPROD);
    QTest::mouseClick(e.btnCancelar, Qt::LeftButton);
    EXPECT_EQ(listas, 0);
    EXPECT_FALSE(e.btnCancelar->isEnabled()) << "the cancel was lost";

    e.btnNovo->click();
    QTest::keyClicks(e.EditCPROD, "10");
    QTest::keyClick(e.EditCPROD, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), e.btnBuscaItem);
    EXPECT_EQ(e.EditDescr->text(), "PARAFUSO");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(listas, 0);
    EXPECT_EQ(e.EditDescr->text(), "PARAFUSO");
    TFormOrcamento_2::BuscarProduto = nullptr;
}

// The budget item's "Total" is the line it stores (0,5 x 1,25 is 0,63); a quantity times price past what an
// item holds shows no total and is refused by name on every "Salvar", in readable Portuguese, the item
// staying in edit; the budget's list still reads.
TEST_F(JanelasRestaurante, ItemDoOrcamentoTotalComoGravadoELimiteEmCadaSalvar) {
    produto("10", "PARAFUSO", "1.25");
    TOrcamento o;
    o.ID_Cliente = cliente("JOSE");
    o.Inserir();
    TFormOrcamento_2 e;
    e.ID_Orca = o.ID;
    ativar(e);
    e.btnNovo->click();
    e.EditCPROD->setText(QStringLiteral("10"));
    e.EditDescr->setText(QStringLiteral("PARAFUSO"));
    e.EditValor->setText(QStringLiteral("1,25"));
    e.EditQTD->setText(QStringLiteral("0,5"));
    EXPECT_EQ(e.EditTotal->text(), "0,63");
    e.EditValor->setText(QStringLiteral("999999"));
    e.EditQTD->setText(QStringLiteral("999999999"));
    EXPECT_EQ(e.EditTotal->text(), "") << "no total past what an item holds";
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'|').toStdString();
    e.btnSalvar->click();
    e.btnSalvar->click();
    ASSERT_EQ(avisos().size(), 2) << avisos().join(u'|').toStdString();
    for (const QString& a : avisos()) {
        EXPECT_TRUE(a.startsWith(QStringLiteral("Valor inválido!\rO item \"PARAFUSO\" não foi gravado")))
            << a.toStdString();
        EXPECT_FALSE(a.contains(QStringLiteral("Ã"))) << a.toStdString();
    }
    EXPECT_EQ(exec(QStringLiteral("SELECT COUNT(*) FROM ORCA_ITENS")), 0);
    EXPECT_TRUE(e.btnSalvar->isEnabled()) << "the item stays in edit";
    EXPECT_EQ(e.EditQTD->text(), "999999999");
    e.EditQTD->setText(QStringLiteral("0,5"));
    e.EditValor->setText(QStringLiteral("1,25"));
    e.btnSalvar->click();
    EXPECT_EQ(exec(QStringLiteral("SELECT COUNT(*) FROM ORCA_ITENS")), 1);
    EXPECT_EQ(celula(e.DBGridDados, e.BufDados, 0, "TOTAL"), "0,63");
}

// A table item whose multiplier takes a known product past the limit is refused by name: no product list
// opens and the multiplier goes back to 1.
TEST_F(JanelasRestaurante, ItemDaMesaAlemDoLimiteNaoAbreAListaNemGuardaOMultiplicador) {
    produto("10", "COCA", "999999");
    TFormMesaItens f;
    f.ID_Mesa = 5;
    ativar(f);
    int buscas = 0;
    TFormMesaItens::BuscarProduto = [&](QWidget*, const QString&) {
        ++buscas;
        return QString();
    };
    f.LabelQTD->setText(QStringLiteral("999999999,0000"));
    f.EditCBarras->setText(QStringLiteral("10"));
    f.InsereItemExecute();
    TFormMesaItens::BuscarProduto = nullptr;
    EXPECT_EQ(buscas, 0);
    ASSERT_EQ(avisos().size(), 1);
    EXPECT_TRUE(avisos()[0].startsWith(QStringLiteral("Valor inválido!\rO item \"COCA\"")))
        << avisos()[0].toStdString();
    EXPECT_EQ(f.LabelQTD->text(), "1,0000");
    EXPECT_EQ(exec(QStringLiteral("SELECT COUNT(*) FROM MESAS_ITENS")), 0);
}

// Product codes are kept as typed when their box is left: a barcode keeps its leading zero.
TEST_F(JanelasRestaurante, CodigosDosItensSaemComoDigitados) {
    TFormMesaItens mesa;
    TFormOrcamento_2 orcamento;
    const QString codigo = QStringLiteral("0789100031550");
    for (QLineEdit* e : {mesa.EditCBarras, orcamento.EditCPROD}) {
        e->setText(codigo);
        QFocusEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(e, &saida);
        EXPECT_EQ(e->text(), codigo) << e->objectName().toStdString();
    }
}

TEST_F(JanelasRestaurante, PizzaMontaPrecoERecusaIncompleta) {
    produto("11", "CALABRESA", "40");
    produto("12", "MUSSARELA", "45");
    produto("50", "CATUPIRY", "8");
    config.SetCProdPizza(QStringLiteral("77"));
    {
        TFormPizza f;
        f.show();
        QApplication::processEvents();
        // The text says where the code is set (the settings list), so the shop is not left stuck.
        EXPECT_EQ(avisos().value(0),
                  "CPROD_PIZZA 77 em Config não encontrado!\rCadastre o produto da pizza e "
                  "informe o seu código em CPROD_PIZZA, no menu Sistema > Configurações "
                  "(ADM Login).");
        EXPECT_FALSE(f.OK);
    }
    produto("77", "PIZZA", "0");
    avisos().clear();
    TFormPizza f;
    f.show();
    EXPECT_EQ(f.windowTitle(), "Montagem de Pizza - LOJA TESTE");
    EXPECT_EQ(f.height(), 200);
    f.SpinEditQTD->setValue(2);
    EXPECT_EQ(f.height(), 250);
    f.EditSabor[0]->setText(QStringLiteral("11"));
    f.btnAdicionar->click();
    EXPECT_EQ(avisos().value(0), "Escolha todos os sabores de acordo com a quantidade selecionada!");
    EXPECT_FALSE(f.OK);
    f.EditSabor[1]->setText(QStringLiteral("12"));
    f.EditBorda->setText(QStringLiteral("50"));
    EXPECT_EQ(f.LabelTotal->text(), "Total: R$ 53,00");
    EXPECT_EQ(f.Descr, "1/2 - 11 CALABRESA, 1/2 - 12 MUSSARELA, 50 CATUPIRY");
    f.btnAdicionar->click();
    EXPECT_TRUE(f.OK);
    EXPECT_EQ(f.Valor, Currency(53));

    // The code boxes take the numeric keys: "." is typed as ",", letters are dropped.
    f.EditSabor[2]->clear();
    QTest::keyClicks(f.EditSabor[2], QStringLiteral("1.a2"));
    EXPECT_EQ(f.EditSabor[2]->text(), QStringLiteral("1,2"));

    // "Imprimir" without a receipt printer says why nothing printed and leaves the pizza to "Adicionar".
    config.SetImpressoraTermicaPadrao(QString());
    TFormPizza g;
    g.show();
    g.EditSabor[0]->setText(QStringLiteral("11"));
    avisos().clear();
    g.btnImprimirClick->click();
    EXPECT_EQ(avisos(), QStringList{TKdImpTerm::AvisoSemImpressora});
    EXPECT_FALSE(g.OK);
}

TEST_F(JanelasRestaurante, AsEntradasDaJanelaPrincipalAbremAsJanelas) {
    TNucleo nucleo;
    TServicosPrincipal s = TServicosPrincipal::Padrao(nucleo);
    for (const char* classe :
         {"TFormItensMesas", "TFormOrcamento", "TFormContasPagar", "TFormPagamentosPorCliente"}) {
        ASSERT_TRUE(s.Janelas.contains(classe)) << classe;
        std::unique_ptr<QDialog> j(s.Janelas.value(classe)());
        EXPECT_EQ(QString::fromLatin1(j->metaObject()->className()), QString::fromLatin1(classe));
    }
}

} // namespace
