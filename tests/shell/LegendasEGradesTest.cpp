// What the windows show at the longest their sources hold, read whole: every caption that names a party
// (a client of 60 characters with a lettered CNPJ and its state) within its own room and over no other
// control, and every grid column of dates and money (amounts at their column's maximum, descriptions of
// 60 characters) as wide as its text with no value pushed behind a scroll bar. Offscreen, and under Xvfb
// with a window manager, where fonts and frames are the real ones.
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "fiscal/nfe_editor/ui/UnitNF.h"
#include "fiscal/nfe_editor/ui/UnitNF_2.h"
#include "fiscal/nfe_editor/ui/UnitNF_Itens.h"
#include "fiscal/transport/ui/cte/UnitCTE.h"
#include "fiscal/transport/ui/cte_editor/UnitCTE_2.h"
#include "fiscal/transport/ui/cteos/UnitCTEOS.h"
#include "fiscal/transport/ui/cteos/UnitCTEOS_2.h"
#include "registers/pessoas/libClientes.h"
#include "sales/financeiro/ui/UnitBalanco.h"
#include "sales/financeiro/ui/UnitDespesas.h"
#include "sales/financeiro/ui/UnitMovimentoCaixa.h"
#include "sales/financeiro/ui/UnitSangrias.h"
#include "sales/relatorios/ui/UnitRelatVendas.h"
#include "sales/restaurante/ui/UnitOrcamento.h"
#include "sales/restaurante/ui/UnitOrcamento_2.h"
#include "sales/restaurante/ui/UnitPagamentosPorCliente.h"
#include "sales/ui/unitFinalizaVenda.h"
#include "sales/vendas/ui/UnitPagamentos.h"
#include "sales/vendas/ui/UnitParcelas.h"
#include "sales/vendas/ui/UnitParcelasVencidas.h"
#include "sales/vendas/ui/UnitVendas.h"
#include "sales/vendas/ui/UnitVendasItens.h"
#include "tests/database/BancoCompleto.h"
#include "tests/sales/financeiro/SementesCaixa.h"
#include "tests/support/TextoCabe.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

using namespace testsupport;
using namespace sementes;

namespace {

// The longest a client's caption gets: 60 characters of name, a lettered CNPJ and the state.
const QString kRazao = QStringLiteral("COMERCIO ATACADISTA DE GENEROS ALIMENTICIOS DO VALE LTDA EPP");
const QString kCNPJ = QStringLiteral("12.ABC.345/01DE-35");
// The most a NUMERIC(15,4) amount column holds with two decimals.
const char* const kMaximo = "99999999999.99";
const QString kDescricao = QStringLiteral("PAGAMENTO DE FORNECEDOR DE BEBIDAS E GELO DO MES DE DEZEMBRO");

class LegendasEGrades : public ::testing::Test {
  protected:
    void SetUp() override {
        Config = &config;
        config.SetNCaixa(1);
        config.ID_Usuario = 1;
        config.Nome_Usuario = QStringLiteral("GERENTE");
        ASSERT_EQ(kRazao.size(), 60);
        ASSERT_EQ(kDescricao.size(), 60);
    }
    void TearDown() override { Config = nullptr; }
    TDataModulo& dm() { return b.dm(); }
    int inteiro(const QString& sql) {
        dm().AbrirSQL(sql);
        const int v = dm().Consulta->IsEmpty() ? 0 : dm().Consulta->Fields(0).AsInteger();
        dm().Consulta->Close();
        dm().Transacao->Commit();
        return v;
    }
    int clienteMaisLongo() {
        return inteiro(
            QStringLiteral("INSERT INTO CLIENTES (RAZAO, FANTASIA, CNPJ, UF, ATIVO) VALUES ('%1', '%1', "
                           "'12ABC34501DE35', 'SP', TRUE) RETURNING ID")
                .arg(kRazao));
    }

    // A product for the items, its id.
    int produto() {
        return inteiro(
            QStringLiteral("INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, XPROD, VENDA, ATIVO) "
                           "VALUES (1, 1, '1', 'ITEM', 1, TRUE) RETURNING ID"));
    }

    BancoCompleto b;
    TConfig config;
};

// Shows the window and waits for the window manager to activate it: the windows that load their data at
// their first activation (the budget's items and their number, the note's items) have it only then, and a
// round of events after the window is exposed may come before the manager's focus.
void mostrarAtiva(QWidget* janela) {
    janela->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(janela));
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela)) << "the window manager never activated the window";
}

// The label shows its whole text, lies inside its window and covers no visible control beside it.
void conferirLegenda(QWidget& janela, QLabel* rotulo) {
    EXPECT_TRUE(rotulo->text().contains(kRazao) && rotulo->text().contains(kCNPJ))
        << rotulo->text().toStdString();
    EXPECT_TRUE(RotuloMostraTudo(rotulo))
        << rotulo->text().toStdString() << " in " << rotulo->width() << "x" << rotulo->height();
    const QRect area(rotulo->mapTo(&janela, QPoint(0, 0)), rotulo->size());
    EXPECT_TRUE(janela.rect().contains(area));
    for (QWidget* w : janela.findChildren<QWidget*>()) {
        if (w == rotulo || !w->isVisible() || w->isAncestorOf(rotulo) || rotulo->isAncestorOf(w) ||
            w->parentWidget() != rotulo->parentWidget())
            continue;
        EXPECT_FALSE(w->geometry().intersects(rotulo->geometry()))
            << w->objectName().toStdString() << " under the caption";
    }
}

TEST_F(LegendasEGrades, LegendaDoClienteMaisLongoInteira) {
    const int cliente = clienteMaisLongo();
    const QDate hoje = QDate::currentDate();
    const int a = abertura(dm(), 1, hoje, R("0"));
    const int venda = sementes::venda(dm(), a, 1, hoje, true, cliente);
    parcela(dm(), venda, R("10"));
    int nomeado = cliente;
    const QString legenda = pessoas::LegendaCliente(nomeado);
    const int orcamento =
        inteiro(QStringLiteral("INSERT INTO ORCA (ID_CLIENTE, ID_USUARIO, NCAIXA, DATA, HORA, ATIVO) "
                               "VALUES (%1, 1, 1, CURRENT_DATE, CURRENT_TIME, TRUE) RETURNING ID")
                    .arg(cliente));

    TFormFinalizaVenda finaliza;
    finaliza.Cliente = cliente;
    TFormParcelas parcelas;
    parcelas.ID_Venda = venda;
    parcelas.ID_Cliente = cliente;
    TFormPagamentos pagamentos;
    pagamentos.ID_Venda = venda;
    pagamentos.ID_Cliente = cliente;
    TFormVendasItens itens;
    itens.ID_Venda = venda;
    itens.IDCliente = cliente;
    TFormVendas vendas;
    TFormParcelasVencidas vencidas;
    TFormRelatVendas relatorio;
    TFormOrcamento orcamentos;
    TFormOrcamento_2 itensOrcamento;
    itensOrcamento.ID_Orca = orcamento;
    TFormPagamentosPorCliente porCliente;
    TFormCTEOS_2 editorCTeOS;
    TFormCTEOS listaCTeOS;
    TFormCTE listaCTe;
    TFormCTE_2 editorCTe;
    TFormNF notas;
    TFormNF_2 editorNota;
    const struct {
        const char* nome;
        QWidget* janela;
        QLabel* rotulo;
        std::function<void()> escolher; // what names the client, once the window is shown
    } casos[] = {
        {"finalizando a venda", &finaliza, finaliza.LabelCliente, [] {}},
        {"parcelas", &parcelas, parcelas.LabelCliente, [] {}},
        {"pagamentos", &pagamentos, pagamentos.LabelCliente, [] {}},
        {"itens da venda", &itens, itens.LabelCliente, [] {}},
        {"vendas", &vendas, vendas.LabelCliente, [&] { vendas.DefinirCliente(cliente); }},
        {"parcelas vencidas", &vencidas, vencidas.LabelCliente, [&] { vencidas.DefinirCliente(cliente); }},
        {"relatório de vendas", &relatorio, relatorio.LabelCliente,
         [&] {
             relatorio.IDClienteFiltro = cliente;
             relatorio.MostrarCliente();
         }},
        {"orçamentos", &orcamentos, orcamentos.LabelCliente,
         [&] {
             orcamentos.IDClienteFiltro = cliente;
             orcamentos.CarregarDados(0);
         }},
        // The budget's items take the caption the list shows, beside the budget's number.
        {"itens do orçamento", &itensOrcamento, itensOrcamento.LabelCliente,
         [&] { itensOrcamento.LabelCliente->setText(legenda); }},
        {"pagamentos por cliente", &porCliente, porCliente.LabelCliente,
         [&] {
             porCliente.IDClienteFiltro = cliente;
             porCliente.CarregaDados();
         }},
        // The takers and the notes' clients of the fiscal windows.
        {"editor da CT-e OS", &editorCTeOS, editorCTeOS.LabelTomador,
         [&] {
             editorCTeOS.ID_Tomador = cliente;
             editorCTeOS.MostrarTomador();
         }},
        {"CT-e OS do mês", &listaCTeOS, listaCTeOS.LabelTomador,
         [&] {
             listaCTeOS.IDTomador = cliente;
             listaCTeOS.Listar(0);
         }},
        {"CT-e do mês", &listaCTe, listaCTe.LabelTomador,
         [&] {
             listaCTe.IDTomador = cliente;
             listaCTe.Listar(0);
         }},
        {"editor do CT-e", &editorCTe, editorCTe.Partes[TFormCTE_2::Destinatario].label,
         [&] {
             editorCTe.Partes[TFormCTE_2::Destinatario].edit->setText(QString::number(cliente));
             editorCTe.EditIDParteEnter(TFormCTE_2::Destinatario);
         }},
        {"notas do mês", &notas, notas.LabelCliente,
         [&] {
             notas.ID_Cliente = cliente;
             notas.Listar(0);
         }},
        {"editor da nota", &editorNota, editorNota.LabelCliente,
         [&] {
             editorNota.ID_Cliente = cliente;
             editorNota.MostrarCliente();
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_NO_FATAL_FAILURE(mostrarAtiva(c.janela));
        c.escolher();
        QApplication::processEvents();
        conferirLegenda(*c.janela, c.rotulo);
        c.janela->hide();
    }
    EXPECT_TRUE(itensOrcamento.LabelNumero->text().startsWith(QStringLiteral("Orçamento Número: ")));
}

// Every shown row's dates, times and amounts whole in their columns, and the grid needing no horizontal
// scroll to reach an amount.
void conferirGrade(const QTableView* g, const QStringList& campos, const TMemDataset& dados) {
    ASSERT_GT(g->model()->rowCount(), 0) << g->objectName().toStdString();
    for (const QString& campo : campos) {
        const int coluna = ColunaDe(dados, campo);
        ASSERT_GE(coluna, 0) << campo.toStdString();
        for (int linha = 0; linha < g->model()->rowCount(); ++linha)
            EXPECT_TRUE(CelulaPintadaInteira(g, linha, coluna))
                << g->objectName().toStdString() << " " << campo.toStdString() << " row " << linha << ": "
                << g->model()->index(linha, coluna).data().toString().toStdString() << " in "
                << g->columnWidth(coluna);
    }
    EXPECT_FALSE(g->horizontalScrollBar()->isVisible() && g->horizontalScrollBar()->maximum() > 0)
        << g->objectName().toStdString() << " scrolls sideways";
}

TEST_F(LegendasEGrades, DatasEValoresInteirosNasGrades) {
    const QDate hoje = QDate::currentDate();
    const Currency maximo = R(kMaximo);
    const int cliente = clienteMaisLongo();
    const int a = abertura(dm(), 1, hoje, maximo);
    const int venda = sementes::venda(dm(), a, 1, hoje, true, cliente);
    executar(
        dm(),
        QStringLiteral("INSERT INTO VENDA_ITENS (ID_VENDA, ID_PRODUTO, NCAIXA, DESCR, VALOR, QTD, DESCONTO) "
                       "VALUES (:ID, %3, 1, '%1', %2, 1, 0)")
            .arg(kDescricao, QString::fromLatin1(kMaximo))
            .arg(produto()),
        venda);
    // A receipt and a reversal by card with a description of 60 characters after the form's name: the
    // movement's grids cut the description, never the amount.
    pagamento(dm(), venda, a, 1, 4, maximo, R("0"), hoje, true, 0, kDescricao);
    pagamento(dm(), venda, a, 1, 4, R("-99999999999.99"), R("0"), hoje, true, 0, kDescricao);
    parcela(dm(), venda, maximo);
    despesa(dm(), a, 1, kDescricao, maximo, hoje);
    sangria(dm(), a, 1, kDescricao, maximo, hoje);

    TFormSangrias sangrias;
    TFormDespesas despesas;
    TFormBalanco balanco;
    TFormMovimentoCaixa movimento;
    movimento.ID_AberturaCaixa = a;
    TFormVendas vendas;
    TFormPagamentos pagamentos;
    pagamentos.ID_Venda = venda;
    pagamentos.ID_Cliente = cliente;
    TFormParcelas parcelas;
    parcelas.ID_Venda = venda;
    parcelas.ID_Cliente = cliente;
    const QStringList dataHoraValor = {QStringLiteral("DATA"), QStringLiteral("HORA"),
                                       QStringLiteral("VALOR")};
    const QStringList dataHoraTotal = {QStringLiteral("DATA"), QStringLiteral("HORA"),
                                       QStringLiteral("TOTAL")};
    const struct {
        const char* nome;
        QWidget* janela;
        QTableView* grade;
        const TMemDataset* dados;
        QStringList campos;
    } casos[] = {
        {"sangrias", &sangrias, sangrias.DBGridDados, &sangrias.BufDados, dataHoraValor},
        {"despesas", &despesas, despesas.DBGridDados, &despesas.BufDados, dataHoraValor},
        {"balanço receitas", &balanco, balanco.DBGridReceitas, &balanco.BufReceitas, dataHoraTotal},
        {"balanço estornos", &balanco, balanco.DBGridEstornos, &balanco.BufEstornos, dataHoraTotal},
        {"balanço despesas", &balanco, balanco.DBGridDespesas, &balanco.BufDespesas, dataHoraValor},
        {"movimento despesas", &movimento, movimento.DBGridDespesas, &movimento.BufDespesas, dataHoraValor},
        {"movimento sangrias", &movimento, movimento.DBGridSangria, &movimento.BufSangria, dataHoraValor},
        {"movimento receitas", &movimento, movimento.DBGridReceitas, &movimento.BufReceitas, dataHoraTotal},
        {"movimento estornos", &movimento, movimento.DBGridEstornos, &movimento.BufEstornos, dataHoraTotal},
        {"vendas",
         &vendas,
         vendas.DBGridDados,
         &vendas.BufDados,
         {QStringLiteral("DATA"), QStringLiteral("HORA"), QStringLiteral("VALOR"), QStringLiteral("TROCO")}},
        {"pagamentos",
         &pagamentos,
         pagamentos.DBGridDados,
         &pagamentos.BufDados,
         {QStringLiteral("DATA"), QStringLiteral("HORA"), QStringLiteral("VALOR")}},
        {"parcelas",
         &parcelas,
         parcelas.DBGridDados,
         &parcelas.BufDados,
         {QStringLiteral("VENCIMENTO"), QStringLiteral("VALOR"), QStringLiteral("RESTANTE"),
          QStringLiteral("TOTAL")}},
    };
    // One window holds several of these grids: it stays shown from one to the next, since a window hidden and
    // shown again at once may not be mapped again by the window manager before the wait ends.
    for (size_t i = 0; i < std::size(casos); ++i) {
        const auto& c = casos[i];
        SCOPED_TRACE(c.nome);
        if (!c.janela->isVisible()) {
            ASSERT_NO_FATAL_FAILURE(mostrarAtiva(c.janela));
        }
        QApplication::processEvents();
        conferirGrade(c.grade, c.campos, *c.dados);
        if (i + 1 == std::size(casos) || casos[i + 1].janela != c.janela)
            c.janela->hide();
    }
}

// A column's title stands as the window gives it: over the "Descrição" (or "Cliente") the title is aligned
// as its cells, to the left, while the dates, codes and amounts keep theirs centred.
TEST_F(LegendasEGrades, TitulosAlinhadosComoAsColunas) {
    const QDate hoje = QDate::currentDate();
    const int cliente = clienteMaisLongo();
    const int a = abertura(dm(), 1, hoje, R("0"));
    const int venda = sementes::venda(dm(), a, 1, hoje, true, cliente);
    executar(
        dm(),
        QStringLiteral("INSERT INTO VENDA_ITENS (ID_VENDA, ID_PRODUTO, NCAIXA, DESCR, VALOR, QTD, DESCONTO) "
                       "VALUES (:ID, %1, 1, 'ITEM', 1, 1, 0)")
            .arg(produto()),
        venda);
    sangria(dm(), a, 1, kDescricao, R("1"), hoje);
    const int orcamento =
        inteiro(QStringLiteral("INSERT INTO ORCA (ID_CLIENTE, ID_USUARIO, NCAIXA, DATA, HORA, ATIVO) "
                               "VALUES (%1, 1, 1, CURRENT_DATE, CURRENT_TIME, TRUE) RETURNING ID")
                    .arg(cliente));
    const int nota = inteiro(QStringLiteral("INSERT INTO NF (MOD, CSTAT) VALUES (55, 0) RETURNING ID"));

    TFormSangrias sangrias;
    TFormVendasItens itens;
    itens.ID_Venda = venda;
    itens.IDCliente = cliente;
    TFormOrcamento orcamentos;
    TFormOrcamento_2 itensOrcamento;
    itensOrcamento.ID_Orca = orcamento;
    TFormNF_Itens itensNota;
    itensNota.ID_NF = nota;
    itensNota.Modelo = 55;
    const QString esquerda = QStringLiteral("E"), centro = QStringLiteral("C");
    const struct {
        const char* nome;
        QWidget* janela;
        QTableView* grade;
        const TMemDataset* dados;
        QList<std::pair<QString, QString>> titulos; // field, E (left) or C (centred)
    } casos[] = {
        {"sangrias",
         &sangrias,
         sangrias.DBGridDados,
         &sangrias.BufDados,
         {{"DATA", centro}, {"HORA", centro}, {"DESCR", esquerda}, {"VALOR", centro}}},
        {"itens da venda",
         &itens,
         itens.DBGridDados,
         &itens.BufDados,
         {{"CPROD", centro}, {"DESCR", esquerda}, {"VALOR", centro}, {"TOTAL", centro}}},
        {"orçamentos",
         &orcamentos,
         orcamentos.DBGridDados,
         &orcamentos.BufDados,
         {{"ID", centro}, {"DATA", esquerda}, {"RAZAO", esquerda}, {"TOTAL", esquerda}}},
        {"itens do orçamento",
         &itensOrcamento,
         itensOrcamento.DBGridDados,
         &itensOrcamento.BufDados,
         {{"CPROD", centro}, {"XPROD", esquerda}, {"VALOR", esquerda}}},
        {"itens da nota",
         &itensNota,
         itensNota.DBGridDados,
         &itensNota.BufDados,
         {{"CPROD", centro}, {"XPROD", esquerda}, {"VUNCOM", centro}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_NO_FATAL_FAILURE(mostrarAtiva(c.janela));
        QApplication::processEvents();
        for (const auto& [campo, lado] : c.titulos) {
            const int coluna = ColunaDe(*c.dados, campo);
            ASSERT_GE(coluna, 0) << campo.toStdString();
            const int alinhamento =
                c.grade->model()->headerData(coluna, Qt::Horizontal, Qt::TextAlignmentRole).toInt() &
                Qt::AlignHorizontal_Mask;
            EXPECT_EQ(alinhamento == Qt::AlignLeft ? esquerda : centro, lado) << campo.toStdString();
        }
        c.janela->hide();
    }
}

} // namespace
