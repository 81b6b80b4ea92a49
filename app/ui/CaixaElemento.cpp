#include "app/ui/CaixaElemento.h"

#include "app/ui/KdPadrao.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QValidator>
#include <QVariant>

namespace {

const char* const kElemento = "kdElemento";
const char* const kCampoElemento = "kdCampoElemento";

struct TRegra {
    int tamanho;
    const char* caracteres; // what may be typed on the way to a whole value; none: anything as typed
    const char* padrao;     // the schema's pattern
    const char* nome;       // what the element is, in the refusal
    const char* forma;      // what the layout asks, in the refusal
};

TRegra regra(TElemento elemento) {
    switch (elemento) {
    case TElemento::Placa:
        return {7, "[A-Z0-9]*", "[A-Z]{2,3}[0-9]{4}|[A-Z]{3,4}[0-9]{3}|[A-Z0-9]{7}", "uma placa",
                "AAA9999, AAA9A99 ou sete letras e números"};
    // A code is copied from a paper: its marks go, and a letter stays for the check at "Salvar" to name,
    // never dropped on the way (the digits left would pass for another code).
    case TElemento::RNTRC:
        return {8, "", "[0-9]{8}", "um RNTRC", "8 dígitos"};
    case TElemento::RNTRCCTe:
        return {8, "", "[0-9]{1,8}|ISENTO", "um RNTRC", "8 dígitos ou ISENTO"};
    case TElemento::CIOT:
        return {12, "", "[0-9]{12}", "um CIOT", "12 dígitos"};
    case TElemento::Email:
        break;
    }
    return {60, nullptr, "[^@]+@[^.]+\\..+", "um endereço de e-mail",
            "nome@dominio.com.br, de 6 a 60 caracteres"};
}

// Upper-cases what is typed and refuses any character the element does not take. With no characters
// given (a code's box) it leaves out the marks a code is written with (blanks, dots, dashes, slashes)
// and keeps every other character.
class TCaracteresElemento : public QValidator {
  public:
    TCaracteresElemento(const char* caracteres, QObject* pai)
        : QValidator(pai), m_caracteres(QRegularExpression::anchoredPattern(QLatin1String(caracteres))),
          m_codigo(!*caracteres) {}
    State validate(QString& texto, int& posicao) const override {
        texto = texto.toUpper();
        if (!m_codigo)
            return m_caracteres.match(texto).hasMatch() ? Acceptable : Invalid;
        for (qsizetype i = texto.size() - 1; i >= 0; --i) {
            if (!marca(texto.at(i)))
                continue;
            texto.remove(i, 1);
            if (i < posicao)
                --posicao;
        }
        return Acceptable;
    }

  private:
    static bool marca(QChar ch) { return ch.isSpace() || QStringView(u".-/").contains(ch); }
    QRegularExpression m_caracteres;
    bool m_codigo;
};

} // namespace

void VincularElemento(QLineEdit* edit, TElemento elemento, const QString& campo) {
    const TRegra r = regra(elemento);
    edit->setMaxLength(r.tamanho);
    if (r.caracteres)
        edit->setValidator(new TCaracteresElemento(r.caracteres, edit));
    edit->setProperty(kElemento, int(elemento));
    edit->setProperty(kCampoElemento, campo);
}

bool ElementoAceita(TElemento elemento, const QString& texto) {
    if (texto.isEmpty())
        return true;
    const TRegra r = regra(elemento);
    const QRegularExpression padrao(QRegularExpression::anchoredPattern(QLatin1String(r.padrao)));
    // The e-mail's 6 characters at least; the others' lengths are in their patterns.
    return padrao.match(texto).hasMatch() && texto.size() <= r.tamanho &&
           (elemento != TElemento::Email || texto.size() >= 6);
}

bool ConferirElemento(QLineEdit* edit) {
    const QVariant v = edit->property(kElemento);
    Q_ASSERT_X(v.isValid(), "ConferirElemento", qPrintable(edit->objectName()));
    const auto elemento = TElemento(v.toInt());
    const QString texto = edit->text().trimmed();
    if (ElementoAceita(elemento, texto))
        return true;
    const TRegra r = regra(elemento);
    TKdPadrao::RecusarNaCaixa(edit, QStringLiteral("%1: \"%2\" em \"%3\" não é %4; o leiaute pede %5.")
                                        .arg(edit->window()->windowTitle(), texto,
                                             edit->property(kCampoElemento).toString(),
                                             QString::fromUtf8(r.nome), QString::fromUtf8(r.forma)));
    return false;
}
