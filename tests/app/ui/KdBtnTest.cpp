// The drawn button: its colour steps, its states and its key.
#include "app/ui/KdBtn.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

TEST(KdBtn, NewButton) {
    TKdBtn b;
    EXPECT_EQ(b.size(), QSize(75, 30));
    EXPECT_EQ(b.CorFundo(), TCor::FaceBotao());
    EXPECT_EQ(b.CorBorda(), TCor::Destaque());
    EXPECT_EQ(b.CorFundoEntra, TCor(QColor(239, 251, 251)));
    EXPECT_FALSE(b.Focado());
    EXPECT_EQ(b.font().pointSize(), 10);
}

TEST(KdBtn, ColourStepsFromTheBaseColour) {
    struct Caso {
        QColor base, pressionado, entra, foco;
    } casos[] = {
        {QColor(200, 10, 100), QColor(180, 0, 80), QColor(250, 60, 150), QColor(55, 245, 155)},
        {QColor(20, 21, 255), QColor(0, 1, 235), QColor(70, 71, 255), QColor(235, 234, 0)},
    };
    for (const Caso& c : casos) {
        TKdBtn b;
        b.SetCorBorda(QColor(1, 2, 3));
        b.SetCorFundo(c.base);
        EXPECT_EQ(b.CorFundoClick, TCor(c.pressionado));
        EXPECT_EQ(b.CorFundoEntra, TCor(c.entra));
        EXPECT_EQ(b.CorFoco(), TCor(c.foco));
        EXPECT_EQ(b.CorBorda(), TCor(QColor(1, 2, 3))); // left alone
        // Back to the button face: default hover, highlight border and focus ring.
        b.SetCorFundo(TCor::FaceBotao());
        EXPECT_EQ(b.CorFundoEntra, TCor(QColor(239, 251, 251)));
        EXPECT_EQ(b.CorFundoClick, TCor::Padrao());
        EXPECT_EQ(b.CorBorda(), TCor::Destaque());
        EXPECT_EQ(b.CorFoco(), TCor::Destaque());
    }
    TKdBtn g;
    g.SetCorFundoGradiente(QColor(10, 100, 250));
    EXPECT_EQ(g.CorFundoGradienteClick, TCor(QColor(0, 80, 230)));
    EXPECT_EQ(g.CorFundoGradienteEntra, TCor(QColor(60, 150, 255)));
    g.SetCorFundoGradiente(TCor::Padrao());
    EXPECT_EQ(g.CorFundoGradienteEntra, TCor::Padrao());
}

TEST(KdBtn, StatesChooseTheFace) {
    TKdBtn b;
    b.SetCorFundo(QColor(100, 100, 100));
    b.show();
    QEnterEvent entra(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&b, &entra);
    EXPECT_EQ(b.CoresAtuais().first, TCor(QColor(150, 150, 150)));
    QTest::mousePress(&b, Qt::LeftButton);
    EXPECT_TRUE(b.Pressionado());
    EXPECT_EQ(b.CoresAtuais().first, TCor(QColor(80, 80, 80)));
    // Held down and moved out, as the toolkit delivers it (moves to the button holding the press, no leave):
    // the face returns to the base colour, the caption keeps the pressed colour; back over it, pressed again.
    QTest::mouseMove(&b, QPoint(b.width() + 30, b.height() + 30));
    EXPECT_EQ(b.CoresAtuais().first, TCor(QColor(100, 100, 100)));
    EXPECT_TRUE(b.Pressionado());
    QTest::mouseMove(&b, QPoint(5, 5));
    EXPECT_EQ(b.CoresAtuais().first, TCor(QColor(80, 80, 80)));
    QTest::mouseMove(&b, QPoint(b.width() + 30, b.height() + 30));
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(b.width() + 30, b.height() + 30));
    EXPECT_FALSE(b.Pressionado());
    b.setEnabled(false);
    EXPECT_EQ(b.CoresAtuais().first, TCor(QColor(Qt::white)));
}

// Enter is the button's only key; the click's handler runs before the button takes the focus, by key or
// by mouse, and a handler that disables the button keeps the focus where it was.
TEST(KdBtn, OnlyEnterClicksAndTheFocusComesAfterTheHandler) {
    QWidget janela;
    auto* campo = new QLineEdit(&janela);
    auto* b = new TKdBtn(&janela);
    b->move(0, 40);
    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    int cliques = 0;
    bool focadoNoClique = true;
    QObject::connect(b, &QAbstractButton::clicked, [&] {
        ++cliques;
        focadoNoClique = b->hasFocus();
    });
    const struct Caso {
        const char* nome;
        std::function<void()> acao;
        int cliques;
    } casos[] = {
        {"Enter", [&] { QTest::keyClick(b, Qt::Key_Return); }, 1},
        {"Espaço", [&] { QTest::keyClick(b, Qt::Key_Space); }, 0},
        {"mouse", [&] { QTest::mouseClick(b, Qt::LeftButton); }, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        campo->setFocus();
        cliques = 0;
        focadoNoClique = true;
        c.acao();
        QApplication::processEvents();
        EXPECT_EQ(cliques, c.cliques);
        if (c.cliques) {
            EXPECT_FALSE(focadoNoClique);
            EXPECT_TRUE(b->hasFocus());
        }
    }
    campo->setFocus();
    QObject::connect(b, &QAbstractButton::clicked, [&] { b->setEnabled(false); });
    QTest::mouseClick(b, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(campo->hasFocus());
}

// A disabled button keeps its caption's colour: over the same face, enabled and disabled look alike.
TEST(KdBtn, DisabledCaptionKeepsItsColour) {
    TKdBtn b;
    b.setText("OK");
    b.SetCorFundo(QColor(Qt::white));
    b.SetCorBorda(QColor(1, 2, 3));
    const QImage ativo = b.grab().toImage();
    b.setEnabled(false);
    EXPECT_TRUE(b.grab().toImage() == ativo);
}

TEST(KdBtn, PaintsWithoutAScreen) {
    TKdBtn b;
    b.setText("OK");
    b.SetArredonda(6);
    b.SetCorFundoGradiente(QColor(0, 0, 200));
    b.ImagemFundo = QImage(10, 10, QImage::Format_ARGB32);
    b.ImagemFundo.fill(Qt::red);
    const QImage ativo = b.grab().toImage();
    b.setEnabled(false);
    const QImage inativo = b.grab().toImage();
    EXPECT_EQ(ativo.size(), QSize(75, 30));
    EXPECT_NE(ativo, inativo);
    EXPECT_FALSE(b.mask().isEmpty());
}

// Arredonda is the width (and height) of each corner's ellipse: 20 leaves a corner of radius 10.
TEST(KdBtn, ArredondaIsTheCornerEllipsesWidth) {
    TKdBtn b;
    b.resize(75, 30);
    b.SetArredonda(20);
    const struct {
        QPoint ponto;
        bool dentro;
    } casos[] = {{{1, 1}, false}, {{4, 4}, true}, {{70, 25}, true}, {{73, 28}, false}, {{37, 0}, true}};
    for (const auto& c : casos)
        EXPECT_EQ(b.mask().contains(c.ponto), c.dentro) << c.ponto.x() << "," << c.ponto.y();
}
