#pragma once
// Watches the report engine's progress windows in a test with widgets: the label each had when it
// appeared, and whether one is still around.
#include <QApplication>
#include <QEvent>
#include <QProgressDialog>
#include <QStringList>

namespace testerelatorio {

class ObservadorProgresso : public QObject {
  public:
    ObservadorProgresso() { qApp->installEventFilter(this); }
    ~ObservadorProgresso() override { qApp->removeEventFilter(this); }
    QStringList exibidas;

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show)
            if (auto* d = qobject_cast<QProgressDialog*>(o)) {
                exibidas << d->labelText();
                modal = modal || d->isModal();
            }
        return false;
    }
    // A window that blocked the program was seen.
    bool modal = false;

    // The label of the window on screen now, empty when none is.
    static QString Visivel() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible())
                return d->labelText();
        return {};
    }
    static bool HaJanela() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QProgressDialog*>(w))
                return true;
        return false;
    }
};

} // namespace testerelatorio
