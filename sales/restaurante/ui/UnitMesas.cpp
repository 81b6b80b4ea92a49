/*
 * Lays out a map of numbered tables, colours them by occupation and opens the item window of the
 * one picked. A click on a button, a click on the number drawn over it and a number typed in the
 * box all lead to AbrirMesa. That window runs modally: a billed table then closes the map as
 * accepted, otherwise the map is recoloured. BufCaixa is handed on as it stands, so the opener
 * sets it before a table is picked.
 */
#include "sales/restaurante/ui/UnitMesas.h"

#include "app/base/KdBase.h"
#include "sales/restaurante/libMesas.h"
#include "sales/restaurante/ui/UnitMesaItens.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TFormMesas::TFormMesas(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormMesas"));
    setWindowTitle(QStringLiteral("Mesas"));
    resize(808, 600);
    // Table n lives at index n - 1 of Botoes, Rotulos and Ocupada, so kQtdMesas must not exceed
    // their 54 slots.
    for (int n = 1; n <= kQtdMesas; ++n) {
        const TPosicaoMesa p = PosicaoMesa(n);
        // Zero-padded to two digits because NumeroDoNome reads exactly two characters back.
        const QString nn = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("btnMesa") + nn);
        b->setGeometry(p.x, p.y, 80, 80);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QToolButton::clicked, this, [this, n] { AbrirMesa(n); });
        auto* l = new QLabel(nn, this);
        l->setObjectName(QStringLiteral("LabelNumero") + nn);
        l->setGeometry(p.x + 26, p.y + 22, 30, 30);
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(17);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color:#FFFFFF"));
        l->setCursor(Qt::PointingHandCursor);
        // The label lies over the middle of its button and takes the mouse there, so its clicks
        // are caught in eventFilter.
        l->installEventFilter(this);
        Botoes[size_t(n - 1)] = b;
        Rotulos[size_t(n - 1)] = l;
    }
    auto* grupo = new QGroupBox(QStringLiteral("Mesa nº"), this);
    grupo->setGeometry(8, 540, 120, 52);
    EditNMesa = new QLineEdit(grupo);
    EditNMesa->setObjectName(QStringLiteral("EditNMesa"));
    EditNMesa->setGeometry(8, 20, 100, 24);
    EditNMesa->installEventFilter(this);
    AplicarPadroes();
    AtualizarMesas();
}

int TFormMesas::NumeroDoNome(const QString& nome) {
    // The offsets are the prefix lengths, 7 and 11: "LabelNumero12" leaves "12", which becomes 12.
    if (nome.startsWith(QStringLiteral("btnMesa")))
        return nome.mid(7, 2).toInt();
    if (nome.startsWith(QStringLiteral("LabelNumero")))
        return nome.mid(11, 2).toInt();
    return 0;
}

void TFormMesas::AtualizarMesas() {
    TMesas mesas;
    for (int n = 1; n <= kQtdMesas; ++n) {
        const bool ocupada = mesas.VerificarMesa(n);
        Ocupada[size_t(n - 1)] = ocupada;
        // Free tables green, occupied ones red (the pictures of the map).
        Botoes[size_t(n - 1)]->setStyleSheet(ocupada ? QStringLiteral("background:#B22222")
                                                     : QStringLiteral("background:#2E8B57"));
    }
}

void TFormMesas::AbrirMesa(int numero) {
    TFormMesaItens f(this);
    f.SetDono(this);
    f.ID_Mesa = numero;
    f.BufCaixa = BufCaixa;
    f.exec();
    if (f.Faturado)
        accept();
    else
        AtualizarMesas();
}

void TFormMesas::EditNMesaEnter() {
    bool ok = false;
    const int n = EditNMesa->text().toInt(&ok);
    if (!ok) {
        EditNMesa->clear();
        return;
    }
    if (n < 1 || n > kQtdMesas) {
        TKdBase::MostrarAviso(QStringLiteral("Mesa inválida!"));
        EditNMesa->clear();
        return;
    }
    // Cleared before AbrirMesa, which blocks until the table closes, so the box is already empty
    // on return.
    EditNMesa->clear();
    AbrirMesa(n);
}

bool TFormMesas::eventFilter(QObject* objeto, QEvent* e) {
    if (auto* l = qobject_cast<QLabel*>(objeto)) {
        if (e->type() == QEvent::MouseButtonRelease) {
            AbrirMesa(NumeroDoNome(l->objectName()));
            return true;
        }
        if (e->type() == QEvent::Enter || e->type() == QEvent::Leave)
            l->setStyleSheet(e->type() == QEvent::Enter ? QStringLiteral("color:#00FF00")
                                                        : QStringLiteral("color:#FFFFFF"));
    }
    if (objeto == EditNMesa && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            EditNMesaEnter();
            return true;
        }
        // Swallows printable characters that FiltrarTeclaNumero turns to null; Backspace and other
        // control keys are not printable and pass through.
        if (!k->text().isEmpty() && k->text()[0].isPrint() &&
            TKdBase::FiltrarTeclaNumero(k->text()[0]).isNull())
            return true;
    }
    return TKdPadrao::eventFilter(objeto, e);
}
