#include "app/usuarios/ui/UnitPermissaoAcesso.h"

#include "app/ui/ApoioJanelas.h"
#include "app/usuarios/libUsuarios.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QTableView>

TFormPermissoesAcesso::TFormPermissoesAcesso(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormPermissoesAcesso"));
    resize(800, 550);

    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 8, 784, 460);

    auto* grupoUsuarios = new QGroupBox(QStringLiteral("Usuários"), this);
    grupoUsuarios->setGeometry(8, 476, 300, 60);
    ComboBoxUsuarios = new QComboBox(grupoUsuarios);
    ComboBoxUsuarios->setObjectName(QStringLiteral("ComboBoxUsuarios"));
    ComboBoxUsuarios->setGeometry(8, 22, 284, 28);

    auto* grupoLocais = new QGroupBox(QStringLiteral("Locais"), this);
    grupoLocais->setGeometry(316, 476, 340, 60);
    ComboBoxLocais = new QComboBox(grupoLocais);
    ComboBoxLocais->setObjectName(QStringLiteral("ComboBoxLocais"));
    ComboBoxLocais->setGeometry(8, 22, 324, 28);

    CheckBoxAtivo = new QCheckBox(QStringLiteral("Ativo"), this);
    CheckBoxAtivo->setObjectName(QStringLiteral("CheckBoxAtivo"));
    CheckBoxAtivo->setGeometry(672, 500, 110, 24);

    m_modelo = new TModeloGrade(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    AplicarPadroes();

    // FormCreate
    setWindowTitle(QStringLiteral("Permissões de Acesso"));
    TUsuarios usuarios;
    TComboQt comboUsuarios(ComboBoxUsuarios), comboLocais(ComboBoxLocais);
    usuarios.CarregarUsuarios(comboUsuarios);
    usuarios.CarregarLocaisAcesso(comboLocais);
    // The handlers are attached once both lists are filled.
    connect(ComboBoxUsuarios, &QComboBox::currentIndexChanged, this, [this] { ComboBoxUsuariosChange(); });
    connect(ComboBoxLocais, &QComboBox::currentIndexChanged, this, [this] { ComboBoxUsuariosChange(); });
    // Fires on every change of the box's state, also when ComboBoxUsuariosChange sets it.
    connect(CheckBoxAtivo, &QCheckBox::toggled, this, [this] { CheckBoxAtivoClick(); });
    ComboBoxUsuariosChange();
    CarregaDados();
}

void TFormPermissoesAcesso::ajustarColunas() {
    ConfigurarGrade(
        DBGridDados, BufDados, m_modelo,
        {{"NOME", "Usuário", 0.4, false}, {"DESCR", "Local", 0.5, false}, {"ATIVO", "Ativo", 0.1, true}}, 40,
        TTitulosGrade::ComoCelulas);
}

void TFormPermissoesAcesso::ComboBoxUsuariosChange() {
    const int usuario = CodigoSelecionado(ComboBoxUsuarios);
    const int local = CodigoSelecionado(ComboBoxLocais);
    if (usuario >= 1 && local >= 1)
        CheckBoxAtivo->setChecked(TUsuarios().VerificarPermissao(TUsuarios::LocalAcessoDoId(local), usuario));
    CarregaDados();
}

void TFormPermissoesAcesso::CheckBoxAtivoClick() {
    const int usuario = CodigoSelecionado(ComboBoxUsuarios);
    const int local = CodigoSelecionado(ComboBoxLocais);
    if (usuario < 1 || local < 1)
        return; // empty lists: no pair to write
    TUsuarios().GravarPermissao(usuario, local, CheckBoxAtivo->isChecked());
    ComboBoxUsuariosChange();
    CarregaDados();
}

void TFormPermissoesAcesso::CarregaDados() {
    TUsuarios().ListarPermissoes(BufDados, CodigoSelecionado(ComboBoxUsuarios));
    ajustarColunas();
    BufDados.Locate(QStringLiteral("NOME"), ComboBoxUsuarios->currentText());
    MostrarLinhaAtual(DBGridDados, BufDados);
}
