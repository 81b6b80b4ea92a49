/*
 * Keeps the list of product groups and lets the operator add a group or rename the selected one
 * through a single name box. The window is either browsing, with m_acao at acNulo, or typing a
 * name, and that field decides which controls are enabled. Atualizar fills BufDados through
 * TProduto, picks a row and ends in btnCancelarClick, so a reload also returns the window to
 * browsing. Saving goes through the same path.
 */
#include "registers/ui/UnitProdutos_Grupos.h"

#include "app/ui/ApoioJanelas.h"
#include "database/KdDB.h"
#include "registers/produtos/libProdutos.h"

#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

TFormProdutos_Grupos* FormProdutos_Grupos = nullptr;

TFormProdutos_Grupos::TFormProdutos_Grupos(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormProdutos_Grupos"));
    resize(420, 440);
    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 8, 404, 300);
    auto* g = new QGroupBox(QStringLiteral("Nome do Grupo"), this);
    g->setGeometry(8, 314, 404, 52);
    EditDescr = new QLineEdit(g);
    EditDescr->setObjectName(QStringLiteral("EditDescr"));
    EditDescr->setGeometry(8, 20, 388, 24);
    LimitarPelaTabela(QStringLiteral("PRODUTOS_GRUPOS"), {EditDescr});
    auto botao = [this](const QString& texto, const QString& nome, int x) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nome);
        b->setGeometry(x, 380, 96, 40);
        return b;
    };
    btnNovo = botao(QStringLiteral("Novo"), QStringLiteral("btnNovo"), 8);
    btnEditar = botao(QStringLiteral("Editar"), QStringLiteral("btnEditar"), 110);
    btnSalvar = botao(QStringLiteral("Salvar"), QStringLiteral("btnSalvar"), 212);
    btnCancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("btnCancelar"), 316);
    AplicarPadroes();
    m_modelo = new TModeloGrade(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    connect(btnNovo, &QPushButton::clicked, this, [this] { btnNovoClick(btnNovo); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { btnNovoClick(btnEditar); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    LigarCancelar(btnCancelar, [this] { btnCancelarClick(); });

    // FormCreate
    setWindowTitle(QStringLiteral("Grupos de Produtos"));
    // The list is read before the columns are looked up, since nothing above gives BufDados its
    // fields.
    Atualizar(0);
    const int id = ColunaDe(BufDados, QStringLiteral("ID"));
    const int descr = ColunaDe(BufDados, QStringLiteral("DESCR"));
    if (id >= 0)
        DBGridDados->setColumnHidden(id, true);
    if (descr >= 0) {
        const auto centro = Qt::AlignHCenter | Qt::AlignVCenter;
        m_modelo->DefinirColuna(descr, QStringLiteral("Grupo"), centro, centro);
        DBGridDados->setColumnWidth(descr, DBGridDados->width() - 40);
    }
}

void TFormProdutos_Grupos::changeEvent(QEvent* e) {
    TKdPadrao::changeEvent(e);
    // Reloads on activation only while browsing: during typing, Atualizar would end in
    // btnCancelarClick and wipe the name.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && m_acao == TAcao::acNulo)
        Atualizar(0);
}

int TFormProdutos_Grupos::IDAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
}

void TFormProdutos_Grupos::Atualizar(int id) {
    TProduto p;
    p.Ler([&] { m_quantidade = p.ListarGrupos(BufDados); });
    // An id not in the list, such as one deleted meanwhile, falls back to the first row.
    if (!BufDados.Locate(QStringLiteral("ID"), QString::number(id)))
        BufDados.First();
    MostrarLinhaAtual(DBGridDados, BufDados);
    // Must follow the read, because btnEditar is enabled from the fresh m_quantidade.
    btnCancelarClick();
}

void TFormProdutos_Grupos::btnCancelarClick() {
    m_acao = TAcao::acNulo;
    DBGridDados->setEnabled(true);
    EditDescr->setEnabled(false);
    EditDescr->clear();
    btnNovo->setEnabled(true);
    btnEditar->setEnabled(m_quantidade > 0);
    btnSalvar->setEnabled(false);
    btnCancelar->setEnabled(false);
    SoltarEstadoCampos();
}

// Serves both buttons: a sender other than btnNovo means editing.
void TFormProdutos_Grupos::btnNovoClick(QObject* sender) {
    m_acao = sender == btnNovo ? TAcao::acNovo : TAcao::acEditar;
    if (m_acao == TAcao::acEditar && !BufDados.IsEmpty())
        EditDescr->setText(BufDados.FieldByName(QStringLiteral("DESCR")).AsString());
    // The grid is locked so that the current row, which IDAtual reads on saving, stays the one
    // being renamed.
    DBGridDados->setEnabled(false);
    EditDescr->setEnabled(true);
    btnNovo->setEnabled(false);
    btnEditar->setEnabled(false);
    btnSalvar->setEnabled(true);
    btnCancelar->setEnabled(true);
    EditDescr->setFocus();
    // Taken after the name is filled in, so the kept state includes it.
    GuardarEstadoCampos();
}

// The current row's ID goes along even for a new group; Acao tells the two cases apart.
// SalvarGrupo runs before Atualizar resets m_acao, and its result is the ID to select. If it
// throws, the typed name stays.
void TFormProdutos_Grupos::btnSalvarClick() {
    TProduto p;
    p.Acao = m_acao;
    p.ID_GRUPO = IDAtual();
    Atualizar(p.SalvarGrupo(EditDescr->text()));
}
