#include "app/ui/CaixaElemento.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QValidator>

namespace {

struct TRegra {
    int tamanho;
    const char* caracteres;
};

TRegra regra(TElemento elemento) {
    switch (elemento) {
    case TElemento::Placa:
        return {7, "[A-Z0-9]*"};
    case TElemento::RNTRC:
        return {8, "[0-9]*"};
    case TElemento::CIOT:
        break;
    }
    return {12, "[0-9]*"};
}

// Upper-cases what is typed and refuses any character the element does not take.
class TCaracteresElemento : public QValidator {
  public:
    TCaracteresElemento(const char* caracteres, QObject* pai)
        : QValidator(pai), m_caracteres(QRegularExpression::anchoredPattern(QLatin1String(caracteres))) {}
    State validate(QString& texto, int&) const override {
        texto = texto.toUpper();
        return m_caracteres.match(texto).hasMatch() ? Acceptable : Invalid;
    }

  private:
    QRegularExpression m_caracteres;
};

} // namespace

void VincularElemento(QLineEdit* edit, TElemento elemento) {
    const TRegra r = regra(elemento);
    edit->setMaxLength(r.tamanho);
    edit->setValidator(new TCaracteresElemento(r.caracteres, edit));
}
