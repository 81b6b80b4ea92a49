// The focus a control hands on as it is disabled or hidden never lands on a button that deletes, cancels or
// reverses: the base window moves it to the window's "Novo", its first field, its grid or the next control
// that undoes nothing. Every such button of every window source is one the base window knows.
#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/KdPadrao.h"
#include "tests/app/ui/FontesJanelas.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

namespace {

// A list with its editor: grid, a field, Novo, Salvar (which disables itself, as after a save), Cancelar,
// Excluir, Imprimir, in that chain order.
class Janela : public TKdPadrao {
  public:
    explicit Janela(bool comNovo) {
        resize(600, 300);
        grade = new QTableView(this);
        modelo.setRowCount(2);
        modelo.setColumnCount(1);
        grade->setModel(&modelo);
        campo = new QLineEdit(this);
        campo->setObjectName("EditNome");
        if (comNovo) {
            novo = new QPushButton("Novo", this);
            novo->setObjectName("btnNovo");
            connect(novo, &QPushButton::clicked, [this] { ++novos; });
        }
        salvar = new QPushButton("Salvar", this);
        salvar->setObjectName("btnSalvar");
        cancelar = new QPushButton("Cancelar", this);
        cancelar->setObjectName("btnCancelar");
        excluir = new QPushButton("Excluir", this);
        excluir->setObjectName("btnExcluir");
        imprimir = new QPushButton("Imprimir", this);
        imprimir->setObjectName("btnImprimir");
        connect(excluir, &QPushButton::clicked, [this] { ++excluidos; });
        connect(cancelar, &QPushButton::clicked, [this] { ++cancelados; });
        int x = 0;
        for (QWidget* w :
             std::initializer_list<QWidget*>{grade, campo, novo, salvar, cancelar, excluir, imprimir})
            if (w)
                w->setGeometry(x += 80, 100, 75, 30);
        AplicarPadroes();
    }
    QTableView* grade;
    QStandardItemModel modelo;
    QLineEdit* campo;
    QPushButton* novo = nullptr;
    QPushButton *salvar, *cancelar, *excluir, *imprimir;
    int novos = 0, excluidos = 0, cancelados = 0;
};

void mostrar(QWidget& w) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

} // namespace

// After "Salvar" the save's reload disables it while it holds the focus; the toolkit hands the focus to the
// next in the chain ("Cancelar", or "Excluir" once "Cancelar" is off too), where one more Enter would run it.
TEST(FocoDevolvido, ADisabledButtonNeverHandsItsFocusToOneThatUndoes) {
    struct Caso {
        const char* nome;
        bool comNovo;
        bool campoLigado;
        bool cancelarLigado;
        bool esconder;
        const char* esperado; // the focus afterwards
    };
    const Caso casos[] = {
        {"Novo first", true, true, true, false, "btnNovo"},
        {"Novo with Cancelar already off", true, false, false, false, "btnNovo"},
        {"no Novo: the first field", false, true, false, false, "EditNome"},
        {"no Novo, no field: the grid", false, false, false, false, "grade"},
        {"hidden instead of disabled", true, true, false, true, "btnNovo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Janela j(c.comNovo);
        j.grade->setObjectName("grade");
        mostrar(j);
        j.campo->setEnabled(c.campoLigado);
        j.cancelar->setEnabled(c.cancelarLigado);
        j.salvar->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), j.salvar);
        if (c.esconder)
            j.salvar->hide();
        else
            j.salvar->setEnabled(false);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.esperado);
        // The next Enters press nothing that undoes.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(j.excluidos, 0);
        EXPECT_EQ(j.cancelados, 0);
        if (c.comNovo) {
            EXPECT_EQ(j.novos, 1);
        }
    }
}

// The window may name where the focus goes; no other button takes a handed focus, while a field keeps the
// toolkit's choice; a window may let the focus land on a button whose name says it undoes.
TEST(FocoDevolvido, TheWindowNamesTheSpotAndNoOtherButtonTakesIt) {
    {
        Janela j(true);
        mostrar(j);
        j.DefinirFocoDevolvido(j.campo);
        j.cancelar->setEnabled(false);
        j.salvar->setFocus();
        j.salvar->setEnabled(false);
        EXPECT_EQ(QApplication::focusWidget(), j.campo);
    }
    {
        // A harmless button is no landing either: "Novo" takes the focus.
        Janela j(true);
        mostrar(j);
        j.excluir->setFocus();
        j.excluir->setEnabled(false);
        EXPECT_EQ(QApplication::focusWidget(), j.novo);
    }
    {
        // A field the toolkit hands the focus to keeps it.
        Janela j(false);
        mostrar(j);
        j.setTabOrder(j.salvar, j.campo);
        j.salvar->setFocus();
        j.salvar->setEnabled(false);
        EXPECT_EQ(QApplication::focusWidget(), j.campo);
    }
    {
        Janela j(true);
        mostrar(j);
        TKdPadrao::MarcarQueDesfaz(j.cancelar, false);
        j.salvar->setFocus();
        j.salvar->setEnabled(false);
        EXPECT_EQ(QApplication::focusWidget(), j.cancelar);
    }
    {
        // Tab and a click still reach a button that undoes.
        Janela j(true);
        mostrar(j);
        j.salvar->setFocus();
        QTest::keyClick(j.salvar, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), j.cancelar);
    }
}

TEST(FocoDevolvido, ButtonsThatUndoAreToldByNameCaptionOrMark) {
    const struct {
        const char* nome;
        const char* legenda;
        bool desfaz;
    } casos[] = {
        {"btnExcluir", "Excluir", true},
        {"btnExcluir", "Restaurar Pagamento", true},
        {"", "Excluir Pagamento", true},
        {"btnEstornar", "Estornar Valor Excedente", true},
        {"btnDelMun", "Remover Município", true},
        {"", "&Cancelar", true},
        {"btnLimpaCliente", "Limpa", true},
        {"btnSalvar", "Salvar", false},
        {"btnNovo", "Novo", false},
        {"btnDetalhar", "Detalhar Selecionada", false},
        {"btnDescarrega", "Descarregamentos", false},
        {"btnDesconto", "Desconto", false},
        {"", "Imprimir Cupom", false},
    };
    for (const auto& c : casos) {
        QPushButton b(QString::fromUtf8(c.legenda));
        b.setObjectName(c.nome);
        EXPECT_EQ(TKdPadrao::BotaoQueDesfaz(&b), c.desfaz) << c.nome << " " << c.legenda;
    }
    QPushButton outro("Tomar Ciência");
    EXPECT_FALSE(TKdPadrao::BotaoQueDesfaz(&outro));
    TKdPadrao::MarcarQueDesfaz(&outro);
    EXPECT_TRUE(TKdPadrao::BotaoQueDesfaz(&outro));
    QToolButton ferramenta;
    ferramenta.setText("Excluir");
    EXPECT_TRUE(TKdPadrao::BotaoQueDesfaz(&ferramenta));
    QLineEdit campo;
    campo.setObjectName("btnExcluir");
    EXPECT_FALSE(TKdPadrao::BotaoQueDesfaz(&campo));
}

namespace {

// A button found in a window source: its file, its name and its caption (either may be unknown).
struct BotaoFonte {
    QString arquivo;
    QString nome;
    QString legenda;
};

// Every button a window source makes or names: Botao(pai, caption, name …), new
// QPushButton/QToolButton(caption …), the tables of {&btn, caption, name}, a caption set on a btn… later, and
// every "btn…" name.
QList<BotaoFonte> botoesDasFontes() {
    static const QRegularExpression literal(
        QStringLiteral(R"x((?:QStringLiteral\()?"((?:[^"\\]|\\.)*)"\)?)x"));
    const QString lit = literal.pattern();
    const QRegularExpression botao(QStringLiteral(R"(\bBotao\(\s*[^,]+,\s*)") + lit +
                                   QStringLiteral(R"(\s*,\s*)") + lit);
    const QRegularExpression novo(QStringLiteral(R"(new\s+Q(?:Push|Tool)Button\(\s*)") + lit);
    const QRegularExpression tabela(QStringLiteral(R"(\{\s*&\w+\s*,\s*)") + lit +
                                    QStringLiteral(R"(\s*,\s*)") + lit);
    const QRegularExpression texto(QStringLiteral(R"(\b(btn\w+)->setText\(([^;]*)\);)"));
    const QRegularExpression nome(QStringLiteral(R"x("(btn[A-Za-z0-9_]+)")x"));
    QList<BotaoFonte> r;
    for (const auto& [rel, fonte] : testsupport::FontesJanelas()) {
        for (auto m = botao.globalMatch(fonte); m.hasNext();) {
            const auto x = m.next();
            r.append({rel, x.captured(2), x.captured(1)});
        }
        for (auto m = tabela.globalMatch(fonte); m.hasNext();) {
            const auto x = m.next();
            if (x.captured(2).startsWith(u"btn"))
                r.append({rel, x.captured(2), x.captured(1)});
        }
        for (auto m = novo.globalMatch(fonte); m.hasNext();)
            r.append({rel, QString(), m.next().captured(1)});
        for (auto m = texto.globalMatch(fonte); m.hasNext();) {
            const auto x = m.next();
            for (auto l = literal.globalMatch(x.captured(2)); l.hasNext();)
                r.append({rel, x.captured(1), l.next().captured(1)});
        }
        for (auto m = nome.globalMatch(fonte); m.hasNext();)
            r.append({rel, m.next().captured(1), QString()});
    }
    return r;
}

// What a name or caption says when it deletes, cancels or reverses, read loosely (any part of it).
bool pareceDesfazer(const BotaoFonte& b) {
    static const char* const raizes[] = {"exclu",   "cancel",   "estorn", "remov",   "apag",    "limp",
                                         "btndel",  "inutiliz", "encerr", "desfaz",  "restaur", "zerar",
                                         "descart", "delet",    "bloque", "desativ", "anular",  "retirar"};
    const QString t = TKdBase::RemoverAcentos(b.nome + u' ' + b.legenda, false).toLower();
    for (const char* r : raizes)
        if (t.contains(QLatin1String(r)))
            return true;
    return false;
}

} // namespace

// Found from the code: every button of every window source whose name or caption says it deletes, cancels or
// reverses is one the base window keeps the handed-on focus from. A new one of another word fails here until
// the base window knows it (or its window marks it).
TEST(FocoDevolvido, EveryButtonThatUndoesInEveryWindowSourceIsKnownToTheBaseWindow) {
    const QList<BotaoFonte> botoes = botoesDasFontes();
    ASSERT_GT(botoes.size(), 200);
    QStringList membros, faltam;
    for (const BotaoFonte& b : botoes) {
        if (!pareceDesfazer(b))
            continue;
        QPushButton p(b.legenda);
        p.setObjectName(b.nome);
        const QString linha =
            b.arquivo + QStringLiteral(": ") + b.nome + QStringLiteral(" \"") + b.legenda + u'"';
        if (membros.contains(linha))
            continue;
        membros << linha;
        if (!TKdPadrao::BotaoQueDesfaz(&p))
            faltam << linha;
    }
    membros.sort();
    std::cout << membros.size() << " botões que desfazem:\n"
              << membros.join(u'\n').toStdString() << std::endl;
    EXPECT_GT(membros.size(), 40);
    EXPECT_TRUE(faltam.isEmpty()) << faltam.join(u'\n').toStdString();
}

// A code field whose exit opens the product list when it is left empty, its lookup button "..." beside it,
// then the item's fields and "Cancelar": a click on "Cancelar" right after "Novo" cancels, with no list
// opened over it; Enter after a code passes over "..." to the next field, so the next Enter opens nothing.
TEST(FocoDevolvido, LeavingACodeForCancelOpensNoListAndEnterPassesTheLookupButton) {
    TKdPadrao j;
    j.resize(500, 200);
    auto* codigo = new QLineEdit(&j);
    auto* busca = new QPushButton("...", &j);
    auto* descricao = new QLineEdit(&j);
    auto* cancelar = new QPushButton("Cancelar", &j);
    cancelar->setObjectName("btnCancelar");
    int x = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{codigo, busca, descricao, cancelar})
        w->setGeometry(x += 100, 50, 90, 30);
    int listas = 0, cancelados = 0;
    AoSairDoCampo(codigo, [&] {
        if (codigo->text().isEmpty())
            ++listas;
    });
    QObject::connect(busca, &QPushButton::clicked, [&] { ++listas; });
    QObject::connect(cancelar, &QPushButton::clicked, [&] { ++cancelados; });
    mostrar(j);
    codigo->setFocus();
    QTest::mouseClick(cancelar, Qt::LeftButton);
    EXPECT_EQ(cancelados, 1);
    EXPECT_EQ(listas, 0);
    // Left for another field, the exit runs.
    codigo->setFocus();
    descricao->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(listas, 1);
    codigo->setFocus();
    QTest::keyClicks(codigo, "101");
    QTest::keyClick(codigo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), descricao);
    QTest::keyClick(descricao, Qt::Key_Return);
    EXPECT_EQ(listas, 1);
    // Tab still reaches the lookup button.
    codigo->setFocus();
    QTest::keyClick(codigo, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), busca);
}

// A picture button takes the focus as it is pressed, so the field left runs its exit before the button's
// action; a button its window keeps out of the focus (the checkout's keys) leaves the focus in the field.
TEST(FocoDevolvido, APictureButtonsClickRunsTheExitFirstAndANoFocusButtonLeavesTheField) {
    TKdPadrao j;
    j.resize(400, 100);
    auto* campo = new QLineEdit(&j);
    auto* ferramenta = new QToolButton(&j);
    ferramenta->setText("Salvar");
    auto* tecla = new QPushButton("F3", &j);
    tecla->setFocusPolicy(Qt::NoFocus);
    int x = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{campo, ferramenta, tecla})
        w->setGeometry(x += 100, 30, 90, 30);
    QString lidoNoClique;
    AoSairDoCampo(campo, [&] { campo->setText(campo->text().trimmed()); });
    QObject::connect(ferramenta, &QToolButton::clicked, [&] { lidoNoClique = campo->text(); });
    mostrar(j);
    campo->setFocus();
    QTest::keyClicks(campo, "ABC ");
    QTest::mouseClick(ferramenta, Qt::LeftButton);
    EXPECT_EQ(lidoNoClique, "ABC");
    campo->setFocus();
    QTest::mouseClick(tecla, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), campo);
}

namespace {

// A window with one button that undoes, as a source makes it (its name and caption), among a grid, a
// field, "Novo" and "Salvar"; the button counts its actions and reloads the rows, as a delete does. First:
// the button opens the focus chain, where the toolkit puts an opening window's focus.
class JanelaQueDesfaz : public TKdPadrao {
  public:
    JanelaQueDesfaz(const QString& nome, const QString& legenda, bool primeiro) {
        resize(700, 200);
        if (primeiro)
            criarBotao(nome, legenda);
        grade = new QTableView(this);
        modelo.setRowCount(3);
        modelo.setColumnCount(1);
        grade->setModel(&modelo);
        campo = new QLineEdit(this);
        novo = new QPushButton("Novo", this);
        novo->setObjectName("btnNovo");
        salvar = new QPushButton("Salvar", this);
        salvar->setObjectName("btnSalvar");
        if (!primeiro)
            criarBotao(nome, legenda);
        imprimir = new QPushButton("Imprimir", this);
        int x = 0;
        for (QWidget* w : std::initializer_list<QWidget*>{grade, campo, novo, salvar, botao, imprimir})
            w->setGeometry(x += 100, 80, 90, 30);
        AplicarPadroes();
    }
    void criarBotao(const QString& nome, const QString& legenda) {
        botao = new QPushButton(legenda, this);
        botao->setObjectName(nome);
        connect(botao, &QPushButton::clicked, this, [this] {
            ++acoes;
            modelo.setRowCount(modelo.rowCount() - 1);
        });
    }
    QTableView* grade;
    QStandardItemModel modelo;
    QLineEdit* campo;
    QPushButton *novo, *salvar, *botao = nullptr, *imprimir;
    int acoes = 0;
};

// Enter and then Space where the keyboard sends them: the focused control, or the window when none is.
void enterEEspaco(QWidget& janela) {
    for (const Qt::Key k : {Qt::Key_Return, Qt::Key_Space}) {
        QWidget* alvo = QApplication::focusWidget();
        QTest::keyClick(alvo && alvo->window() == &janela ? alvo : &janela, k);
    }
}

// Another window takes the activation (a message box, another program) and gives it back; what runs
// meanwhile runs while this window is inactive.
void outraJanelaPorCima(QWidget& janela, const std::function<void()>& enquanto = {}) {
    QWidget outra;
    outra.resize(200, 100);
    mostrar(outra);
    if (enquanto)
        enquanto();
    outra.hide();
    mostrar(janela);
}

} // namespace

// Found from the code: every button of every window source whose name or caption says it deletes, cancels,
// reverses or deactivates acts on Enter or Space only when the user reached it (Tab, Enter's move from a
// field, a click) and only once per reach. Every other arrival lands on the window's spot and the keys act
// on nothing that undoes: the window opening on it, the window activated again, a message box closed over
// the reload that disabled the focused button, the focus a disabled button hands on, the window's own
// setFocus, and the focus it keeps after it acted and the rows were reloaded.
TEST(FocoDevolvido, EveryButtonThatUndoesActsOnlyWhenTheUserReachedIt) {
    QStringList membros, falhas;
    for (const BotaoFonte& b : botoesDasFontes()) {
        if (!pareceDesfazer(b))
            continue;
        const QString chave = b.nome + QStringLiteral(" \"") + b.legenda + u'"';
        if (membros.contains(chave))
            continue;
        membros << chave;
        auto conferir = [&](const char* chegada, const JanelaQueDesfaz& j, int acoes) {
            if (j.acoes != acoes)
                falhas << chave + QStringLiteral(": ") + QLatin1String(chegada) +
                              QStringLiteral(" acted %1 times, not %2").arg(j.acoes).arg(acoes);
        };
        {
            JanelaQueDesfaz j(b.nome, b.legenda, true);
            mostrar(j);
            if (QApplication::focusWidget() == j.botao)
                falhas << chave + QStringLiteral(": the window opened on it");
            enterEEspaco(j);
            conferir("window opened", j, 0);
        }
        JanelaQueDesfaz j(b.nome, b.legenda, false);
        mostrar(j);
        j.botao->setFocus();
        enterEEspaco(j);
        conferir("own setFocus", j, 0);

        j.salvar->setFocus(Qt::TabFocusReason);
        j.salvar->setEnabled(false);
        enterEEspaco(j);
        conferir("disabled under it", j, 0);
        j.salvar->setEnabled(true);

        j.salvar->setFocus(Qt::TabFocusReason);
        QTest::keyClick(j.salvar, Qt::Key_Tab);
        if (QApplication::focusWidget() != j.botao)
            falhas << chave + QStringLiteral(": Tab did not reach it");
        outraJanelaPorCima(j);
        enterEEspaco(j);
        conferir("activated again", j, 0);

        j.salvar->setFocus(Qt::TabFocusReason);
        outraJanelaPorCima(j, [&] { j.salvar->setEnabled(false); });
        enterEEspaco(j);
        conferir("message box closed", j, 0);
        j.salvar->setEnabled(true);

        // The user's own ways: Tab then Enter, Tab then Space, a click, Enter from a field; each acts once.
        j.salvar->setFocus(Qt::TabFocusReason);
        QTest::keyClick(j.salvar, Qt::Key_Tab);
        QTest::keyClick(j.botao, Qt::Key_Return);
        conferir("Tab and Enter", j, 1);
        enterEEspaco(j);
        conferir("rows reloaded after it acted", j, 1);
        j.salvar->setFocus(Qt::TabFocusReason);
        QTest::keyClick(j.salvar, Qt::Key_Tab);
        QTest::keyClick(j.botao, Qt::Key_Space);
        conferir("Tab and Space", j, 2);
        QTest::mouseClick(j.botao, Qt::LeftButton);
        conferir("a click", j, 3);
        enterEEspaco(j);
        conferir("after the click", j, 3);
        j.novo->setEnabled(false);
        j.salvar->setEnabled(false);
        j.campo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(j.campo, Qt::Key_Return);
        if (QApplication::focusWidget() != j.botao)
            falhas << chave + QStringLiteral(": Enter from the field did not reach it");
        QTest::keyClick(j.botao, Qt::Key_Return);
        conferir("Enter from a field", j, 4);
    }
    membros.sort();
    std::cout << membros.size() << " botões que desfazem, cada chegada:\n"
              << membros.join(u'\n').toStdString() << std::endl;
    EXPECT_GT(membros.size(), 40);
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
}
