/*
 * Lets the operator pick a scale model and a port, both kept in the shared Config object. The
 * first showing fills the two boxes from Config, and done() writes them back whatever the result
 * code, so accepting and cancelling store alike.
 */
#include "shell/config/UnitConfigBalanca.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioConfig.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

TFormConfigBalanca::TFormConfigBalanca(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormConfigBalanca"));
    setWindowTitle(QStringLiteral("Configuração de Balança"));
    resize(360, 150);

    GroupBoxModelo = new QGroupBox(QStringLiteral("Modelo"), this);
    GroupBoxModelo->setObjectName(QStringLiteral("GroupBoxModelo"));
    GroupBoxModelo->setGeometry(8, 8, 344, 60);
    ComboBoxModelo = new QComboBox(GroupBoxModelo);
    ComboBoxModelo->setObjectName(QStringLiteral("ComboBoxModelo"));
    ComboBoxModelo->setGeometry(8, 24, 328, 26);
    const QStringList modelos = TKdBase::ListarModelosBalanca();
    // Each model carries its position in the list as item data, 0 for the first, so the order
    // returned by ListarModelosBalanca matters to the stored code.
    for (int i = 0; i < modelos.size(); ++i)
        ComboBoxModelo->addItem(modelos.at(i), i);

    GroupBoxPorta = new QGroupBox(QStringLiteral("Porta"), this);
    GroupBoxPorta->setObjectName(QStringLiteral("GroupBoxPorta"));
    GroupBoxPorta->setGeometry(8, 76, 344, 60);
    EditPorta = new QLineEdit(GroupBoxPorta);
    EditPorta->setObjectName(QStringLiteral("EditPorta"));
    EditPorta->setGeometry(8, 24, 328, 26);
    AplicarPadroes();
    // Device paths on Linux are case-sensitive ("/dev/ttyUSB0"): the port keeps the case it is typed in.
    DefinirCaixa(EditPorta, TCaixa::Normal);
}

void TFormConfigBalanca::showEvent(QShowEvent* e) {
    // The load runs once: a window hidden and shown again keeps what was typed instead of being
    // refilled from Config.
    if (!m_carregado) {
        m_carregado = true;
        FormShow();
    }
    TKdPadrao::showEvent(e);
}

void TFormConfigBalanca::FormShow() {
    m_carregado = true;
    SelecionarItemCombo(ComboBoxModelo, Config->ModeloBalanca());
    EditPorta->setText(Config->PortaBalanca());
}

void TFormConfigBalanca::FormClose() {
    Config->SetModeloBalanca(LerCodigoCombo(ComboBoxModelo));
    Config->SetPortaBalanca(TKdBase::Aparar33(EditPorta->text()));
}

// FormClose must run before the base class ends the dialog, while the boxes still hold the
// operator's choices.
void TFormConfigBalanca::done(int resultado) {
    // A window closed before it was ever shown has nothing of the operator's to keep.
    if (m_carregado)
        FormClose();
    TKdPadrao::done(resultado);
}
