/*
 * Combo codes travel in each item's user data, and an edit box's letter case is set by swapping
 * its validator.
 */
#include "app/ui/ApoioConfig.h"

#include <QComboBox>
#include <QLineEdit>
#include <QValidator>

namespace {

class TMinusculas : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& texto, int&) const override {
        // The edit takes the rewritten text, so capitals are lowered instead of rejected.
        texto = texto.toLower();
        return Acceptable;
    }
};

} // namespace

void SelecionarItemCombo(QComboBox* combo, int codigo) {
    combo->setCurrentIndex(combo->findData(codigo));
}

int LerCodigoCombo(const QComboBox* combo) {
    if (combo->currentIndex() < 0)
        return -1;
    // Without ok, item data that is no number would read as code 0.
    bool ok = false;
    const int codigo = combo->currentData().toInt(&ok);
    return ok ? codigo : -1;
}

void DefinirCaixa(QLineEdit* edit, TCaixa caixa) {
    switch (caixa) {
    case TCaixa::Normal:
        edit->setValidator(nullptr);
        break;
    case TCaixa::Minuscula:
        // The edit is the parent because setValidator takes no ownership.
        edit->setValidator(new TMinusculas(edit));
        break;
    case TCaixa::Maiuscula:
        break; // the base window's own rule
    }
}
