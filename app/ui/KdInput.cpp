/*
 * Asks one typed question at a time in a modal window and hands the answer back to the caller.
 * Each question clears Confirmado, sets Tipo, builds the window with its answer control and blocks
 * in mostrar until the window closes. The OK button, or Enter in the PIN box, runs Confirmar,
 * which reads the control that Tipo calls for into Texto, Indice, Data or Valor. The window is
 * then destroyed, and the question copies that field to the caller's variable, confirmed or not,
 * so callers must test the returned bool before using the value.
 */
#include "app/ui/KdInput.h"

#include "app/base/KdBase.h"
#include "app/ui/KdBtn.h"
#include "app/ui/KdInputForm.h"
#include "platform/util/DocumentosBR.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

TinForm* inForm = nullptr;

namespace {

// The width is the opening one; the height is only a minimum, since mostrar grows the box for a
// longer prompt.
constexpr int kLargura = 400;
constexpr int kAltura = 100;

// The edit's key filter and exit formatting, by the kind of the question.
class TFiltroInput : public QObject {
  public:
    TFiltroInput(TKdInput* input, QObject* pai) : QObject(pai), m_input(input) {}

    // Returning true swallows the event, false lets the edit handle it as usual. The FocusOut
    // branch only rewrites the text and lets the event go on.
    bool eventFilter(QObject* objeto, QEvent* e) override {
        auto* edit = qobject_cast<QLineEdit*>(objeto);
        if (!edit)
            return false;
        if (e->type() == QEvent::FocusOut && m_input->Tipo == TKdInput::TTipo::Valor)
            edit->setText(TKdBase::FormatarValorTexto(edit->text(), uint8_t(m_input->Casas), false));
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->text().isEmpty())
            return false;
        const QChar original = k->text().at(0);
        QChar c = original;
        switch (m_input->Tipo) {
        case TKdInput::TTipo::Documento: // an alphanumeric CNPJ has letters
            c = TKdBase::FiltrarTeclaDocumento(c);
            break;
        case TKdInput::TTipo::Inteiro:
            c = TKdBase::FiltrarTeclaNumero(c);
            break;
        case TKdInput::TTipo::Valor:
            c = TKdBase::FiltrarTeclaValor(c);
            break;
        default:
            return false;
        }
        // An unchanged character is left to the edit. A changed one is inserted here, replacing
        // any selection, and the original key is swallowed; a null one is swallowed with nothing
        // typed.
        if (c == original)
            return false;
        if (!c.isNull())
            edit->insert(QString(c));
        return true;
    }

  private:
    // Not owned. The filter is a child of the edit, which goes with the window, and ~TKdInput
    // closes the window, so this pointer outlives its use.
    TKdInput* m_input;
};

void pintar(QLineEdit* edit, const QColor& cor) {
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, cor);
    edit->setPalette(p);
}

} // namespace

// Data starts at the current moment, so a date question closed without OK on a new object writes
// that moment to the caller's variable.
TKdInput::TKdInput(QWidget* dono) : Dono(dono), Data(QDateTimeToDateTime(QDateTime::currentDateTime())) {}

// Defined here, where TinForm is a complete type; the header only declares it, which unique_ptr
// cannot delete.
TKdInput::~TKdInput() {
    fecharJanela();
}

void TKdInput::montarJanela(const QString& titulo, const QString& pergunta) {
    // The box belongs to the window that asked (or, for a data class's question, to the window in use):
    // the window manager keeps it above that window and never raises another window of the program over
    // it.
    QWidget* pai = Dono ? Dono->window() : QApplication::activeWindow();
    m_janela = std::make_unique<TinForm>(pai);
    inForm = m_janela.get();
    inForm->SetDono(Dono);
    // Replaces the flags the TKdPadrao constructor set, dropping its minimise button and
    // fixed-size hint. Done before the window is shown, because changing flags hides a visible
    // window.
    inForm->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    inForm->setWindowTitle(titulo);
    inForm->resize(kLargura, kAltura);
    QFont f(QStringLiteral("Arial Unicode MS"));
    f.setPointSize(10);
    inForm->setFont(f);
    Rotulo = new QLabel(pergunta, inForm);
    Rotulo->setGeometry(10, 10, kLargura - 20, 20);
    Rotulo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // mostrar tells which control to lay out and focus by which of these is not null, so they
    // start empty and the question creates just its own.
    Edit = nullptr;
    Combo = nullptr;
    Calendario = nullptr;
}

void TKdInput::criarEdit(const QString& texto) {
    Edit = new QLineEdit(inForm);
    Edit->setGeometry(10, 35, kLargura - 20, 24);
    Edit->setText(texto);
    // Parented to the edit, so the filter is deleted along with it.
    Edit->installEventFilter(new TFiltroInput(this, Edit));
}

void TKdInput::criarBotaoOK() {
    BotaoOK = new TKdBtn(inForm);
    BotaoOK->setText(QStringLiteral("OK"));
    BotaoOK->setGeometry(int(std::trunc(kLargura * 0.5)) - int(std::trunc(70 * 0.5)), 65, 70, 30);
    QObject::connect(BotaoOK, &QAbstractButton::clicked, [this] { Confirmar(); });
}

// Expects montarJanela and the answer control to be done. The OK button is created last, so it
// follows the control in the Tab order, which is where Enter in the field moves.
bool TKdInput::mostrar() {
    criarBotaoOK();
    // The question wraps and the box grows to show it whole; the operator may widen the box, and the
    // answer control and the button follow.
    Rotulo->setWordWrap(true);
    auto* coluna = new QVBoxLayout(inForm);
    coluna->setContentsMargins(10, 10, 10, 5);
    coluna->addWidget(Rotulo);
    if (Edit)
        coluna->addWidget(Edit);
    if (Combo)
        coluna->addWidget(Combo);
    if (Calendario)
        coluna->addWidget(Calendario, 0, Qt::AlignHCenter);
    BotaoOK->setFixedSize(70, 30);
    coluna->addWidget(BotaoOK, 0, Qt::AlignHCenter);
    // Has to come before exec: TKdPadrao::setVisible decides at the first showing whether the size
    // is frozen.
    inForm->PermitirRedimensionar(true);
    // The height the layout needs with the prompt wrapped at 400 pixels, but at least 100.
    inForm->resize(kLargura, std::max(kAltura, coluna->totalHeightForWidth(kLargura)));
    QWidget* primeiro = Edit    ? static_cast<QWidget*>(Edit)
                        : Combo ? static_cast<QWidget*>(Combo)
                                : Calendario;
    if (primeiro)
        primeiro->setFocus();
    m_janela->exec();
    // The result of exec would not do: Confirmar ends with close(), which rejects the dialog even
    // when the answer was accepted.
    return Confirmado;
}

// Can be called repeatedly: it runs at the end of each question and again from the destructor. The
// control pointers are cleared before the window that owns those controls is deleted, and inForm
// is cleared only if it is this object's window.
void TKdInput::fecharJanela() {
    if (inForm == m_janela.get())
        inForm = nullptr;
    Rotulo = nullptr;
    Edit = nullptr;
    Combo = nullptr;
    Calendario = nullptr;
    BotaoOK = nullptr;
    m_janela.reset();
}

// The window and the question's references go when the question ends, whatever happened while it was open.
struct TKdInput::TFimPergunta {
    TKdInput& i;
    ~TFimPergunta() { i.fecharJanela(); }
};

bool TKdInput::PedirCNPJ_CPF(QString& documento, bool formatado) {
    Confirmado = false;
    Tipo = TTipo::Documento;
    {
        // Declared before the window is built, so an exception while building or showing it also
        // cleans up. The block ends before the answer is copied, which works because Confirmar has
        // already moved it out of the controls.
        TFimPergunta fim{*this};
        montarJanela(QStringLiteral("CNPJ / CPF"), QStringLiteral("Digite um CNPJ ou CPF válido!"));
        criarEdit(QString());
        mostrar();
    }
    documento = formatado ? TKdBase::FormatarCNPJ_CPF(Texto) : util::CNPJouCPFCompacto(Texto);
    return Confirmado;
}

bool TKdInput::PedirOpcao(const QString& titulo, const QString& pergunta, const QStringList& opcoes,
                          int& indice) {
    Confirmado = false;
    Tipo = TTipo::Lista;
    {
        TFimPergunta fim{*this};
        montarJanela(titulo, pergunta);
        Combo = new QComboBox(inForm);
        Combo->setGeometry(10, 35, kLargura - 20, 24);
        Combo->setEditable(false);
        Combo->addItems(opcoes);
        // addItems selects the first item of an empty list, so the choice is set afterwards. With
        // three options, 2 is kept while 3 or -1 leaves nothing selected; OK then confirms with
        // index -1.
        Combo->setCurrentIndex(indice >= 0 && indice < opcoes.size() ? indice : -1);
        mostrar();
    }
    indice = Indice;
    return Confirmado;
}

bool TKdInput::PedirData(const QString& titulo, const QString& pergunta, TDateTime& data) {
    Confirmado = false;
    Tipo = TTipo::Data;
    {
        TFimPergunta fim{*this};
        montarJanela(titulo, pergunta);
        Calendario = new QDateTimeEdit(inForm);
        Calendario->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        Calendario->setCalendarPopup(true);
        Calendario->setDateTime(DateTimeToQDateTime(data));
        Calendario->resize(120, 24);
        Calendario->move(int(std::trunc(kLargura * 0.5)) - int(std::trunc(Calendario->width() * 0.5)), 35);
        mostrar();
    }
    data = Data;
    return Confirmado;
}

bool TKdInput::PedirInteiro(const QString& titulo, const QString& pergunta, int32_t& valor) {
    Confirmado = false;
    Tipo = TTipo::Inteiro;
    {
        TFimPergunta fim{*this};
        montarJanela(titulo, pergunta);
        criarEdit(QString::number(valor));
        mostrar();
    }
    // 0 when the text was not a number; when the window was closed without OK, whatever Indice
    // held before, -1 on a new object.
    valor = Indice;
    return Confirmado;
}

bool TKdInput::PedirSenha(const QString& titulo, const QString& pergunta, QString& senha) {
    return pedirSenha(titulo, pergunta, senha, false);
}

bool TKdInput::PedirPin(const QString& titulo, const QString& pergunta, QString& pin) {
    return pedirSenha(titulo, pergunta, pin, true);
}

bool TKdInput::pedirSenha(const QString& titulo, const QString& pergunta, QString& senha,
                          bool enterConfirma) {
    Confirmado = false;
    Tipo = TTipo::Senha;
    {
        TFimPergunta fim{*this};
        montarJanela(titulo, pergunta);
        criarEdit(senha);
        Edit->setEchoMode(QLineEdit::Password);
        Edit->setStyleSheet(QStringLiteral("lineedit-password-character: 35;")); // '#'
        // A token's PIN box stands where the store's own prompt would be, which one Enter confirms; the
        // program's other questions move on to OK first.
        if (enterConfirma)
            inForm->EnterNoCampoConfirma = [this] { Confirmar(); };
        mostrar();
    }
    senha = Texto;
    return Confirmado;
}

bool TKdInput::PedirValor(const QString& titulo, const QString& pergunta, Currency& valor, int casas) {
    Confirmado = false;
    Tipo = TTipo::Valor;
    {
        TFimPergunta fim{*this};
        montarJanela(titulo, pergunta);
        // Set before the edit exists, because its filter reads Casas to format the text when the
        // focus leaves.
        Casas = casas;
        criarEdit(TKdBase::FormatarValor(uint8_t(casas), false, valor));
        mostrar();
    }
    // TextoParaValor accepts any number of decimals, so the rounding to casas happens here.
    valor = Currency::fromDouble(TKdBase::Arredondar(uint8_t(casas), Valor.toDouble()));
    return Confirmado;
}

bool TKdInput::PedirTexto(const QString& titulo, const QString& pergunta, QString& texto, bool permiteVazio) {
    Confirmado = false;
    Tipo = TTipo::Texto;
    {
        TFimPergunta fim{*this};
        montarJanela(titulo, pergunta);
        PermiteVazio = permiteVazio;
        criarEdit(texto);
        mostrar();
    }
    texto = Texto;
    return Confirmado;
}

// Accepts an optional sign, ASCII digits and at most one comma. "-1234,56" passes with six digits
// and one comma and is converted as "-1234.56"; "1.234,56" fails at the period, "1,2,3" at the
// second comma and "," for having no digit. On false, valor is untouched.
bool TKdInput::TextoParaValor(const QString& texto, Currency& valor) {
    const QString t = texto.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    qsizetype digitos = 0, virgulas = 0;
    for (qsizetype j = i; j < t.size(); ++j) {
        // isDigit also accepts digits of other scripts, hence the ASCII test.
        if (t[j].isDigit() && t[j].unicode() < 128)
            ++digitos;
        else if (t[j] == u',' && ++virgulas == 1)
            continue;
        else
            return false;
    }
    if (digitos == 0)
        return false;
    QString ponto = t;
    ponto.replace(u',', u'.');
    bool ok = false;
    const long double v = ponto.toDouble(&ok);
    // Checked before the conversion, so fromDouble gets no magnitude of 922337203685477 or more.
    if (!ok || std::fabs(double(v)) >= 922337203685477.0)
        return false;
    valor = Currency::fromDouble(v);
    return true;
}

// A case that breaks out of the switch accepts the answer. One that returns leaves Confirmado
// false, and the window stays open for another try, except for a whole number that does not
// convert.
void TKdInput::Confirmar() {
    // The method is public; with no question open there are no controls to read.
    if (!inForm)
        return;
    switch (Tipo) {
    case TTipo::Documento:
        if (!TKdBase::ValidarCNPJ_CPF(Edit->text(), true)) {
            pintar(Edit, TKdPadrao::CorInvalido);
            TKdBase::MostrarAviso(QStringLiteral("Documento inválido!"));
            Edit->setFocus();
            return;
        }
        // Kept as typed; PedirCNPJ_CPF applies the mask or the compact form after the window is
        // gone.
        Texto = Edit->text();
        break;
    case TTipo::Lista:
        Indice = Combo->currentIndex();
        break;
    case TTipo::Data:
        Data = QDateTimeToDateTime(Calendario->dateTime());
        break;
    case TTipo::Inteiro: {
        bool ok = false;
        // toInt also fails on an empty text and outside the int range, so 2147483648 ends the
        // question the same way as letters do.
        const int v = Edit->text().trimmed().toInt(&ok);
        if (!ok) {
            // Not a number: the window closes unconfirmed with 0.
            Indice = 0;
            inForm->close();
            return;
        }
        Indice = v;
        break;
    }
    case TTipo::Senha:
        Texto = TKdBase::LimparTexto(Edit->text(), false);
        break;
    case TTipo::Valor: {
        Currency v;
        if (!TextoParaValor(Edit->text(), v)) {
            pintar(Edit, TKdPadrao::CorInvalido);
            TKdBase::MostrarAviso(QStringLiteral("Valor inválido!"));
            Edit->setFocus();
            return;
        }
        Valor = v;
        break;
    }
    case TTipo::Texto: {
        const QString t = Edit->text().trimmed();
        // Spaces alone count as empty. OK then does nothing visible and the question stays open.
        if (t.isEmpty() && !PermiteVazio)
            return;
        Texto = t;
        break;
    }
    }
    Confirmado = true;
    inForm->close();
}
