/*
 * Keeps the list of expense groups, adding and renaming them through TDespesa. Atualizar loads
 * BufDados and ends in btnCancelarClick, the browsing state; btnNovoClick sets m_modo to 1 for a
 * new group or 3 for a rename and opens the field. btnSalvarClick acts on that mode and reloads.
 */
#include "sales/financeiro/ui/UnitDespesasGrupos.h"

#include "sales/financeiro/libDespesas.h"
#include "sales/financeiro/ui/ApoioFinanceiroUI.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

TFormDespesasGrupo::TFormDespesasGrupo(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormDespesasGrupo"));
    resize(420, 420);
    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 8, 404, 260);
    auto* grupo = new QGroupBox(QStringLiteral("Descrição"), this);
    grupo->setGeometry(8, 274, 404, 56);
    EditDescr = new QLineEdit(grupo);
    EditDescr->setObjectName(QStringLiteral("EditDescr"));
    EditDescr->setGeometry(8, 22, 388, 26);
    LimitarPelaTabela(QStringLiteral("DESPESA_GRUPOS"), {EditDescr});
    btnNovo = Botao(this, QStringLiteral("Novo"), QStringLiteral("btnNovo"), 8, 376, 96);
    btnEditar = Botao(this, QStringLiteral("Editar"), QStringLiteral("btnEditar"), 110, 376, 96);
    btnSalvar = Botao(this, QStringLiteral("Salvar"), QStringLiteral("btnSalvar"), 212, 376, 96);
    btnCancelar = Botao(this, QStringLiteral("Cancelar"), QStringLiteral("btnCancelar"), 314, 376, 96);
    m_modelo = new TModeloGrade(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    AplicarPadroes();
    setWindowTitle(QStringLiteral("Grupos de Despesas"));
    // The grid must already be linked to its model here, since this first load configures the
    // columns on it.
    Atualizar(0);
    // Qt sends editingFinished on Enter or when the field loses focus, so spaces at the ends are
    // normally gone before btnSalvarClick reads the text.
    connect(EditDescr, &QLineEdit::editingFinished, this, [this] { EditDescrExit(); });
    connect(btnNovo, &QPushButton::clicked, this, [this] { btnNovoClick(btnNovo); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { btnNovoClick(btnEditar); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    LigarCancelar(btnCancelar, [this] { btnCancelarClick(); });
}

// The count is stored before btnCancelarClick runs, because that method enables btnEditar from it.
void TFormDespesasGrupo::Atualizar(int id) {
    m_quantidade = TDespesa().ListarGrupos(BufDados, id);
    ConfigurarGrade(DBGridDados, BufDados, m_modelo, {{"DESCR", "Descrição", 1.0}});
    MostrarLinhaAtual(DBGridDados, BufDados);
    btnCancelarClick();
}

// Also called by Atualizar after every load, so it must not reload the list itself.
void TFormDespesasGrupo::btnCancelarClick() {
    m_modo = 0;
    DBGridDados->setEnabled(true);
    EditDescr->setEnabled(false);
    EditDescr->clear();
    btnNovo->setEnabled(true);
    btnEditar->setEnabled(m_quantidade > 0);
    btnSalvar->setEnabled(false);
    btnCancelar->setEnabled(false);
    SoltarEstadoCampos();
}

// Locks the grid while the field is open, so a rename reaches the row whose text was loaded here.
void TFormDespesasGrupo::btnNovoClick(QObject* sender) {
    if (sender == btnEditar) {
        if (BufDados.IsEmpty())
            return;
        m_modo = 3;
        EditDescr->setText(BufDados.FieldByName(QStringLiteral("DESCR")).AsString());
    } else {
        m_modo = 1;
    }
    DBGridDados->setEnabled(false);
    btnNovo->setEnabled(false);
    btnEditar->setEnabled(false);
    EditDescr->setEnabled(true);
    btnSalvar->setEnabled(true);
    btnCancelar->setEnabled(true);
    EditDescr->setFocus();
    GuardarEstadoCampos();
}

void TFormDespesasGrupo::EditDescrExit() {
    EditDescr->setText(EditDescr->text().trimmed());
}

// The id read here serves a rename; a new group replaces it with the one InserirGrupo returns, so
// the reload asks for the group just saved. This method makes no check of its own on the text.
void TFormDespesasGrupo::btnSalvarClick() {
    int id = BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
    TDespesa d;
    if (m_modo == 1)
        id = d.InserirGrupo(EditDescr->text());
    else if (m_modo == 3)
        d.AlterarGrupo(EditDescr->text(), id);
    Atualizar(id);
}
