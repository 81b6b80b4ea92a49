/*
 * Shows the products in a grid over an in-memory dataset and leaves the code of the chosen one in
 * CPROD. Rows pass from BufDados through the text filter to a model that applies the number masks.
 * Typing changes only the filter, while the button and the two order boxes refill the dataset. The
 * chosen order is kept in Config, when there is one, and is not handed to the query as an
 * argument. A window used again needs Reiniciar first, or it still holds the last search and pick.
 */
#include "registers/ui/UnitBuscaProdutos.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/usuarios/libUsuarios.h"
#include "database/KdDB.h"
#include "registers/produtos/libProdutos.h"
#include "registers/ui/ApoioProdutos.h"
#include "registers/ui/UnitBuscaCodigos.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

TFormBuscaProdutos* FormBuscaProdutos = nullptr;

TFormBuscaProdutos::TFormBuscaProdutos(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormBuscaProdutos"));
    resize(900, 520);
    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 8, 884, 440);
    // Sets a field in a titled box on the bottom row. The fields are created without a parent, and
    // setParent gives them to the box, which deletes them with the window. A box 420 wide gets a
    // field of 420 - 16 = 404.
    auto grupo = [this](const QString& titulo, int x, int w, QWidget* campo) {
        auto* g = new QGroupBox(titulo, this);
        g->setGeometry(x, 454, w, 56);
        campo->setParent(g);
        campo->setGeometry(8, 20, w - 16, 26);
    };
    EditBusca = new QLineEdit;
    EditBusca->setObjectName(QStringLiteral("EditBusca"));
    grupo(QStringLiteral("Busca"), 8, 420, EditBusca);
    ComboBoxOrdem = new QComboBox;
    ComboBoxOrdem->setObjectName(QStringLiteral("ComboBoxOrdem"));
    grupo(QStringLiteral("Ordenar por"), 436, 170, ComboBoxOrdem);
    ComboBoxAscDesc = new QComboBox;
    ComboBoxAscDesc->setObjectName(QStringLiteral("ComboBoxAscDesc"));
    grupo(QStringLiteral("Ordem"), 614, 130, ComboBoxAscDesc);
    btnAtualizar = new QPushButton(QStringLiteral("Atualizar Estoque"), this);
    btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
    btnAtualizar->setGeometry(752, 464, 140, 40);
    AplicarPadroes();

    // FormCreate
    const bool verEstoque = TUsuarios().VerificarPermissao(TLocalAcesso::VER_ESTOQUE);
    setWindowTitle(LegendaLoja(QStringLiteral("Busca de Produtos (Modo REDE)")));
    m_filtro = new TFiltroTexto(this);
    m_filtro->setSourceModel(&BufDados);
    m_modelo = new TModeloGradeMascaras(this);
    m_modelo->setSourceModel(m_filtro);
    DBGridDados->setModel(m_modelo);
    // Config stores the position in this list, not the text, so inserting or moving an item
    // changes what a saved order means.
    ComboBoxOrdem->addItems({QString::fromUtf8("DESCRIÇÃO"), QString::fromUtf8("CÓDIGO"),
                             QStringLiteral("GRUPO"), QStringLiteral("NCM"), QStringLiteral("ESTOQUE"),
                             QString::fromUtf8("DATA CRIAÇÃO"), QString::fromUtf8("DATA ALTERTAÇÃO")});
    ComboBoxAscDesc->addItems({QStringLiteral("Crescente"), QStringLiteral("Decrescente")});
    // Without a Config both boxes start at 0: by description, ascending.
    ComboBoxOrdem->setCurrentIndex(Config ? Config->ProdFiltroOrdCampo() : 0);
    ComboBoxAscDesc->setCurrentIndex(Config ? Config->ProdFiltroOrdAscDesc() : 0);
    // The first load. The grid must already have its model, because this call also chooses the
    // first row, and the column lookups and the cleaning loop below need the rows.
    btnAtualizarClick();
    // The descriptions are cleaned once, in memory only; a reload shows them as stored.
    const int xprod = ColunaDe(BufDados, QStringLiteral("XPROD"));
    for (BufDados.First(); !BufDados.Eof(); BufDados.Next())
        BufDados.SetTexto(
            QStringLiteral("XPROD"),
            TKdBase::LimparTexto(BufDados.FieldByName(QStringLiteral("XPROD")).AsString(), false));
    // The loop ends past the last record, so the dataset is put back on its first.
    BufDados.First();
    // Only code and description are searched; price and stock are not. Case counts.
    m_filtro->DefinirColunas({ColunaDe(BufDados, QStringLiteral("CPROD")), xprod}, Qt::CaseSensitive);
    // The widths are shares of the grid that add up to 1: 0.14 + 0.60 + 0.13 + 0.13. The stock
    // column also takes the permission read once above.
    ConfigurarGrade(
        DBGridDados, BufDados, m_modelo,
        {{"CPROD", "Código", 0.14, true},
         {"XPROD", "Descrição", 0.60, false},
         {"VENDA", "Valor", 0.13, true, TColunaGrade::Formato::Texto, "#,##0.00"},
         {"ESTOQUE", "Estoque", 0.13, true, TColunaGrade::Formato::Texto, "#,##0.0000", verEstoque}},
        40, TTitulosGrade::ComoCelulas);
    SetasMovemGrade(EditBusca, DBGridDados);
    EscolherPrimeiraLinha(DBGridDados);

    // Signals are connected last on purpose. Adding items to an empty combo box already moves its
    // index to 0 and emits a change, which would store 0 in Config before the saved order was
    // read, and reload the list each time.
    connect(EditBusca, &QLineEdit::textChanged, this, [this] { EditBuscaChange(); });
    connect(DBGridDados, &QTableView::doubleClicked, this, [this] { DBGridDadosDblClick(); });
    connect(btnAtualizar, &QPushButton::clicked, this, [this] { btnAtualizarClick(); });
    connect(ComboBoxOrdem, &QComboBox::currentIndexChanged, this,
            [this] { ComboBoxOrdemChange(ComboBoxOrdem); });
    connect(ComboBoxAscDesc, &QComboBox::currentIndexChanged, this,
            [this] { ComboBoxOrdemChange(ComboBoxAscDesc); });
}

// Refills the same dataset, so the models stay attached to it, and leaves the search box
// untouched.
void TFormBuscaProdutos::btnAtualizarClick() {
    TProduto p;
    p.Ler([&] { p.ListarParaBusca(BufDados); });
    BufDados.First();
    EscolherPrimeiraLinha(DBGridDados);
}

// Only the box that changed is stored, and before the reload, since the reload receives no order
// of its own. Without a Config nothing is stored but the list is still read again.
void TFormBuscaProdutos::ComboBoxOrdemChange(QObject* sender) {
    if (Config) {
        if (sender == ComboBoxOrdem)
            Config->SetProdFiltroOrdCampo(ComboBoxOrdem->currentIndex());
        else if (sender == ComboBoxAscDesc)
            Config->SetProdFiltroOrdAscDesc(ComboBoxAscDesc->currentIndex());
    }
    btnAtualizarClick();
}

// The typed text goes through the same cleaning as the descriptions did, so both sides are
// compared in the same form.
void TFormBuscaProdutos::EditBuscaChange() {
    m_filtro->Filtrar(TKdBase::LimparTexto(EditBusca->text(), false));
    EscolherPrimeiraLinha(DBGridDados);
}

int TFormBuscaProdutos::Quantidade() const {
    return m_filtro->rowCount();
}

// Reads through m_modelo because the current row is counted after filtering. No current row gives
// an empty code.
QString TFormBuscaProdutos::CodigoAtual() const {
    const QModelIndex atual = DBGridDados->currentIndex();
    const int c = ColunaDe(BufDados, QStringLiteral("CPROD"));
    return atual.isValid() && c >= 0 ? m_modelo->index(atual.row(), c).data().toString() : QString();
}

// Clearing a filled box emits textChanged, which refilters and chooses the first row. An already
// empty box emits nothing, so the row is chosen here as well. The products are not read again.
void TFormBuscaProdutos::Reiniciar() {
    EditBusca->clear();
    CPROD.clear();
    EscolherPrimeiraLinha(DBGridDados);
}

// With no row left by the search, CPROD ends up empty, the same as no pick.
void TFormBuscaProdutos::DBGridDadosDblClick() {
    CPROD = CodigoAtual();
    close();
}

void TFormBuscaProdutos::AoPressionarTecla(QChar& tecla) {
    if (tecla == QChar(13)) {
        tecla = QChar();
        DBGridDadosDblClick();
    }
}
