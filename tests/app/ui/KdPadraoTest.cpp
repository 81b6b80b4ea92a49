// The base window's keyboard, type-ahead, position rule, field handlers and its end of the shared
// transaction, driven offscreen.
#include "app/ui/KdPadrao.h"
#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "platform/core/Dialogos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class Janela : public TKdPadrao {
  public:
    explicit Janela(bool comCancelar = true) {
        resize(400, 300);
        edit = new QLineEdit(this);
        edit->setObjectName("edit");
        combo = new QComboBox(this);
        combo->addItems({"Joao", "Maria", "Mario"});
        memo = new QPlainTextEdit(this);
        edit2 = new QLineEdit(this);
        grade = new QTableView(this);
        modelo.setRowCount(2);
        modelo.setColumnCount(1);
        grade->setModel(&modelo);
        excluir = new QPushButton("Excluir", this);
        excluir->setObjectName("btnExcluir");
        if (comCancelar) {
            cancelar = new QPushButton("Cancelar", this);
            cancelar->setObjectName("btnCancelar");
            connect(cancelar, &QPushButton::clicked, [this] { ++cancelados; });
        }
        connect(excluir, &QPushButton::clicked, [this] { ++excluidos; });
        int y = 0;
        for (QWidget* w : std::initializer_list<QWidget*>{edit, combo, memo, edit2, grade, excluir})
            w->setGeometry(10, y += 35, 200, 30);
        AplicarPadroes();
        // Made after the designed controls: keeps its own case.
        tardio = new QLineEdit(this);
    }
    void AoAtivar() override { ++ativacoes; }

    QLineEdit* edit;
    QLineEdit* edit2;
    QLineEdit* tardio;
    QComboBox* combo;
    QPlainTextEdit* memo;
    QTableView* grade;
    QStandardItemModel modelo;
    QPushButton* excluir;
    QPushButton* cancelar = nullptr;
    int cancelados = 0;
    int excluidos = 0;
    int ativacoes = 0;
};

void mostrar(QWidget& w) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

} // namespace

TEST(KdPadrao, EnterMovesToTheNextFieldExceptInAMemoOrOnAButton) {
    Janela j;
    auto* imprimir = new QPushButton("Imprimir", &j);
    imprimir->setGeometry(220, 250, 100, 30);
    mostrar(j);
    j.edit->setFocus();
    QTest::keyClick(j.edit, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), j.combo);
    j.memo->setFocus();
    QTest::keyClick(j.memo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), j.memo);
    imprimir->setFocus();
    QTest::keyClick(imprimir, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), imprimir);
}

// After Enter brings the focus to a button the user sees it there, and the next Enter presses it.
TEST(KdPadrao, EnterPressesTheFocusedButtonWhichShowsTheFocusRing) {
    Janela j;
    j.cancelar->setGeometry(220, 210, 100, 30);
    j.setTabOrder(j.edit2, j.excluir);
    mostrar(j);
    auto anel = [](QWidget* botao) {
        QWidget* a = botao->findChild<QWidget*>("AnelFoco");
        return a && a->isVisible();
    };
    EXPECT_FALSE(anel(j.excluir));
    j.edit2->setFocus();
    QTest::keyClick(j.edit2, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), j.excluir);
    EXPECT_TRUE(anel(j.excluir));
    // The dotted ring is drawn in the highlight colour inside the button.
    const QImage tela = j.excluir->grab().toImage();
    tela.save(testsupport::artifactsDir("ui") + "/botao_com_foco.png");
    const QColor destaque = j.excluir->palette().color(QPalette::Highlight);
    int pontos = 0;
    for (int x = 0; x < tela.width(); ++x)
        if (tela.pixelColor(x, 3) == destaque)
            ++pontos;
    EXPECT_GT(pontos, tela.width() / 5);
    QTest::keyClick(j.excluir, Qt::Key_Return);
    EXPECT_EQ(j.excluidos, 1);
    EXPECT_EQ(j.cancelados, 0);
    // The ring follows the focus and leaves with it (Tab reaches a button that undoes).
    j.cancelar->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(anel(j.cancelar));
    EXPECT_FALSE(anel(j.excluir));
    j.edit->setFocus();
    EXPECT_FALSE(anel(j.cancelar));
    // A disabled button is not pressed.
    j.excluir->setFocus();
    j.excluir->setEnabled(false);
    QTest::keyClick(&j, Qt::Key_Return);
    EXPECT_EQ(j.excluidos, 1);
}

TEST(KdPadrao, EscClicksAnEnabledCancelButtonOtherwiseCloses) {
    {
        Janela j;
        mostrar(j);
        j.edit->setFocus();
        QTest::keyClick(j.edit, Qt::Key_Escape);
        EXPECT_EQ(j.cancelados, 1);
        EXPECT_TRUE(j.isVisible());
        j.cancelar->setEnabled(false);
        QTest::keyClick(j.edit, Qt::Key_Escape);
        EXPECT_EQ(j.cancelados, 1);
        EXPECT_FALSE(j.isVisible());
    }
    Janela sem(false);
    mostrar(sem);
    sem.edit->setFocus();
    QTest::keyClick(sem.edit, Qt::Key_Escape);
    EXPECT_FALSE(sem.isVisible());
}

TEST(KdPadrao, TypeAheadPicksTheItemWithinOneBurst) {
    Janela j;
    mostrar(j);
    j.combo->setFocus();
    j.combo->setCurrentIndex(0);
    QTest::keyClicks(j.combo, "ma");
    EXPECT_EQ(j.combo->currentIndex(), 1); // Maria
    EXPECT_EQ(j.TextoBusca(), "MA");
    QTest::keyClick(j.combo, Qt::Key_R);
    QTest::keyClick(j.combo, Qt::Key_I);
    QTest::keyClick(j.combo, Qt::Key_O);
    EXPECT_EQ(j.combo->currentIndex(), 2); // Mario
    // A text that names no item gives back what the list showed before the burst; the text of the list
    // never changes by typing.
    QTest::keyClick(j.combo, Qt::Key_X);
    EXPECT_EQ(j.combo->currentIndex(), 0);
    // Backspace takes the last key back: "MARIO" again.
    QTest::keyClick(j.combo, Qt::Key_Backspace);
    EXPECT_EQ(j.TextoBusca(), "MARIO");
    EXPECT_EQ(j.combo->currentIndex(), 2);
    EXPECT_TRUE(j.TimerBusca()->isActive());
    j.LimparBusca();
    QTest::keyClick(j.combo, Qt::Key_J);
    EXPECT_EQ(j.combo->currentIndex(), 0);
    EXPECT_EQ(j.TextoBusca(), "J");
}

TEST(KdPadrao, BufferEndsOneSecondAfterTheLastKey) {
    Janela j;
    // A loaded machine may hold the test well past a pause it asked for: each pause is measured, and a
    // burst whose pauses reached the second (less the 5 % a coarse timer may fire early) is typed again
    // rather than judged.
    constexpr qint64 kAntesDoFim = 900;
    bool julgado = false;
    for (int tentativa = 0; tentativa < 5 && !julgado; ++tentativa) {
        j.LimparBusca();
        QElapsedTimer desdeATecla;
        desdeATecla.start();
        EXPECT_EQ(j.BuscarItem(u'm', {"Joao", "Maria"}), 1);
        QTest::qWait(600);
        if (desdeATecla.elapsed() >= kAntesDoFim)
            continue;
        desdeATecla.start();
        EXPECT_EQ(j.BuscarItem(u'a', {"Joao", "Maria"}), 1);
        QTest::qWait(600); // 1200 ms after the first key, 600 after the last: one search still
        const QString texto = j.TextoBusca();
        if (desdeATecla.elapsed() >= kAntesDoFim)
            continue;
        EXPECT_EQ(texto, "MA");
        julgado = true;
    }
    ASSERT_TRUE(julgado) << "no burst had pauses shorter than a second in 5 tries";
    // Then it ends. A process the machine held still may find the pause's timer overdue and not yet
    // fired when a fixed wait ends: the end is awaited instead.
    QTRY_VERIFY_WITH_TIMEOUT(j.TextoBusca().isEmpty(), 3000);
    EXPECT_EQ(j.BuscarItem(u'j', {"Joao", "Maria"}), 0);
}

// The whole typed name decides, spaces and accents included; an exact name wins over a longer one, and
// the item shown stays while it still starts with what was typed.
TEST(KdPadrao, TypeAheadMatchesTheWholeName) {
    const QStringList itens = {"SAO BENTO DO SAPUCAI", "SAO PAULO DE OLIVENCA", "SAO PAULO", "SAPOPEMA"};
    struct Caso {
        const char* digitado;
        int item;
        int atual = -1;
    } casos[] = {{"sao paulo", 2}, {"SÃO PAULO", 2}, {"sao  paulo de", 1}, {"sao ", 0},     {"sap", 3},
                 {"sao x", -1},    {" sao b", 0},    {"sao", 2, 2},        {"sao p", 1, 1}, {"sao b", 0, 2}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        Janela j;
        int r = -1;
        for (QChar t : QString::fromUtf8(c.digitado))
            r = j.BuscarItem(t, itens, c.atual);
        EXPECT_EQ(r, c.item);
    }
}

TEST(KdPadrao, DeleteInTheLastGridRunsTheDeleteButton) {
    Janela j;
    mostrar(j);
    j.edit->setFocus();
    QTest::keyClick(j.edit, Qt::Key_Delete);
    EXPECT_EQ(j.excluidos, 0);
    j.grade->setFocus();
    QTest::keyClick(j.grade, Qt::Key_Delete);
    EXPECT_EQ(j.excluidos, 1);
    j.excluir->setEnabled(false);
    QTest::keyClick(j.grade, Qt::Key_Delete);
    EXPECT_EQ(j.excluidos, 1);
}

TEST(KdPadrao, DeleteStillWorksAfterADateBoxOpenedItsCalendar) {
    Janela j;
    auto* data = new QDateEdit(&j);
    data->setCalendarPopup(true);
    mostrar(j);
    // Opening the calendar makes its popup, with a grid of its own, under the date box.
    ASSERT_NE(data->calendarWidget(), nullptr);
    j.grade->setFocus();
    QTest::keyClick(j.grade, Qt::Key_Delete);
    EXPECT_EQ(j.excluidos, 1);
}

TEST(KdPadrao, DesignedEditsAreUpperCaseAndGridsReadOnlyRows) {
    Janela j;
    mostrar(j);
    j.edit->setEchoMode(QLineEdit::Password);
    j.edit->setFocus();
    QTest::keyClicks(j.edit, "abc");
    EXPECT_EQ(j.edit->text(), "ABC");
    j.tardio->setFocus();
    QTest::keyClicks(j.tardio, "abc");
    EXPECT_EQ(j.tardio->text(), "abc");
    EXPECT_EQ(j.grade->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(j.grade->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(j.grade->verticalHeader()->defaultSectionSize(), 15); // no settings object: not size 10
}

TEST(KdPadrao, ActivationHandlerRunsOnce) {
    Janela j;
    QEvent ativar(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&j, &ativar);
    QEvent desativar(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&j, &desativar);
    QCoreApplication::sendEvent(&j, &ativar);
    EXPECT_EQ(j.ativacoes, 1);
    EXPECT_TRUE(j.Ativado());
}

TEST(KdPadrao, PositionIsClampedAndTheOpenerCentredBehind) {
    const QSize tela(1024, 768);
    struct Caso {
        QRect w, d;
        bool menu;
        QPoint wEsperado, dEsperado;
    } casos[] = {
        // Dragged above the screen: top 0, opener centred on it (10 px higher with a main menu).
        {{100, -50, 400, 300}, {0, 0, 800, 400}, false, {100, 0}, {-100, 0}},
        {{300, -50, 400, 200}, {0, 0, 200, 100}, true, {300, 0}, {400, 40}},
        // Bottom edge: the test uses 70, the new top leaves 60.
        {{100, 720, 400, 300}, {0, 0, 200, 100}, false, {100, 708}, {200, 698}},
        // A third of the width may hang off the left edge.
        {{-200, 100, 300, 300}, {0, 0, 300, 100}, false, {-100, 100}, {-100, 200}},
        {{900, 100, 300, 300}, {0, 0, 100, 100}, false, {724, 100}, {824, 200}},
    };
    for (const Caso& c : casos) {
        QRect w = c.w, d = c.d;
        TKdPadrao::CalcularPosicao(w, d, tela, c.menu);
        EXPECT_EQ(w.topLeft(), c.wEsperado) << c.w.x() << "," << c.w.y();
        EXPECT_EQ(d.topLeft(), c.dEsperado) << c.w.x() << "," << c.w.y();
    }
}

TEST(KdPadrao, MovingAWindowMovesItsOpenerChain) {
    TKdPadrao avo, pai, filho;
    avo.resize(600, 400);
    pai.resize(400, 300);
    filho.resize(200, 100);
    pai.SetDono(&avo);
    filho.SetDono(&pai);
    avo.show();
    pai.show();
    filho.show();
    filho.move(300, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(pai.geometry().center().x() / 2, filho.geometry().center().x() / 2);
    EXPECT_EQ(avo.geometry().center().y() / 2, pai.geometry().center().y() / 2);
}

TEST(KdPadrao, FieldHandlersFormatAndColour) {
    DialogosFalsos dialogos;
    Janela j;
    j.edit->setText("52998224725");
    j.PadraoCNPJ_CPF_Exit(j.edit);
    EXPECT_EQ(j.edit->text(), "529.982.247-25");
    EXPECT_EQ(j.edit->palette().color(QPalette::Base), TKdPadrao::CorValido);
    j.edit->setText("529982247251");
    j.PadraoCNPJ_CPF_Exit(j.edit);
    EXPECT_EQ(j.edit->palette().color(QPalette::Base), TKdPadrao::CorInvalido);

    j.edit->setText("");
    j.PadraoCEP_Exit(j.edit);
    EXPECT_EQ(j.edit->text(), TKdBase::FormatarCEP(0));
    j.edit->setText("99999999999");
    EXPECT_THROW(j.PadraoCEP_Exit(j.edit), EConvertError);
    EXPECT_EQ(j.edit->text(), "99999999999");

    j.edit->setText("12,5");
    j.PadraoValorExit(j.edit);
    EXPECT_EQ(j.edit->text(), "12,50");
    EXPECT_THROW(j.PadraoValorExit(j.combo), EInvalidCast);
    QChar c = u'a';
    j.PadraoNumeroKeyPress(j.combo, c); // any other sender: untouched
    EXPECT_EQ(c, u'a');

    // Bound handlers act on the keys typed and on leaving the field.
    mostrar(j);
    j.VincularCampo(j.edit2, TKdPadrao::TCampo::Valor);
    j.edit2->clear();
    j.edit2->setFocus();
    QTest::keyClicks(j.edit2, "1x2,3");
    EXPECT_EQ(j.edit2->text(), "12,3");
    j.edit->setFocus();
    EXPECT_EQ(j.edit2->text(), "12,30");

    // Quantities and weights filter the same keys and keep their own decimals on leaving; a CEP takes
    // digits only and leaves formatted.
    const struct {
        TKdPadrao::TCampo campo;
        const char* digitado;
        const char* filtrado;
        const char* saida;
    } casos[] = {{TKdPadrao::TCampo::QTD, "1x2,3456", "12,3456", "12,3456"},
                 {TKdPadrao::TCampo::Peso, "a1,5", "1,5", "1,500"},
                 {TKdPadrao::TCampo::CEP, "0a1001-OOO000", "01001000", "01001-000"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.digitado);
        j.VincularCampo(j.edit2, caso.campo);
        j.edit2->clear();
        j.edit2->setFocus();
        QTest::keyClicks(j.edit2, caso.digitado);
        EXPECT_EQ(j.edit2->text(), caso.filtrado);
        j.edit->setFocus();
        EXPECT_EQ(j.edit2->text(), caso.saida);
    }
}

TEST(KdPadrao, FreeingAWindowRollsBackTheSharedTransaction) {
    testsupport::BancoTeste banco;
    auto& dm = banco.dm();
    dm.ExecutarSQL("CREATE TABLE T_PADRAO (N INTEGER)");
    {
        Janela j;
        dm.Consulta->SetSQL("INSERT INTO T_PADRAO (N) VALUES (1)");
        dm.Consulta->ExecSQL();
    }
    EXPECT_FALSE(dm.Conexao->Connected());
    dm.AbrirSQL("SELECT COUNT(*) T FROM T_PADRAO");
    EXPECT_EQ(dm.Consulta->FieldByName("T").AsInteger(), 0);
    dm.Transacao->Commit();
}

// The next window finds the statements the last one prepared: closing a window does not detach.
TEST(KdPadrao, TheNextWindowFindsTheStatementsTheLastOnePrepared) {
    testsupport::BancoTeste banco;
    auto& dm = banco.dm();
    dm.ExecutarSQL("CREATE TABLE T_PADRAO (N INTEGER)");
    const QString contar = QStringLiteral("SELECT COUNT(*) T FROM T_PADRAO");
    {
        Janela j;
        dm.AbrirSQL(contar);
    }
    const int64_t preparos = dm.Conexao->Preparacoes(), ligacoes = dm.Conexao->Ligacoes();
    {
        Janela j;
        dm.AbrirSQL(contar);
        EXPECT_EQ(dm.Consulta->FieldByName("T").AsInteger(), 0);
    }
    EXPECT_EQ(dm.Conexao->Preparacoes(), preparos);
    EXPECT_EQ(dm.Conexao->Ligacoes(), ligacoes);
    EXPECT_FALSE(dm.Conexao->Connected());
}

// A caption that follows the shop's trade name is the trade name, " - " and the title, also while the
// shop has no trade name yet.
TEST(KdPadrao, CaptionIsTheTradeNameADashAndTheTitle) {
    EXPECT_EQ(TKdPadrao::Legenda("LOJA", "Produtos"), "LOJA - Produtos");
    EXPECT_EQ(TKdPadrao::Legenda("", QString::fromUtf8("Condigurações Gerais")),
              QString::fromUtf8(" - Condigurações Gerais"));
    testsupport::TempDir pasta;
    testsupport::DirGuard guarda(pasta.path());
    TConfig config;
    Config = &config;
    EXPECT_EQ(TKdPadrao::LegendaLoja("Aberturas do Caixa"), " - Aberturas do Caixa");
    Config = nullptr;
}

TEST(KdPadrao, GridRowHeightFollowsTheWorkstationFontSize) {
    testsupport::TempDir pasta;
    testsupport::DirGuard guarda(pasta.path());
    TConfig config;
    Config = &config;
    for (int fonte : {8, 9, 10, 11, 12}) {
        config.SetFont_Grids(fonte);
        Janela j;
        EXPECT_EQ(j.grade->verticalHeader()->defaultSectionSize(), fonte == 10 ? 18 : 15) << fonte;
        EXPECT_EQ(j.grade->font().pointSize(), fonte);
    }
    Config = nullptr;
}

TEST(KdPadrao, OpeningAWindowLeavesTheMainWindowWhereItIs) {
    TKdPadrao principal;
    new QMenuBar(&principal);
    principal.resize(400, 300);
    TKdPadrao::DefinirJanelaPrincipal(&principal);
    principal.show();
    principal.move(100, 120);
    const QPoint antes = principal.pos();
    {
        TKdPadrao filho;
        filho.resize(200, 100);
        filho.SetDono(&principal);
        filho.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(principal.pos(), antes);
        // Dragging the window drags the main window along.
        filho.move(filho.pos() + QPoint(40, 30));
        QCoreApplication::processEvents();
        EXPECT_EQ(principal.pos(), antes + QPoint(40, 30));
    }
    TKdPadrao::DefinirJanelaPrincipal(nullptr);
}

// Every kind of date box a window makes (the kit's picker, a plain date box, a date and time box) takes a
// date typed after a click as typed: the click chooses the section under it whole and the digits flow on
// section by section, where the toolkit put the caret inside the section and dropped the digits; digits
// typed with the caret at the end start the date from its first section. Run under a real X server too.
TEST(KdPadrao, DateBoxesTakeTheDigitsTypedAfterAClick) {
    TKdPadrao j;
    j.resize(420, 200);
    QDateEdit* seletor = SeletorData(&j, QStringLiteral("dtpSeletor"), 10, 10);
    auto* simples = new QDateEdit(QDate(2026, 12, 17), &j);
    simples->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    simples->setGeometry(10, 50, 120, 26);
    auto* comHora = new QDateTimeEdit(QDateTime(QDate(2026, 12, 17), QTime(10, 30)), &j);
    comHora->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    comHora->setGeometry(10, 90, 180, 26);
    auto* outro = new QLineEdit(&j);
    outro->setGeometry(10, 130, 120, 26);
    j.show();
    QApplication::setActiveWindow(&j);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
    const struct {
        const char* nome;
        QDateTimeEdit* caixa;
        int secao; // clicked on (-1: the caret put at the end by the keyboard)
        const char* digitado;
        const char* esperado; // the box's value as it shows it
    } casos[] = {
        {"seletor, dia", seletor, 0, "05032027", "05/03/2027"},
        {"seletor, mês", seletor, 1, "05", "17/05/2026"},
        {"seletor, ano", seletor, 2, "2030", "17/12/2030"},
        {"seletor, fim", seletor, -1, "05032027", "05/03/2027"},
        {"caixa simples, dia", simples, 0, "28022027", "28/02/2027"},
        {"data e hora, dia", comHora, 0, "010120270815", "01/01/2027 08:15"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        c.caixa->setDateTime(QDateTime(QDate(2026, 12, 17), QTime(10, 30)));
        outro->setFocus();
        QLineEdit* texto = c.caixa->findChild<QLineEdit*>();
        ASSERT_NE(texto, nullptr);
        if (c.secao >= 0) {
            // The middle of the section's text, where a click leaves the caret inside it.
            const QString t = texto->text();
            const int inicio = c.secao == 0 ? 0 : c.secao == 1 ? 3 : 6;
            const int largura = c.secao == 2 ? 4 : 2;
            const QFontMetrics m(texto->font());
            const int x = m.horizontalAdvance(t.left(inicio)) +
                          m.horizontalAdvance(t.mid(inicio, largura)) / 2 + texto->contentsMargins().left() +
                          2;
            QTest::mouseClick(texto, Qt::LeftButton, {}, QPoint(x, texto->height() / 2));
        } else {
            c.caixa->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        }
        ASSERT_TRUE(c.caixa->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.digitado));
        EXPECT_EQ(c.caixa->dateTime().toString(c.caixa->displayFormat()).toStdString(), c.esperado);
    }
}
