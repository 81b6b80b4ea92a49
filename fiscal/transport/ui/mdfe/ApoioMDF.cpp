/*
 * Gathers rules for MDF-e windows: what a status code blocks and how it is coloured, how a
 * municipality or whole number is read from its box, and which controls are open while a line is
 * browsed or edited. Bloqueado takes its decision from the text of AvisoStatus, and CampoInteiro
 * cleans its box through TextoInteiro. TEdicaoLinha switches its controls between two states,
 * Navegar and Editar.
 */
#include "fiscal/transport/ui/mdfe/ApoioMDF.h"

#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"

#include "fiscal/comum/ui/CamposJanela.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cstdint>

namespace mdfeui {

namespace {

// Re-writes its edit as a whole number when the focus leaves it.
class TSaidaInteiro : public QObject {
  public:
    using QObject::QObject;
    // An empty box becomes 0 on leaving. Returning false lets the edit handle the event as well.
    bool eventFilter(QObject* objeto, QEvent* e) override {
        if (e->type() == QEvent::FocusOut)
            if (auto* edit = qobject_cast<QLineEdit*>(objeto))
                edit->setText(QString::number(TextoInteiro(edit->text())));
        return false;
    }
};

} // namespace

// An empty text means the status blocks nothing, so a code added here also blocks in Bloqueado.
QString AvisoStatus(int cstat) {
    switch (cstat) {
    case 100:
        return QStringLiteral("Já autorizada!");
    case 101:
        return QStringLiteral("Cancelada!");
    case 132:
    case 135:
        return QStringLiteral("Encerrada!");
    default:
        return {};
    }
}

bool Bloqueado(int cstat) {
    const QString aviso = AvisoStatus(cstat);
    if (aviso.isEmpty())
        return false;
    TKdBase::MostrarAviso(aviso);
    return true;
}

// Status 100 passes here although Bloqueado stops it: an authorised document can still be closed.
bool PodeEncerrar(int cstat) {
    return cstat != 101 && cstat != 132 && cstat != 135;
}

// The pair is background, then text.
std::pair<QColor, QColor> CoresStatusMDF(int cstat, bool selecionada) {
    switch (cstat) {
    case 101:
        return selecionada ? std::pair{QColor(245, 169, 169), QColor(Qt::black)}
                           : std::pair{QColor(255, 0, 0), QColor(Qt::white)};
    case 99:
        return selecionada ? std::pair{QColor(0, 255, 255), QColor(Qt::black)}
                           : std::pair{QColor(0, 0, 255), QColor(Qt::white)};
    case 100:
        return selecionada ? std::pair{QColor(255, 255, 196), QColor(Qt::black)}
                           : std::pair{QColor(255, 255, 0), QColor(128, 0, 255)};
    case 132:
    case 135:
        return selecionada ? std::pair{QColor(192, 220, 192), QColor(Qt::black)}
                           : std::pair{QColor(0, 128, 0), QColor(Qt::white)};
    default:
        return selecionada ? std::pair{QApplication::palette().color(QPalette::Highlight), QColor(Qt::white)}
                           : std::pair{QColor(Qt::white), QColor(Qt::black)};
    }
}

// On failure codigo has already been overwritten, while nome keeps its value. The name comes from
// the list item, not from the typed text.
bool MunicipioDaLista(QComboBox* lista, int& codigo, QString& nome) {
    codigo = janelas::Codigo(lista);
    if (codigo > 0) {
        nome = lista->itemText(lista->findData(codigo));
        return true;
    }
    const QString digitado = lista->currentText().trimmed();
    TKdBase::MostrarAviso(digitado.isEmpty() ? QStringLiteral("Escolha o município na lista!")
                                             : QStringLiteral("Município não encontrado: %1").arg(digitado));
    lista->setFocus();
    return false;
}

// Unreadable or negative text gives 0. The clamp works in 64 bits before narrowing, so 3000000000
// becomes 2147483647 instead of wrapping.
int TextoInteiro(const QString& texto) {
    Currency valor;
    if (!janelas::LerMoeda(texto.trimmed(), valor))
        return 0;
    // The integer part: a tare of 8000,9 kg is 8000 kg.
    return int(std::clamp<int64_t>(valor.raw() / Currency::Escala, 0, INT32_MAX));
}

// The comma is accepted while typing, and the decimals go when focus leaves: 12,7 becomes 12.
void CampoInteiro(QLineEdit* edit) {
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), edit));
    edit->installEventFilter(new TSaidaInteiro(edit));
}

// Clears the boxes too, so values to be shown must be filled in after this call.
void TEdicaoLinha::Navegar(bool temLinhas) const {
    grade->setEnabled(true);
    for (QWidget* c : campos) {
        c->setEnabled(false);
        if (auto* e = qobject_cast<QLineEdit*>(c))
            e->clear();
        else if (auto* combo = qobject_cast<QComboBox*>(c))
            janelas::Desselecionar(combo);
    }
    novo->setEnabled(true);
    editar->setEnabled(temLinhas);
    excluir->setEnabled(temLinhas);
    salvar->setEnabled(false);
    cancelar->setEnabled(false);
}

// The grid is locked so that the current row cannot be changed from it during an edit. The boxes
// keep their contents.
void TEdicaoLinha::Editar() const {
    grade->setEnabled(false);
    for (QWidget* c : campos)
        c->setEnabled(true);
    for (QPushButton* b : {novo, editar, excluir})
        b->setEnabled(false);
    salvar->setEnabled(true);
    cancelar->setEnabled(true);
}

} // namespace mdfeui
