// The cash windows offscreen over a real embedded database: the movement's labels and filter, the
// openings list's marks, the balance's colours, the withdrawal and expense registers, their printouts
// (PDFs read back with pdftotext) and the main window's wiring.
#include "app/config/libConfig.h"
#include "platform/report/Relatorio.h"
#include "sales/financeiro/libMovimentoCaixa.h"
#include "sales/financeiro/ui/ApoioFinanceiroUI.h"
#include "sales/financeiro/ui/UnitAberturasCaixa.h"
#include "sales/financeiro/ui/UnitBalanco.h"
#include "sales/financeiro/ui/UnitDespesas.h"
#include "sales/financeiro/ui/UnitDespesasGrupos.h"
#include "sales/financeiro/ui/UnitMovimentoCaixa.h"
#include "sales/financeiro/ui/UnitSangrias.h"
#include "shell/Nucleo.h"
#include "shell/ServicosPrincipal.h"
#include "tests/database/BancoCompleto.h"
#include "tests/devices/ports/FakesDevice.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/sales/financeiro/SementesCaixa.h"
#include "tests/support/TextoCabe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace testsupport;
using namespace sementes;

namespace {

// A new fixture is built for each test, with its own database, printer and settings. Windows are
// locals of the test body, so they are destroyed before TearDown clears the global Config.
class JanelasFinanceiro : public ::testing::Test {
  protected:
    void SetUp() override {
        Config = &config;
        // Terminal 1 and user 1 match what the seeding functions are given or write, so the
        // windows find the seeded rows.
        config.SetNCaixa(1);
        config.ID_Usuario = 1;
        config.Nome_Usuario = QStringLiteral("GERENTE");
        // The default thermal printer must carry the name the fake spooler lists, so that slips
        // end up in spooler.jobs.
        spooler.nomes = {QStringLiteral("TERMICA")};
        config.SetImpressoraTermicaPadrao(QStringLiteral("TERMICA"));
        InstalarRelatoriosFinanceiro();
    }
    void TearDown() override {
        Config = nullptr;
        // Puts back the normal preview, because capturarPdf replaces a hook shared by the whole
        // process and its lambda would otherwise serve later tests.
        kdrel::Visualizar = [](relatorio::Relatorio& r, QWidget* pai) { r.visualizar(pai); };
    }
    TDataModulo& dm() { return b.dm(); }
    DialogosGravados& dialogos() { return b.dialogos(); }

    // Call it before the click that prints, then pass the returned path to textoPdf. The hook
    // stays in place, so a later preview in the same test overwrites the same file.
    QString capturarPdf(const QString& nome) {
        const QString arquivo = artifactsDir(QStringLiteral("pdf")) + QLatin1Char('/') + nome;
        // A PDF left by an earlier run could satisfy the text checks even if nothing was printed
        // this time.
        QFile::remove(arquivo);
        // The path is captured by value because the hook outlives this function.
        kdrel::Visualizar = [arquivo](relatorio::Relatorio& r, QWidget*) { r.salvarPdf(arquivo); };
        return arquivo;
    }
    // Runs of spaces and tabs shrink to one space, so an expected text such as "RECEITAS: R$
    // 145,00" matches however wide the gap in the layout is. Line breaks are kept.
    static QString textoPdf(const QString& arquivo) {
        QString t = testerelatorio::TextoPdf(arquivo);
        t.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
        return t;
    }
    // The picture is only for looking at: the result of save is not checked, so a failed write
    // does not fail the test.
    static void guardarTela(QWidget& w, const QString& nome) {
        w.grab().save(artifactsDir(QStringLiteral("ui")) + u'/' + nome + QStringLiteral(".png"));
    }

    // Today's opening of terminal 1 with receipts of two forms, reversals, expenses and withdrawals.
    int semear() {
        // The day is taken once, so all rows agree. Receipts are 100 + 5 + 40 = 145, reversals 20
        // + 10 = 30, expenses 15, and withdrawals 10.50 + 20.25 = 30.75.
        const QDate hoje = QDate::currentDate();
        const int a = abertura(dm(), 1, hoje, R("50"));
        const int va = venda(dm(), a, 1, hoje);
        // An inactive sale, whose only payment is a reversal, separates what the movement counts
        // from what it lists.
        const int vb = venda(dm(), a, 1, hoje, false);
        pagamento(dm(), va, a, 1, 1, R("100"), R("5"), hoje);
        pagamento(dm(), va, a, 1, 3, R("40"), R("0"), hoje);
        pagamento(dm(), va, a, 1, 1, R("-20"), R("0"), hoje);
        pagamento(dm(), vb, a, 1, 1, R("-10"), R("0"), hoje);
        despesa(dm(), a, 1, QStringLiteral("GELO"), R("15"), hoje);
        sangria(dm(), a, 1, QStringLiteral("BANCO"), R("10.50"), hoje);
        sangria(dm(), a, 1, QStringLiteral("COFRE"), R("20.25"), hoje);
        return a;
    }

    // Members are destroyed in reverse order, so the settings go first and the database last.
    BancoCompleto b;
    SpoolerFalso spooler;
    TConfig config;
};

// The form filter changes the receipts, balance and drawer labels; what the closing stores does not.
TEST_F(JanelasFinanceiro, MovimentoDoCaixaEFiltroDeForma) {
    // The rows must be in place before the window is shown: its constructor leaves the drawer
    // label at zero, and the opening is looked up on show.
    const int a = semear();
    TFormMovimentoCaixa j;
    EXPECT_EQ(j.windowTitle().endsWith(QStringLiteral("Movimento de Caixa")), true);
    EXPECT_EQ(j.ComboBoxFormaPag->itemText(0), QStringLiteral("TODOS"));
    EXPECT_EQ(j.ComboBoxFormaPag->findText(QStringLiteral("SEM PAGAMENTO")), -1);
    EXPECT_EQ(j.LabelEmCaixa->text(), QStringLiteral("R$ 0,00"));
    j.show();
    EXPECT_EQ(j.ID_AberturaCaixa, a);
    struct Linha {
        QLabel* rotulo;
        const char* todos;
        const char* dinheiro;
    };
    // With all forms the balance is 145 - 30 - 15 = 100 and the drawer 100 + 50 - 30.75 = 119.25.
    // With cash only, receipts drop to 100 + 5 = 105, giving 105 - 30 - 15 = 60 and 60 + 50 -
    // 30.75 = 79.25. The other four labels ignore the filter.
    const QList<Linha> linhas = {
        {j.LabelReceitas, "R$ 145,00", "R$ 105,00"}, {j.LabelDespesas, "R$ 15,00", "R$ 15,00"},
        {j.LabelEstornos, "R$ 30,00", "R$ 30,00"},   {j.LabelSangria, "R$ 30,75", "R$ 30,75"},
        {j.LabelTroco, "R$ 50,00", "R$ 50,00"},      {j.LabelSaldo, "R$ 100,00", "R$ 60,00"},
        {j.LabelEmCaixa, "R$ 119,25", "R$ 79,25"}};
    for (const Linha& l : linhas)
        EXPECT_EQ(l.rotulo->text(), QString::fromLatin1(l.todos)) << l.rotulo->objectName().toStdString();
    // One row for each form: the cash payment with its interest, and the card payment.
    EXPECT_EQ(j.BufReceitas.RecordCount(), 2);
    EXPECT_EQ(j.BufEstornos.RecordCount(), 1); // the deleted sale's reversal is counted, not listed
    j.ComboBoxFormaPag->setCurrentIndex(j.ComboBoxFormaPag->findText(QStringLiteral("DINHEIRO")));
    for (const Linha& l : linhas)
        EXPECT_EQ(l.rotulo->text(), QString::fromLatin1(l.dinheiro)) << l.rotulo->objectName().toStdString();
    EXPECT_EQ(j.BufReceitas.RecordCount(), 1);
    // The filter is still on cash, yet these fields keep the totals of all forms. Estornos also
    // keeps its minus sign, which the label drops.
    EXPECT_EQ(j.Receitas, R("145"));
    EXPECT_EQ(j.Estornos, R("-30"));
    EXPECT_EQ(j.Despesas, R("15"));
    EXPECT_EQ(j.EmCaixa, R("119.25"));
    // The grids show money with two decimals and hide the keys.
    EXPECT_EQ(j.DBGridReceitas->model()->index(0, 4).data().toString(), QStringLiteral("105,00"));
    // Column 0 holds a key; the amount checked just above, in column 4, already includes the
    // interest.
    EXPECT_TRUE(j.DBGridReceitas->isColumnHidden(0));
    guardarTela(j, QStringLiteral("TFormMovimentoCaixa"));

    // Printed with the cash filter still on, so the expected 145,00 and 119,25 show that the
    // printout ignores it too.
    const QString pdf = capturarPdf(QStringLiteral("extrato_caixa_a4.pdf"));
    j.btnA4Detalhada->click();
    const QString t = textoPdf(pdf);
    for (const char* esperado : {"Abertura de Caixa Detalhada", "RECEITAS: R$ 145,00", "ESTORNOS: R$ -30,00",
                                 "DESPESAS: R$ 15,00", "SANGRIAS: R$ 30,75", "TROCO: R$ 50,00",
                                 "EM CAIXA: R$ 119,25", "GELO", "COFRE", "CARTÃO DE CRÉDITO"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();
    j.btnCupomResumida->click();
    // An ASSERT, because the next line reads element 0 of the list.
    ASSERT_EQ(spooler.jobs.size(), 1);
    EXPECT_TRUE(spooler.jobs[0].dados.contains("Resumo de Caixa"));
}

// A sale split between cash and a card, the card's authorisation typed at the finishing window: the
// movement the checkout shows reads each receipt's form whole ("CARTÃO DE ..." was cut), on the real
// screen where the window manager sizes the window.
TEST_F(JanelasFinanceiro, MovimentoLeCadaFormaInteira) {
    const QDate hoje = QDate::currentDate();
    const int a = abertura(dm(), 1, hoje, R("50"));
    const int v = venda(dm(), a, 1, hoje);
    // 39.50 in cash and 100 on a card make two receipts of different forms, so the grid has both a
    // short and a long form name.
    pagamento(dm(), v, a, 1, 1, R("39.50"), R("0"), hoje);
    pagamento(dm(), v, a, 1, 4, R("100"), R("0"), hoje, true, 0, QStringLiteral("AUT 123456"));
    TFormMovimentoCaixa j;
    j.show();
    // Column widths are only worth measuring once the window has its final size, hence the wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
    ASSERT_EQ(j.ID_AberturaCaixa, a);
    // Stops here if rows are missing: on an empty grid the loops below would check no cell and the
    // test would pass.
    ASSERT_EQ(j.BufReceitas.RecordCount(), 2);
    guardarTela(j, QStringLiteral("TFormMovimentoCaixa_pagamento_dividido"));
    const QAbstractItemModel* m = j.DBGridReceitas->model();
    for (int linha = 0; linha < m->rowCount(); ++linha) {
        for (int coluna = 0; coluna < m->columnCount(); ++coluna) {
            // Hidden columns have no visible width to compare with their text.
            if (!j.DBGridReceitas->isColumnHidden(coluna)) {
                EXPECT_TRUE(testsupport::CelulaMostraTudo(j.DBGridReceitas, linha, coluna))
                    << m->index(linha, coluna).data().toString().toStdString();
            }
        }
    }
}

// Closed openings of this terminal; the two balance cells of a differing opening are marked.
TEST_F(JanelasFinanceiro, AberturasMarcamSaldoDiferente) {
    const QDate hoje = QDate::currentDate();
    // Both openings are closed on the same day; the one created second gets the list's first row.
    const int igual = abertura(dm(), 1, hoje, R("0"), false, hoje);
    const int diferente = abertura(dm(), 1, hoje, R("0"), false, hoje);
    const int v = venda(dm(), diferente, 1, hoje);
    // The calculated receipts of this opening become 80, against the 100 stored as its closing
    // figure below. The other opening has no payments and stores 0, so its balances agree.
    pagamento(dm(), v, diferente, 1, 1, R("80"), R("0"), hoje);
    // abertura leaves the stored totals unset, so they are written separately.
    executar(dm(), QStringLiteral("UPDATE ABERTURAS_CAIXAS SET RECEITAS = 0, DESPESAS = 0 WHERE ID = :ID"),
             igual);
    executar(dm(), QStringLiteral("UPDATE ABERTURAS_CAIXAS SET RECEITAS = 100, DESPESAS = 0 WHERE ID = :ID"),
             diferente);
    abertura(dm(), 1, hoje, R("0")); // still open: never listed
    TFormAberturasCaixa j;
    // The list is filled by the constructor; show comes only later, for the picture.
    EXPECT_EQ(j.QtdRegistros(), 2);
    EXPECT_TRUE(j.btnDetalhar->isEnabled());
    const int saldo = ColunaDe(j.BufDados, QStringLiteral("SALDO"));
    const int calc = ColunaDe(j.BufDados, QStringLiteral("SALDO_CALCULADO"));
    const int receitas = ColunaDe(j.BufDados, QStringLiteral("RECEITAS"));
    // The checks below address rows by number, 0 for the differing opening and 1 for the equal
    // one, so a wrong order must stop the test.
    ASSERT_EQ(j.BufDados.FieldByName(QStringLiteral("ID")).AsInteger(), diferente); // newest first
    for (int coluna : {saldo, calc}) {
        const auto normal = j.CoresCelula(0, coluna, false);
        // The colours are optional, and the value must be present before it is dereferenced.
        ASSERT_TRUE(normal.has_value());
        EXPECT_EQ(normal->fundo, QColor(245, 169, 169));
        EXPECT_EQ(normal->texto, QColor(Qt::black));
        const auto sel = j.CoresCelula(0, coluna, true);
        ASSERT_TRUE(sel.has_value());
        EXPECT_EQ(sel->fundo, QColor(255, 0, 0));
        EXPECT_EQ(sel->texto, QColor(Qt::white));
        EXPECT_FALSE(j.CoresCelula(1, coluna, false).has_value()); // equal balances
    }
    // The mark covers the two balance cells and not the whole row: the receipts cell of the same
    // opening has no colour of its own.
    EXPECT_FALSE(j.CoresCelula(0, receitas, false).has_value());
    j.show();
    guardarTela(j, QStringLiteral("TFormAberturasCaixa"));

    const QString pdf = capturarPdf(QStringLiteral("aberturas_caixa.pdf"));
    j.btnImprimir->click();
    const QString t = textoPdf(pdf);
    EXPECT_TRUE(t.contains(QStringLiteral("Aberturas de Caixa"))) << t.toStdString();
    // This is the stored 100, not the 80 worked out from the payments.
    EXPECT_TRUE(t.contains(QStringLiteral("100,00"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("GERENTE"))) << t.toStdString();

    // Nothing from a later date: the detail button is off and a double click does nothing.
    j.dtpInicio->setDate(hoje.addDays(40));
    // Changing the date is enough to reload the list; no button is pressed in between.
    EXPECT_EQ(j.QtdRegistros(), 0);
    EXPECT_FALSE(j.btnDetalhar->isEnabled());
    j.DBGridDadosDblClick();
}

// The balance in black at zero, blue above and red below; the printout's period line.
TEST_F(JanelasFinanceiro, BalancoCoresEImpressao) {
    const QDate hoje = QDate::currentDate();
    const int a = abertura(dm(), 1, hoje, R("0"));
    const int v = venda(dm(), a, 1, hoje);
    pagamento(dm(), v, a, 1, 1, R("10"), R("0"), hoje);
    TFormBalanco j;
    EXPECT_EQ(j.ComboBoxNCaixa->count(), 8);
    struct Caso {
        const char* despesa;
        const char* saldo;
        QColor cor;
    };
    // The expenses add up across the cases against receipts of 10: 10 leaves 0,00; adding -0.01
    // makes 9.99 and leaves 0,01; adding 0.02 makes 10.01 and leaves -0,01. Reordering the cases
    // would change the expected balances.
    for (const Caso& c :
         {Caso{"10", "R$ 0,00", QColor(Qt::black)}, Caso{"-0.01", "R$ 0,01", QColor(0, 0, 255)},
          Caso{"0.02", "R$ -0,01", QColor(255, 0, 0)}}) {
        despesa(dm(), a, 1, QStringLiteral("AJUSTE"), R(c.despesa), hoje);
        // The row was written straight to the database, unknown to the window, so the date handler
        // is called to make it read again.
        j.dtpInicioChange();
        EXPECT_EQ(j.LabelSaldo->text(), QString::fromLatin1(c.saldo));
        EXPECT_EQ(j.LabelSaldo->palette().color(QPalette::WindowText), c.cor) << c.saldo;
    }
    EXPECT_EQ(j.LabelReceitas->text(), QStringLiteral("R$ 10,00"));
    guardarTela(j, QStringLiteral("TFormBalanco"));
    const QString pdf = capturarPdf(QStringLiteral("balanco.pdf"));
    j.btnImprimir->click();
    const QString t = textoPdf(pdf);
    // The expected text is built from the window's own dates, so the test does not depend on the
    // period it starts with.
    const QString periodo = QStringLiteral("Período de: ") +
                            j.dtpInicio->date().toString(QStringLiteral("dd/MM/yyyy")) +
                            QStringLiteral(" à ") + j.dtpFim->date().toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_TRUE(t.contains(periodo)) << t.toStdString();
    // The printout shows the state after the last case, when the balance was one cent below zero.
    EXPECT_TRUE(t.contains(QStringLiteral("Saldo: R$ -0,01"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Total: R$ 10,00"))) << t.toStdString();

    // The expenses grid, half the window wide, reads its dates, times and amounts whole.
    despesa(dm(), a, 1, QStringLiteral("ALUGUEL"), R("1234.56"), hoje);
    j.dtpInicioChange();
    j.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
    // Lets pending layout events run before the cells are measured.
    QCoreApplication::processEvents();
    const QAbstractItemModel* m = j.DBGridDespesas->model();
    // Three adjustments from the cases above plus the rent.
    ASSERT_EQ(m->rowCount(), 4);
    for (int linha = 0; linha < m->rowCount(); ++linha) {
        for (int coluna = 0; coluna < m->columnCount(); ++coluna) {
            if (!j.DBGridDespesas->isColumnHidden(coluna)) {
                EXPECT_TRUE(testsupport::CelulaMostraTudo(j.DBGridDespesas, linha, coluna))
                    << m->index(linha, coluna).data().toString().toStdString();
            }
        }
    }
}

// Withdrawals: the current opening's list, the refused amounts, deleting and restoring.
TEST_F(JanelasFinanceiro, Sangrias) {
    // The window is built before there is an opening, yet the withdrawals saved below belong to
    // the one inserted next, so the opening is not fixed at construction.
    TFormSangrias j;
    EXPECT_EQ(j.LabelQTDReg->text(), QStringLiteral("0 Sangrias encontradas"));
    const int a = abertura(dm(), 1, QDate::currentDate(), R("0"));
    // The window finds the opening by itself; the test has no use for its ID.
    Q_UNUSED(a);
    // Amounts are typed with a decimal comma, unlike the text given to R. Together they make
    // 30,75.
    for (const auto& [descr, valor] : {std::pair{"BANCO", "10,50"}, std::pair{"COFRE", "20,25"}}) {
        j.btnNovo->click();
        // Modo() is 1 while a new record is being entered.
        EXPECT_EQ(j.Modo(), 1);
        j.EditDescr->setText(QString::fromLatin1(descr));
        j.EditValor->setText(QString::fromLatin1(valor));
        j.btnSalvar->click();
    }
    EXPECT_EQ(j.QtdRegistros(), 2);
    EXPECT_EQ(j.LabelTotal->text(), QStringLiteral("R$ 30,75"));
    EXPECT_EQ(j.LabelQTDReg->text(), QStringLiteral("2 Sangrias encontradas"));
    j.btnNovo->click();
    j.EditDescr->setText(QStringLiteral("NADA"));
    j.EditValor->setText(QStringLiteral("0,00"));
    j.btnSalvar->click();
    EXPECT_EQ(dialogos().avisos, QStringList{QStringLiteral("Valor inválido")});
    // A refusal leaves the window in entry mode, so the user can correct the amount.
    EXPECT_EQ(j.Modo(), 1);
    // The answer has to be queued before the click that asks the question.
    dialogos().respostas = {true}; // the refused withdrawal is dropped
    j.btnCancelar->click();
    // Deleting the first row leaves the new first row selected.
    j.BufDados.First();
    // The first row is COFRE, the later of the two, which is why BANCO remains.
    j.btnExcluir->click();
    EXPECT_EQ(j.QtdRegistros(), 1);
    EXPECT_EQ(j.BufDados.FieldByName(QStringLiteral("DESCR")).AsString(), QStringLiteral("BANCO"));
    // Deleting keeps the row as inactive. Clearing the box lists the inactive rows, and the same
    // button then restores instead of deleting.
    j.CheckBoxAtivos->setChecked(false);
    EXPECT_EQ(j.btnExcluir->text(), QStringLiteral("Restaurar"));
    EXPECT_EQ(j.QtdRegistros(), 1);
    j.btnExcluir->click();
    j.CheckBoxAtivos->setChecked(true);
    // The restored row is back among the active ones, beside BANCO.
    EXPECT_EQ(j.QtdRegistros(), 2);
    guardarTela(j, QStringLiteral("TFormSangrias"));
}

// Expenses: the refused entries, a change, the printout of the list and of one slip.
TEST_F(JanelasFinanceiro, DespesasEGrupos) {
    // Saving an expense needs an open cash on the terminal.
    abertura(dm(), 1, QDate::currentDate(), R("0"));
    {
        // The inner block destroys the group window before the expenses window is built, so the
        // latter loads its group lists with LIMPEZA already stored.
        TFormDespesasGrupo g;
        g.btnNovo->click();
        g.EditDescr->setText(QStringLiteral("LIMPEZA"));
        g.btnSalvar->click();
        EXPECT_EQ(g.BufDados.FieldByName(QStringLiteral("DESCR")).AsString(), QStringLiteral("LIMPEZA"));
        g.btnNovo->click();
        g.EditDescr->setText(QStringLiteral("LIMPEZA"));
        g.btnSalvar->click();
        EXPECT_EQ(dialogos().avisos, QStringList{QStringLiteral("Já existe um grupo com esse nome!")});
        // One group was there from the start and LIMPEZA is the second; the refused duplicate
        // added nothing.
        EXPECT_EQ(g.BufDados.RecordCount(), 2);
        // Warnings pile up in this list, so it is emptied before the next check reads it.
        dialogos().avisos.clear();
    }
    TFormDespesas j;
    config.SetFiltraDespesasDiaAtual(true);
    EXPECT_EQ(j.ComboBoxGrupoBusca->itemText(0), QStringLiteral("TODOS"));
    // Position 1 is relied on further down, where the group is chosen by index.
    EXPECT_EQ(j.ComboBoxGrupo->findText(QStringLiteral("LIMPEZA")), 1);
    struct Caso {
        const char* descr;
        const char* valor;
        const char* aviso;
    };
    // Covers a description of blanks only, a zero amount and text that is not a number. None of
    // them may leave a row behind.
    for (const Caso& c : {Caso{"   ", "5,00", "Digite uma descrição para a despesa!"},
                          Caso{"GELO", "0,00", "Valor inválido"}, Caso{"GELO", "abc", "Valor inválido"}}) {
        j.btnNovo->click();
        j.EditDescr->setText(QString::fromLatin1(c.descr));
        j.EditValor->setText(QString::fromLatin1(c.valor));
        j.btnSalvar->click();
        // value(0) gives an empty string when no warning came, so a missing warning fails the
        // comparison instead of reading past the end.
        EXPECT_EQ(dialogos().avisos.value(0), QString::fromUtf8(c.aviso));
        dialogos().avisos.clear();
        j.btnCancelar->click();
    }
    EXPECT_EQ(j.QtdRegistros(), 0);
    j.btnNovo->click();
    j.ComboBoxGrupo->setCurrentIndex(1);
    j.EditDescr->setText(QStringLiteral("DETERGENTE"));
    j.EditValor->setText(QStringLiteral("12,40"));
    j.btnSalvar->click();
    EXPECT_EQ(j.QtdRegistros(), 1);
    EXPECT_EQ(j.LabelTotal->text(), QStringLiteral("R$ 12,40"));
    // Editing fills the fields from the saved record, group included, which shows that the new
    // expense was stored as typed.
    j.btnEditar->click();
    EXPECT_EQ(j.EditValor->text(), QStringLiteral("12,40"));
    EXPECT_EQ(j.ComboBoxGrupo->currentText(), QStringLiteral("LIMPEZA"));
    // The point separates thousands here, so this reads as 1234.50. The total becomes that amount
    // and not 1.246,90, because the edit replaces the 12,40 instead of adding a row.
    j.EditValor->setText(QStringLiteral("1.234,50"));
    j.btnSalvar->click();
    EXPECT_EQ(j.LabelTotal->text(), QStringLiteral("R$ 1.234,50"));
    guardarTela(j, QStringLiteral("TFormDespesas"));

    const QString pdf = capturarPdf(QStringLiteral("despesas.pdf"));
    // One answer for each of the three print clicks below: the list, then the slip, then closing
    // the question without choosing.
    dialogos().respostasEntrada = {0, 2, DialogosGravados::Fechar()};
    j.btnImprimir->click();
    const QString t = textoPdf(pdf);
    EXPECT_TRUE(t.contains(QStringLiteral("DETERGENTE"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Total: R$ 1.234,50"))) << t.toStdString();
    j.btnImprimir->click();
    // The list went through the PDF hook and not the spooler, so the slip is the first job.
    ASSERT_EQ(spooler.jobs.size(), 1);
    // Code page 850 on the printer: "à" is 0x85.
    EXPECT_TRUE(spooler.jobs[0].dados.contains("referente \x85 DETERGENTE"));
    j.btnImprimir->click(); // cancelled: nothing printed
    EXPECT_EQ(spooler.jobs.size(), 1);
}

// With no cash open on the terminal, "Salvar" of a new expense or withdrawal refuses in Portuguese, stores
// nothing and keeps what was typed (no database foreign-key error); once the cash is open it saves.
TEST_F(JanelasFinanceiro, DespesaESangriaSemCaixaAbertoRecusadasAntesDeGravar) {
    // Inside this test the name is the warning text and hides the seeding function despesa.
    const QString despesa =
        QStringLiteral("Não há caixa aberto neste terminal! Abra o caixa antes de lançar a despesa.");
    const QString retirada =
        QStringLiteral("Não há caixa aberto neste terminal! Abra o caixa antes de lançar a sangria.");
    TFormDespesas d;
    TFormSangrias s;
    // The same entries are made twice, first with no cash open and then with one, so the opening
    // is the only difference between the two results.
    auto salvar = [&] {
        d.btnNovo->click();
        d.EditDescr->setText(QStringLiteral("GELO"));
        d.EditValor->setText(QStringLiteral("5,00"));
        d.btnSalvar->click();
        s.btnNovo->click();
        s.EditDescr->setText(QStringLiteral("BANCO"));
        s.EditValor->setText(QStringLiteral("5,00"));
        s.btnSalvar->click();
    };
    salvar();
    // Comparing the whole list also proves the order and that each window warned just once.
    EXPECT_EQ(dialogos().avisos, (QStringList{despesa, retirada}));
    EXPECT_EQ(d.Modo(), 1);
    EXPECT_EQ(d.EditDescr->text(), QStringLiteral("GELO"));
    EXPECT_EQ(s.Modo(), 1);
    // Counted in the tables themselves, as a row could be stored without the window listing it.
    EXPECT_EQ(contar(dm(), QStringLiteral("SELECT COUNT(*) FROM DESPESAS")), 0);
    EXPECT_EQ(contar(dm(), QStringLiteral("SELECT COUNT(*) FROM SANGRIAS")), 0);
    dialogos().avisos.clear();
    // Both windows still hold typed text, so each of the two cancels needs a queued answer.
    dialogos().respostas = {true, true};
    d.btnCancelar->click();
    s.btnCancelar->click();
    // The opening is added while both windows exist, so saving must look for it again and not keep
    // the earlier result.
    abertura(dm(), 1, QDate::currentDate(), R("0"));
    salvar();
    EXPECT_TRUE(dialogos().avisos.isEmpty()) << dialogos().avisos.join(u'|').toStdString();
    EXPECT_EQ(contar(dm(), QStringLiteral("SELECT COUNT(*) FROM DESPESAS")), 1);
    EXPECT_EQ(contar(dm(), QStringLiteral("SELECT COUNT(*) FROM SANGRIAS")), 1);
}

// The main window's cash entries and the checkout's keys find these windows by class name.
TEST_F(JanelasFinanceiro, EntradasDaJanelaPrincipal) {
    // The windows built below find an open cash on the terminal.
    abertura(dm(), 1, QDate::currentDate(), R("0"));
    // Declared before the services made from it, so it is destroyed after them.
    TNucleo nucleo;
    TServicosPrincipal s = TServicosPrincipal::Padrao(nucleo);
    for (const char* classe : {"TFormDespesas", "TFormDespesasGrupo", "TFormAberturasCaixa", "TFormBalanco",
                               "TFormSangrias", "TFormMovimentoCaixa"}) {
        // Checked first because value() on an absent key would return an empty factory, which
        // cannot be called.
        ASSERT_TRUE(s.Janelas.contains(QString::fromLatin1(classe))) << classe;
        // The factory's dialog comes without another owner here, so the unique_ptr deletes it at
        // the end of each round.
        std::unique_ptr<QDialog> j(s.Janelas.value(QString::fromLatin1(classe))());
        // className() gives the most derived class that has Q_OBJECT, so this also fails if a
        // window lacks the macro or is registered under another's name.
        EXPECT_EQ(QString::fromLatin1(j->metaObject()->className()), QString::fromLatin1(classe));
    }
}

} // namespace
