#include "app/ui/RotuloCortado.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStylePainter>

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

namespace {

QStyleOptionComboBox opcaoDaLista(const QComboBox* c) {
    QStyleOptionComboBox o;
    o.initFrom(c);
    o.editable = c->isEditable();
    o.frame = c->hasFrame();
    o.subControls = QStyle::SC_All;
    o.currentText = c->currentText();
    o.currentIcon = c->itemIcon(c->currentIndex());
    o.iconSize = c->iconSize();
    if (c->hasFocus())
        o.state |= QStyle::State_HasFocus;
    return o;
}

// Paints a list's chosen name cut with "…" where its box ends.
class TCorteDaLista : public QObject {
  public:
    explicit TCorteDaLista(QComboBox* c) : QObject(c) { setObjectName(QStringLiteral("kdCorteDaLista")); }
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* c = static_cast<QComboBox*>(o);
        if (e->type() != QEvent::Paint || c->isEditable())
            return false;
        QStylePainter p(c);
        QStyleOptionComboBox opcao = opcaoDaLista(c);
        p.drawComplexControl(QStyle::CC_ComboBox, opcao);
        opcao.currentText = TRotuloCortado::TextoVisivel(c);
        p.drawControl(QStyle::CE_ComboBoxLabel, opcao);
        return true;
    }
};

} // namespace

QString TRotuloCortado::TextoVisivel(const QComboBox* lista) {
    const QStyleOptionComboBox o = opcaoDaLista(lista);
    const QRect campo =
        lista->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, lista);
    // The label is painted a pixel in from each side of the field.
    return lista->fontMetrics().elidedText(lista->currentText(), Qt::ElideRight, campo.width() - 2);
}

void TRotuloCortado::ListaDeNomes(QComboBox* lista) {
    if (lista->findChild<QObject*>(QStringLiteral("kdCorteDaLista"), Qt::FindDirectChildrenOnly))
        return;
    lista->installEventFilter(new TCorteDaLista(lista));
    lista->view()->setTextElideMode(Qt::ElideRight);
    QObject::connect(lista, &QComboBox::currentTextChanged, lista,
                     [lista](const QString& texto) { lista->setToolTip(texto); });
    lista->setToolTip(lista->currentText());
}

void TRotuloCortado::paintEvent(QPaintEvent*) {
    QPainter p(this);
    drawFrame(&p);
    style()->drawItemText(&p, areaDoTexto(*this), QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), TextoVisivel(), foregroundRole());
}
