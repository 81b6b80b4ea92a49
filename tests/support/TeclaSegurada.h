#pragma once
// A key held down on the real X server, as a finger holds it: the server's own auto-repeat sends its
// repeats to whatever window has the focus, with the timing and the event pairs the toolkit really gets.
// Keys typed one after another and a click of the mouse likewise: the pointer moves, the button goes down
// and up, and the server routes each event (grabs and popups included) as it does for a hand. The server
// is driven through its test extension, loaded at run time (no headers needed); without an X server
// (offscreen) nothing can be held.
#include <QGuiApplication>
#include <QLibrary>
#include <QPoint>
#include <QTest>

namespace testsupport {

class TeclaSegurada {
  public:
    TeclaSegurada() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        m_x11.setFileNameAndVersion(QStringLiteral("X11"), 6);
        m_xtst.setFileNameAndVersion(QStringLiteral("Xtst"), 6);
        if (!m_x11.load() || !m_xtst.load())
            return;
        abrir = reinterpret_cast<Abrir>(m_x11.resolve("XOpenDisplay"));
        fechar = reinterpret_cast<Fechar>(m_x11.resolve("XCloseDisplay"));
        codigo = reinterpret_cast<Codigo>(m_x11.resolve("XKeysymToKeycode"));
        sincronizar = reinterpret_cast<Sincronizar>(m_x11.resolve("XSync"));
        repetir = reinterpret_cast<Fechar>(m_x11.resolve("XAutoRepeatOn"));
        fingir = reinterpret_cast<Fingir>(m_xtst.resolve("XTestFakeKeyEvent"));
        mover = reinterpret_cast<Mover>(m_xtst.resolve("XTestFakeMotionEvent"));
        botao = reinterpret_cast<Fingir>(m_xtst.resolve("XTestFakeButtonEvent"));
        if (!abrir || !fechar || !codigo || !sincronizar || !repetir || !fingir || !mover || !botao)
            return;
        m_tela = abrir(nullptr);
        if (m_tela)
            repetir(m_tela); // the server's auto-repeat, as a keyboard has it
    }
    ~TeclaSegurada() {
        if (m_tela)
            fechar(m_tela);
    }
    TeclaSegurada(const TeclaSegurada&) = delete;
    TeclaSegurada& operator=(const TeclaSegurada&) = delete;

    // There is an X server to hold keys on.
    bool disponivel() const { return m_tela != nullptr; }

    // Holds the key of the X keysym (0xff0d Return, 0xff1b Escape) for ms milliseconds, letting the program
    // take every event meanwhile, then lets it go.
    void segurar(unsigned long keysym, int ms) {
        const unsigned tecla = codigo(m_tela, keysym);
        fingir(m_tela, tecla, 1, 0);
        sincronizar(m_tela, 0);
        QTest::qWait(ms);
        fingir(m_tela, tecla, 0, 0);
        sincronizar(m_tela, 0);
        QTest::qWait(100);
    }

    // Presses and lets go the key of the X keysym (0xff0d Return, 0xff09 Tab; a lower-case letter, a digit
    // or a space is its own character), then lets the program take every event for ms milliseconds.
    void teclar(unsigned long keysym, int ms = 60) {
        const unsigned tecla = codigo(m_tela, keysym);
        fingir(m_tela, tecla, 1, 0);
        sincronizar(m_tela, 0);
        QTest::qWait(20);
        fingir(m_tela, tecla, 0, 0);
        sincronizar(m_tela, 0);
        QTest::qWait(ms);
    }
    // Types a text of lower-case letters, digits and spaces, a key every ms milliseconds, as a hand does.
    void digitar(const QString& texto, int ms = 60) {
        for (QChar c : texto)
            teclar(c.unicode(), ms);
    }

    // Clicks the left button at a point of the screen (global coordinates), letting the program take
    // every event of the press and of the release.
    void clicar(QPoint global) {
        mover(m_tela, -1, global.x(), global.y(), 0);
        sincronizar(m_tela, 0);
        QTest::qWait(30);
        botao(m_tela, 1, 1, 0);
        sincronizar(m_tela, 0);
        QTest::qWait(30);
        botao(m_tela, 1, 0, 0);
        sincronizar(m_tela, 0);
        QTest::qWait(150);
    }

  private:
    using Tela = void;
    using Abrir = Tela* (*)(const char*);
    using Fechar = int (*)(Tela*);
    using Codigo = unsigned char (*)(Tela*, unsigned long);
    using Sincronizar = int (*)(Tela*, int);
    using Fingir = int (*)(Tela*, unsigned, int, unsigned long);
    using Mover = int (*)(Tela*, int, int, int, unsigned long);
    QLibrary m_x11, m_xtst;
    Abrir abrir = nullptr;
    Fechar fechar = nullptr;
    Codigo codigo = nullptr;
    Sincronizar sincronizar = nullptr;
    Fechar repetir = nullptr;
    Fingir fingir = nullptr;
    Mover mover = nullptr;
    Fingir botao = nullptr;
    Tela* m_tela = nullptr;
};

} // namespace testsupport
