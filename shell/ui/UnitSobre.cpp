#include "shell/ui/UnitSobre.h"

#include "app/base/Instalacao.h"
#include "app/base/KdBase.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

TFormSobre::TFormSobre(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormSobre"));
    setWindowTitle(QStringLiteral("Sobre"));
    resize(420, 360);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 420, 360);
    Image1->setScaledContents(true);
    QPixmap logo;
    logo.loadFromData(TKdBase::LerRecurso(QStringLiteral("logo300x300")));
    Image1->setPixmap(logo);

    auto rotulo = [this](const char* nome, const QString& texto, int y) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(QString::fromLatin1(nome));
        l->setGeometry(10, y, 400, 22);
        l->setAlignment(Qt::AlignCenter);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    Label1 = rotulo("Label1", Instalacao::FoneFabricante(), 270);
    Label2 = rotulo("Label2", Instalacao::SiteFabricante(), 296);
    Label3 = rotulo("Label3", Instalacao::SloganFabricante(), 322);
    Label2->setCursor(Qt::PointingHandCursor);
    Label2->installEventFilter(this);
    corLink(Qt::black);
    AplicarPadroes();
}

void TFormSobre::corLink(const QColor& cor) {
    QPalette p = Label2->palette();
    p.setColor(QPalette::WindowText, cor);
    Label2->setPalette(p);
}

void TFormSobre::Label2Click() {
    const QString site = Label2->text().trimmed();
    if (!site.isEmpty())
        TKdBase::AbrirURL(site);
}

void TFormSobre::Label2MouseEnter() {
    corLink(Qt::blue);
}

void TFormSobre::Label2MouseLeave() {
    corLink(Qt::black);
}

bool TFormSobre::eventFilter(QObject* objeto, QEvent* e) {
    if (objeto == Label2) {
        switch (e->type()) {
        case QEvent::Enter:
            Label2MouseEnter();
            break;
        case QEvent::Leave:
            Label2MouseLeave();
            break;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
                m_linkPressionado = true;
            break;
        case QEvent::MouseButtonRelease: {
            // A click is a press and a release on the link: a press dragged off it and let go opens nothing.
            const auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() != Qt::LeftButton)
                break;
            const bool clique = m_linkPressionado && Label2->rect().contains(m->position().toPoint());
            m_linkPressionado = false;
            if (clique)
                Label2Click();
            break;
        }
        default:
            break;
        }
    }
    return TKdPadrao::eventFilter(objeto, e);
}
