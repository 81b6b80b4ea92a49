#pragma once
// What the MDF-e windows share: the status guard of the manifest list, the status colours, and the
// whole-number boxes (tare, capacities, series) that re-write their text as an integer when left.
#include <QColor>
#include <QList>
#include <QString>

#include <utility>

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace mdfeui {

// The message that stops an action on a manifest of this status (authorised, cancelled, closed); empty
// when the action may go on.
QString AvisoStatus(int cstat);
// Shows the guard's message; true when the action must stop.
bool Bloqueado(int cstat);
// Closing is offered to every manifest not yet cancelled or closed.
bool PodeEncerrar(int cstat);

// Background and text colour of the list's status cell, selected or not.
std::pair<QColor, QColor> CoresStatusMDF(int cstat, bool selecionada);

// The town the editable list holds for its text (typed with or without accents), with the list's own
// name; a text that names no town of the list is refused by that name (false), the list focused.
bool MunicipioDaLista(QComboBox* lista, int& codigo, QString& nome);

// The text as a whole number: the integer part of a number typed with or without decimals, 0 when it is
// no number.
int TextoInteiro(const QString& texto);
// Only digits and a decimal comma may be typed; leaving the box re-writes it as a whole number.
void CampoInteiro(QLineEdit* edit);

// The two states of a window that edits one row at a time (drivers, trailers). Browsing: the grid
// enabled, the fields disabled and emptied, "Novo" on, "Editar" and "Excluir" when there are rows.
// Editing: the grid disabled, the fields open, only "Salvar" and "Cancelar" on.
struct TEdicaoLinha {
    QWidget* grade = nullptr;
    QList<QWidget*> campos;
    QPushButton *novo = nullptr, *editar = nullptr, *excluir = nullptr, *salvar = nullptr,
                *cancelar = nullptr;
    void Navegar(bool temLinhas) const;
    void Editar() const;
};

} // namespace mdfeui
