#pragma once
// The base of every window of the program: one look and one keyboard. Enter moves to the next field, Esc
// cancels or closes, Delete in the last grid runs the window's delete button, letters typed in a drop-down
// list pick its item (an editable list takes them into its text, which its choice follows), the opener
// stays centred behind the window, and freeing a window ends the work on the shared database connection.
// Buttons: a QPushButton is a plain push button, the only kind Esc clicks as "btnCancelar"; a picture
// button (QToolButton) does not count for Esc, while Delete runs a "btnExcluir" of either kind. Enter
// presses the focused push or picture button, which shows the dotted focus ring of the program's button.
#include "platform/core/Currency.h"
#include "platform/core/Excecao.h"

#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QKeyEvent;
class QTimer;

// Field handler bound to a widget of the wrong kind.
class EInvalidCast : public Exception {
  public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EInvalidCast"; }
};

class TKdPadrao : public QDialog {
    Q_OBJECT
  public:
    explicit TKdPadrao(QWidget* parent = nullptr);
    ~TKdPadrao() override;
    // The first show places the window centred on the main window.
    void setVisible(bool visivel) override;
    void reject() override;

    // The window that opened this one; it is kept centred behind it.
    QWidget* Dono() const { return m_dono; }
    void SetDono(QWidget* dono) { m_dono = dono; }
    bool Ativado() const { return m_ativado; }

    // The window new windows centre on (the shell sets its main window); none: the screen.
    static void DefinirJanelaPrincipal(QWidget* janela);
    static QWidget* JanelaPrincipal();
    // "<trade name> - <title>", the caption of the windows whose title follows the shop's trade name.
    static QString Legenda(const QString& fantasia, const QString& titulo);
    // The same with the trade name of the settings.
    static QString LegendaLoja(const QString& titulo);

    // A list of states or towns (or any list whose item is typed by name): editable under the base rule, so
    // what is typed stays as typed across any pause, the choice is the item the text names, none while it
    // names none, and nothing is ever added to the list. Every such list of every window is made here.
    // A text that names no item is refused by the list's name (nome; else the title of the box or the
    // label it stands under) as the keyboard leaves the list or a click reaches another field, and by
    // ListasAceitas before a save: it is never stored as typed, cut, or as none.
    static QComboBox* ListaEditavel(QComboBox* lista, const QString& nome = {});
    static bool EhListaEditavel(const QComboBox* lista);
    static QString NomeDaLista(const QComboBox* lista);
    // True when the list's text is empty or names an item (which it then shows); else the refusal by name,
    // the focus on the list, false.
    static bool ListaAceita(QComboBox* lista);
    // Every editable list of the window (or of parte) that can be typed into now, as ListaAceita: false at
    // the first refused. A window's save (or its "Adicionar" that takes a list's item) asks it first.
    bool ListasAceitas(const QWidget* parte = nullptr);
    // "UF de Consumo: \"SAO PAULO\" não está na lista; escolha um item da lista."
    static QString RecusaDaLista(const QString& nome, const QString& texto);

    // ---- text that fits its column ----
    // Each box, named after its column of the table as "EditXBAIRRO" is after XBAIRRO, takes at most the
    // characters the column holds: what is typed beyond it never reaches a save that would refuse it.
    // Boxes that show their text formatted (a CEP, a CNPJ) keep their own size and are not given here.
    static void LimitarPelaTabela(const QString& tabela, std::initializer_list<QLineEdit*> campos);
    // One box whose name is not its column's. A numeric column's box takes its longest value ("-" and
    // its digits and decimals), the places left to the box's own exit (a money box keeps two).
    static void LimitarPelaColuna(QLineEdit* edit, const QString& tabela, const QString& coluna);
    // A search box the program also fills (a lookup opened on a longer code): at most `limite` characters
    // typed, while a text the program sets is kept whole and searched as it is. Upper-cased as typed
    // unless `maiusculas` is false.
    static void LimitarDigitacao(QLineEdit* edit, int limite, bool maiusculas = true);
    // A box whose limit is a rule that says why (the bytes a secret may take, the characters of a
    // column): `recusa` gives the rule's message for a text beyond it, empty while it fits. Typing that
    // would grow the text beyond the rule is refused and the message shown at the box (and kept as its
    // tip), never a character dropped in silence; the text is taken in the case typed. The save checks the
    // same rule for a text the program set.
    static void LimitarPorRegra(QLineEdit* edit, std::function<QString(const QString&)> recusa);

    // ---- type-ahead ----
    // Appends the cleaned key to the buffer (a space between words is kept, Backspace takes back the last
    // character) and gives the index of the item the whole buffer names: the one equal to it, else the
    // current item (atual) while it still starts with it, else the first that does, accents and case aside
    // (-1 when none). The buffer lives 1000 ms from the last key, so a name typed at a person's pace stays
    // one search; retyping the state a list already shows changes nothing.
    int BuscarItem(QChar tecla, const QStringList& itens, int atual = -1);
    void LimparBusca();
    const QString& TextoBusca() const { return m_textoBusca; }
    QTimer* TimerBusca() const { return m_timerBusca; }

    // ---- keeping the window on the screen with its opener behind it ----
    // Clamps w to the screen, centres d on it (lifted by 10 pixels when d has a main menu), clamps d.
    static void CalcularPosicao(QRect& w, QRect& d, QSize tela, bool donoTemMenu);
    void AjustarPosicao();

    // ---- field handlers (the key ones change the character, 0 drops it) ----
    void PadraoValorKeyPress(QObject* sender, QChar& tecla);
    void PadraoNumeroKeyPress(QObject* sender, QChar& tecla);
    void PadraoDocKeyPress(QObject* sender, QChar& tecla);
    // The exit ones need a line edit (EInvalidCast otherwise).
    void PadraoValorExit(QObject* sender);
    void PadraoQTDExit(QObject* sender);
    void PadraoPesoExit(QObject* sender);
    void PadraoNumeroExit(QObject* sender);
    void PadraoFoneExit(QObject* sender);
    void PadraoCEP_Exit(QObject* sender);
    // A CEP field showing no CEP ("00000-000", full to its limit) gives way to a typed digit, which
    // starts the CEP afresh.
    static void PrepararCEPDigitado(QLineEdit* edit, QChar tecla);
    void PadraoCNPJ_CPF_Exit(QObject* sender);
    void PadraoTextoExit(QObject* sender);

    // What a window binds to one of its edits. Digitos filters the keys as Numero does but leaves the
    // text alone on exit: codes such as a state registration keep their leading zeros. CEP and Fone
    // filter the keys as Numero does and format the CEP or the telephone on exit.
    enum class TCampo { Valor, QTD, Peso, Numero, Documento, Fone, CEP, CNPJ_CPF, Texto, Digitos };
    void VincularCampo(QLineEdit* edit, TCampo campo);
    // The text a field of that kind shows once left (the text itself for the kinds whose exit writes
    // nothing); a CEP of more digits than an integer holds raises. A telephone the mask does not know
    // (6, 7, 13 or 14 digits, all the layouts take) keeps its digits.
    static QString TextoNaSaida(TCampo campo, const QString& texto);
    // A formatted box holds the longest text its exit makes of a value of its column ("(11) 93333-4444"
    // of 14 digits): its column's size, or that text's when longer. Every formatted box is sized here.
    static int TamanhoNaCaixa(TCampo campo, int tamanhoColuna);
    static void LimitarFormatado(QLineEdit* edit, TCampo campo, int tamanhoColuna);
    static void LimitarFormatado(QLineEdit* edit, TCampo campo, const QString& tabela, const QString& coluna);

    // ---- a box bound to a numeric column ----
    // The box takes and shows what its column holds, read from the schema: as many characters as the
    // column's digits, a sign and its decimals need, and on leaving its value written with the column's
    // decimals (never fewer than `minimo` shown, trailing zeros beyond them dropped). A stored 33,3333 is
    // shown whole and a window closed untouched gives it back as it was.
    static void LigarAColuna(QLineEdit* edit, const QString& tabela, const QString& coluna, int minimo = 2);
    // Every box of the window (or of parte) named "Edit" + a numeric column of the table, as LigarAColuna.
    void LigarAsColunas(const QString& tabela, int minimo = 2, const QWidget* parte = nullptr);
    // "TABELA.COLUNA" of a bound box; empty for any other.
    static QString ColunaDaCaixa(const QLineEdit* edit);
    // The text of a value in a bound box (in any other: two decimals).
    static QString TextoNaCaixa(const QLineEdit* edit, Currency valor);
    // The text a box shows once left: a bound box's decimals, else its field kind's (TextoNaSaida).
    static QString SaidaDaCaixa(const QLineEdit* edit, const QString& texto);

    // ---- a window that stores its fields as it closes ----
    // Its picture of the fields once loaded (after each of its own saves too): closed with none changed
    // it writes nothing, so a column it does not show, or a value as stored, stays untouched. A text that
    // differs from the one loaded counts, even one its exit would rewrite to the same (an unreadable one).
    void GuardarCarregado();
    bool AlteradoDesdeCarregado() const;

    static const QColor CorInvalido; // light red
    static const QColor CorValido;   // light green

    // The key preview: runs for every key typed in the window before the focused widget sees it; true
    // when the key was taken.
    bool PreVisualizarTecla(QKeyEvent* evento, QWidget* foco);

    // ---- typed data not saved ----
    // An editor takes a picture of its fields once loaded, and again after each save; leaving it any way
    // but accepting (Esc, a "Cancelar" that rejects, the title bar) while they differ asks before the
    // typed data is lost. Accepting the window (its save) never asks. A window that stores part of its
    // fields by closing pictures only the part its own button saves (parte). An editor inside a window
    // (Novo/Editar … Salvar/Cancelar) pictures its fields as the edit starts and lets the picture go when
    // it ends; its own "Cancelar" asks, connected by LigarCancelar.
    void GuardarEstadoCampos(const QWidget* parte = nullptr);
    void SoltarEstadoCampos();
    // A field stored the moment it changes is no typing a close would lose.
    static void ForaDoEstado(QWidget* campo);
    bool CamposAlterados() const;
    // True when nothing typed would be lost, or when the user agrees to lose it.
    bool DescartarDigitado();
    // An editor's own "Cancelar": the window's cancel runs once DescartarDigitado agrees.
    void LigarCancelar(QAbstractButton* botao, std::function<void()> cancelar);
    static const QString PerguntaSairSemSalvar;

    // ---- buttons that undo ----
    // A button whose action deletes, cancels or reverses what was stored: its name or its caption says so
    // ("btnExcluir…", "Cancelar", "Estornar Valor Excedente", "Remover Município" …), or its window marked
    // it. The focus a disabled or hidden control hands on never lands on one, nor on any other button the
    // window did not choose: the next Enter would run it with nothing asked. Tab, Enter's move from a field
    // and the mouse still reach it.
    static bool BotaoQueDesfaz(const QWidget* w);
    // Marks a button of another name and caption as one that undoes (or, false, lets a handed focus land
    // on it, whatever its name says).
    static void MarcarQueDesfaz(QAbstractButton* botao, bool desfaz = true);
    // The widget that takes such a focus instead (none: the window's "Novo"/"Nova", else its first field
    // that takes typing, else its grid, else the next control that undoes nothing). A window that names it
    // and gives no focus of its own opens there: its first Enter and what is typed go where it shows.
    void DefinirFocoDevolvido(QWidget* w) { m_focoDevolvido = w; }
    QWidget* FocoSeguro(QWidget* apos) const;
    // A button that undoes acts on Enter or Space only when the user reached it (Tab, Enter's move from a
    // field, a click) and until it acts. Any other arrival (a message box closed, the window opened or
    // activated again, its own setFocus) and the focus it keeps once it acted land on the window's spot.
    // The kit's event filter tells the window how the focus reached a control.
    void AnotarChegadaDoFoco(QWidget* w, Qt::FocusReason razao);
    bool BotaoAlcancado(const QWidget* w) const { return w && w == m_alcancado; }
    // A refusal that names a box: the focus goes to that box, then the message says why, so the box is
    // where the user is when the message closes (never the button that asked).
    static void RecusarNaCaixa(QWidget* caixa, const QString& mensagem);
    // A lookup button ("...") beside a field, which opens a list: Enter's move to the next field passes
    // over it.
    static bool BotaoDeBusca(const QWidget* w);

  protected:
    // The settings a window's own controls get: upper-case edits and read-only row-select grids with
    // the workstation's font size. A window calls it once its designed controls exist; controls made
    // later keep their own settings.
    void AplicarPadroes();
    // A window that may be resized or maximised says so before it is shown (the base border is fixed).
    void PermitirRedimensionar(bool permitir) { m_redimensionavel = permitir; }
    // Runs once, at the first activation.
    virtual void AoAtivar() {}
    // The window's own key handler, before the base handling; set the character to 0 to drop it.
    virtual void AoPressionarTecla(QChar& /*tecla*/) {}
    // Within AoPressionarTecla: the key came from the numeric keypad (its "*" and the main keyboard's give
    // the same character).
    bool TeclaDoTecladoNumerico() const { return m_teclaNumerica; }

    bool event(QEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

    // The picture: every field's name and value. A window whose exit rewrites a field ("1" becomes
    // "001") gives that field as the exit writes it, so an untouched field is no change.
    virtual QStringList EstadoCampos() const;
    // Puts into a picture the text a window's own exit gives a field.
    static void TrocarNoEstado(QStringList& estado, const QLineEdit* campo, const QString& texto);

  private:
    void teclaDelete();
    void teclaEsc();
    QLineEdit* exigirEdit(QObject* sender) const;

    // Puts the focus ring on a focused push or tool button of this window, or hides it.
    void MostrarAnelFoco(QWidget* foco);

    QPointer<QWidget> m_dono;
    QPointer<QWidget> m_anelFoco;
    QPointer<QWidget> m_focoDevolvido;
    // The focus handed on landed on a button that undoes: moved to a safe control.
    bool desviarFocoDevolvido(QWidget* antes, QWidget* agora);
    // A button that undoes reached otherwise than by the user: moved to the window's spot.
    bool desviarChegadaAlheia(QWidget* antes, QWidget* agora);
    void pousarNoLugar(QWidget* botao);
    void depoisDeDesfazer(QWidget* botao);
    // The button that undoes the user reached, until it acts; how the focus last came to a control.
    QPointer<QWidget> m_alcancado;
    QPointer<QWidget> m_chegada;
    Qt::FocusReason m_razaoChegada = Qt::OtherFocusReason;

    QMetaObject::Connection m_conexaoFoco;
    QPixmap m_fundo;
    QTimer* m_timerBusca;
    QString m_textoBusca;
    // The list the burst types into and what it showed before it: a burst that names no item leaves it so.
    QPointer<QComboBox> m_comboBusca;
    bool m_teclaNumerica = false;
    int m_indiceAntesBusca = -1;
    bool m_ativado = false;
    bool m_posicionado = false;
    bool m_ajustando = false;
    bool m_redimensionavel = false;
    bool m_protegerCampos = false;
    QPointer<const QWidget> m_parteCampos;
    QStringList m_estadoCampos;
    QStringList m_estadoCarregado;
    QStringList m_textosCarregados;
    QStringList TextosDosCampos() const;
};
