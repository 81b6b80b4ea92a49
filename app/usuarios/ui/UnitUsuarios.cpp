#include "app/usuarios/ui/UnitUsuarios.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "app/usuarios/libUsuarios.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

#include <cmath>

namespace {

const char* const kMascara = "QLineEdit[echoMode=\"2\"] { lineedit-password-character: 42; }";

QLineEdit* editEmGrupo(QWidget* pai, const QString& titulo, const QString& nome, int x, int y, int largura,
                       int tamanho = 0) {
    auto* grupo = new QGroupBox(titulo, pai);
    grupo->setGeometry(x, y, largura, 50);
    auto* edit = new QLineEdit(grupo);
    edit->setObjectName(nome);
    edit->setGeometry(8, 20, largura - 16, 24);
    if (tamanho > 0)
        edit->setMaxLength(tamanho);
    return edit;
}

QToolButton* botao(QWidget* pai, const QString& texto, const QString& nome, int x, int y) {
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(texto);
    b->setGeometry(x, y, 88, 30);
    return b;
}

} // namespace

TFormUsuarios::TFormUsuarios(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormUsuarios"));
    resize(478, 324);

    auto* grupo1 = new QGroupBox(QStringLiteral("Usuários"), this);
    grupo1->setGeometry(8, 4, 462, 150);
    DBGridUsuarios = new QTableView(grupo1);
    DBGridUsuarios->setObjectName(QStringLiteral("DBGridUsuarios"));
    DBGridUsuarios->setGeometry(8, 20, 446, 122);

    EditNome = editEmGrupo(this, QStringLiteral("Nome"), QStringLiteral("EditNome"), 8, 158, 462);
    LimitarPelaTabela(QStringLiteral("USUARIOS"), {EditNome});
    // The password boxes hold what is typed; the column keeps its hash.
    EditSenha = editEmGrupo(this, QStringLiteral("Senha"), QStringLiteral("EditSenha"), 8, 210, 228, 10);
    EditConfSenha = editEmGrupo(this, QStringLiteral("Confirmar Senha"), QStringLiteral("EditConfSenha"), 242,
                                210, 228, 10);

    btnNovo = botao(this, QStringLiteral("Novo"), QStringLiteral("btnNovo"), 8, 286);
    btnAlterar = botao(this, QStringLiteral("Alterar"), QStringLiteral("btnAlterar"), 100, 286);
    btnSalvar = botao(this, QStringLiteral("Salvar"), QStringLiteral("btnSalvar"), 192, 286);
    btnCancelar = botao(this, QStringLiteral("Cancelar"), QStringLiteral("btnCancelar"), 284, 286);
    btnBloquear = botao(this, QStringLiteral("Bloquear"), QStringLiteral("btnBloquear"), 376, 286);

    CheckBoxAtivos = new QCheckBox(QStringLiteral("Ativos"), this);
    CheckBoxAtivos->setObjectName(QStringLiteral("CheckBoxAtivos"));
    CheckBoxAtivos->setGeometry(16, 262, 100, 20);
    CheckBoxAtivos->setChecked(true);
    CheckBoxMostrarSenha = new QCheckBox(QStringLiteral("Mostrar Senha"), this);
    CheckBoxMostrarSenha->setObjectName(QStringLiteral("CheckBoxMostrarSenha"));
    CheckBoxMostrarSenha->setGeometry(250, 262, 150, 20);

    m_modelo = new TModeloGrade(this);
    LigarGrade(DBGridUsuarios, &BufUsuarios, m_modelo);

    connect(btnNovo, &QToolButton::clicked, this, [this] { btnNovoClick(btnNovo); });
    connect(btnAlterar, &QToolButton::clicked, this, [this] { btnNovoClick(btnAlterar); });
    connect(btnSalvar, &QToolButton::clicked, this, [this] { btnSalvarClick(); });
    LigarCancelar(btnCancelar, [this] { btnCancelarClick(); });
    connect(btnBloquear, &QToolButton::clicked, this, [this] { btnBloquearClick(); });
    connect(CheckBoxAtivos, &QCheckBox::toggled, this, [this] { CheckBoxAtivosChange(); });
    connect(CheckBoxMostrarSenha, &QCheckBox::toggled, this, [this] { CheckBoxMostrarSenhaChange(); });
    for (QLineEdit* e : {EditNome, EditSenha, EditConfSenha})
        e->installEventFilter(this);
    AplicarPadroes();

    // FormCreate
    setWindowTitle(LegendaLoja(QStringLiteral("Usuários")));
    for (QLineEdit* e : {EditSenha, EditConfSenha}) {
        e->setEchoMode(QLineEdit::Password);
        e->setStyleSheet(QLatin1String(kMascara));
    }
    CarregaDados(0);
    // The list holds ID and NOME only: the stored password never reaches a grid.
    const int largura = DBGridUsuarios->width() - 40;
    const int colId = ColunaDe(BufUsuarios, QStringLiteral("ID"));
    const int colNome = ColunaDe(BufUsuarios, QStringLiteral("NOME"));
    if (colId >= 0)
        DBGridUsuarios->setColumnHidden(colId, true);
    if (colNome >= 0) {
        m_modelo->DefinirColuna(colNome, QStringLiteral("Nome"), Qt::AlignLeft | Qt::AlignVCenter,
                                Qt::AlignLeft | Qt::AlignVCenter);
        DBGridUsuarios->setColumnWidth(colNome, int(std::trunc(largura * 0.6)));
    }
}

bool TFormUsuarios::eventFilter(QObject* objeto, QEvent* e) {
    // The warning the name's exit may show takes the focus: that is no second exit.
    if (SaiuDoCampo(e)) {
        if (objeto == EditNome)
            EditNomeExit();
        if (objeto == EditSenha || objeto == EditConfSenha)
            EditSenhaExit(objeto);
    }
    return TKdPadrao::eventFilter(objeto, e);
}

int TFormUsuarios::idAtual() const {
    return BufUsuarios.IsEmpty() ? 0 : BufUsuarios.FieldByName(QStringLiteral("ID")).AsInteger();
}

void TFormUsuarios::CarregaDados(int id) {
    TUsuarios().ListarUsuarios(BufUsuarios, CheckBoxAtivos->isChecked(), id);
    const int colId = ColunaDe(BufUsuarios, QStringLiteral("ID"));
    if (colId >= 0)
        DBGridUsuarios->setColumnHidden(colId, true);
    MostrarLinhaAtual(DBGridUsuarios, BufUsuarios);
    btnCancelarClick();
}

void TFormUsuarios::estadoEdicao(bool editando) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{DBGridUsuarios, btnNovo, btnAlterar, btnBloquear, CheckBoxAtivos})
        w->setEnabled(!editando);
    for (QWidget* w : std::initializer_list<QWidget*>{EditNome, EditSenha, EditConfSenha, btnSalvar,
                                                      btnCancelar, CheckBoxMostrarSenha})
        w->setEnabled(editando);
}

void TFormUsuarios::btnCancelarClick() {
    Acao = TAcao::acNulo;
    estadoEdicao(false);
    EditNome->clear();
    EditSenha->clear();
    EditConfSenha->clear();
    ColorirEdit(EditNome, QColor());
    SoltarEstadoCampos();
}

void TFormUsuarios::btnNovoClick(QObject* sender) {
    if (sender == btnAlterar) {
        if (BufUsuarios.IsEmpty())
            return; // nothing to edit
        Acao = TAcao::acEditar;
        EditNome->setText(BufUsuarios.FieldByName(QStringLiteral("NOME")).AsString());
    } else {
        Acao = TAcao::acNovo;
    }
    estadoEdicao(true);
    EditNome->setFocus();
    GuardarEstadoCampos();
}

void TFormUsuarios::EditNomeExit() {
    EditNome->setText(EditNome->text().trimmed());
    ColorirEdit(EditNome, QColor());
    if (TUsuarios().ExisteNome(QStringLiteral("nome"), EditNome->text(), idAtual(), int(Acao))) {
        TKdBase::MostrarAviso(QStringLiteral("Nome de Usuário já Cadastrado!"));
        ColorirEdit(EditNome, CorInvalido);
    }
    if (EditNome->text().isEmpty())
        ColorirEdit(EditNome, CorInvalido);
}

void TFormUsuarios::EditSenhaExit(QObject* sender) {
    auto* edit = static_cast<QLineEdit*>(sender);
    edit->setText(edit->text().trimmed());
    ColorirEdit(edit, edit->text().isEmpty() ? CorInvalido : QColor());
    if (edit == EditConfSenha)
        ColorirEdit(edit, edit->text() != EditSenha->text() ? CorInvalido : QColor());
}

void TFormUsuarios::CheckBoxMostrarSenhaChange() {
    const auto modo = CheckBoxMostrarSenha->isChecked() ? QLineEdit::Normal : QLineEdit::Password;
    EditSenha->setEchoMode(modo);
    EditConfSenha->setEchoMode(modo);
}

void TFormUsuarios::CheckBoxAtivosChange() {
    btnBloquear->setText(CheckBoxAtivos->isChecked() ? QStringLiteral("Bloquear")
                                                     : QStringLiteral("Desbloquear"));
    CarregaDados(0);
}

void TFormUsuarios::btnSalvarClick() {
    const int id = idAtual();
    const QString nome = EditNome->text();
    const QString senha = EditSenha->text(), confirmacao = EditConfSenha->text();
    if (senha != confirmacao) {
        TKdBase::MostrarAviso(QStringLiteral("As senhas não conferem!"));
        EditConfSenha->setFocus();
        return;
    }
    if (TUsuarios().ExisteNome(QStringLiteral("nome"), nome, id, int(Acao))) {
        TKdBase::MostrarAviso(QStringLiteral("Nome de Usuário já Cadastrado!"));
        EditNome->setFocus();
        return;
    }
    TUsuarios usuario;
    usuario.SetID(id);
    usuario.SetAcao(Acao);
    usuario.SetNome(nome);
    // Both boxes left empty on an edit keep the stored password, which is never read back here.
    if (Acao == TAcao::acEditar && senha.trimmed().isEmpty() && confirmacao.trimmed().isEmpty())
        usuario.SetManterSenha(true);
    else
        usuario.SetSenhaDigitada(senha);
    CarregaDados(usuario.Salvar());
}

void TFormUsuarios::btnBloquearClick() {
    if (BufUsuarios.IsEmpty())
        return;
    const int id = idAtual();
    const int recno = BufUsuarios.RecNo();
    BufUsuarios.Prior();
    const int mostrar = idAtual();
    if (BufUsuarios.RecNo() != recno)
        BufUsuarios.Next();
    if (id == 1) {
        TKdBase::MostrarAviso(QStringLiteral("Não é permitido bloquerar o Gerente!"));
        return;
    }
    TUsuarios().AtivarDesativar(id, !CheckBoxAtivos->isChecked());
    CarregaDados(mostrar);
}
