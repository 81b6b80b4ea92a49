#pragma once
// The fiscal reports of a period: a report is chosen and its preview opened.
#include "app/ui/KdPadrao.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QPushButton;
namespace relatorio {
class Relatorio;
}

class TFormRelatFiscal : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormRelatFiscal(QWidget* parent = nullptr);

    void btnGerarClick();

    // How a report is shown: the preview; tests put a PDF writer in its place.
    static std::function<void(relatorio::Relatorio&, QWidget*)> Visualizar;

    QDateEdit *dtpInicio, *dtpFim;
    QComboBox* ComboBoxTipos;
    QPushButton* btnGerar;
};
