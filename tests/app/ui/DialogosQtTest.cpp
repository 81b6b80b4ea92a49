/*
 * Drives real modal dialogs without a user. A modal call blocks the test until its window closes,
 * so each test first schedules a timer callback; the dialog's own event loop then runs it, and it
 * reads the open window, answers it and lets the call return. What the callback saw is kept in
 * locals of the test and checked afterwards, together with the call's result. The callback must
 * therefore be scheduled before the call it answers.
 */
#include "app/ui/DialogosQt.h"

#include "app/ui/KdBtn.h"
#include "app/ui/KdInputForm.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// Holds copies taken while the box is open, so the checks after the call do not touch the box
// itself.
struct Visto {
    QString legenda, titulo, texto;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    bool padraoNao = false;
};

// Waits for the modal box, notes what it shows, then acts on it.
void quandoAbrir(Visto& visto, std::function<void(QMessageBox*)> acao) {
    // The timer and its callback outlive this function, so the action is captured by copy, while
    // the caller's record is captured by reference and must live until the box has been answered.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, &visto, acao] {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no message box open yet, the timer keeps running and looks again 20 ms later.
        if (!caixa)
            return;
        // Stopped before the action so that one box is answered once; deletion is deferred because
        // the timer is still emitting its signal.
        timer->stop();
        timer->deleteLater();
        visto.legenda = caixa->windowTitle();
        visto.titulo = caixa->text();
        visto.texto = caixa->informativeText();
        visto.icone = caixa->icon();
        visto.padraoNao =
            static_cast<QAbstractButton*>(caixa->defaultButton()) == caixa->button(QMessageBox::No);
        // Runs last because it closes the box, which must not be read after that.
        acao(caixa);
    });
    timer->start(20);
}

TEST(DialogosQt, AvisoComLegendaETitulo) {
    DialogosQt d;
    Visto v;
    quandoAbrir(v, [](QMessageBox* c) { c->button(QMessageBox::Ok)->click(); });
    d.MostrarAviso(QStringLiteral("Linha 1\rLinha 2"));
    EXPECT_EQ(v.legenda, QStringLiteral("Atenção"));
    EXPECT_EQ(v.titulo, QStringLiteral("Aviso!"));
    // The carriage return in the message reaches the box as a line feed.
    EXPECT_EQ(v.texto, QStringLiteral("Linha 1\nLinha 2"));
    EXPECT_EQ(v.icone, QMessageBox::Warning);
}

TEST(DialogosQt, ConfirmacaoComNaoPadrao) {
    DialogosQt d;
    Visto v;
    // Enter as the box opens answers No.
    quandoAbrir(v, [](QMessageBox* c) {
        // Sent to the box itself, not to a button, so the answer depends on which button is the
        // default.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(c, &enter);
    });
    EXPECT_FALSE(d.Confirmar(QStringLiteral("Deseja sair do sistema?")));
    EXPECT_EQ(v.titulo, QStringLiteral("Confirmação!"));
    EXPECT_EQ(v.legenda, QStringLiteral("Atenção"));
    EXPECT_TRUE(v.padraoNao);
    EXPECT_EQ(v.icone, QMessageBox::Question);
    Visto sim;
    quandoAbrir(sim, [](QMessageBox* c) { c->button(QMessageBox::Yes)->click(); });
    EXPECT_TRUE(d.Confirmar(QStringLiteral("Deseja sair do sistema?")));
    Visto esc;
    // Dismissing the box without pressing a button counts as No.
    quandoAbrir(esc, [](QMessageBox* c) { c->reject(); });
    EXPECT_FALSE(d.Confirmar(QStringLiteral("?")));
}

// The door's input questions open the real input window, owned by the asking window; the window itself
// is tested in KdInputTest.
TEST(DialogosQt, PerguntaDeEntradaAbreAJanelaDeEntrada) {
    DialogosQt d;
    TKdPadrao dono;
    struct {
        QString legenda, pergunta, inicial;
        QWidget* dono = nullptr;
    } visto;
    // A zero timeout fires only once an event loop runs, here the one inside the input call, when
    // the global window pointer is set.
    QTimer::singleShot(0, [&visto] {
        ASSERT_NE(inForm, nullptr);
        visto.legenda = inForm->windowTitle();
        visto.pergunta = inForm->findChild<QLabel*>()->text();
        visto.dono = inForm->Dono();
        auto* edit = inForm->findChild<QLineEdit*>();
        visto.inicial = edit->text();
        // The outer spaces must be gone from the text handed back.
        edit->setText(QStringLiteral("  resposta  "));
        inForm->findChild<TKdBtn*>()->click();
    });
    QString texto = QStringLiteral("inicial");
    EXPECT_TRUE(d.PedirTexto(&dono, QStringLiteral("Título"), QStringLiteral("Pergunta?"), texto, false));
    EXPECT_EQ(texto, QStringLiteral("resposta"));
    EXPECT_EQ(visto.legenda, QStringLiteral("Título"));
    EXPECT_EQ(visto.pergunta, QStringLiteral("Pergunta?"));
    EXPECT_EQ(visto.inicial, QStringLiteral("inicial"));
    EXPECT_EQ(visto.dono, &dono);
    EXPECT_EQ(inForm, nullptr);

    // Closed without OK.
    QTimer::singleShot(0, [] { inForm->close(); });
    // Starts at 0, a valid option, so the -1 expected below shows that cancelling overwrites it.
    int indice = 0;
    EXPECT_FALSE(
        d.PedirOpcao(nullptr, QStringLiteral("T"), QStringLiteral("P"), {QStringLiteral("a")}, indice));
    EXPECT_EQ(indice, -1);
}

TEST(DialogosQt, FiltroEAreaDeTransferencia) {
    // Description and pattern alternate between bars: semicolons inside a pattern become spaces,
    // pairs are joined by two semicolons, and "*.*" becomes "*".
    EXPECT_EQ(TKdSistemaUIQt::ConverterFiltro(QStringLiteral("XML|*.xml;*.XML|Todos|*.*")),
              QStringLiteral("XML (*.xml *.XML);;Todos (*)"));
    TKdSistemaUIQt ui;
    ui.GravarAreaTransferencia(QStringLiteral("abc"));
    EXPECT_EQ(ui.LerAreaTransferencia(), QStringLiteral("abc"));
}

// A window's save chooser: the suggested name comes in, the typed name goes out with the extension added
// when it has none (before the overwrite question), and a cancelled chooser changes nothing.
TEST(DialogosQt, SalvarArquivoDeUmaJanela) {
    testsupport::TempDir pasta;
    TKdSistemaUIQt ui;
    QWidget dono;
    const struct {
        const char* digitado;
        const char* escolhido;
    } casos[] = {{"relatorio", "relatorio.pdf"}, {"Caixa.PDF", "Caixa.PDF"}};
    // "relatorio" has no extension and gains ".pdf"; "Caixa.PDF" already has one, so it keeps its
    // name and case.
    for (const auto& c : casos) {
        QString sugestao;
        QTimer::singleShot(0, [&] {
            auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialogo, nullptr);
            // Read before selectFile replaces the suggestion with the typed name.
            sugestao = dialogo->selectedFiles().value(0);
            EXPECT_EQ(dialogo->parentWidget(), &dono);
            dialogo->selectFile(pasta.file(QString::fromUtf8(c.digitado)));
            static_cast<QDialog*>(dialogo)->accept(); // QFileDialog hides the slot it overrides
        });
        // Goes in as the suggestion and comes out as the chosen path, so it is set afresh for each
        // case.
        QString arquivo = pasta.file(QStringLiteral("sugerido"));
        ASSERT_TRUE(ui.SalvarArquivoDe(&dono, QStringLiteral("Salvar PDF"),
                                       QStringLiteral("Documento PDF|*.pdf"), QStringLiteral("pdf"),
                                       arquivo));
        EXPECT_EQ(arquivo, pasta.file(QString::fromUtf8(c.escolhido))) << c.digitado;
        EXPECT_TRUE(sugestao.contains(QStringLiteral("sugerido"))) << sugestao.toStdString();
    }
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    QString arquivo = QStringLiteral("antes");
    EXPECT_FALSE(ui.SalvarArquivoDe(&dono, QStringLiteral("Salvar"), QStringLiteral("PDF|*.pdf"),
                                    QStringLiteral("pdf"), arquivo));
    EXPECT_EQ(arquivo, QStringLiteral("antes"));
}

} // namespace
