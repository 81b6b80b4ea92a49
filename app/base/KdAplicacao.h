#pragma once
// The application object of the program: every exception that leaves an event handler ends in the
// logger of Base. App is QApplication for the program, QCoreApplication for headless tools and tests.
#include "app/base/KdBase.h"

#include <QEvent>
#include <QObject>

template <class App> class TKdAplicacao : public App {
  public:
    using App::App;

    bool notify(QObject* receptor, QEvent* evento) override {
        try {
            return App::notify(receptor, evento);
        } catch (...) {
            // Nothing leaves the event loop from here: an exception out of notify ends the program.
            try {
                if (Base)
                    Base->RegistrarErroAtual();
            } catch (...) {
            }
            return false;
        }
    }
};
