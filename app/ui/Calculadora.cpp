/*
 * Evaluates keystrokes as a running four-decimal sum, keeps a text tape of them and shows both
 * through a modal dialog. A key goes from the window to the calculator first; only when that
 * accepts it does the window refresh its label and report the new value, then the key, to its
 * callbacks. The tape listens to those two callbacks and prints the value last reported, so the
 * value must reach it before the key. It is loaded before the dialog opens and written back once
 * it closes.
 */
#include "app/ui/Calculadora.h"

#include "app/base/KdBase.h"
#include "platform/core/Excecao.h"
#include "platform/core/Relogio.h"

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QSaveFile>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

bool digito(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool operador(QChar c) {
    return c == u'+' || c == u'-' || c == u'x' || c == u'/';
}

// "12,5" as typed (no thousands separator) into a value; empty counts as 0.
Currency lerDigitado(const QString& t) {
    // "12,5" loses its comma and becomes 125 with one decimal, which is 12.5. The decimals are
    // counted on the untouched `t`, so "12," still counts zero of them.
    QString s = t;
    if (s.isEmpty() || s == QStringLiteral(","))
        return Currency();
    if (s.endsWith(u','))
        s.chop(1);
    return Currency::fromScaled(s.remove(u',').toLongLong(),
                                t.contains(u',') ? int(t.size() - t.indexOf(u',') - 1) : 0);
}

QString quatroCasas(Currency v) {
    return TKdBase::FormatarValor(4, false, v);
}

} // namespace

// ------------------------------------------------------------------ the arithmetic

bool TCalculadora::Tecla(QChar tecla) {
    // Folds the alternative keys into one form: "*" and "X" become "x", "." becomes "," and "C"
    // becomes "c".
    const QChar t = tecla == u'*' ? QChar(u'x') : tecla == u'.' ? QChar(u',') : tecla.toLower();
    if (t == u'c') {
        *this = TCalculadora();
        return true;
    }
    // After an error the next key starts from a clean calculator, so a digit begins a new sum.
    if (m_erro && t != u'c')
        *this = TCalculadora();
    if (digito(t) || t == u',') {
        // Four decimals is all a value holds.
        const qsizetype virgula = m_digitado.indexOf(u',');
        if (t == u',' && virgula >= 0)
            return true;
        // With "1,2345" the size is 6 and the comma sits at 1, so 5 > 4 and a fifth decimal is
        // dropped. The key still counts as handled.
        if (digito(t) && virgula >= 0 && m_digitado.size() - virgula > 4)
            return true;
        // Fourteen whole digits and four decimals make 18, which still fit the 64-bit integer
        // `lerDigitado` reads them into.
        if (digito(t) && virgula < 0 && m_digitado.size() >= 14)
            return true;
        m_digitado += t;
        m_visor = lerDigitado(m_digitado);
        return true;
    }
    if (tecla == QChar(8)) {
        // With nothing typed, as right after a result, there is nothing to chop and the display
        // falls to zero.
        m_digitado.chop(1);
        m_visor = lerDigitado(m_digitado);
        return true;
    }
    if (operador(t)) {
        // The earlier operation is settled before the new one is noted, so sums run left to right
        // without precedence: 2 + 3 x 4 = gives 5 at the "x" and 20 at the "=".
        aplicarPendente();
        m_operacao = t;
        return true;
    }
    if (t == u'%') {
        // That percentage of the running value (10 % of 200 is 20), as the adding machines do.
        m_visor = m_operacao.isNull() ? m_visor / Currency(100) : m_acumulado * m_visor / Currency(100);
        // The operation stays pending, so 200 + 10 % = adds the 20 and gives 220. Clearing the
        // typed text makes the next digit start a new number.
        m_digitado.clear();
        return true;
    }
    if (t == u'=' || tecla == QChar(13)) {
        aplicarPendente();
        // Without a pending operation the next operator takes the display as its first operand, so
        // a result can be carried on.
        m_operacao = QChar();
        return true;
    }
    return false;
}

void TCalculadora::aplicarPendente() {
    if (m_operacao.isNull()) {
        // The first operand has nothing to combine with and simply becomes the running value.
        m_acumulado = m_visor;
    } else {
        try {
            switch (m_operacao.unicode()) {
            case u'+':
                m_acumulado = m_acumulado + m_visor;
                break;
            case u'-':
                m_acumulado = m_acumulado - m_visor;
                break;
            case u'x':
                m_acumulado = m_acumulado * m_visor;
                break;
            case u'/':
                m_acumulado = m_acumulado / m_visor;
                break;
            default:
                break;
            }
        } catch (const std::exception&) {
            // Division by zero or a value beyond what money holds.
            m_erro = true;
            m_acumulado = Currency();
        }
    }
    // Display and running value agree from here on, and the emptied text lets the next digit
    // replace the result instead of extending it.
    m_visor = m_acumulado;
    m_digitado.clear();
}

QString TCalculadora::TextoVisor() const {
    if (m_erro)
        return QStringLiteral("Erro");
    // While typing, only the whole part is regrouped and the decimals stay as typed: "1234,50"
    // shows "1.234,50", its last zero kept.
    if (!m_digitado.isEmpty()) {
        const qsizetype virgula = m_digitado.indexOf(u',');
        const QString inteiro = virgula >= 0 ? m_digitado.left(virgula) : m_digitado;
        return TKdBase::FormatarValor(0, true,
                                      lerDigitado(inteiro.isEmpty() ? QStringLiteral("0") : inteiro)) +
               (virgula >= 0 ? m_digitado.mid(virgula) : QString());
    }
    // The value with only the decimals it needs.
    QString s = TKdBase::FormatarValor(4, true, m_visor);
    // The comma stops the loop, so "1.200,0000" shrinks to "1.200," and then to "1.200" without
    // losing the zeros of the whole part.
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u','))
        s.chop(1);
    return s;
}

// ------------------------------------------------------------------ the tape

TFitaCalculadora::TFitaCalculadora(const QString& arquivo) : m_arquivo(arquivo) {}

void TFitaCalculadora::Abrir(const QDateTime& agora) {
    // Starts from the file's lines, or from none when it cannot be opened, so the new header lands
    // below the older sums.
    m_linhas.clear();
    QFile f(m_arquivo);
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        while (!in.atEnd())
            m_linhas << in.readLine();
    }
    const QString asteriscos(19, u'*');
    m_linhas << asteriscos << agora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) << asteriscos;
    m_digitado.clear();
    m_visor = Currency();
}

void TFitaCalculadora::Tecla(QChar tecla) {
    const QChar t = tecla == u'*' ? QChar(u'x') : tecla;
    if (digito(t) || t == u',') {
        m_digitado += t;
        // A comma pressed twice running is kept once, as the calculator ignores the second.
        m_digitado.replace(QStringLiteral(",,"), QStringLiteral(","));
        return;
    }
    if (operador(t) || t == u'%') {
        // The value printed is the one after the operator settled: 2 + 3 + leaves "2,0000 +" and
        // then "5,0000 +".
        m_linhas << quatroCasas(m_visor) + u' ' + t;
    } else if (t == u'=' || t == QChar(13)) {
        // For 2 + 3 = the typed 3 goes on the "=" line and the total 5 below it, closed by a row
        // of dashes.
        m_linhas << TKdBase::FormatarValorTexto(m_digitado, 4, false) + QStringLiteral(" =")
                 << quatroCasas(m_visor) << QString(19, u'-');
    }
    // A clear prints no line of its own; it only drops the number being typed.
    m_digitado.clear();
}

void TFitaCalculadora::Salvar() const {
    // QSaveFile writes to a temporary file and replaces the tape at `commit`, so a failed write
    // leaves the old tape whole. The stream is flushed first because its buffer would otherwise
    // miss the commit.
    QSaveFile f(m_arquivo);
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Text);
    if (ok) {
        QTextStream out(&f);
        for (const QString& l : m_linhas)
            out << l << '\n';
        out.flush();
        ok = out.status() == QTextStream::Ok && f.commit();
    }
    // A tape that cannot be kept is said, as any text file of the workstation that cannot be written.
    if (!ok)
        throw Exception(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(m_arquivo, f.errorString()));
}

// ------------------------------------------------------------------ the window

TFormCalculadora::TFormCalculadora(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormCalculadora"));
    setWindowTitle(QStringLiteral("Kendaro"));
    auto* raiz = new QVBoxLayout(this);
    LabelVisor = new QLabel(QStringLiteral("0"), this);
    LabelVisor->setObjectName(QStringLiteral("LabelVisor"));
    LabelVisor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelVisor->setMinimumWidth(260);
    QFont f = LabelVisor->font();
    f.setPointSize(20);
    f.setBold(true);
    LabelVisor->setFont(f);
    LabelVisor->setFrameShape(QFrame::Panel);
    LabelVisor->setFrameShadow(QFrame::Sunken);
    raiz->addWidget(LabelVisor);
    auto* ajuda = new QLabel(QStringLiteral("Números e vírgula, + - * / % e = para calcular.\n"
                                            "C limpa, Enter devolve o resultado, Esc sai sem devolver."),
                             this);
    ajuda->setWordWrap(true);
    raiz->addWidget(ajuda);
}

void TFormCalculadora::Digitar(QChar tecla) {
    const Currency antes = m_calc.Visor();
    if (!m_calc.Tecla(tecla))
        return;
    LabelVisor->setText(m_calc.TextoVisor());
    // "=" and Enter report the value even when it did not change. This must come before `CalcKey`,
    // since the tape prints the value it was last given.
    if (DisplayChange && (m_calc.Visor() != antes || tecla == u'=' || tecla == QChar(13)))
        DisplayChange(m_calc.Visor());
    // Listeners get "x" for "*" and "=" for Enter.
    if (CalcKey)
        CalcKey(tecla == u'*' ? QChar(u'x') : tecla == QChar(13) ? QChar(u'=') : tecla);
}

void TFormCalculadora::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter settles the sum and hands the result back.
        Digitar(QChar(13));
        // Closes only after the key above settled the sum, so `Resultado` holds the total and not
        // the last number typed.
        accept();
        return;
    }
    if (e->key() == Qt::Key_Backspace) {
        Digitar(QChar(8));
        return;
    }
    if (e->key() == Qt::Key_Delete) {
        Digitar(u'C');
        return;
    }
    // Keys that produce no text, such as Shift or the arrows, are ignored.
    const QString t = e->text();
    if (!t.isEmpty())
        Digitar(t.at(0));
}

bool TFormCalculadora::Executar(QWidget* dono, Currency& resultado) {
    // Declared before the window because the window's callbacks hold a reference to it, so it is
    // destroyed after them.
    TFitaCalculadora fita;
    fita.Abrir(Relogio::atual().agora());
    TFormCalculadora c(dono);
    c.DisplayChange = [&fita](Currency v) { fita.Visor(v); };
    c.CalcKey = [&fita](QChar t) { fita.Tecla(t); };
    const int r = ExecutarModal ? ExecutarModal(&c) : c.exec();
    // The tape is kept on Esc too. When it cannot be written the exception leaves `resultado`
    // untouched, as cancelling does.
    fita.Salvar();
    if (r != QDialog::Accepted)
        return false;
    resultado = c.Resultado();
    return true;
}
