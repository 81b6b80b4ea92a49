// The typed input box answered offscreen: each question is driven from inside its own modal loop.
#include "app/ui/KdInput.h"
#include "app/ui/DialogosQt.h"
#include "app/ui/KdBtn.h"
#include "app/ui/KdInputForm.h"
#include "platform/core/Dialogos.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `acao` on the open question once its window is up.
void responder(TKdInput& in, std::function<void(TKdInput&)> acao) {
    // The zero timer fires only once an event loop runs, and the question starts that loop itself,
    // so this must be called before the Pedir call, which blocks until its window closes. `in` is
    // held by reference and must outlive the question; `acao` is copied, so a temporary lambda is
    // fine.
    QTimer::singleShot(0, [&in, acao] {
        ASSERT_NE(inForm, nullptr);
        acao(in);
    });
}

// Types through key events, so the edit's key filter sees each character, after clearing whatever
// value the question had put there. Must be queued before the question is asked.
void digitarEConfirmar(TKdInput& in, const QString& texto) {
    responder(in, [texto](TKdInput& i) {
        i.Edit->clear();
        QTest::keyClicks(i.Edit, texto);
        i.BotaoOK->click();
    });
}

void esc(TKdInput& in) {
    responder(in, [](TKdInput& i) {
        // A question without an edit leaves Edit null, and the key then goes to the form. The cast
        // gives both branches one pointer type.
        QTest::keyClick(i.Edit ? static_cast<QWidget*>(i.Edit) : inForm, Qt::Key_Escape);
    });
}

} // namespace

TEST(KdInput, MoneyShowsThePlacesAndRoundsTheAnswer) {
    DialogosFalsos dialogos;
    TKdInput in;
    Currency v = Currency::fromDouble(12.5);
    QString mostrado;
    responder(in, [&mostrado](TKdInput& i) {
        mostrado = i.Edit->text();
        i.Edit->clear();
        QTest::keyClicks(i.Edit, "3.456"); // the key filter turns '.' into ','
        i.BotaoOK->click();
    });
    EXPECT_TRUE(in.PedirValor("Valor", "Digite", v, 2));
    EXPECT_EQ(mostrado, "12,50");
    // "3,456" with 2 places rounds up to 3.46 rather than being cut to 3.45.
    EXPECT_EQ(v, Currency::fromDouble(3.46));
    // inForm is set only while a question is open; responder's check relies on this.
    EXPECT_EQ(inForm, nullptr);
}

TEST(KdInput, MoneyThatDoesNotConvertKeepsTheWindowOpen) {
    DialogosFalsos dialogos;
    TKdInput in;
    Currency v;
    bool aberta = false;
    responder(in, [&aberta](TKdInput& i) {
        // setText sends no key events, so the text reaches the OK check without passing the key
        // filter.
        i.Edit->setText("1,2,3");
        i.BotaoOK->click();
        // Read straight after the click: a refused answer leaves the form visible. The test then
        // has to close it, or the modal loop would go on and PedirValor would not return.
        aberta = inForm->isVisible();
        inForm->close();
    });
    EXPECT_FALSE(in.PedirValor("Valor", "Digite", v, 2));
    EXPECT_TRUE(aberta);
    EXPECT_EQ(dialogos.avisos, QStringList{"Valor inválido!"});
}

TEST(KdInput, WholeNumber) {
    TKdInput in;
    int32_t n = 7;
    digitarEConfirmar(in, "42");
    EXPECT_TRUE(in.PedirInteiro("N", "Digite", n));
    EXPECT_EQ(n, 42);
    // An empty edit closes the window unconfirmed with 0.
    digitarEConfirmar(in, "");
    EXPECT_FALSE(in.PedirInteiro("N", "Digite", n));
    // The variable is written even though the answer is false: the 42 from the first question is
    // replaced.
    EXPECT_EQ(n, 0);
}

// The last argument decides whether a blank text may be confirmed. With false, OK leaves the
// window open; with true, the three blanks are accepted and come back as an empty string.
TEST(KdInput, TextWithOnlyBlanks) {
    TKdInput in;
    QString t = "x";
    bool aberta = false;
    responder(in, [&aberta](TKdInput& i) {
        i.Edit->setText("   ");
        i.BotaoOK->click();
        aberta = inForm->isVisible();
        inForm->close();
    });
    EXPECT_FALSE(in.PedirTexto("T", "Digite", t, false));
    EXPECT_TRUE(aberta);
    responder(in, [](TKdInput& i) {
        i.Edit->setText("   ");
        i.BotaoOK->click();
    });
    EXPECT_TRUE(in.PedirTexto("T", "Digite", t, true));
    EXPECT_EQ(t, "");
}

TEST(KdInput, Document) {
    // One recorder serves the whole test, so the single warning expected at the end also shows
    // that the four accepted documents raised none.
    DialogosFalsos dialogos;
    TKdInput in;
    QString doc;
    // An alphanumeric CNPJ is typed and returned with its letters. A refused text leaves the box open:
    // it is closed so that the question ends.
    const struct {
        const char *digitado, *devolvido;
        // Chooses the form of the answer, however it was typed: the same CPF comes back bare from
        // a punctuated entry and punctuated from a bare one. Lower-case letters return as
        // capitals.
        bool formatado;
    } casos[] = {{"529.982.247-25", "52998224725", false},
                 {"52998224725", "529.982.247-25", true},
                 {"12.abc.345/01de-35", "12ABC34501DE35", false},
                 {"12ABC34501DE35", "12.ABC.345/01DE-35", true}};
    for (const auto& c : casos) {
        responder(in, [&c](TKdInput& i) {
            i.Edit->clear();
            QTest::keyClicks(i.Edit, c.digitado);
            i.BotaoOK->click();
            if (inForm && inForm->isVisible())
                inForm->close();
        });
        EXPECT_TRUE(in.PedirCNPJ_CPF(doc, c.formatado)) << c.digitado;
        EXPECT_EQ(doc, c.devolvido) << c.digitado;
    }

    bool aberta = false;
    responder(in, [&aberta](TKdInput& i) {
        // Eleven digits, as a CPF has, but the check digits for 123456789 are 09, not 00.
        i.Edit->setText("12345678900");
        i.BotaoOK->click();
        aberta = inForm->isVisible();
        inForm->close();
    });
    EXPECT_FALSE(in.PedirCNPJ_CPF(doc, false));
    EXPECT_TRUE(aberta);
    EXPECT_EQ(dialogos.avisos, QStringList{"Documento inválido!"});
}

TEST(KdInput, ListWithNothingSelected) {
    TKdInput in;
    int indice = -1;
    // 99 is no index of this list, so reading -1 later proves that the responder ran and that the
    // combo opened with nothing selected.
    int mostrado = 99;
    responder(in, [&mostrado](TKdInput& i) {
        mostrado = i.Combo->currentIndex();
        i.BotaoOK->click();
    });
    EXPECT_TRUE(in.PedirOpcao("L", "Escolha", {"A", "B"}, indice));
    EXPECT_EQ(mostrado, -1);
    // Confirming without a choice still counts as an answer: the call returns true and the index
    // stays -1.
    EXPECT_EQ(indice, -1);
    indice = 1;
    responder(in, [](TKdInput& i) { i.BotaoOK->click(); });
    EXPECT_TRUE(in.PedirOpcao("L", "Escolha", {"A", "B"}, indice));
    EXPECT_EQ(indice, 1);
}

TEST(KdInput, DateKeepsTheGivenDate) {
    TKdInput in;
    TDateTime d = QDateTimeToDateTime(QDateTime(QDate(2024, 2, 29), QTime(10, 0)));
    responder(in, [](TKdInput& i) {
        i.Calendario->setDate(QDate(2024, 3, 1));
        i.BotaoOK->click();
    });
    EXPECT_TRUE(in.PedirData("D", "Data", d));
    // Only the date is compared; the 10:00 passed in is not checked.
    EXPECT_EQ(DateTimeToQDateTime(d).date(), QDate(2024, 3, 1));
}

TEST(KdInput, PasswordIsMaskedAndCleanedInItsCase) {
    TKdInput in;
    QString senha;
    bool mascarada = false;
    responder(in, [&mascarada](TKdInput& i) {
        mascarada = i.Edit->echoMode() == QLineEdit::Password;
        QTest::keyClicks(i.Edit, " a&\"b ");
        inForm->grab().save(testsupport::artifactsDir("ui") + "/entrada.png");
        QTest::keyClick(i.Edit, Qt::Key_Return);    // to the OK button
        QTest::keyClick(i.BotaoOK, Qt::Key_Return); // clicks it
    });
    EXPECT_TRUE(in.PedirSenha("S", "Senha", senha));
    EXPECT_TRUE(mascarada);
    // From " a&"b " the outer blanks and the quote are dropped, & becomes E, and the small letters
    // stay small.
    EXPECT_EQ(senha, "aEb");
}

// A certificate's PIN, as the store asks for it: one Enter in the edit confirms, through the dialog door
// too; the password question keeps Enter moving on to OK.
TEST(KdInput, OneEnterConfirmsAPin) {
    const struct {
        const char* nome;
        std::function<bool(QString&)> perguntar;
        // Serves two checks: the result the question must return and, negated, whether its window
        // is still open after one Enter.
        bool confirmado;
    } casos[] = {
        {"PedirPin", [](QString& p) { return TKdInput().PedirPin("PIN do Certificado", "Informe o PIN", p); },
         true},
        {"the door's PedirPin",
         [](QString& p) { return DialogosQt().PedirPin(nullptr, "PIN do Certificado", "Informe o PIN", p); },
         true},
        {"PedirSenha", [](QString& p) { return TKdInput().PedirSenha("S", "Senha", p); }, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QTest::qWait(5); // a press in the same millisecond as the last release reads as a held key
        bool abertaDepoisDoEnter = false;
        QTimer::singleShot(0, [&] {
            ASSERT_NE(inForm, nullptr);
            // The edit is found through inForm because each case creates its own question object
            // inside perguntar, out of the test's reach.
            QLineEdit* edit = inForm->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            QTest::keyClicks(edit, "1234");
            QTest::keyClick(edit, Qt::Key_Return);
            QTimer::singleShot(0, [&] {
                abertaDepoisDoEnter = inForm != nullptr && inForm->isVisible();
                // Needed for PedirSenha, where Enter only moves to OK: closing the form ends the
                // question unconfirmed.
                if (abertaDepoisDoEnter)
                    inForm->close();
            });
        });
        QString pin;
        EXPECT_EQ(c.perguntar(pin), c.confirmado);
        EXPECT_EQ(abertaDepoisDoEnter, !c.confirmado);
        if (c.confirmado) {
            EXPECT_EQ(pin, "1234");
        }
    }
}

// Both questions use the same object, so the first one's confirmation must not carry over into the
// second.
TEST(KdInput, ASecondQuestionClosedWithEscIsNotConfirmed) {
    TKdInput in;
    QString t;
    digitarEConfirmar(in, "um");
    EXPECT_TRUE(in.PedirTexto("T", "Digite", t, false));
    esc(in);
    EXPECT_FALSE(in.PedirTexto("T", "Digite", t, false));
    EXPECT_EQ(t, "um"); // the field as it stood
}
