#pragma once
// The designed controls of the editor windows: a line edit or combo box inside a group box titled as the
// field, digits-only edits, a plain grid, combo boxes whose items carry their code, and the warning of an
// engine operation a window was given no door to.
#include <QString>

#include <initializer_list>

class QComboBox;
class QLineEdit;
class QTableView;
class QWidget;

namespace janelas {

struct TItem {
    const char* texto;
    int codigo;
};

// A line edit or combo box inside a group box titled as the field (the group box is the control's parent).
QLineEdit* Edit(QWidget* pai, const QString& titulo, const QString& nome, int x, int y, int w);
QComboBox* Combo(QWidget* pai, const QString& titulo, const QString& nome, int x, int y, int w,
                 std::initializer_list<TItem> itens = {}, bool editavel = false);
// Only digits may be typed (set after the window's own settings, which replace validators).
void SomenteDigitos(QLineEdit* edit);
QTableView* Grade(QWidget* pai, const QString& nome, int x, int y, int w, int h);
// The code attached to the selected item, -1 when none is selected (in an editable box, a typed text that
// names an item counts as that item).
int Codigo(const QComboBox* combo);
void SelecionarCodigo(QComboBox* combo, int codigo);

// An empty door to the engine: warns "Operação não disponível!" and changes nothing.
void AvisarIndisponivel();
// True, after the warning, when the operation is empty.
template <class F> bool Indisponivel(const F& operacao) {
    if (operacao)
        return false;
    AvisarIndisponivel();
    return true;
}

// The doors of a window's operations, given in the order of the window's action enumeration: true when
// the action's door is there (otherwise it warns as above).
template <class Acao, class... Portas> bool PortaAberta(Acao acao, const Portas&... portas) {
    int i = 0;
    bool aberta = true;
    ((i++ == int(acao) ? (aberta = !Indisponivel(portas)) : false), ...);
    return aberta;
}

} // namespace janelas
