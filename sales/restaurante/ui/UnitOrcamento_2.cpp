/*
 * Edits the items of one budget, creating the budget first when it is opened for a new one. Acao
 * drives the window: 0 is idle, with the entry boxes locked, 1 is adding and 3 is changing the
 * current item. btnNovoClick enters an edit, while btnCancelarClick returns to idle and also ends
 * each CarregarItens, so saving or deleting leaves the window idle. The opener sets Acao, ID_Orca
 * and ID_Cliente after construction and before activation. BufDados supplies the current item for
 * editing, saving and deleting.
 */
#include "sales/restaurante/ui/UnitOrcamento_2.h"

#include "app/base/KdBase.h"
#include "platform/core/TotalDeItem.h"
#include "registers/produtos/libProdutos.h"
#include "sales/restaurante/libOrcamentos.h"
#include "sales/restaurante/ui/ApoioJanelasRestaurante.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace restauranteui;

TFormOrcamento_2::TFormOrcamento_2(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormOrcamento_2"));
    setWindowTitle(QStringLiteral("Itens do Orçamento"));
    resize(900, 560);
    LabelCliente = new QLabel(this);
    LabelCliente->setObjectName(QStringLiteral("LabelCliente"));
    // A client at its longest (60 characters, document and state) takes up to three lines beside the
    // budget's number, never running into it.
    LabelCliente->setGeometry(8, 4, 600, 54);
    LabelCliente->setWordWrap(true);
    LabelCliente->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelNumero = new QLabel(this);
    LabelNumero->setObjectName(QStringLiteral("LabelNumero"));
    LabelNumero->setGeometry(620, 4, 270, 22);
    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 62, 884, 304);
    auto* item = new QGroupBox(QStringLiteral("Item"), this);
    item->setGeometry(8, 372, 884, 60);
    int x = 8;
    // Sized here: the value boxes. The code and the description take their columns' sizes.
    auto campo = [&](const QString& nome, int w, int max = 0) {
        auto* e = new QLineEdit(item);
        e->setObjectName(nome);
        e->setGeometry(x, 24, w, 24);
        if (max > 0)
            e->setMaxLength(max);
        x += w + 6;
        return e;
    };
    EditCPROD = campo(QStringLiteral("EditCPROD"), 100);
    btnBuscaItem = new QPushButton(QStringLiteral("..."), item);
    btnBuscaItem->setObjectName(QStringLiteral("btnBuscaItem"));
    btnBuscaItem->setGeometry(x, 22, 30, 28);
    // Reached by Tab, not taken by a click: clicking it from the code box opens one list, not the box's
    // exit's and its own.
    btnBuscaItem->setFocusPolicy(Qt::TabFocus);
    x += 36;
    EditDescr = campo(QStringLiteral("EditDescr"), 320);
    EditQTD = campo(QStringLiteral("EditQTD"), 80, 10);
    EditValor = campo(QStringLiteral("EditValor"), 80, 10);
    EditDesconto = campo(QStringLiteral("EditDesconto"), 80, 10);
    EditTotal = campo(QStringLiteral("EditTotal"), 90, 20);
    // Filled by EditQTDChange from the other value boxes, never typed.
    EditTotal->setReadOnly(true);
    LimitarPelaTabela(QStringLiteral("PRODUTOS"), {EditCPROD});
    LimitarPelaTabela(QStringLiteral("ORCA_ITENS"), {EditDescr, EditQTD});
    VincularCampo(EditCPROD, TCampo::Digitos);
    VincularCampo(EditDescr, TCampo::Texto);
    VincularCampo(EditQTD, TCampo::QTD);
    VincularCampo(EditValor, TCampo::Valor);
    VincularCampo(EditDesconto, TCampo::Valor);
    LabelQTDItens = new QLabel(this);
    LabelQTDItens->setObjectName(QStringLiteral("LabelQTDItens"));
    LabelQTDItens->setGeometry(8, 440, 300, 22);
    LabelTotal = new QLabel(this);
    LabelTotal->setObjectName(QStringLiteral("LabelTotal"));
    LabelTotal->setGeometry(620, 440, 270, 22);
    x = 8;
    auto botao = [&](const QString& texto, const QString& nome) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nome);
        b->setGeometry(x, 506, 120, 34);
        x += 126;
        return b;
    };
    btnNovo = botao(QStringLiteral("Novo"), QStringLiteral("btnNovo"));
    btnEditar = botao(QStringLiteral("Editar"), QStringLiteral("btnEditar"));
    btnSalvar = botao(QStringLiteral("Salvar"), QStringLiteral("btnSalvar"));
    btnCancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("btnCancelar"));
    btnExcluir = botao(QStringLiteral("Excluir"), QStringLiteral("btnExcluir"));

    auto* modelo = new TModeloGrade(this);
    LigarGrade(DBGridDados, &BufDados, modelo);
    for (QLineEdit* e : {EditQTD, EditValor, EditDesconto})
        connect(e, &QLineEdit::textChanged, this, [this] { EditQTDChange(); });
    // Every exit from the box, also from one left untouched after "Novo" (which opens the product list).
    AoSairDoCampo(
        EditCPROD, [this] { EditCPRODExit(); }, btnBuscaItem);
    connect(btnBuscaItem, &QPushButton::clicked, this, [this] { btnBuscaItemClick(); });
    connect(btnNovo, &QPushButton::clicked, this, [this] { btnNovoClick(btnNovo); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { btnNovoClick(btnEditar); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    LigarCancelar(btnCancelar, [this] { btnCancelarClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    AplicarPadroes();
    // The budget's number is not known in the constructor. This listing comes before
    // ConfigurarGrade, which works on BufDados; the budget's own items arrive with CarregarItens
    // on activation.
    TOrcamento().ListarItens(BufDados);
    // The description takes 0.50 of the grid and the other five columns 0.10 each, which adds up
    // to 1.
    ConfigurarGrade(DBGridDados, BufDados, modelo,
                    {{"CPROD", "Código", 0.10, true},
                     {"XPROD", "Descrição", 0.50, false},
                     {"VALOR", "Valor", 0.10, false, TColunaGrade::Formato::Texto, "#,##0.00"},
                     {"QTD", "Qtd", 0.10, false, TColunaGrade::Formato::Texto, "#,##0.0000"},
                     {"DESCONTO", "Desconto", 0.10, false, TColunaGrade::Formato::Texto, "#,##0.00"},
                     {"TOTAL", "Total", 0.10, false, TColunaGrade::Formato::Texto, "#,##0.00"}},
                    40, TTitulosGrade::ComoCelulas);
    // Locks the entry boxes and sets Acao to 0, which is why the opener assigns Acao only after
    // the constructor has run.
    btnCancelarClick();
}

void TFormOrcamento_2::AoAtivar() {
    // At this point 1 means a new budget, not a new item. Refusing the question closes the window
    // before anything is inserted. After the insertion, CarregarItens puts Acao back to 0, and
    // from then on 1 stands for adding an item.
    if (Acao == 1) {
        if (!TKdBase::Confirmar(QStringLiteral("Deseja criar um novo orçamento?"))) {
            close();
            return;
        }
        TOrcamento o;
        o.ID_Cliente = ID_Cliente;
        o.Inserir();
        // The new number must be taken over before CarregarItens, which lists by ID_Orca.
        ID_Orca = o.ID;
    }
    LabelNumero->setText(QStringLiteral("Orçamento Número: ") + QString::number(ID_Orca));
    CarregarItens(0);
}

void TFormOrcamento_2::CarregarItens(int id) {
    TOrcamento o;
    o.ID = ID_Orca;
    // Returns the item count and leaves the budget's total in o.Total. QTDItens has to be set
    // before the btnCancelarClick call below, which enables edit and delete by it.
    QTDItens = o.ListarItens(BufDados);
    // An ID that is not listed, such as 0, puts the grid on the first item.
    if (!BufDados.Locate(QStringLiteral("ID"), QString::number(id)))
        BufDados.First();
    MostrarLinhaAtual(DBGridDados, BufDados);
    LabelQTDItens->setText(QString::number(QTDItens) + QStringLiteral(" itens no orçamento"));
    LabelTotal->setText(QStringLiteral("Total: ") + Reais(o.Total, false));
    btnCancelarClick();
}

void TFormOrcamento_2::btnCancelarClick() {
    // Cleared before the boxes are disabled: disabling the focused code box can move the focus,
    // and EditCPRODExit does nothing while Acao is 0.
    Acao = 0;
    DBGridDados->setEnabled(true);
    for (QWidget* w :
         {static_cast<QWidget*>(EditCPROD), static_cast<QWidget*>(btnBuscaItem),
          static_cast<QWidget*>(EditDescr), static_cast<QWidget*>(EditQTD), static_cast<QWidget*>(EditValor),
          static_cast<QWidget*>(EditDesconto), static_cast<QWidget*>(EditTotal),
          static_cast<QWidget*>(btnSalvar), static_cast<QWidget*>(btnCancelar)})
        w->setEnabled(false);
    btnNovo->setEnabled(true);
    btnEditar->setEnabled(QTDItens > 0);
    btnExcluir->setEnabled(QTDItens > 0);
    EditCPROD->clear();
    EditDescr->clear();
    // Changing these texts fires textChanged, so EditTotal is recomputed from the defaults instead
    // of keeping the last item's total.
    EditQTD->setText(QStringLiteral("1,0000"));
    EditValor->setText(QStringLiteral("0,00"));
    EditDesconto->setText(QStringLiteral("0,00"));
    // Counterpart of GuardarEstadoCampos in btnNovoClick, called once the defaults are in place.
    SoltarEstadoCampos();
}

void TFormOrcamento_2::btnNovoClick(QObject* sender) {
    if (sender == btnEditar) {
        Acao = 3;
        EditCPROD->setText(Texto(BufDados, "CPROD"));
        EditDescr->setText(Texto(BufDados, "XPROD"));
        // Four decimals, as in the grid column: a quantity of 2.5 shows as 2,5000, while price and
        // discount show two.
        EditQTD->setText(TKdBase::FormatarValor(4, false, Moeda(BufDados, "QTD")));
        EditValor->setText(TKdBase::FormatarValor(2, false, Moeda(BufDados, "VALOR")));
        EditDesconto->setText(TKdBase::FormatarValor(2, false, Moeda(BufDados, "DESCONTO")));
    } else {
        Acao = 1;
    }
    // The grid stays locked during an edit so that its current row cannot change: btnSalvarClick
    // takes the item's ID from that row.
    DBGridDados->setEnabled(false);
    for (QWidget* w :
         {static_cast<QWidget*>(EditCPROD), static_cast<QWidget*>(btnBuscaItem),
          static_cast<QWidget*>(EditDescr), static_cast<QWidget*>(EditQTD), static_cast<QWidget*>(EditValor),
          static_cast<QWidget*>(EditDesconto), static_cast<QWidget*>(EditTotal),
          static_cast<QWidget*>(btnSalvar), static_cast<QWidget*>(btnCancelar)})
        w->setEnabled(true);
    for (QPushButton* b : {btnNovo, btnEditar, btnExcluir})
        b->setEnabled(false);
    // Comes after the boxes are enabled, since a disabled widget cannot take the focus.
    EditCPROD->setFocus();
    GuardarEstadoCampos();
}

void TFormOrcamento_2::EditQTDChange() {
    // The line total the item will store; none while it is past what an item holds ("Salvar" says so).
    const std::optional<Currency> total = TotalDeItemAceito(
        LerMoeda(EditValor->text()), LerMoeda(EditQTD->text()), LerMoeda(EditDesconto->text()));
    EditTotal->setText(total ? TKdBase::FormatarValor(2, false, *total) : QString());
}

// Resolves the code in the box to a product and fills in its description and price. porBusca is
// true when the search button calls it, which skips the automatic product list and forces the
// refill.
void TFormOrcamento_2::EditCPRODExit(bool porBusca) {
    if (Acao == 0)
        return;
    // The search button has already asked: a list it cancelled is not opened again.
    if (!porBusca && EditCPROD->text().trimmed().isEmpty() && BuscarProduto)
        EditCPROD->setText(BuscarProduto(this));
    const QString codigo = EditCPROD->text().trimmed();
    // Still empty after the search means that nothing was chosen, so it leaves without a warning.
    if (codigo.isEmpty())
        return;
    TProduto p;
    p.CPROD = codigo;
    p.ID = p.ObterIDPorCodigo(codigo);
    if (p.ID <= 0 || !p.Carregar()) {
        TKdBase::MostrarAviso(QStringLiteral("Produto não cadastrado!"));
        return;
    }
    // Leaving the code box of an item that already has a description keeps its stored text and
    // price, which may differ from the product's. Quantity and discount are not touched in either
    // case.
    if (EditDescr->text().isEmpty() || porBusca) {
        EditDescr->setText(p.XPROD);
        EditValor->setText(TKdBase::FormatarValor(2, false, p.VENDA));
    }
}

void TFormOrcamento_2::btnBuscaItemClick() {
    if (!BuscarProduto)
        return;
    const QString codigo = BuscarProduto(this);
    // A cancelled list returns an empty code and keeps what was typed; the call below then refills
    // description and price from that code, if there is one.
    if (!codigo.isEmpty())
        EditCPROD->setText(codigo);
    EditCPRODExit(true);
}

void TFormOrcamento_2::btnSalvarClick() {
    // The code is looked up again here, because EditCPRODExit only warns about an unknown code and
    // leaves it in the box.
    const int produto = TProduto().ObterIDPorCodigo(EditCPROD->text().trimmed());
    if (produto <= 0) {
        TKdBase::MostrarAviso(QStringLiteral("O código do produto precisa ser um código cadastrado!"));
        return;
    }
    TOrcamento o;
    o.ID = ID_Orca;
    // The grid has been locked since btnNovoClick, so the current row is still the item being
    // changed.
    o.ID_ITEM = Inteiro(BufDados, "ID");
    o.ID_Produto = produto;
    o.DESCR = EditDescr->text();
    o.VALOR = LerMoeda(EditValor->text());
    o.QTD = LerMoeda(EditQTD->text());
    o.DESCONTO = LerMoeda(EditDesconto->text());
    // 1 inserts and 3 updates; with another Acao nothing is written and the list is just reloaded.
    const bool gravado = Acao == 1 ? o.InserirItem() : Acao == 3 ? o.AlterarItem() : true;
    if (!gravado) {
        // Refused and told: the item stays in edit, on its quantity.
        EditQTD->setFocus();
        return;
    }
    CarregarItens(o.ID_ITEM);
}

void TFormOrcamento_2::btnExcluirClick() {
    // An empty list returns before the question is asked.
    if (BufDados.IsEmpty() || !TKdBase::Confirmar(QStringLiteral("Deseja escluir o item selecionado?")))
        return;
    TOrcamento o;
    o.ID_ITEM = Inteiro(BufDados, "ID");
    o.CPROD = Texto(BufDados, "CPROD");
    o.DESCR = Texto(BufDados, "XPROD");
    // The item's data is copied first, because the cursor now moves to find the row to show
    // afterwards. Deleting the last item gives 0, which CarregarItens turns into the first row.
    BufDados.Next();
    const int seguinte = BufDados.Eof() ? 0 : Inteiro(BufDados, "ID");
    o.ExcluirItem();
    CarregarItens(seguinte);
}
