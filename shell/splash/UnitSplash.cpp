/*
 * Draws the splash window and drives its sequence object: the constructor hands the sequence two
 * callbacks, one for the bar and labels and one for the opacity. Exibir and AoAtivar both lead to
 * ExecutarUmaVez, which lets the first caller run FormActivate and turns later ones away. The work
 * runs on the calling thread, so the window repaints only when MostrarProgresso processes events.
 */
#include "shell/splash/UnitSplash.h"

#include "app/base/KdBase.h"

#include <QApplication>
#include <QBitmap>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>

namespace {
constexpr int kLargura = 559;
constexpr int kAltura = 612;

QLabel* Rotulo(QWidget* pai, int y, int altura, int pontos) {
    auto* l = new QLabel(pai);
    l->setGeometry(0, y, kLargura, altura);
    l->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Arial"), pontos);
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return l;
}
} // namespace

TFormSplash::TFormSplash(QWidget* parent) : TKdPadrao(parent) {
    // FormCreate: no border, no border icons, splash style.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFixedSize(kLargura, kAltura);
    m_imageLogo = new QLabel(this);
    m_imageLogo->setGeometry(0, 0, kLargura, kAltura);
    m_imageLogo->setAlignment(Qt::AlignCenter);
    m_imageLogo->setAttribute(Qt::WA_TranslucentBackground);
    m_barra = new QProgressBar(this);
    m_barra->setGeometry(0, kAltura - 24, kLargura, 24);
    m_barra->setTextVisible(false);
    // Stacked upwards from the bar, which starts at y = 588: the detail covers 558 to 584 and the
    // title 526 to 556.
    m_labelVisor = Rotulo(this, kAltura - 24 - 30, 26, 11);
    m_labelTitulo = Rotulo(this, kAltura - 24 - 62, 30, 13);
    m_sequencia.MostrarProgresso = [this](int maximo, int posicao, const QString& titulo,
                                          const QString& texto) {
        MostrarProgresso(maximo, posicao, titulo, texto);
    };
    m_sequencia.DefinirOpacidade = [this](int i) { setWindowOpacity(i / 255.0); };
}

void TFormSplash::MostrarProgresso(int maximo, int posicao, const QString& titulo, const QString& texto) {
    m_barra->setMaximum(maximo);
    m_barra->setValue(posicao);
    m_labelTitulo->setText(titulo);
    m_labelVisor->setText(texto);
    // Without this the new values would not be painted until the whole sequence returned to the
    // event loop.
    QCoreApplication::processEvents();
}

void TFormSplash::AplicarRecorte() {
    // The outline: a rounded card; the logo from the carried picture.
    QBitmap mascara(kLargura, kAltura);
    mascara.fill(Qt::color0);
    {
        // The inner block ends the painter before setMask reads the bitmap. Pixels of color1 stay
        // visible; the color0 corners are cut off the window.
        QPainter p(&mascara);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setBrush(Qt::color1);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRect(0, 0, kLargura, kAltura), 40, 40);
    }
    setMask(mascara);
    m_logo.loadFromData(TKdBase::LerRecurso(QStringLiteral("logo300x300")));
    if (!m_logo.isNull())
        m_imageLogo->setPixmap(m_logo);
}

void TFormSplash::FormActivate() {
    AplicarRecorte();
    m_sequencia.Abertura();
    m_sequencia.Executar();
}

void TFormSplash::AoAtivar() {
    ExecutarUmaVez();
}

void TFormSplash::Exibir() {
    show();
    raise();
    activateWindow();
    QCoreApplication::processEvents();
    ExecutarUmaVez();
}

void TFormSplash::ExecutarUmaVez() {
    if (m_executado)
        return;
    // Set before the work starts, not after: MostrarProgresso processes events, and an activation
    // delivered there would otherwise start the sequence a second time inside the first.
    m_executado = true;
    // An error of the start-up work goes to the error log; the start-up goes on after the splash.
    try {
        FormActivate();
    } catch (const std::exception& e) {
        if (Base)
            Base->RegistrarErro(e);
    }
}

void TFormSplash::paintEvent(QPaintEvent* e) {
    TKdPadrao::paintEvent(e);
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}
