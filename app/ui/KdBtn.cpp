#include "app/ui/KdBtn.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QRegion>

#include <utility>

QColor TCor::resolver(const QPalette& paleta) const {
    switch (tipo) {
    case Tipo::Rgb:
        return rgb;
    case Tipo::FaceBotao:
        return paleta.color(QPalette::Button);
    case Tipo::Destaque:
        return paleta.color(QPalette::Highlight);
    case Tipo::Padrao:
        break;
    }
    return paleta.color(QPalette::Window);
}

namespace {

QColor somar(const QColor& c, int passo) {
    auto canal = [passo](int v) {
        return passo < 0 ? (v <= -passo ? 0 : v + passo) : (v + passo >= 255 ? 255 : v + passo);
    };
    return QColor(canal(c.red()), canal(c.green()), canal(c.blue()));
}

} // namespace

TKdBtn::TKdBtn(QWidget* parent) : QAbstractButton(parent) {
    // Reached by Tab; a click takes the focus only after the window's handler ran (below), not on the press.
    setFocusPolicy(Qt::TabFocus);
    resize(75, 30);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setPointSize(10);
    setFont(f);
    CorFundoEntra = QColor(239, 251, 251);
    ImagemFundo = QImage();
    // Connected before any handler of the window, so it only notes the click: the focus is taken once
    // every handler ran (a handler that disables the button keeps it from taking the focus).
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_tratandoEvento)
            m_clicou = true;
        else
            QMetaObject::invokeMethod(this, &TKdBtn::focarAposClique, Qt::QueuedConnection);
    });
}

void TKdBtn::focarAposClique() {
    if (isEnabled())
        setFocus(Qt::OtherFocusReason);
}

bool TKdBtn::event(QEvent* e) {
    const bool antes = std::exchange(m_tratandoEvento, true);
    const QPointer<TKdBtn> vivo(this);
    const bool r = QAbstractButton::event(e);
    if (!vivo)
        return r;
    m_tratandoEvento = antes;
    if (!antes && std::exchange(m_clicou, false))
        focarAposClique();
    return r;
}

void TKdBtn::redesenhar() {
    repaint();
}

void TKdBtn::SetArredonda(int raio) {
    m_arredonda = raio;
    // The clip is taken from the size at this moment; a later resize keeps it.
    if (raio > 0) {
        QPainterPath caminho;
        // Raio is the corner ellipse's width and height, so each corner's radius is half of it.
        caminho.addRoundedRect(QRectF(rect()), raio / 2.0, raio / 2.0);
        setMask(QRegion(caminho.toFillPolygon().toPolygon()));
    } else {
        clearMask();
    }
    redesenhar();
}

void TKdBtn::SetCorBorda(const TCor& c) {
    m_corBorda = c;
    redesenhar();
}

void TKdBtn::SetCorFonteClick(const TCor& c) {
    m_corFonteClick = c;
    redesenhar();
}

void TKdBtn::SetGradienteDirecao(TGradienteDirecao d) {
    m_direcao = d;
    redesenhar();
}

void TKdBtn::SetCorFundo(const TCor& c) {
    m_corFundo = c;
    if (c.tipo == TCor::Tipo::FaceBotao) {
        CorFundoClick = TCor::Padrao();
        CorFundoEntra = QColor(239, 251, 251);
        m_corBorda = TCor::Destaque();
        m_corFoco = TCor::Destaque();
    } else {
        const QColor base = cor(c);
        CorFundoClick = somar(base, -Escurecer);
        CorFundoEntra = somar(base, Clarear);
        m_corFoco = QColor(255 - base.red(), 255 - base.green(), 255 - base.blue());
    }
    redesenhar();
}

void TKdBtn::SetCorFundoGradiente(const TCor& c) {
    m_corFundoGradiente = c;
    if (c.tipo == TCor::Tipo::Padrao) {
        CorFundoGradienteClick = TCor::Padrao();
        CorFundoGradienteEntra = TCor::Padrao();
    } else {
        const QColor base = cor(c);
        CorFundoGradienteClick = somar(base, -Escurecer);
        CorFundoGradienteEntra = somar(base, Clarear);
    }
    redesenhar();
}

std::pair<TCor, TCor> TKdBtn::CoresAtuais() const {
    if (!isEnabled())
        return {m_corFundoDesabilitado, m_corFundoGradienteDesabilitado};
    if (m_mouseDentro && m_pressionado)
        return {CorFundoClick, CorFundoGradienteClick};
    if (m_mouseDentro)
        return {CorFundoEntra, CorFundoGradienteEntra};
    return {m_corFundo, m_corFundoGradiente};
}

void TKdBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect r = rect();
    const auto [face, gradiente] = CoresAtuais();
    QBrush pincel(Qt::NoBrush);
    p.setPen(Qt::NoPen);
    if (m_corFundoGradiente.tipo != TCor::Tipo::Padrao) {
        // A gradient face has square corners; only the border is rounded.
        QLinearGradient g(r.topLeft(),
                          m_direcao == TGradienteDirecao::gdVertical ? r.bottomLeft() : r.topRight());
        g.setColorAt(0, cor(face));
        g.setColorAt(1, cor(gradiente));
        p.fillRect(r, g);
    } else {
        pincel = QBrush(cor(face));
        p.setBrush(pincel);
        p.drawRoundedRect(r, m_arredonda, m_arredonda);
    }
    if (ImagemFundo.width() > 0) {
        pincel = QBrush(Qt::NoBrush);
        if (isEnabled()) {
            p.drawImage(r, ImagemFundo);
        } else {
            const QPixmap cinza =
                QIcon(QPixmap::fromImage(ImagemFundo)).pixmap(ImagemFundo.size(), QIcon::Disabled);
            p.drawPixmap(r, cinza);
        }
    }
    QRect borda = r.adjusted(0, 0, -1, -1);
    if (m_arredonda > 0)
        borda.adjust(0, 0, -1, -1);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(cor(m_corBorda), 1, Qt::SolidLine));
    p.drawRoundedRect(borda, m_arredonda, m_arredonda);
    if (m_focado) {
        p.setPen(QPen(cor(m_corFoco), 1, Qt::DotLine));
        p.drawRoundedRect(borda.adjusted(4, 4, -4, -4), m_arredonda, m_arredonda);
    }
    QFont f = font();
    p.setFont(f);
    // A disabled button keeps its caption's colour: only the face tells it is disabled.
    p.setPen(m_pressionado ? cor(m_corFonteClick) : palette().color(QPalette::Active, QPalette::ButtonText));
    const QFontMetrics m(f);
    const int x = width() / 2 - m.horizontalAdvance(text()) / 2;
    const int y = height() / 2 - f.pointSize();
    p.drawText(QRect(x, y, m.horizontalAdvance(text()) + 1, m.height()), Qt::AlignLeft | Qt::AlignTop,
               text());
}

void TKdBtn::enterEvent(QEnterEvent* e) {
    QAbstractButton::enterEvent(e);
    m_mouseDentro = true;
    redesenhar();
}

void TKdBtn::leaveEvent(QEvent* e) {
    QAbstractButton::leaveEvent(e);
    m_mouseDentro = false;
    redesenhar();
}

void TKdBtn::mousePressEvent(QMouseEvent* e) {
    QAbstractButton::mousePressEvent(e);
    m_pressionado = true;
    redesenhar();
}

void TKdBtn::mouseMoveEvent(QMouseEvent* e) {
    QAbstractButton::mouseMoveEvent(e);
    // While a mouse button is held the toolkit sends no leave: the pointer's place says whether it is over
    // the button, so a press dragged off shows the base face again.
    if (!m_pressionado)
        return;
    const bool dentro = rect().contains(e->position().toPoint());
    if (dentro != m_mouseDentro) {
        m_mouseDentro = dentro;
        redesenhar();
    }
}

void TKdBtn::mouseReleaseEvent(QMouseEvent* e) {
    QAbstractButton::mouseReleaseEvent(e);
    m_pressionado = false;
    redesenhar();
}

void TKdBtn::focusInEvent(QFocusEvent* e) {
    QAbstractButton::focusInEvent(e);
    m_focado = true;
    redesenhar();
}

void TKdBtn::focusOutEvent(QFocusEvent* e) {
    QAbstractButton::focusOutEvent(e);
    m_focado = false;
    redesenhar();
}

void TKdBtn::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        click();
        return;
    }
    // Enter is the button's only key: Space (and the select key) would press it as the toolkit's buttons do.
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Select) {
        e->ignore();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

void TKdBtn::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Select) {
        e->ignore();
        return;
    }
    QAbstractButton::keyReleaseEvent(e);
}

void TKdBtn::changeEvent(QEvent* e) {
    QAbstractButton::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        redesenhar();
}
