#pragma once
// The designed controls of the fiscal editor windows: a line edit or combo box inside a group box titled as
// the field, digits-only and document edits, a plain grid, a speed button beside an input, combo boxes whose
// items carry their code or whose text may also be typed, and the warning of an engine operation a window was
// given no door to.
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "database/KdDB.h"
#include "fiscal/comum/LeiauteCNPJ.h"

#include <QString>

#include <functional>
#include <initializer_list>

class QComboBox;
class QDialog;
class QLineEdit;
class QTableView;
class QToolButton;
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
// The value to receive follows the service total while it is "0,00", empty, or the total it followed
// before (a changed total is followed again); a value typed apart stays. `Carregado` after a record is
// shown, `SeguirTotal` after the total box was left and reformatted.
namespace valorareceber {
void Carregado(QLineEdit* total, QLineEdit* receber);
void SeguirTotal(QLineEdit* total, QLineEdit* receber);
} // namespace valorareceber
// The number box of a document editor ("Número"). NumeroCarregado as the record is shown; NumeroDigitado
// as the box is left: its text becomes an integer (0 when it is none), and a number typed, lower ones
// too, makes the next number of its kind that number plus one, stored at once. A number left as loaded
// writes nothing, so a number another terminal took meanwhile is never written back. Gives the number.
void NumeroCarregado(QLineEdit* caixa, int numero);
int NumeroDigitado(QLineEdit* caixa, TDocumentoNumerado documento);
// Only digits may be typed (set after the window's own settings, which replace validators).
void SomenteDigitos(QLineEdit* edit);
// An access key: digits and the letters of an alphanumeric CNPJ (either case; the text is upper-cased when
// read).
void CaracteresChave(QLineEdit* edit);
// A CNPJ or CPF box whose document has no letters (a CPF; a layout field of digits only): only digits are
// typed, a pasted text takes no letters, and the points, slash and dash of the document formatted on exit
// are accepted, so the box goes on filtering after it (a validator its own text fails filters nothing).
void DocumentoSoDigitos(QLineEdit* edit);
// A CNPJ or CPF box that takes an alphanumeric CNPJ: digits, letters and the formatted document's marks.
void DocumentoComLetras(QLineEdit* edit);
// A party's client id, typed or picked, is taken only once its row is found: otherwise the party and the
// id are named and the window keeps the party it had, so the caption, the save and the stored document
// always name the same client. 0 (no party) is taken. Every party-id box of every editor asks it first.
bool ClienteDaParteEncontrado(int idCliente, fiscal::TParteDocumento parte);
// False, with the party and the document named, when the document is no valid CNPJ or CPF (none is
// accepted): the window keeps the party it had rather than take it.
bool DocumentoDaParteAceito(const QString& documento, fiscal::TParteDocumento parte);
// The same for a typed box, focused when refused: the window stays open rather than store it.
bool DocumentoDaParteAceito(QLineEdit* edit, fiscal::TParteDocumento parte);
QTableView* Grade(QWidget* pai, const QString& nome, int x, int y, int w, int h);
// A small picture-less speed button beside an input, with its hint.
QToolButton* BotaoRapido(QWidget* pai, const QString& texto, const QString& nome, const QString& dica, int x,
                         int y);
// The code attached to the selected item, -1 when none is selected (in an editable box, a typed text that
// names an item counts as that item).
int Codigo(const QComboBox* combo);
void SelecionarCodigo(QComboBox* combo, int codigo);

// A combo box as the fillers see it, whose text, when no item has it, stays as typed.
class TComboTexto : public TComboItens {
  public:
    explicit TComboTexto(QComboBox* combo) : m_combo(combo) {}
    void Limpar() override;
    void Adicionar(const QString& texto, int codigo) override;
    QString Texto() const override;
    void DefinirTexto(const QString& texto) override;
    void SelecionarPrimeiro() override;
    void SelecionarNenhum() override;

  private:
    QComboBox* m_combo;
};

using ::DefinirTexto;
using ::Desselecionar;

// An empty door to the engine: warns "Operação não disponível!" and changes nothing.
void AvisarIndisponivel();

// An editor's opening (create, clone or load): when it declines (false) or raises (the error going on to
// the program's handler), `fechando` is set and the window closes without asking once the event that
// opened it is done.
void AbrirOuFechar(QDialog* janela, bool& fechando, const std::function<bool()>& abrir);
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
