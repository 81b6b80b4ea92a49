// Entry point of every test executable: a Qt application object exists for the whole run, so code that
// needs an event loop, timers or (in GUI tests) widgets works headless.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifdef MERCANTA_TEST_GUI
#include <QApplication>
using App = QApplication;
#else
#include <QCoreApplication>
using App = QCoreApplication;
#endif

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
