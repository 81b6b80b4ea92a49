#pragma once
// Changes one control of a window as its user would, by the control's kind: a line edit loses its last
// character to Backspace, or gets a "1" typed when empty (enabled first, as the double click on its box
// does; a box full to its limit or under a mask still changes), a list takes its next item (none after its
// last, so that a list of one item changes too), a check box and a button are clicked, a date picker moves to
// the next day. For the tables of which controls count as an unsaved change (ConferirAlterado).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>

namespace testsupport {

inline void MexerControle(QWidget* controle) {
    controle->setEnabled(true);
    if (auto* e = qobject_cast<QLineEdit*>(controle)) {
        if (e->text().isEmpty()) {
            QTest::keyClicks(e, QStringLiteral("1"));
        } else {
            e->end(false);
            QTest::keyClick(e, Qt::Key_Backspace);
        }
    } else if (auto* c = qobject_cast<QComboBox*>(controle)) {
        const int proximo = c->currentIndex() + 1;
        c->setCurrentIndex(proximo < c->count() ? proximo : -1);
    } else if (auto* d = qobject_cast<QDateTimeEdit*>(controle)) {
        d->setDateTime(d->dateTime().addDays(1));
    } else if (auto* b = qobject_cast<QAbstractButton*>(controle)) {
        b->click();
    }
}

// A control, by its object name, and whether the window holds itself saved after the control changed.
struct TCasoAlterado {
    const char* controle;
    bool salvo;
};

// For each row: the window's flag set to saved (reiniciar), the control changed, the flag as the row says
// (salvo reads it).
template <class Reiniciar, class Salvo>
void ConferirAlterado(QWidget& janela, std::initializer_list<TCasoAlterado> casos, Reiniciar reiniciar,
                      Salvo salvo) {
    for (const TCasoAlterado& c : casos) {
        SCOPED_TRACE(c.controle);
        auto* controle = janela.findChild<QWidget*>(QString::fromLatin1(c.controle));
        ASSERT_TRUE(controle);
        reiniciar();
        ASSERT_TRUE(salvo());
        MexerControle(controle);
        EXPECT_EQ(salvo(), c.salvo);
    }
}

} // namespace testsupport
