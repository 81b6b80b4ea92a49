#include "app/ui/RotuloCortado.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

void TRotuloCortado::DefinirTexto(const QString& texto) {
    setText(texto);
    setToolTip(texto);
}

namespace {
QRect areaDoTexto(const QLabel& l) {
    return l.contentsRect().adjusted(l.margin(), l.margin(), -l.margin(), -l.margin());
}
} // namespace

QString TRotuloCortado::TextoVisivel(const QLabel* l) {
    if (l->wordWrap())
        return l->text();
    return l->fontMetrics().elidedText(l->text(), Qt::ElideRight, areaDoTexto(*l).width());
}

QString TRotuloCortado::TextoVisivel() const {
    return TextoVisivel(this);
}

namespace {

void pintar(QLabel* l) {
    QPainter p(l);
    QStyleOptionFrame opcao;
    opcao.initFrom(l);
    if (l->frameShape() != QFrame::NoFrame)
        l->style()->drawPrimitive(QStyle::PE_Frame, &opcao, &p, l);
    l->style()->drawItemText(&p, areaDoTexto(*l),
                             QStyle::visualAlignment(l->layoutDirection(), l->alignment()), l->palette(),
                             l->isEnabled(), TRotuloCortado::TextoVisivel(l), l->foregroundRole());
}

// Paints a plain label's name by the same rule as TRotuloCortado.
class TCorteDoNome : public QObject {
  public:
    explicit TCorteDoNome(QLabel* l) : QObject(l) { setObjectName(QStringLiteral("kdCorteDoNome")); }
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* l = static_cast<QLabel*>(o);
        if (e->type() != QEvent::Paint || l->wordWrap() || l->textFormat() == Qt::RichText)
            return false;
        pintar(l);
        return true;
    }
};

} // namespace

void TRotuloCortado::MostrarNome(QLabel* rotulo, const QString& texto) {
    if (!dynamic_cast<TRotuloCortado*>(rotulo) &&
        !rotulo->findChild<QObject*>(QStringLiteral("kdCorteDoNome"), Qt::FindDirectChildrenOnly))
        rotulo->installEventFilter(new TCorteDoNome(rotulo));
    rotulo->setText(texto);
    rotulo->setToolTip(texto);
}

void TRotuloCortado::paintEvent(QPaintEvent*) {
    QPainter p(this);
    drawFrame(&p);
    style()->drawItemText(&p, areaDoTexto(*this), QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), TextoVisivel(), foregroundRole());
}
