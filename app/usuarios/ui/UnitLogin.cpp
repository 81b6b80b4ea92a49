#include "app/usuarios/ui/UnitLogin.h"

#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/RotuloCortado.h"
#include "app/usuarios/libUsuarios.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The mask character of the password box.
const char* const kMascara = "QLineEdit[echoMode=\"2\"] { lineedit-password-character: 35; }";
} // namespace

TFormLogin::TFormLogin(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormLogin"));
    resize(314, 174);
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(13);
    setFont(fonte);

    auto* label1 = new QLabel(QStringLiteral("Usuário:"), this);
    label1->setGeometry(16, 34, 80, 17);
    ComboBoxUsuario = new QComboBox(this);
    ComboBoxUsuario->setObjectName(QStringLiteral("ComboBoxUsuario"));
    ComboBoxUsuario->setEditable(false);
    ComboBoxUsuario->setGeometry(16, 52, 282, 25);
    // A user's name longer than the box ends in "…", whole in its tip.
    TRotuloCortado::ListaDeNomes(ComboBoxUsuario);

    auto* label2 = new QLabel(QStringLiteral("Senha:"), this);
    label2->setGeometry(16, 82, 80, 17);
    EditSenha = new QLineEdit(this);
    EditSenha->setObjectName(QStringLiteral("EditSenha"));
    EditSenha->setGeometry(16, 100, 180, 30);
    EditSenha->setEchoMode(QLineEdit::Password);
    EditSenha->setStyleSheet(QLatin1String(kMascara));
    EditSenha->setMaxLength(10);
    QFont fonteSenha(QStringLiteral("Arial"));
    fonteSenha.setPixelSize(19);
    EditSenha->setFont(fonteSenha);

    btnEntrar = new QPushButton(QStringLiteral("Entrar"), this);
    btnEntrar->setObjectName(QStringLiteral("btnEntrar"));
    btnEntrar->setGeometry(206, 100, 92, 30);
    btnEntrar->setAutoDefault(false);

    LabelVisor = new QLabel(QStringLiteral("Senha Inválida!"), this);
    LabelVisor->setObjectName(QStringLiteral("LabelVisor"));
    LabelVisor->setGeometry(16, 8, 282, 20);
    LabelVisor->setAlignment(Qt::AlignCenter);
    LabelVisor->setStyleSheet(QStringLiteral("color: red;"));

    CheckBoxMostrarSenha = new QCheckBox(QStringLiteral("Mostrar Senha"), this);
    CheckBoxMostrarSenha->setObjectName(QStringLiteral("CheckBoxMostrarSenha"));
    QFont fontePequena(QStringLiteral("Arial"));
    fontePequena.setPixelSize(11);
    CheckBoxMostrarSenha->setFont(fontePequena);
    CheckBoxMostrarSenha->setGeometry(16, 140, 150, 20);

    setTabOrder(EditSenha, btnEntrar);
    setTabOrder(btnEntrar, ComboBoxUsuario);
    setTabOrder(ComboBoxUsuario, CheckBoxMostrarSenha);
    EditSenha->setFocus();

    connect(btnEntrar, &QPushButton::clicked, this, [this] { btnEntrarClick(); });
    connect(CheckBoxMostrarSenha, &QCheckBox::toggled, this, [this] { CheckBoxMostrarSenhaClick(); });
    AplicarPadroes();

    // FormCreate
    setWindowTitle(QStringLiteral("Login"));
    LabelVisor->setVisible(false);
    m_logado = false;
    TComboQt combo(ComboBoxUsuario);
    TUsuarios().CarregarUsuarios(combo);
}

void TFormLogin::CheckBoxMostrarSenhaClick() {
    EditSenha->setEchoMode(CheckBoxMostrarSenha->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

void TFormLogin::btnEntrarClick() {
    const int id = CodigoSelecionado(ComboBoxUsuario);
    const QString nome = ComboBoxUsuario->currentText();
    m_logado = TUsuarios().Logar(id, EditSenha->text());
    if (m_logado) {
        if (Config) {
            Config->ID_Usuario = id;
            Config->Nome_Usuario = nome;
        }
        accept();
        return;
    }
    if (Config) {
        Config->ID_Usuario = 0;
        Config->Nome_Usuario.clear();
    }
    LabelVisor->setVisible(true);
    ColorirEdit(EditSenha, CorInvalido);
    // The next try is typed from scratch, without erasing the wrong one first.
    EditSenha->clear();
    EditSenha->setFocus();
}
