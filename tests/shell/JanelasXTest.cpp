// Every window of the program on a real X server with a real window manager (offscreen tests cannot see
// what a window manager does to sizes and captions): each opens, paints, keeps its size for a while,
// fits a 1366x768 screen and shows its texts whole; and the main window's menu bar driven by its keys. Run
// under Xvfb and openbox by tests/sales/ui/JanelaXvfb.sh; screenshots go to test-artifacts/ui/x11/.
#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/KdPadrao.h"
#include "platform/core/Dialogos.h"
#include "shell/Nucleo.h"
#include "shell/ServicosPrincipal.h"
#include "shell/UnitPrincipal.h"
#include "tests/shell/ProgramaEmTeste.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <memory>

namespace {

constexpr int kLarguraTela = 1366;
constexpr int kAlturaTela = 768;

void esperarEventos(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
}

// True when the picture has more than one colour: a window that painted nothing is one flat colour.
bool pintada(const QImage& imagem) {
    if (imagem.isNull())
        return false;
    QSet<QRgb> cores;
    for (int y = 0; y < imagem.height(); y += 3)
        for (int x = 0; x < imagem.width(); x += 3) {
            cores.insert(imagem.pixel(x, y));
            if (cores.size() > 4)
                return true;
        }
    return false;
}

// The texts of a window that do not fit their control, as "object: text".
QStringList textosCortados(QWidget* janela) {
    QStringList r;
    auto largura = [](const QWidget* w, const QString& texto) {
        QString t = texto;
        t.remove(u'&');
        return w->fontMetrics().horizontalAdvance(t);
    };
    for (QLabel* l : janela->findChildren<QLabel*>()) {
        if (!l->isVisible() || l->wordWrap() || l->text().isEmpty() || l->text().contains(u'\n') ||
            l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text()) || l->hasScaledContents())
            continue;
        if (largura(l, l->text()) > l->contentsRect().width() + 1)
            r << l->objectName() + QStringLiteral(": ") + l->text();
    }
    for (QAbstractButton* b : janela->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || b->text().isEmpty() || b->text().contains(u'\n'))
            continue;
        // Check and radio boxes need their indicator beside the text; push buttons their margins.
        const bool marca = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
        const int precisa = marca ? b->sizeHint().width() - 2 : largura(b, b->text()) + 6;
        if (precisa > b->width())
            r << b->objectName() + QStringLiteral(": ") + b->text();
    }
    for (QGroupBox* g : janela->findChildren<QGroupBox*>()) {
        if (!g->isVisible() || g->title().isEmpty())
            continue;
        if (g->fontMetrics().horizontalAdvance(QString(g->title()).remove(u'&')) + 8 > g->width())
            r << g->objectName() + QStringLiteral(": ") + g->title();
    }
    return r;
}

} // namespace

// One pass over every window the program wires, on a new embedded database with the first user logged
// in, as the main window opens them.
TEST(JanelasX, EveryWindowOpensPaintsKeepsItsSizeAndFitsTheScreen) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    testsupport::TempDir pasta;
    testsupport::DirGuard guarda(pasta.path());
    DialogosFalsos dialogos;
    TNucleo nucleo;
    TServicosPrincipal s = TServicosPrincipal::Padrao(nucleo);
    s.ExecutarComando = [](const QString&) { return true; };
    QStringList classes = s.Janelas.keys();
    classes.sort();
    TFormPrincipal& principal = nucleo.CriarJanela(s);
    principal.FormCreate();
    ASSERT_NE(Config, nullptr);
    Config->ID_Usuario = 1;
    principal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));

    const QString fotos = testsupport::artifactsDir(QStringLiteral("ui/x11"));
    const QRect tela(0, 0, kLarguraTela, kAlturaTela);
    ASSERT_EQ(principal.screen()->geometry().size(), tela.size());
    for (const QString& classe : classes) {
        SCOPED_TRACE(classe.toStdString());
        dialogos.avisos.clear();
        std::unique_ptr<QDialog> j(s.Janelas.value(classe)());
        ASSERT_NE(j, nullptr);
        if (auto* p = qobject_cast<TKdPadrao*>(j.get()))
            p->SetDono(&principal);
        j->show();
        if (!QTest::qWaitForWindowExposed(j.get(), 5000)) {
            // A window may refuse to open in this state (it says why); it must not stay half-open.
            EXPECT_FALSE(j->isVisible()) << "não exposta";
            std::cout << classe.toStdString() << " não abriu: " << dialogos.avisos.join(u'|').toStdString()
                      << std::endl;
            continue;
        }
        esperarEventos(400);
        const QSize tamanho = j->size();
        const QRect moldura = j->frameGeometry();
        // Some windows grow by themselves under a real manager: wait and compare.
        esperarEventos(1500);
        EXPECT_EQ(j->size(), tamanho) << "mudou de tamanho sozinha";
        EXPECT_LE(moldura.width(), kLarguraTela) << moldura.width();
        EXPECT_LE(moldura.height(), kAlturaTela) << moldura.height();
        EXPECT_TRUE(tela.contains(j->frameGeometry()))
            << j->frameGeometry().x() << "," << j->frameGeometry().y() << " " << j->frameGeometry().width()
            << "x" << j->frameGeometry().height();
        const QImage foto = j->screen()->grabWindow(j->winId()).toImage();
        foto.save(fotos + u'/' + classe + QStringLiteral(".png"));
        EXPECT_TRUE(pintada(foto)) << "janela em branco";
        const QStringList cortados = textosCortados(j.get());
        EXPECT_TRUE(cortados.isEmpty()) << cortados.join(QStringLiteral(" | ")).toStdString();
        j->hide();
    }
    principal.hide();
}

// Leaving administrator mode keeps the user logged in, driven as the operator does it on the real menu bar:
// the real login window as the first user, then Alt and the Sistema menu's key, "D" for "A&DM Login" (the
// code typed), the access refresh the main window's own timer runs, then Alt, the Sistema key and "M" for
// "AD&M Logout", and the refresh again: the user, the menus and the cash register stay as before.
TEST(JanelasX, LeavingAdministratorModeByTheMenuBarKeepsTheUserLoggedIn) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    testeshell::ProgramaEmTeste programa;
    DialogosFalsos& dialogos = programa.dialogos;
    TFormPrincipal& j = programa.janela();
    j.show();
    j.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
    testeshell::ProgramaEmTeste::entrarComoGerente(j);
    ASSERT_TRUE(j.Logado) << dialogos.avisos.join(" | ").toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j));

    // The keyboard's keys reach the main window's native window, as the X server's do: the menu bar takes
    // Alt and its mnemonic, the open menu the item's key.
    QMenu* sistema = j.Menu("MSistema");
    const auto escolher = [&](Qt::Key item) {
        QTest::keyClick(j.windowHandle(), Qt::Key_S, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([sistema] { return sistema->isVisible(); })) << "Alt+S";
        QTest::keyClick(j.windowHandle(), item);
        EXPECT_TRUE(QTest::qWaitFor([sistema] { return !sistema->isVisible(); }));
    };
    // The refresh the main window's timer runs every second.
    const auto atualizado = [&] {
        QSignalSpy vez(j.TimerAcesso(), &QTimer::timeout);
        ASSERT_TRUE(vez.wait(5000));
    };
    const auto conferirLogado = [&j](const char* quando) {
        testeshell::ProgramaEmTeste::conferirLogado(j, quando);
    };
    atualizado();
    conferirLogado("logged in");

    dialogos.respostasEntrada = {"Segredo 1"};
    escolher(Qt::Key_D);
    EXPECT_EQ(dialogos.entradas.size(), 1);
    EXPECT_TRUE(Config->ADM());
    atualizado();
    conferirLogado("in administrator mode");
    EXPECT_TRUE(j.windowTitle().startsWith("Acesso Restrito")) << j.windowTitle().toStdString();
    EXPECT_TRUE(j.Acao("MADMLogout")->isEnabled());

    escolher(Qt::Key_M);
    EXPECT_FALSE(Config->ADM());
    atualizado();
    conferirLogado("after leaving administrator mode");
    EXPECT_FALSE(j.windowTitle().startsWith("Acesso Restrito")) << j.windowTitle().toStdString();
    EXPECT_FALSE(Base->TimerADMAtivo());
    EXPECT_TRUE(dialogos.avisos.isEmpty()) << dialogos.avisos.join(" | ").toStdString();
    j.hide();
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qgetenv("MERCANTA_ARTIFACTS").isEmpty())
        qputenv("MERCANTA_ARTIFACTS", MERCANTA_ARTIFACTS_DIR);
    qputenv("LC_ALL", "C");
    // The display and its window manager come from tests/sales/ui/JanelaXvfb.sh, which runs this entry.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(
            stderr, "Sem tela: rode pelo ctest, que dá o Xvfb e o openbox (tests/sales/ui/JanelaXvfb.sh).\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    int r = 0;
    {
        QApplication app(argc, argv);
        r = RUN_ALL_TESTS();
    }
    return r;
}
