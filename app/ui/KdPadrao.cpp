#include "app/ui/KdPadrao.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "database/KdDB.h"
#include "database/schema/Esquema.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Texto.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QValidator>
#include <QWindow>

#include <algorithm>
#include <cmath>

const QColor TKdPadrao::CorInvalido(0xF5, 0xA9, 0xA9);
const QColor TKdPadrao::CorValido(0xEF, 0xFB, 0xEF);

namespace {

QPointer<QWidget> g_principal;

// Upper-cases what is typed, as the edits of the program's windows do (unless the box keeps its case),
// and refuses typing beyond the box's limit (TKdPadrao::LimitarDigitacao). The box reverts only what is
// typed: a text the program sets is kept whole, where a maximum length would cut it.
class TTextoDigitado : public QValidator {
  public:
    TTextoDigitado(bool maiusculas, int limite, QObject* pai)
        : QValidator(pai), m_maiusculas(maiusculas), m_limite(limite) {}
    State validate(QString& texto, int&) const override {
        if (m_maiusculas)
            texto = texto.toUpper();
        return m_limite > 0 && texto.size() > m_limite ? Invalid : Acceptable;
    }

  private:
    bool m_maiusculas;
    int m_limite;
};

// The box's rule with its message (TKdPadrao::LimitarPorRegra). Only growth beyond the rule is refused:
// a longer text the program set can still be shortened.
class TRegraDigitada : public QValidator {
  public:
    // The box already holds the typed change when it asks, so the size it had is kept as it changes.
    TRegraDigitada(QLineEdit* edit, std::function<QString(const QString&)> recusa)
        : QValidator(edit), m_recusa(std::move(recusa)), m_tamanho(edit->text().size()) {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& t) { m_tamanho = t.size(); });
    }
    State validate(QString& texto, int&) const override {
        const QString recusa = m_recusa(texto);
        if (recusa.isEmpty() || texto.size() < m_tamanho)
            return Acceptable;
        m_ultima = recusa;
        return Invalid;
    }
    const QString& Ultima() const { return m_ultima; }

  private:
    std::function<QString(const QString&)> m_recusa;
    qsizetype m_tamanho;
    mutable QString m_ultima;
};

const char* const kLimiteDigitado = "limiteDigitado";
const char* const kMantemCaixa = "mantemCaixa";

void aplicarTextoDigitado(QLineEdit* edit) {
    edit->setValidator(new TTextoDigitado(!edit->property(kMantemCaixa).toBool(),
                                          edit->property(kLimiteDigitado).toInt(), edit));
}

// An item's text as the type-ahead compares it: upper case, accents aside. Lists are mostly plain ASCII
// (the towns), which skip the accent table: a key must not wait on hundreds of replacements.
QString textoDeBusca(const QString& texto) {
    for (QChar c : texto)
        if (c.unicode() > 127 || c == u'"' || c == u'&' || c == u'|' || c == u'~' || c == u'^' || c == u'`')
            return TKdBase::RemoverAcentos(texto, true);
    return MaiusculasAscii(texto).simplified();
}

// The item an editable list's text names (or the one chosen while the text still begins its name); -1 for
// none, -2 for an empty text, which names nothing and is no refusal.
int itemNomeado(const QComboBox* lista) {
    const QString texto = lista->currentText().trimmed();
    if (texto.isEmpty())
        return -2;
    const int i = IndiceNome(lista, texto);
    if (i < 0 && lista->currentIndex() >= 0 &&
        textoDeBusca(lista->itemText(lista->currentIndex())).startsWith(textoDeBusca(texto)))
        return lista->currentIndex();
    return i;
}

// Whether a press of Enter or Esc is the key held down rather than pressed again. The toolkit marks the
// repeats it recognises; the X server's own repeats reach it as a release and a press at the same server
// moment, and when the press is not yet queued as the release is read, or when the server sends presses
// alone, they come unmarked. A press while the key is still down (its last press a moment ago: a release
// lost to another program does not hold the key for ever), or at the very moment of its release, is a
// repeat too. Synthetic events carry no moment and are taken as they are marked.
class TRepeticaoTecla {
  public:
    bool repeticao(const QKeyEvent* k) {
        if (k->isAutoRepeat())
            return true;
        Estado& e = m_estados[k->key()];
        const ulong t = k->timestamp();
        if (k->type() == QEvent::KeyRelease) {
            e.abaixada = false;
            e.soltura = t;
            return false;
        }
        const bool repetida = t != 0 && ((e.abaixada && t - e.pressao < 2000) || t == e.soltura);
        e.abaixada = t != 0;
        e.pressao = t;
        return repetida;
    }

  private:
    struct Estado {
        bool abaixada = false;
        ulong pressao = 0;
        ulong soltura = 0;
    };
    QHash<int, Estado> m_estados;
};

// An editable list of a base window, prepared once for its text: what is typed there stays as typed, in upper
// case as in every edit of the windows, and no completion writes the rest of an item's name after it.
QComboBox* listaEditavel(QComboBox* lista);

// An editable list follows what is typed into its text, and a pause never chooses: its choice is the item
// the text names (accents and case aside), none while the text names none, and the text stays as
// typed. An open list shows the item the text names or, else, the first it begins.
void seguirTexto(QComboBox* lista) {
    QLineEdit* texto = lista->lineEdit();
    const QString digitado = texto->text();
    // Named as the windows name a typed item when the list is left. The item chosen stays while the text
    // is still the beginning of its name, as in a plain list: retyping the state a list shows passes
    // through no state (its towns stay), and the text shows the item again when the list is left.
    int nomeado = IndiceNome(lista, digitado);
    const QString chave = textoDeBusca(digitado);
    if (nomeado < 0 && lista->currentIndex() >= 0 && !chave.isEmpty() &&
        textoDeBusca(lista->itemText(lista->currentIndex())).startsWith(chave))
        nomeado = lista->currentIndex();
    if (nomeado != lista->currentIndex()) {
        const int cursor = texto->cursorPosition();
        lista->setCurrentIndex(nomeado); // which writes the item's text, or none, over the typing
        if (texto->text() != digitado) {
            texto->setText(digitado);
            texto->setCursorPosition(cursor);
        }
    }
    if (lista->view()->isVisible()) {
        int linha = nomeado;
        for (int i = 0; linha < 0 && i < lista->count() && !chave.isEmpty(); ++i)
            if (textoDeBusca(lista->itemText(i)).startsWith(chave))
                linha = i;
        const QModelIndex item =
            linha >= 0 ? lista->model()->index(linha, lista->modelColumn(), lista->rootModelIndex())
                       : QModelIndex();
        lista->view()->setCurrentIndex(item);
        if (item.isValid())
            lista->view()->scrollTo(item);
    }
}

// Leaving an editable list for another field with a text that names none of its items refuses it by the
// list's name and brings the focus back. A click on a button does not: the button's own action asks
// (a save, "Adicionar") or needs no list ("Cancelar", a search), so the list never holds the user in.
class TSaidaLista : public QObject {
  public:
    explicit TSaidaLista(QComboBox* lista) : QObject(lista), m_lista(lista) {
        lista->installEventFilter(this);
    }
    bool eventFilter(QObject* objeto, QEvent* e) override {
        // The user leaving it, by the keyboard or a click; a window that moves the focus itself (to the
        // box its own refusal names) is not the user leaving the list.
        if (objeto == m_lista && e->type() == QEvent::FocusOut) {
            const Qt::FocusReason razao = static_cast<QFocusEvent*>(e)->reason();
            if (razao == Qt::TabFocusReason || razao == Qt::BacktabFocusReason ||
                razao == Qt::MouseFocusReason) {
                const bool clique = razao == Qt::MouseFocusReason;
                QTimer::singleShot(0, this, [this, clique] { saiu(clique); });
            }
        }
        return false;
    }

  private:
    void saiu(bool clique) {
        QWidget* agora = QApplication::focusWidget();
        // A click into another list (or a date box) opens its pop-up, a window of its own: the user went to
        // the control the pop-up belongs to. The list's own pop-up is no leaving.
        QWidget* popup = agora && agora->window()->windowType() == Qt::Popup ? agora->window() : nullptr;
        if (popup)
            agora = popup->parentWidget();
        if (m_recusando || !m_lista->isVisible() || !agora || agora == m_lista ||
            agora->window() != m_lista->window() || (clique && qobject_cast<QAbstractButton*>(agora)))
            return;
        // Into the pop-up the user opened, a list whose text names an item is left as it is.
        if (popup && itemNomeado(m_lista) != -1)
            return;
        m_recusando = true;
        // Shut at once (a list's own closing may wait to flash its item), so the message and the focus
        // come back to this window.
        if (popup)
            popup->hide();
        TKdPadrao::ListaAceita(m_lista);
        m_recusando = false;
    }
    QComboBox* m_lista;
    bool m_recusando = false;
};

QComboBox* listaEditavel(QComboBox* lista) {
    QLineEdit* texto = lista->lineEdit();
    if (texto->property("kdListaEditavel").toBool())
        return lista;
    texto->setProperty("kdListaEditavel", true);
    new TSaidaLista(lista);
    lista->setCompleter(nullptr);
    if (!texto->validator())
        texto->setValidator(new TTextoDigitado(true, 0, texto));
    QObject::connect(texto, &QLineEdit::textEdited, lista, [lista] { seguirTexto(lista); });
    QObject::connect(texto, &QLineEdit::editingFinished, lista, [lista] {
        if (const int i = lista->currentIndex(); i >= 0 && lista->currentText() != lista->itemText(i))
            lista->setEditText(lista->itemText(i));
    });
    return lista;
}

// The editable lists of the base windows. A click into the text of one opens its list, as a click anywhere
// on a plain list does: the user picks a state or a town with the mouse in every window alike, whenever
// its list was made editable. The list opens on the release: opened on the press, the list would take the
// release that follows as a click outside it and shut at once under a window system. A click into the text
// of an open list closes it, as on a plain list (the toolkit would hand the closing press back to the text,
// which would open it again).
// Whatever opened the list, what is typed goes into its text, never to the open list's own search, which
// would choose an item after a pause: the open list only shows the item the text names or begins, the
// arrows move through it writing the item into the text, and Enter takes what the text shows.
class TListaEditavel {
  public:
    bool filtrar(QWidget* w, const QMouseEvent* m) {
        if (m->button() != Qt::LeftButton)
            return false;
        if (w->windowType() == Qt::Popup) {
            // A press outside an open list, which closes it.
            m_aberta = nullptr;
            QComboBox* lista = listaQueAbre(qobject_cast<QComboBox*>(w->parentWidget()));
            if (lista && m->type() != QEvent::MouseButtonRelease) {
                const QLineEdit* texto = lista->lineEdit();
                w->setAttribute(Qt::WA_NoMouseReplay,
                                texto->rect().contains(texto->mapFromGlobal(m->globalPosition().toPoint())));
            }
            return false;
        }
        QComboBox* lista =
            qobject_cast<QLineEdit*>(w) ? listaQueAbre(qobject_cast<QComboBox*>(w->parentWidget())) : nullptr;
        if (!lista)
            return false;
        if (m->type() != QEvent::MouseButtonRelease) {
            m_pressionada = lista;
        } else if (m_pressionada == lista) {
            m_pressionada = nullptr;
            if (w->rect().contains(m->position().toPoint()) && !lista->view()->isVisible()) {
                lista->showPopup();
                // What is typed next replaces the text, as a choice from the list would.
                listaEditavel(lista)->lineEdit()->selectAll();
                m_aberta = lista;
            }
        }
        return true;
    }

    // The open editable list of a base window whose popup holds the widget, if any.
    static QComboBox* listaAberta(const QWidget* w) {
        const QWidget* janela = w->window();
        if (janela->windowType() != Qt::Popup)
            return nullptr;
        QComboBox* lista = listaQueAbre(qobject_cast<QComboBox*>(janela->parentWidget()));
        return lista && lista->view()->isVisible() ? lista : nullptr;
    }

    // A key pressed in an open editable list (w holds the popup's focus); true when it was taken here.
    bool tecla(QComboBox* lista, QWidget* w, QKeyEvent* k) {
        if (k->type() != QEvent::KeyPress || m_repassando)
            return false;
        QLineEdit* texto = listaEditavel(lista)->lineEdit();
        const bool primeira = m_aberta == lista;
        m_aberta = nullptr;
        const bool alt = k->modifiers() & Qt::AltModifier;
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The item the text names is the one the list's own Enter takes; a text that names none stays
            // as it is, no item chosen.
            seguirTexto(lista);
            if (lista->currentIndex() >= 0)
                return false;
            lista->hidePopup();
            return true;
        case Qt::Key_Escape:
            return false; // the list closes, the text stays as typed
        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            // Tab leaves the list and its field, as from the closed list.
            lista->hidePopup();
            QKeyEvent tab(k->type(), k->key(), k->modifiers(), k->text());
            QCoreApplication::sendEvent(lista, &tab);
            return true;
        }
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (alt)
                return false; // the toolkit's closing keys
            m_repassando = true;
            QCoreApplication::sendEvent(w, k);
            m_repassando = false;
            if (const QModelIndex item = lista->view()->currentIndex(); item.isValid()) {
                texto->setText(item.data().toString());
                seguirTexto(lista);
            }
            return true;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            break;
        default:
            if (k->text().isEmpty() || alt)
                return false;
            break;
        }
        // The first key after the click: a character replaces the text (the window's exits may have taken
        // the selection away as the list took the focus), a cursor key starts editing it.
        if (primeira && k->key() != Qt::Key_Left && k->key() != Qt::Key_Right && k->key() != Qt::Key_Home &&
            k->key() != Qt::Key_End)
            texto->selectAll();
        QCoreApplication::sendEvent(texto, k);
        return true;
    }

  private:
    static QComboBox* listaQueAbre(QComboBox* lista) {
        const bool abre = lista && lista->isEditable() && lista->lineEdit() && lista->isEnabled() &&
                          lista->count() > 0 && qobject_cast<TKdPadrao*>(lista->window());
        return abre ? lista : nullptr;
    }
    QPointer<QComboBox> m_pressionada;
    // The list a click opened, until its first key.
    QPointer<QComboBox> m_aberta;
    bool m_repassando = false;
};

// A date (or date and time) box of a base window takes typed digits into whole sections, as the keyboard's
// Tab leaves it: a click chooses the section under it whole, so the digits typed replace it and flow on to
// the next sections ("17122026" after a click on the day is 17/12/2026), where the toolkit would put the
// caret inside the section and drop every digit that does not fit there. A digit typed with the caret at
// the end of the text (nothing chosen) starts the date afresh from its first section.
class TDataDigitada {
  public:
    static QDateTimeEdit* caixa(QWidget* w) {
        auto* d = qobject_cast<QDateTimeEdit*>(w);
        if (!d && w)
            d = qobject_cast<QDateTimeEdit*>(w->parentWidget());
        return d && qobject_cast<TKdPadrao*>(d->window()) ? d : nullptr;
    }
    static void clique(QWidget* w, const QEvent* e) {
        QDateTimeEdit* d = caixa(w);
        if (!d || e->type() != QEvent::MouseButtonRelease ||
            static_cast<const QMouseEvent*>(e)->button() != Qt::LeftButton)
            return;
        QLineEdit* texto = d->findChild<QLineEdit*>();
        if (texto && !texto->hasSelectedText() && d->currentSection() != QDateTimeEdit::NoSection)
            d->setSelectedSection(d->currentSection());
    }
    static void tecla(QWidget* w, const QKeyEvent* k) {
        QDateTimeEdit* d = caixa(w);
        if (!d || k->text().isEmpty() || !k->text().at(0).isDigit() || d->sectionCount() == 0)
            return;
        // An optional date left empty shows its special text; its own filter starts the typing.
        if (!d->specialValueText().isEmpty() && d->dateTime() == d->minimumDateTime())
            return;
        QLineEdit* texto = d->findChild<QLineEdit*>();
        if (!texto || texto->hasSelectedText() || texto->cursorPosition() < texto->text().size())
            return;
        // A section being typed ("05/03/2") is no whole date yet: its digits go on where they are.
        if (texto->text() != d->locale().toString(d->dateTime(), d->displayFormat()))
            return;
        d->setCurrentSectionIndex(0);
        d->setSelectedSection(d->currentSection());
    }
};

// A button of a base window that takes no focus from a click (a picture button) takes it as it is pressed, as
// the push buttons do: the field being left runs its exit (a trim, a colour, a check) before the button's
// action reads it. A button its window keeps out of the focus altogether (the checkout's function keys,
// which leave the focus in the code box) stays so.
void BotaoTomaFoco(QWidget* w, const QMouseEvent* m) {
    auto* b = qobject_cast<QAbstractButton*>(w);
    if (!b || m->type() != QEvent::MouseButtonPress || m->button() != Qt::LeftButton || !b->isEnabled() ||
        (b->focusPolicy() & Qt::ClickFocus) || !(b->focusPolicy() & Qt::TabFocus) ||
        !qobject_cast<TKdPadrao*>(b->window()) || qobject_cast<QCheckBox*>(b) ||
        qobject_cast<QRadioButton*>(b) || b->hasFocus())
        return;
    b->setFocus(Qt::MouseFocusReason);
}

// Sees every key before the focused widget does and hands it to the base window that holds the focus; and
// every click, for the editable lists and the date boxes.
class TPreVisualizacao : public QObject {
  public:
    bool eventFilter(QObject* objeto, QEvent* e) override {
        if (!objeto->isWidgetType())
            return false;
        if (e->type() == QEvent::Show && static_cast<QWidget*>(objeto)->isWindow()) {
            const Qt::WindowType tipo = static_cast<QWidget*>(objeto)->windowType();
            if (tipo != Qt::Popup && tipo != Qt::ToolTip)
                ++m_janelasMostradas;
            return false;
        }
        if (e->type() == QEvent::FocusOut && e != m_saidaRepassada &&
            static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason)
            return saidaPorClique(static_cast<QWidget*>(objeto), static_cast<QFocusEvent*>(e));
        if (e->type() == QEvent::FocusIn) {
            if (auto* janela = qobject_cast<TKdPadrao*>(static_cast<QWidget*>(objeto)->window()))
                janela->AnotarChegadaDoFoco(static_cast<QWidget*>(objeto),
                                            static_cast<QFocusEvent*>(e)->reason());
            // An editable list reached by the keyboard or shown with the focus: what is typed replaces its
            // text, as a key picks anew in a plain list (a window opening on its state list took "RJ" as
            // "SPRJ"). A click places the cursor where it fell.
            auto* lista = qobject_cast<QComboBox*>(objeto);
            if (!lista)
                lista = qobject_cast<QComboBox*>(static_cast<QWidget*>(objeto)->parentWidget());
            if (lista && lista->lineEdit() && lista->lineEdit()->property("kdListaEditavel").toBool() &&
                static_cast<QFocusEvent*>(e)->reason() != Qt::MouseFocusReason)
                lista->lineEdit()->selectAll();
            return false;
        }
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
            e->type() == QEvent::MouseButtonDblClick) {
            BotaoTomaFoco(static_cast<QWidget*>(objeto), static_cast<QMouseEvent*>(e));
            TDataDigitada::clique(static_cast<QWidget*>(objeto), e);
            return m_listas.filtrar(static_cast<QWidget*>(objeto), static_cast<QMouseEvent*>(e));
        }
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
            return false;
        auto* w = static_cast<QWidget*>(objeto);
        // An open editable list takes its keys at its view, where the toolkit sends them.
        if (QComboBox* lista = TListaEditavel::listaAberta(w))
            return w == lista->view() && m_listas.tecla(lista, w, static_cast<QKeyEvent*>(e));
        // Unhandled keys travel up to the parents: treat each key once, at the widget it was sent to.
        QWidget* foco = QApplication::focusWidget();
        if (!foco)
            foco = w->window()->focusWidget(); // a window not (yet) active keeps its own focus
        if (foco ? w != foco : !w->isWindow())
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enterOuEsc =
            k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape;
        // Every window's keys count, the base window's or not: a key held in one reaches the next.
        if (enterOuEsc && m_repeticao.repeticao(k) && qobject_cast<TKdPadrao*>(w->window()))
            return true;
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* janela = qobject_cast<TKdPadrao*>(w->window());
        if (!janela)
            return false;
        const bool tomada = janela->PreVisualizarTecla(k, foco ? foco : w);
        if (!tomada)
            TDataDigitada::tecla(foco ? foco : w, k);
        return tomada;
    }

  private:
    // A field of a base window left by a click: its exit runs as it would, and a focus move of its own (on to
    // the next field, back to itself) gives way to where the user clicked, so what is typed next goes there.
    // An exit that opened a window (a refusal's message, a list to choose from) keeps the focus it gave.
    bool saidaPorClique(QWidget* campo, QFocusEvent* e) {
        QPointer<QWidget> clicado = QApplication::focusWidget();
        if (!clicado || clicado == campo || clicado->window() != campo->window() ||
            !qobject_cast<TKdPadrao*>(campo->window()))
            return false;
        QFocusEvent copia(QEvent::FocusOut, e->reason());
        QEvent* anterior = m_saidaRepassada;
        m_saidaRepassada = &copia;
        const int janelas = m_janelasMostradas;
        QCoreApplication::sendEvent(campo, &copia);
        m_saidaRepassada = anterior;
        // Given back with a reason no exit takes for the user leaving: the user never was in the control the
        // exit had moved to.
        if (clicado && QApplication::focusWidget() != clicado && m_janelasMostradas == janelas &&
            clicado->isVisible() && clicado->isEnabled() && clicado->window()->isActiveWindow())
            clicado->setFocus(Qt::PopupFocusReason);
        return true;
    }

    TRepeticaoTecla m_repeticao;
    TListaEditavel m_listas;
    QEvent* m_saidaRepassada = nullptr;
    int m_janelasMostradas = 0;
};

void instalarPreVisualizacao() {
    static TPreVisualizacao* filtro = nullptr;
    if (filtro || !qApp)
        return;
    filtro = new TPreVisualizacao;
    filtro->setParent(qApp);
    qApp->installEventFilter(filtro);
}

const char* const kCampo = "kdCampo";

// The dotted focus ring of the program's own button, laid over the focused push or tool button, so the
// user sees where Enter will act whatever the widget style draws.
class TAnelFoco : public QWidget {
  public:
    explicit TAnelFoco(QWidget* botao) : QWidget(botao) {
        setObjectName(QStringLiteral("AnelFoco"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        botao->installEventFilter(this);
        setGeometry(botao->rect());
    }

  protected:
    bool eventFilter(QObject* objeto, QEvent* e) override {
        if (objeto == parent() && e->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(3, 3, -4, -4));
    }
};

const char* const kDesfaz = "kdDesfaz";

// What a button that undoes is called: the start of its name after "btn", or the first word of its caption.
const char* const kNomesQueDesfazem[] = {"Excluir", "Cancelar", "Estornar", "Remover",  "Del",     "Apagar",
                                         "Limpa",   "Inutiliz", "Encerrar", "Desfazer", "Restaur", "Zerar",
                                         "Descart", "Deletar",  "Bloquear", "Desativar"};
const char* const kPalavrasQueDesfazem[] = {
    "EXCLUIR",  "CANCELAR", "ESTORNAR",  "REMOVER", "APAGAR",    "LIMPAR",  "LIMPA",    "INUTILIZAR",
    "ENCERRAR", "DESFAZER", "RESTAURAR", "ZERAR",   "DESCARTAR", "DELETAR", "BLOQUEAR", "DESATIVAR"};

// A control Enter or a handed-on focus may land on: in the window, shown, enabled and reached by Tab.
bool recebeFoco(const QWidget* w, const QWidget* janela) {
    return w && w->window() == janela && w->isVisible() && w->isEnabled() &&
           (w->focusPolicy() & Qt::TabFocus);
}

// A field that takes typing (its editor inside a list or a date box counts as the box).
bool campoDigitavel(const QWidget* w) {
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return !e->isReadOnly() && !qobject_cast<const QComboBox*>(w->parentWidget()) &&
               !qobject_cast<const QAbstractSpinBox*>(w->parentWidget());
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

bool recebeAnelFoco(const QWidget* w) {
    return w && (qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w));
}

} // namespace

TKdPadrao::TKdPadrao(QWidget* parent) : QDialog(parent) {
    m_fundo.loadFromData(TKdBase::LerRecurso(QStringLiteral("fundo")), "PNG");
    // Fixed border, system menu and minimise only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setSizeGripEnabled(false);
    m_timerBusca = new QTimer(this);
    m_timerBusca->setInterval(1000);
    connect(m_timerBusca, &QTimer::timeout, this, [this] { LimparBusca(); });
    instalarPreVisualizacao();
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        m_conexaoFoco =
            connect(app, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* agora) {
                if (desviarFocoDevolvido(antes, agora) || desviarChegadaAlheia(antes, agora))
                    return; // the move it made showed the ring
                MostrarAnelFoco(agora);
                // Typing into a list again after leaving it starts a new search.
                if (m_comboBusca && agora != m_comboBusca &&
                    (!agora || agora->parentWidget() != m_comboBusca)) {
                    LimparBusca();
                    m_comboBusca = nullptr;
                }
            });
}

bool TKdPadrao::BotaoQueDesfaz(const QWidget* w) {
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    if (!b || qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b))
        return false;
    if (const QVariant marca = b->property(kDesfaz); marca.isValid())
        return marca.toBool();
    const QString nome = b->objectName();
    if (nome.startsWith(u"btn"))
        for (const char* n : kNomesQueDesfazem)
            if (nome.mid(3).startsWith(QLatin1String(n)))
                return true;
    const QString primeira =
        TKdBase::RemoverAcentos(QString(b->text()).remove(u'&'), true).simplified().section(u' ', 0, 0);
    for (const char* p : kPalavrasQueDesfazem)
        if (primeira == QLatin1String(p))
            return true;
    return false;
}

bool TKdPadrao::BotaoDeBusca(const QWidget* w) {
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    return b && (qobject_cast<const QPushButton*>(b) || qobject_cast<const QToolButton*>(b)) &&
           QString(b->text()).remove(u'&').trimmed() == u"...";
}

void TKdPadrao::MarcarQueDesfaz(QAbstractButton* botao, bool desfaz) {
    botao->setProperty(kDesfaz, desfaz);
}

QWidget* TKdPadrao::FocoSeguro(QWidget* apos) const {
    if (recebeFoco(m_focoDevolvido, this) && !BotaoQueDesfaz(m_focoDevolvido))
        return m_focoDevolvido;
    // The windows' own order: "Novo", a field to type into, the list.
    QList<QWidget*> cadeia;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (recebeFoco(w, this))
            cadeia << w;
    for (QWidget* w : cadeia) {
        const auto* b = qobject_cast<const QAbstractButton*>(w);
        const QString legenda =
            b ? TKdBase::RemoverAcentos(QString(b->text()).remove(u'&'), true).simplified() : QString();
        if (b && (w->objectName().startsWith(u"btnNov") || legenda == u"NOVO" || legenda == u"NOVA"))
            return w;
    }
    for (QWidget* w : cadeia)
        if (campoDigitavel(w))
            return w;
    for (QWidget* w : cadeia)
        if (qobject_cast<QTableView*>(w))
            return w;
    // The next control after `apos` that undoes nothing.
    const qsizetype i = apos ? cadeia.indexOf(apos) : -1;
    for (qsizetype k = 1; k <= cadeia.size(); ++k) {
        QWidget* w = cadeia.at((std::max<qsizetype>(i, 0) + k) % cadeia.size());
        if (!BotaoQueDesfaz(w))
            return w;
    }
    return nullptr;
}

bool TKdPadrao::desviarFocoDevolvido(QWidget* antes, QWidget* agora) {
    // The focus a control hands on as it is disabled or hidden (a button that disables itself after its
    // save, the list it reloads) goes to the next control in the chain; Enter would then press it.
    // Any button it lands on would run at the next Enter (a delete, a transmission, the calculator over the
    // value): none takes it but the window's safe spot.
    const bool botao = (qobject_cast<QPushButton*>(agora) || qobject_cast<QToolButton*>(agora));
    if (!antes || !agora || antes == agora || agora->window() != this || antes->window() != this ||
        (antes->isEnabled() && antes->isVisible()) || !botao)
        return false;
    // A button its window lets take it keeps it.
    if (const QVariant marca = agora->property(kDesfaz); marca.isValid() && !marca.toBool())
        return false;
    QWidget* seguro = FocoSeguro(agora);
    if (seguro == agora)
        return false;
    if (seguro)
        seguro->setFocus(Qt::TabFocusReason);
    else if (BotaoQueDesfaz(agora))
        agora->clearFocus();
    else
        return false;
    return true;
}

void TKdPadrao::AnotarChegadaDoFoco(QWidget* w, Qt::FocusReason razao) {
    m_chegada = w;
    m_razaoChegada = razao;
}

bool TKdPadrao::desviarChegadaAlheia(QWidget* antes, QWidget* agora) {
    if (!agora || agora->window() != this || !BotaoQueDesfaz(agora))
        return false;
    const Qt::FocusReason razao = m_chegada == agora ? m_razaoChegada : Qt::OtherFocusReason;
    m_chegada = nullptr;
    // Tab, Enter's move from a field (the next in the chain) and a click are the user's; the focus a control
    // hands on as it goes off moves the same way, but nobody aimed it.
    const bool entregue = antes && antes->window() == this && (!antes->isEnabled() || !antes->isVisible());
    const bool doUsuario = razao == Qt::MouseFocusReason ||
                           ((razao == Qt::TabFocusReason || razao == Qt::BacktabFocusReason) && !entregue);
    if (doUsuario) {
        m_alcancado = agora;
        if (!agora->property("kdVigiaDesfazer").toBool()) {
            agora->setProperty("kdVigiaDesfazer", true);
            auto* b = static_cast<QAbstractButton*>(agora);
            connect(b, &QAbstractButton::clicked, this, [this, b] { depoisDeDesfazer(b); });
        }
        return false;
    }
    if (m_alcancado == agora)
        m_alcancado = nullptr;
    pousarNoLugar(agora);
    return true;
}

void TKdPadrao::RecusarNaCaixa(QWidget* caixa, const QString& mensagem) {
    caixa->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(caixa))
        e->selectAll();
    TKdBase::MostrarAviso(mensagem);
}

void TKdPadrao::pousarNoLugar(QWidget* botao) {
    if (QWidget* lugar = FocoSeguro(botao); lugar && lugar != botao)
        lugar->setFocus(Qt::TabFocusReason);
    else
        botao->clearFocus();
}

void TKdPadrao::depoisDeDesfazer(QWidget* botao) {
    // Connected after the window's own handler: the action and its reload are done. The focus it kept
    // would take the next Enter to the next row.
    if (m_alcancado == botao)
        m_alcancado = nullptr;
    if (focusWidget() == botao)
        pousarNoLugar(botao);
}

void TKdPadrao::MostrarAnelFoco(QWidget* foco) {
    if (recebeAnelFoco(foco) && foco->window() == this) {
        if (!m_anelFoco || m_anelFoco->parentWidget() != foco) {
            delete m_anelFoco;
            m_anelFoco = new TAnelFoco(foco);
        }
        m_anelFoco->show();
        m_anelFoco->raise();
    } else if (m_anelFoco && (!foco || foco->window() == this)) {
        m_anelFoco->hide();
    }
}

TKdPadrao::~TKdPadrao() {
    // The children about to go move the focus; this window's part is gone by then.
    disconnect(m_conexaoFoco);
    // Whatever the window left uncommitted on the shared connection ends here; the attachment and its
    // prepared statements wait for the next window.
    if (DataModulo)
        DataModulo->Estacionar();
}

void TKdPadrao::DefinirJanelaPrincipal(QWidget* janela) {
    g_principal = janela;
}
QWidget* TKdPadrao::JanelaPrincipal() {
    return g_principal;
}

QComboBox* TKdPadrao::ListaEditavel(QComboBox* lista, const QString& nome) {
    lista->setEditable(true);
    lista->setInsertPolicy(QComboBox::NoInsert);
    if (!nome.isEmpty())
        lista->setProperty("kdNomeLista", nome);
    return listaEditavel(lista);
}

bool TKdPadrao::EhListaEditavel(const QComboBox* lista) {
    return lista->isEditable() && lista->lineEdit() &&
           lista->lineEdit()->property("kdListaEditavel").toBool();
}

namespace {

// The caption the list shows on screen: the label that names it (a buddy, or the one just above it), else the
// box titled as the field around it. A label comes first: a frame around several fields ("Emissor") names
// none of them.
QString legendaDaLista(const QComboBox* lista) {
    const QWidget* pai = lista->parentWidget();
    if (!pai)
        return QString();
    for (const QLabel* l : pai->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->buddy() == lista && !l->text().isEmpty())
            return l->text();
    for (const QLabel* l : pai->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QRect r = l->geometry();
        if (r.left() == lista->x() && r.bottom() < lista->y() && lista->y() - r.bottom() <= 8 &&
            !l->text().isEmpty())
            return l->text();
    }
    if (auto* g = qobject_cast<const QGroupBox*>(pai); g && !g->title().isEmpty())
        return g->title();
    return QString();
}

} // namespace

QString TKdPadrao::NomeDaLista(const QComboBox* lista) {
    if (const QString nome = lista->property("kdNomeLista").toString(); !nome.isEmpty())
        return nome;
    const QString legenda = legendaDaLista(lista);
    if (legenda.isEmpty())
        return legenda;
    // Two lists of one caption (the "UF" of the start and of the end) are told apart by the frame around
    // the caption's own.
    bool repetida = false;
    for (const QComboBox* outra : lista->window()->findChildren<QComboBox*>())
        repetida = repetida ||
                   (outra != lista && EhListaEditavel(outra) &&
                    outra->property("kdNomeLista").toString().isEmpty() && legendaDaLista(outra) == legenda);
    if (!repetida)
        return legenda;
    const QWidget* w = lista->parentWidget();
    if (auto* g = qobject_cast<const QGroupBox*>(w); g && g->title() == legenda)
        w = w->parentWidget();
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (auto* g = qobject_cast<const QGroupBox*>(w); g && !g->title().isEmpty())
            return QStringLiteral("%1 (%2)").arg(legenda, g->title());
    return legenda;
}

QString TKdPadrao::RecusaDaLista(const QString& nome, const QString& texto) {
    return QStringLiteral("%1: \"%2\" não está na lista; escolha um item da lista.").arg(nome, texto);
}

bool TKdPadrao::ListaAceita(QComboBox* lista) {
    const QString texto = lista->currentText().trimmed();
    const int i = itemNomeado(lista);
    if (i == -2)
        return true;
    if (i >= 0) {
        lista->setCurrentIndex(i);
        lista->setEditText(lista->itemText(i));
        return true;
    }
    RecusarNaCaixa(lista, RecusaDaLista(NomeDaLista(lista), texto));
    return false;
}

bool TKdPadrao::ListasAceitas(const QWidget* parte) {
    const QWidget* raiz = parte ? parte : this;
    for (QComboBox* lista : raiz->findChildren<QComboBox*>()) {
        if (!EhListaEditavel(lista) || !lista->isEnabled() || !lista->isVisibleTo(this))
            continue;
        if (!ListaAceita(lista))
            return false;
    }
    return true;
}

namespace {

bool colunaNumerica(const esquema::TColunaTabela* c) {
    return c && (c->tipo == u"NUMERIC" || c->tipo == u"DECIMAL");
}

// A sign, the whole digits, the comma and the decimals: the longest value a numeric column holds.
int tamanhoDoNumero(const esquema::TColunaTabela& c) {
    return 1 + (c.tamanho - c.escala) + (c.escala > 0 ? 1 + c.escala : 0);
}

} // namespace

void TKdPadrao::LimitarPelaColuna(QLineEdit* edit, const QString& tabela, const QString& coluna) {
    const esquema::TColunaTabela* c = esquema::Coluna(tabela, coluna);
    const int n = colunaNumerica(c) ? tamanhoDoNumero(*c) : esquema::TamanhoTexto(tabela, coluna);
    Q_ASSERT_X(n > 0, "LimitarPelaColuna", qPrintable(tabela + u'.' + coluna));
    if (n > 0)
        edit->setMaxLength(n);
}

void TKdPadrao::LimitarPelaTabela(const QString& tabela, std::initializer_list<QLineEdit*> campos) {
    for (QLineEdit* e : campos)
        LimitarPelaColuna(e, tabela, e->objectName().mid(4));
}

void TKdPadrao::LimitarPorRegra(QLineEdit* edit, std::function<QString(const QString&)> recusa) {
    edit->setMaxLength(32767);
    auto* regra = new TRegraDigitada(edit, std::move(recusa));
    edit->setValidator(regra);
    QObject::connect(edit, &QLineEdit::inputRejected, regra, [edit, regra] {
        edit->setToolTip(regra->Ultima());
        QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), regra->Ultima(), edit);
    });
}

void TKdPadrao::LimitarDigitacao(QLineEdit* edit, int limite, bool maiusculas) {
    edit->setProperty(kLimiteDigitado, limite);
    edit->setProperty(kMantemCaixa, !maiusculas);
    aplicarTextoDigitado(edit);
}

QString TKdPadrao::Legenda(const QString& fantasia, const QString& titulo) {
    return fantasia + QStringLiteral(" - ") + titulo;
}

QString TKdPadrao::LegendaLoja(const QString& titulo) {
    return Legenda(Config ? Config->FantasiaEmissor() : QString(), titulo);
}

void TKdPadrao::AplicarPadroes() {
    const int f = Config ? Config->Font_Grids() : 0;
    const int h = f == 10 ? 18 : 15;
    for (QTableView* grade : findChildren<QTableView*>()) {
        grade->setSelectionBehavior(QAbstractItemView::SelectRows);
        grade->setSelectionMode(QAbstractItemView::SingleSelection);
        grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grade->horizontalHeader()->setSectionsMovable(false);
        grade->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grade->verticalHeader()->setMinimumSectionSize(h);
        grade->verticalHeader()->setDefaultSectionSize(h);
        grade->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        if (f > 0) {
            QFont fonte = grade->font();
            fonte.setPointSize(f);
            grade->setFont(fonte);
            grade->horizontalHeader()->setFont(fonte);
        }
    }
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        // The editor inside a combo box or a date/number box belongs to that box, which keeps its own
        // validator (upper-casing it would also change the month names a date picker shows).
        if (qobject_cast<QComboBox*>(edit->parentWidget()) ||
            qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
            continue;
        aplicarTextoDigitado(edit);
    }
}

// ---- keys ----

bool TKdPadrao::PreVisualizarTecla(QKeyEvent* e, QWidget* foco) {
    if (e->key() == Qt::Key_Delete) {
        // Delete is a key, not a character: it never reaches the type-ahead.
        teclaDelete();
        return false;
    }
    // Tab is focus movement, not a character, in a multi-line box too: passing through a form with Tab
    // never types into it.
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
        if (!(e->modifiers() & Qt::ControlModifier) &&
            (qobject_cast<QPlainTextEdit*>(foco) || qobject_cast<QTextEdit*>(foco))) {
            focusNextPrevChild(e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
            return true;
        }
        return false;
    }
    const QString texto = e->text();
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const bool esc = e->key() == Qt::Key_Escape;
    if ((enter || e->key() == Qt::Key_Space) && BotaoQueDesfaz(foco) && !BotaoAlcancado(foco)) {
        // Never aimed at by the user since it last acted or arrived: the key goes nowhere, the focus to
        // the window's spot.
        pousarNoLugar(foco);
        return true;
    }
    if (texto.isEmpty() && !enter && !esc)
        return false;
    // A held Enter or Esc acts once: its repeats would go on acting in the window its first press opened
    // (the login, opened by Enter, moved to "Entrar" and pressed it with no password typed).
    if ((enter || esc) && e->isAutoRepeat())
        return true;
    const QChar original = enter ? QChar(13) : esc ? QChar(27) : texto.at(0);
    QChar c = original;
    m_teclaNumerica = e->modifiers() & Qt::KeypadModifier;
    AoPressionarTecla(c);
    m_teclaNumerica = false;
    if (c.isNull())
        return true;
    if (c == QChar(13)) {
        // Enter acts on the focused push button, as Esc does on "btnCancelar"; the program's own button
        // presses itself on Enter. A check box or a radio button is a field like any other: Enter moves on
        // (left to the box, the dialog would click its default button: "Salvar" under a ticked option).
        if (foco && foco->isEnabled() &&
            (qobject_cast<QPushButton*>(foco) || qobject_cast<QToolButton*>(foco))) {
            static_cast<QAbstractButton*>(foco)->click();
            return true;
        }
        const bool marca = qobject_cast<QCheckBox*>(foco) || qobject_cast<QRadioButton*>(foco);
        if ((qobject_cast<QAbstractButton*>(foco) && !marca) || qobject_cast<QPlainTextEdit*>(foco) ||
            qobject_cast<QTextEdit*>(foco))
            return false;
        focusNextChild();
        // A lookup button ("...") beside its field is passed over: the next Enter would open its list over
        // what was just typed and found. Tab and the mouse still reach it.
        for (int i = 0; i < 50 && BotaoDeBusca(focusWidget()) && focusWidget() != foco; ++i)
            focusNextChild();
        return true;
    }
    if (c == QChar(27)) {
        teclaEsc();
        return true;
    }
    QComboBox* combo = qobject_cast<QComboBox*>(foco);
    if (!combo && foco)
        combo = qobject_cast<QComboBox*>(foco->parentWidget());
    if (combo && combo->isEditable() && combo->lineEdit()) {
        // An editable list takes what is typed into its text; the list follows the text.
        QLineEdit* texto = listaEditavel(combo)->lineEdit();
        if (c == original)
            return false;
        texto->insert(QString(c));
        return true;
    }
    if (!combo && c != original) {
        // The window's own handler changed the character: that one is typed instead.
        if (auto* edit = qobject_cast<QLineEdit*>(foco))
            edit->insert(QString(c));
        return true;
    }
    if (combo) {
        if (combo != m_comboBusca || !m_timerBusca->isActive()) {
            LimparBusca();
            m_comboBusca = combo;
            m_indiceAntesBusca = combo->currentIndex();
        }
        QStringList itens;
        for (int i = 0; i < combo->count(); ++i)
            itens << combo->itemText(i);
        const int i = BuscarItem(c, itens, combo->currentIndex());
        if (i >= 0)
            combo->setCurrentIndex(i);
        else if (combo->currentIndex() != m_indiceAntesBusca)
            // A text that names no item changes nothing: what the list showed before the burst comes back.
            combo->setCurrentIndex(m_indiceAntesBusca);
        return true;
    }
    return false;
}

void TKdPadrao::teclaEsc() {
    for (QPushButton* b : findChildren<QPushButton*>()) {
        if (b->objectName() != u"btnCancelar")
            continue;
        if (!b->isEnabled())
            break;
        b->click();
        return;
    }
    close();
}

void TKdPadrao::teclaDelete() {
    // The window's own grids only: the calendar a date box pops up holds a grid that never has the focus.
    QTableView* grade = nullptr;
    for (QTableView* g : findChildren<QTableView*>())
        if (g->window() == window())
            grade = g;
    if (!grade || !grade->hasFocus())
        return;
    QAbstractButton* excluir = nullptr;
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        if (b->objectName() == u"btnExcluir")
            excluir = b;
    if (excluir && excluir->isEnabled())
        excluir->click();
}

int TKdPadrao::BuscarItem(QChar tecla, const QStringList& itens, int atual) {
    if (tecla == QChar(8))
        m_textoBusca.chop(1);
    else if (tecla == u' ')
        // The space between the words of a name ("SAO PAULO"); none leads, none doubles.
        m_textoBusca +=
            m_textoBusca.isEmpty() || m_textoBusca.endsWith(u' ') ? QString() : QStringLiteral(" ");
    else
        m_textoBusca += TKdBase::RemoverAcentos(TKdBase::LimparTexto(QString(tecla), true), true);
    int achado = -1;
    if (!m_textoBusca.isEmpty()) {
        for (qsizetype i = 0; i < itens.size(); ++i) {
            const QString item = textoDeBusca(itens.at(i));
            if (item == m_textoBusca) {
                achado = int(i);
                break;
            }
            if ((achado < 0 || i == atual) && item.startsWith(m_textoBusca))
                achado = int(i);
        }
    }
    // Every key restarts the pause: the burst ends 1000 ms after its last key.
    m_timerBusca->start();
    return achado;
}

void TKdPadrao::LimparBusca() {
    m_textoBusca.clear();
    m_timerBusca->stop();
}

// ---- activation, painting, position ----

const QString TKdPadrao::PerguntaSairSemSalvar =
    QStringLiteral("Os dados digitados não foram salvos. Deseja sair sem salvar?");

namespace {

const char* const kForaDoEstado = "kdForaDoEstado";

bool noEstado(const QWidget* w) {
    return !w->property(kForaDoEstado).toBool();
}

} // namespace

void TKdPadrao::ForaDoEstado(QWidget* campo) {
    campo->setProperty(kForaDoEstado, true);
}

QStringList TKdPadrao::EstadoCampos() const {
    const QWidget* raiz = m_parteCampos ? m_parteCampos.data() : this;
    QStringList r;
    // The line edits inside lists and date boxes are read through their owners.
    for (const QLineEdit* e : raiz->findChildren<QLineEdit*>()) {
        if (!noEstado(e) || qobject_cast<const QComboBox*>(e->parentWidget()) ||
            qobject_cast<const QAbstractSpinBox*>(e->parentWidget()))
            continue;
        // A bound field as its exit writes it: leaving "0,0000" as "0,00" is no typing.
        QString texto = e->text();
        if (const QVariant campo = e->property(kCampo); campo.isValid()) {
            try {
                texto = SaidaDaCaixa(e, texto);
            } catch (const std::exception&) {
                // Its exit refuses it: the text as it stands.
            }
        }
        r << e->objectName() + u'=' + texto;
    }
    for (const QComboBox* c : raiz->findChildren<QComboBox*>())
        if (noEstado(c))
            r << c->objectName() + u'=' + c->currentText();
    for (const QCheckBox* c : raiz->findChildren<QCheckBox*>())
        if (noEstado(c))
            r << c->objectName() + u'=' + (c->isChecked() ? u'1' : u'0');
    for (const QDateTimeEdit* d : raiz->findChildren<QDateTimeEdit*>())
        if (noEstado(d))
            r << d->objectName() + u'=' + d->dateTime().toString(Qt::ISODate);
    for (const QPlainTextEdit* t : raiz->findChildren<QPlainTextEdit*>())
        if (noEstado(t))
            r << t->objectName() + u'=' + t->toPlainText();
    return r;
}

void TKdPadrao::TrocarNoEstado(QStringList& estado, const QLineEdit* campo, const QString& texto) {
    const QString nome = campo->objectName() + u'=';
    for (QString& c : estado)
        if (c.startsWith(nome))
            c = nome + texto;
}

QStringList TKdPadrao::TextosDosCampos() const {
    QStringList r;
    for (const QLineEdit* e : findChildren<QLineEdit*>())
        if (noEstado(e))
            r << e->objectName() + u'=' + e->text();
    return r;
}

void TKdPadrao::GuardarCarregado() {
    m_estadoCarregado = EstadoCampos();
    m_textosCarregados = TextosDosCampos();
}

bool TKdPadrao::AlteradoDesdeCarregado() const {
    return EstadoCampos() != m_estadoCarregado || TextosDosCampos() != m_textosCarregados;
}

void TKdPadrao::GuardarEstadoCampos(const QWidget* parte) {
    m_parteCampos = parte;
    m_estadoCampos = EstadoCampos();
    m_protegerCampos = true;
}

void TKdPadrao::SoltarEstadoCampos() {
    m_protegerCampos = false;
    m_estadoCampos.clear();
}

bool TKdPadrao::CamposAlterados() const {
    return m_protegerCampos && EstadoCampos() != m_estadoCampos;
}

bool TKdPadrao::DescartarDigitado() {
    return !CamposAlterados() || Dialogos::atual().Confirmar(PerguntaSairSemSalvar);
}

void TKdPadrao::LigarCancelar(QAbstractButton* botao, std::function<void()> cancelar) {
    connect(botao, &QAbstractButton::clicked, this, [this, cancelar = std::move(cancelar)] {
        if (DescartarDigitado())
            cancelar();
    });
}

void TKdPadrao::reject() {
    // Every way out but the save ends here (Esc, a "Cancelar" that closes, the title bar's close, whose
    // event rejects a visible dialog): the typed data is guarded once, for all of them.
    if (!DescartarDigitado())
        return;
    QDialog::reject();
}

bool TKdPadrao::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        if (m_ativado)
            return QDialog::event(e);
        m_ativado = true;
        // Opening: the spot the window named, unless it gave the focus itself.
        if (!focusWidget() && recebeFoco(m_focoDevolvido, this))
            m_focoDevolvido->setFocus(Qt::OtherFocusReason);
        const bool r = QDialog::event(e);
        AoAtivar();
        return r;
    }
    return QDialog::event(e);
}

void TKdPadrao::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    if (m_fundo.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(rect(), m_fundo);
}

void TKdPadrao::setVisible(bool visivel) {
    if (visivel && !m_posicionado) {
        m_posicionado = true;
        if (!testAttribute(Qt::WA_Resized))
            adjustSize();
        if (!m_redimensionavel) {
            setFixedSize(size());
        } else if (QLayout* l = layout()) {
            // A window the user may resize keeps the size it opened with: a text that grows later (a long
            // description in a label, a larger total) is cut at the window's edge instead of pushing the
            // window wider. What its controls needed at opening stays its least size.
            setMinimumSize(l->minimumSize().boundedTo(size()));
            l->setSizeConstraint(QLayout::SetNoConstraint);
        }
        QWidget* principal = g_principal;
        if (principal && principal != this && principal->isVisible()) {
            // Centred on the main window the way the opener rule centres it back, so opening a window
            // never shifts the main window.
            const int m = principal->findChild<QMenuBar*>() ? -10 : 0;
            move(principal->x() + int(std::trunc(principal->width() * 0.5)) - int(std::trunc(width() * 0.5)),
                 principal->y() + int(std::trunc(principal->height() * 0.5)) -
                     int(std::trunc(height() * 0.5)) - m);
        } else if (QScreen* tela = QGuiApplication::primaryScreen()) {
            move(tela->availableGeometry().center() - QPoint(width() / 2, height() / 2));
        }
    }
    QDialog::setVisible(visivel);
}

void TKdPadrao::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Kept above the window that opened it (its owner, else the window in use, else the main window) and
    // out of the task bar, whoever owns the object: a window kept above the main window only would let the
    // window manager raise the main window over the one that asked.
    if (parentWidget() || !windowHandle())
        return;
    QWidget* dono = Dono() ? Dono()->window() : nullptr;
    if (!dono || dono == this || !dono->isVisible()) {
        QWidget* ativa = QApplication::activeWindow();
        dono = ativa && ativa != this && ativa->isVisible() ? ativa : g_principal.data();
    }
    if (dono && dono != this && dono->windowHandle())
        windowHandle()->setTransientParent(dono->windowHandle());
}

void TKdPadrao::moveEvent(QMoveEvent* e) {
    QDialog::moveEvent(e);
    AjustarPosicao();
}

void TKdPadrao::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    AjustarPosicao();
}

void TKdPadrao::CalcularPosicao(QRect& w, QRect& d, QSize tela, bool donoTemMenu) {
    const int sw = tela.width();
    const int sh = tela.height();
    const int m = donoTemMenu ? -10 : 0;
    auto terco = [](int largura) { return std::trunc(largura / 3.0); };
    if (w.top() < 0)
        w.moveTop(0);
    if (w.top() + 70 > sh)
        w.moveTop(sh - 60);
    if (w.left() + terco(w.width()) < 0)
        w.moveLeft(int(-terco(w.width())));
    if (w.left() + w.width() > sw)
        w.moveLeft(sw - w.width());
    d.moveTop(int(std::trunc(w.top() + w.height() * 0.5)) - int(std::trunc(d.height() * 0.5)) + m);
    d.moveLeft(int(std::trunc(w.left() + w.width() * 0.5)) - int(std::trunc(d.width() * 0.5)));
    if (d.top() < 0)
        d.moveTop(0);
    if (d.top() + 70 > sh)
        d.moveTop(sh - 70);
    if (d.left() + terco(d.width()) < 0)
        d.moveLeft(int(-terco(d.width())));
    if (d.left() + d.width() > sw)
        d.moveLeft(sw - d.width());
}

void TKdPadrao::AjustarPosicao() {
    // Only a window on the screen drags its opener along.
    if (!m_dono || m_ajustando || !isVisible())
        return;
    QScreen* tela = QGuiApplication::primaryScreen();
    if (!tela)
        return;
    m_ajustando = true;
    QRect w(pos(), size());
    QRect d(m_dono->pos(), m_dono->size());
    CalcularPosicao(w, d, tela->geometry().size(), m_dono->findChild<QMenuBar*>() != nullptr);
    if (w.topLeft() != pos())
        move(w.topLeft());
    // Moving the opener runs its own adjustment, so the whole chain follows.
    if (d.topLeft() != m_dono->pos())
        m_dono->move(d.topLeft());
    m_ajustando = false;
}

// ---- field handlers ----

QLineEdit* TKdPadrao::exigirEdit(QObject* sender) const {
    auto* edit = qobject_cast<QLineEdit*>(sender);
    if (!edit)
        throw EInvalidCast(QStringLiteral("Invalid type cast"));
    return edit;
}

void TKdPadrao::PadraoValorKeyPress(QObject* sender, QChar& t) {
    if (qobject_cast<QLineEdit*>(sender))
        t = TKdBase::FiltrarTeclaValor(t);
}
void TKdPadrao::PadraoNumeroKeyPress(QObject* sender, QChar& t) {
    if (qobject_cast<QLineEdit*>(sender))
        t = TKdBase::FiltrarTeclaNumero(t);
}
void TKdPadrao::PadraoDocKeyPress(QObject* sender, QChar& t) {
    if (qobject_cast<QLineEdit*>(sender))
        t = TKdBase::FiltrarTeclaDocumento(t);
}

QString TKdPadrao::TextoNaSaida(TCampo campo, const QString& texto) {
    switch (campo) {
    case TCampo::Valor:
        return TKdBase::FormatarValorTexto(texto, 2, false);
    case TCampo::QTD:
        return TKdBase::FormatarValorTexto(texto, 4, false);
    case TCampo::Peso:
        return TKdBase::FormatarValorTexto(texto, 3, false);
    case TCampo::Numero:
        return TKdBase::FormatarValorTexto(texto, 0, false);
    case TCampo::Fone:
        return TKdBase::FormatarFoneOuDigitos(texto);
    case TCampo::CEP:
        // Digits too many for an integer raise before the text changes.
        return TKdBase::FormatarCEP(TKdBase::ConverterInteiro(TKdBase::ExtrairNumeros(texto, false)));
    case TCampo::CNPJ_CPF:
        return TKdBase::FormatarCNPJ_CPF(texto);
    case TCampo::Texto:
        return TKdBase::LimparTexto(texto, false);
    case TCampo::Documento:
    case TCampo::Digitos:
        break;
    }
    return texto;
}

int TKdPadrao::TamanhoNaCaixa(TCampo campo, int tamanhoColuna) {
    int n = tamanhoColuna;
    // Every count of digits the column holds, the mask of each count being fixed.
    for (int k = 1; k <= tamanhoColuna; ++k)
        n = std::max(n, int(TextoNaSaida(campo, QString(k, u'9')).size()));
    return n;
}

void TKdPadrao::LimitarFormatado(QLineEdit* edit, TCampo campo, int tamanhoColuna) {
    edit->setMaxLength(TamanhoNaCaixa(campo, tamanhoColuna));
}

void TKdPadrao::LimitarFormatado(QLineEdit* edit, TCampo campo, const QString& tabela,
                                 const QString& coluna) {
    const int n = esquema::TamanhoTexto(tabela, coluna);
    Q_ASSERT_X(n > 0, "LimitarFormatado", qPrintable(tabela + u'.' + coluna));
    LimitarFormatado(edit, campo, n);
}

namespace {

const char* const kColuna = "kdColuna";
const char* const kCasasColuna = "kdCasasColuna";
const char* const kMinimoColuna = "kdMinimoColuna";

// The value's text with `casas` decimals, trailing zeros dropped down to `minimo`.
QString comCasas(const QString& formatado, int minimo) {
    QString t = formatado;
    const qsizetype virgula = t.indexOf(u',');
    if (virgula < 0)
        return t;
    qsizetype fim = t.size();
    while (fim > virgula + 1 + minimo && t.at(fim - 1) == u'0')
        --fim;
    t.truncate(fim == virgula + 1 ? virgula : fim);
    return t;
}

} // namespace

void TKdPadrao::LigarAColuna(QLineEdit* edit, const QString& tabela, const QString& coluna, int minimo) {
    const esquema::TColunaTabela* c = esquema::Coluna(tabela, coluna);
    Q_ASSERT_X(colunaNumerica(c), "LigarAColuna", qPrintable(tabela + u'.' + coluna));
    if (!colunaNumerica(c))
        return;
    edit->setProperty(kColuna, c->tabela + u'.' + c->nome);
    edit->setProperty(kCasasColuna, c->escala);
    edit->setProperty(kMinimoColuna, std::min(minimo, c->escala));
    edit->setMaxLength(tamanhoDoNumero(*c));
}

void TKdPadrao::LigarAsColunas(const QString& tabela, int minimo, const QWidget* parte) {
    const QWidget* raiz = parte ? parte : this;
    for (QLineEdit* e : raiz->findChildren<QLineEdit*>()) {
        const QString nome = e->objectName();
        if (!nome.startsWith(QStringLiteral("Edit")))
            continue;
        const esquema::TColunaTabela* c = esquema::Coluna(tabela, nome.mid(4));
        if (colunaNumerica(c))
            LigarAColuna(e, tabela, c->nome, minimo);
    }
}

QString TKdPadrao::ColunaDaCaixa(const QLineEdit* edit) {
    return edit->property(kColuna).toString();
}

QString TKdPadrao::TextoNaCaixa(const QLineEdit* edit, Currency valor) {
    const QVariant casas = edit->property(kCasasColuna);
    if (!casas.isValid())
        return TKdBase::FormatarValor(2, false, valor);
    return comCasas(TKdBase::FormatarValor(uint8_t(casas.toInt()), false, valor),
                    edit->property(kMinimoColuna).toInt());
}

QString TKdPadrao::SaidaDaCaixa(const QLineEdit* edit, const QString& texto) {
    const QVariant campo = edit->property(kCampo);
    const QVariant casas = edit->property(kCasasColuna);
    if (casas.isValid() && (!campo.isValid() || TCampo(campo.toInt()) == TCampo::Valor ||
                            TCampo(campo.toInt()) == TCampo::QTD || TCampo(campo.toInt()) == TCampo::Peso))
        return comCasas(TKdBase::FormatarValorTexto(texto, uint8_t(casas.toInt()), false),
                        edit->property(kMinimoColuna).toInt());
    return campo.isValid() ? TextoNaSaida(TCampo(campo.toInt()), texto) : texto;
}

void TKdPadrao::PadraoValorExit(QObject* s) {
    auto* e = exigirEdit(s);
    e->setText(e->property(kCasasColuna).isValid() ? SaidaDaCaixa(e, e->text())
                                                   : TextoNaSaida(TCampo::Valor, e->text()));
}
void TKdPadrao::PadraoQTDExit(QObject* s) {
    auto* e = exigirEdit(s);
    e->setText(e->property(kCasasColuna).isValid() ? SaidaDaCaixa(e, e->text())
                                                   : TextoNaSaida(TCampo::QTD, e->text()));
}
void TKdPadrao::PadraoPesoExit(QObject* s) {
    auto* e = exigirEdit(s);
    e->setText(e->property(kCasasColuna).isValid() ? SaidaDaCaixa(e, e->text())
                                                   : TextoNaSaida(TCampo::Peso, e->text()));
}
void TKdPadrao::PadraoNumeroExit(QObject* s) {
    auto* e = exigirEdit(s);
    e->setText(TextoNaSaida(TCampo::Numero, e->text()));
}
void TKdPadrao::PadraoFoneExit(QObject* s) {
    auto* e = exigirEdit(s);
    e->setText(TextoNaSaida(TCampo::Fone, e->text()));
}
void TKdPadrao::PadraoCEP_Exit(QObject* s) {
    auto* e = exigirEdit(s);
    e->setText(TextoNaSaida(TCampo::CEP, e->text()));
}
void TKdPadrao::PrepararCEPDigitado(QLineEdit* e, QChar tecla) {
    if (!tecla.isDigit() || e->hasSelectedText() || e->text().size() < e->maxLength())
        return;
    const QString digitos = TKdBase::ExtrairNumeros(e->text(), false);
    if (!digitos.isEmpty() && digitos.count(u'0') == digitos.size())
        e->clear();
}
void TKdPadrao::PadraoCNPJ_CPF_Exit(QObject* s) {
    auto* e = exigirEdit(s);
    e->setText(TextoNaSaida(TCampo::CNPJ_CPF, e->text()));
    QPalette p = e->palette();
    p.setColor(QPalette::Base, TKdBase::ValidarCNPJ_CPF(e->text(), false) ? CorValido : CorInvalido);
    e->setPalette(p);
    e->setAutoFillBackground(true);
}
void TKdPadrao::PadraoTextoExit(QObject* s) {
    auto* e = exigirEdit(s);
    e->setText(TextoNaSaida(TCampo::Texto, e->text()));
}

void TKdPadrao::VincularCampo(QLineEdit* edit, TCampo campo) {
    edit->setProperty(kCampo, int(campo));
    edit->installEventFilter(this);
}

bool TKdPadrao::eventFilter(QObject* objeto, QEvent* e) {
    const QVariant v = objeto->property(kCampo);
    if (!v.isValid() || !objeto->isWidgetType())
        return QDialog::eventFilter(objeto, e);
    const auto campo = TCampo(v.toInt());
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Only typed characters are filtered: Tab, Enter, Esc and Backspace keep their jobs.
        if (k->text().isEmpty() || !k->text().at(0).isPrint())
            return false;
        const QChar original = k->text().at(0);
        QChar c = original;
        switch (campo) {
        case TCampo::Valor:
        case TCampo::QTD:
        case TCampo::Peso:
            // Quantities and weights take the money keys: digits, the comma and Backspace.
            PadraoValorKeyPress(objeto, c);
            break;
        case TCampo::Numero:
        case TCampo::Digitos:
        case TCampo::Fone:
            PadraoNumeroKeyPress(objeto, c);
            break;
        case TCampo::Documento:
            PadraoDocKeyPress(objeto, c);
            break;
        case TCampo::CEP:
            // Digits only; a digit over the blank mask starts the CEP afresh.
            PrepararCEPDigitado(static_cast<QLineEdit*>(objeto), c);
            PadraoNumeroKeyPress(objeto, c);
            break;
        default:
            return false;
        }
        if (c == original)
            return false;
        // A changed character is typed in place of the original one.
        if (!c.isNull() && c != QChar(8))
            static_cast<QLineEdit*>(objeto)->insert(QString(c));
        return true;
    }
    if (e->type() == QEvent::FocusOut) {
        switch (campo) {
        case TCampo::Valor:
            PadraoValorExit(objeto);
            break;
        case TCampo::QTD:
            PadraoQTDExit(objeto);
            break;
        case TCampo::Peso:
            PadraoPesoExit(objeto);
            break;
        case TCampo::Numero:
            PadraoNumeroExit(objeto);
            break;
        case TCampo::Fone:
            PadraoFoneExit(objeto);
            break;
        case TCampo::CEP:
            PadraoCEP_Exit(objeto);
            break;
        case TCampo::CNPJ_CPF:
            PadraoCNPJ_CPF_Exit(objeto);
            break;
        case TCampo::Texto:
            PadraoTextoExit(objeto);
            break;
        case TCampo::Documento:
        case TCampo::Digitos:
            break;
        }
    }
    return false;
}
