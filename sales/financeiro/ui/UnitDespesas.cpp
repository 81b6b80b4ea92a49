/*
 * Lists expenses for a date range and lets the user enter, change, deactivate, restore and print
 * them. Atualizar is the centre: it reads the filter controls, fills BufDados through TDespesa,
 * shows the total and ends in btnCancelarClick, which puts the window in browsing state.
 * btnNovoClick moves it to editing by setting m_modo and calling estadoEdicao, and btnSalvarClick
 * uses that mode to insert or alter before it reloads. m_quantidade, taken from the last listing,
 * decides which buttons work while browsing.
 */
#include "sales/financeiro/ui/UnitDespesas.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "devices/posprinter/KdImpTerm.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Relogio.h"
#include "sales/financeiro/ApoioFinanceiro.h"
#include "sales/financeiro/libDespesas.h"
#include "sales/financeiro/libMovimentoCaixa.h"
#include "sales/financeiro/ui/ApoioFinanceiroUI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>

namespace {
using F = TColunaGrade::Formato;
// The fractions are shares of the grid that add up to 1.0 (0.10 + 0.10 + 0.30 + 0.40 + 0.10), so
// widening one column means narrowing another.
const QList<TColunaGrade> kColunas = {{"DATA", "Data", 0.10},
                                      {"HORA", "Hora", 0.10},
                                      {"GRUPO", "Grupo", 0.30},
                                      {"DESCR", "Descrição", 0.40, false},
                                      {"VALOR", "Valor", 0.10, true, F::Valor}};
} // namespace

// Builds the controls, fills the period and the group combos, loads the list, and connects the
// signals last. The first listing reads all the filter controls, so they must exist and hold their
// starting values before Atualizar is called.
TFormDespesas::TFormDespesas(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormDespesas"));
    resize(860, 560);
    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 96, 844, 300);
    auto* periodo = new QGroupBox(QStringLiteral("Período"), this);
    periodo->setGeometry(8, 4, 270, 56);
    dtpInicio = SeletorData(periodo, QStringLiteral("dtpInicio"), 8, 22);
    dtpFim = SeletorData(periodo, QStringLiteral("dtpFim"), 138, 22);
    auto* busca = new QGroupBox(QStringLiteral("Busca"), this);
    busca->setGeometry(286, 4, 260, 56);
    EditBusca = new QLineEdit(busca);
    EditBusca->setObjectName(QStringLiteral("EditBusca"));
    EditBusca->setGeometry(8, 22, 244, 26);
    auto* grupoBusca = new QGroupBox(QStringLiteral("Grupo"), this);
    grupoBusca->setGeometry(554, 4, 200, 56);
    ComboBoxGrupoBusca = new QComboBox(grupoBusca);
    ComboBoxGrupoBusca->setObjectName(QStringLiteral("ComboBoxGrupoBusca"));
    ComboBoxGrupoBusca->setGeometry(8, 22, 184, 26);
    CheckBoxAtivos = new QCheckBox(QStringLiteral("Ativos"), this);
    CheckBoxAtivos->setObjectName(QStringLiteral("CheckBoxAtivos"));
    CheckBoxAtivos->setGeometry(12, 66, 80, 22);
    // Starts ticked to agree with the "Excluir" caption of btnExcluir, which dtpInicioChange swaps
    // only when this box is toggled.
    CheckBoxAtivos->setChecked(true);
    CheckBoxOrdenarPorGrupo = new QCheckBox(QStringLiteral("Ordenar por grupo"), this);
    CheckBoxOrdenarPorGrupo->setObjectName(QStringLiteral("CheckBoxOrdenarPorGrupo"));
    CheckBoxOrdenarPorGrupo->setGeometry(100, 66, 160, 22);
    auto* total = new QGroupBox(QStringLiteral("Total"), this);
    total->setGeometry(702, 400, 150, 56);
    LabelTotal = new QLabel(QStringLiteral("R$ 0,00"), total);
    LabelTotal->setObjectName(QStringLiteral("LabelTotal"));
    LabelTotal->setGeometry(8, 22, 134, 26);
    auto* grupo = new QGroupBox(QStringLiteral("Grupo"), this);
    grupo->setGeometry(8, 400, 200, 56);
    ComboBoxGrupo = new QComboBox(grupo);
    ComboBoxGrupo->setObjectName(QStringLiteral("ComboBoxGrupo"));
    ComboBoxGrupo->setGeometry(8, 22, 184, 26);
    auto* descr = new QGroupBox(QStringLiteral("Descrição"), this);
    descr->setGeometry(216, 400, 360, 56);
    EditDescr = new QLineEdit(descr);
    EditDescr->setObjectName(QStringLiteral("EditDescr"));
    EditDescr->setGeometry(8, 22, 344, 26);
    // Whatever limit this sets on the field, btnSalvarClick still cuts the text to 60 characters.
    LimitarPelaTabela(QStringLiteral("DESPESAS"), {EditDescr});
    auto* valor = new QGroupBox(QStringLiteral("Valor"), this);
    valor->setGeometry(584, 400, 110, 56);
    EditValor = new QLineEdit(QStringLiteral("0,00"), valor);
    EditValor->setObjectName(QStringLiteral("EditValor"));
    EditValor->setGeometry(8, 22, 94, 26);
    // Ten characters leave room for 9999999,99.
    EditValor->setMaxLength(10);
    VincularCampo(EditValor, TCampo::Valor);
    btnNovo = Botao(this, QStringLiteral("Novo"), QStringLiteral("btnNovo"), 8, 516);
    btnEditar = Botao(this, QStringLiteral("Editar"), QStringLiteral("btnEditar"), 100, 516);
    btnSalvar = Botao(this, QStringLiteral("Salvar"), QStringLiteral("btnSalvar"), 192, 516);
    btnCancelar = Botao(this, QStringLiteral("Cancelar"), QStringLiteral("btnCancelar"), 284, 516);
    btnExcluir = Botao(this, QStringLiteral("Excluir"), QStringLiteral("btnExcluir"), 376, 516);
    btnImprimir = Botao(this, QStringLiteral("Imprimir"), QStringLiteral("btnImprimir"), 766, 516);

    m_modelo = new TModeloGrade(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    AplicarPadroes();
    setWindowTitle(LegendaLoja(QStringLiteral("Lançamento de Despesas")));

    const TDateTime hoje = QDateTimeToDateTime(Relogio::atual().agora());
    // Without a Config object the period falls back to the whole month: opened on 15 March, the
    // window lists 1 to 31 March.
    if (Config && Config->FiltraDespesasDiaAtual()) {
        DefinirData(dtpInicio, hoje);
        DefinirData(dtpFim, hoje);
    } else {
        DefinirData(dtpInicio, TKdBase::InicioDoMes(hoje));
        DefinirData(dtpFim, TKdBase::FimDoMes(hoje));
    }
    // The search combo and the entry combo are filled separately, with a different flag for each,
    // because one filters the list and the other gives the group that is stored.
    TComboQt busca2(ComboBoxGrupoBusca), grupos(ComboBoxGrupo);
    TDespesa d;
    d.CarregarGrupos(busca2, true);
    d.CarregarGrupos(grupos, false);
    Atualizar(0);

    // Connected only now, so that setting the dates and filling the combos above did not each run
    // a reload through dtpInicioChange.
    for (QDateEdit* e : {dtpInicio, dtpFim})
        connect(e, &QDateEdit::dateChanged, this, [this, e] { dtpInicioChange(e); });
    for (QCheckBox* c : {CheckBoxAtivos, CheckBoxOrdenarPorGrupo})
        connect(c, &QCheckBox::toggled, this, [this, c] { dtpInicioChange(c); });
    connect(EditBusca, &QLineEdit::textChanged, this, [this] { dtpInicioChange(EditBusca); });
    connect(ComboBoxGrupoBusca, &QComboBox::currentIndexChanged, this,
            [this] { dtpInicioChange(ComboBoxGrupoBusca); });
    connect(btnNovo, &QPushButton::clicked, this, [this] { btnNovoClick(btnNovo); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { btnNovoClick(btnEditar); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    LigarCancelar(btnCancelar, [this] { btnCancelarClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
}

// Gives 0 for an empty list, where there is no current row to read a field from.
int TFormDespesas::idAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
}

// Runs on every filter change and after each save or delete. It also ends any editing in progress,
// since btnCancelarClick clears the entry fields.
void TFormDespesas::Atualizar(int id) {
    TDespesa d;
    // The end of the period is passed before its start. FimDoDia is used for the end date so that
    // expenses entered during the last day are included. The sixth argument is where the cash
    // movement window passes its cash opening; here it is 0 and the dates choose the rows.
    m_quantidade = d.Listar(BufDados, id, CheckBoxAtivos->isChecked(), CheckBoxOrdenarPorGrupo->isChecked(),
                            EditBusca->text(), 0, CodigoSelecionado(ComboBoxGrupoBusca), FimDoDia(dtpFim),
                            DataDe(dtpInicio));
    ConfigurarGrade(DBGridDados, BufDados, m_modelo, kColunas);
    MostrarLinhaAtual(DBGridDados, BufDados);
    // SomaDespesas belongs to the object that did the listing, so the total must be read from this
    // same d.
    LabelTotal->setText(TextoReais(d.SomaDespesas, true));
    // Must come after m_quantidade is updated, because btnCancelarClick enables the edit, delete
    // and print buttons from it.
    btnCancelarClick();
}

// Shared handler of all the filters; the sender matters only for the active box, which turns the
// delete button into a restore button. The reload asks for id 0, so the earlier selection is not
// kept.
void TFormDespesas::dtpInicioChange(QObject* sender) {
    if (sender == CheckBoxAtivos)
        btnExcluir->setText(CheckBoxAtivos->isChecked() ? QStringLiteral("Excluir")
                                                        : QStringLiteral("Restaurar"));
    Atualizar(0);
}

// Returns to browsing: the filters and the grid are enabled, the entry fields emptied and locked.
// Besides answering the cancel button it closes every Atualizar, so it must not reload the list
// itself, or the two would call each other without end.
void TFormDespesas::btnCancelarClick() {
    m_modo = 0;
    for (QWidget* w :
         std::initializer_list<QWidget*>{DBGridDados, dtpInicio, dtpFim, EditBusca, ComboBoxGrupoBusca,
                                         btnNovo, CheckBoxAtivos, CheckBoxOrdenarPorGrupo})
        w->setEnabled(true);
    for (QWidget* w :
         std::initializer_list<QWidget*>{EditDescr, EditValor, ComboBoxGrupo, btnSalvar, btnCancelar})
        w->setEnabled(false);
    // These three act on listed rows, so an empty list leaves only btnNovo available.
    for (QWidget* w : std::initializer_list<QWidget*>{btnEditar, btnExcluir, btnImprimir})
        w->setEnabled(m_quantidade > 0);
    ComboBoxGrupo->setCurrentIndex(-1);
    EditDescr->clear();
    EditValor->setText(QStringLiteral("0,00"));
    SoltarEstadoCampos();
}

// The exact opposite of btnCancelarClick. With the grid locked, the current row stays the one
// being changed until btnSalvarClick asks idAtual for it; with the filters locked, no reload can
// wipe what is being typed. A new filter control must be added to both lists.
void TFormDespesas::estadoEdicao() {
    for (QWidget* w : std::initializer_list<QWidget*>{DBGridDados, dtpInicio, dtpFim, EditBusca,
                                                      ComboBoxGrupoBusca, btnNovo, btnEditar, btnExcluir,
                                                      btnImprimir, CheckBoxAtivos, CheckBoxOrdenarPorGrupo})
        w->setEnabled(false);
    for (QWidget* w :
         std::initializer_list<QWidget*>{EditDescr, EditValor, ComboBoxGrupo, btnSalvar, btnCancelar})
        w->setEnabled(true);
    EditDescr->setFocus();
}

// Starts editing for both buttons: btnEditar loads the current row, any other sender starts a new
// expense. A new one needs no clearing, because btnCancelarClick already left the description
// empty and the amount at 0,00.
void TFormDespesas::btnNovoClick(QObject* sender) {
    if (sender == btnEditar) {
        if (BufDados.IsEmpty())
            return;
        m_modo = 3;
        // The group is matched by its name; findText gives -1 when the combo lacks that name,
        // which leaves no group selected.
        ComboBoxGrupo->setCurrentIndex(
            ComboBoxGrupo->findText(BufDados.FieldByName(QStringLiteral("GRUPO")).AsString()));
        EditDescr->setText(BufDados.FieldByName(QStringLiteral("DESCR")).AsString());
        EditValor->setText(
            financeiro::Valor2(BufDados.FieldByName(QStringLiteral("VALOR")).AsCurrency(), false));
    } else {
        m_modo = 1;
        ComboBoxGrupo->setCurrentIndex(0);
    }
    estadoEdicao();
    // Called once the fields hold their starting values; btnCancelarClick makes the matching
    // SoltarEstadoCampos call.
    GuardarEstadoCampos();
}

// Checks description, amount and open cash in that order, then stores. Each refusal returns with
// m_modo and the fields untouched, so the user can correct the entry and save again.
void TFormDespesas::btnSalvarClick() {
    const QString descricao = financeiro::AparaCortaCaracteres(EditDescr->text(), 60);
    if (descricao.isEmpty()) {
        RecusarNaCaixa(EditDescr, QStringLiteral("Digite uma descrição para a despesa!"));
        return;
    }
    Currency valor;
    bool numero = true;
    // Text that cannot be converted throws; the flag sends it to the same warning as an amount of
    // zero or less, so the initial 0,00 is refused too.
    try {
        valor = financeiro::TextoParaValor(EditValor->text());
    } catch (const std::exception&) {
        numero = false;
    }
    if (!numero || valor <= Currency()) {
        TKdBase::MostrarAviso(QStringLiteral("Valor inválido"));
        EditValor->setFocus();
        return;
    }
    // Refused by name before anything is stored: an expense is recorded against the open cash.
    if (m_modo == 1 && TMovimentoCaixa().ObterAberturaAtual() <= 0) {
        TKdBase::MostrarAviso(TMovimentoCaixa::RecusaSemCaixa(QStringLiteral("a despesa")));
        return;
    }
    // For a change this is the id to alter; for a new expense Inserir replaces it. Note that
    // Inserir takes the description before the amount and Alterar the amount before the
    // description.
    int id = idAtual();
    TDespesa d;
    if (m_modo == 1)
        id = d.Inserir(CodigoSelecionado(ComboBoxGrupo), descricao, valor);
    else if (m_modo == 3)
        d.Alterar(id, CodigoSelecionado(ComboBoxGrupo), valor, descricao);
    Atualizar(id);
}

// Deletes or restores according to the active box: ticked passes false and deactivates the row,
// unticked passes true and brings it back.
void TFormDespesas::btnExcluirClick() {
    if (BufDados.IsEmpty())
        return;
    const int id = idAtual();
    TDespesa().AtivarDesativar(id, !CheckBoxAtivos->isChecked());
    // The changed row is about to leave the list, so the selection first steps back. With ids 7, 9
    // and 12 and 9 selected, the reload asks for 7.
    BufDados.Prior();
    Atualizar(idAtual());
}

// opcao is the position in the list of choices: 0 prints the listed rows as a report, 1 prints
// them as a receipt and 2 prints only the selected expense. Only 1 and 2 depend on the receipt
// printer, and cancelling the question prints nothing.
void TFormDespesas::btnImprimirClick() {
    int opcao = 0;
    if (!Dialogos::atual().PedirOpcao(this, QStringLiteral("Imprimir"),
                                      QStringLiteral("Selecione a opção desejada."),
                                      {QStringLiteral("Listadas"), QStringLiteral("Listadas CUPOM"),
                                       QStringLiteral("Selecionada CUPOM")},
                                      opcao))
        return;
    TDespesa d;
    // The receipt prints are asked for: without a printer they say so.
    if (opcao > 0 && !TKdImpTerm::ImpressoraEscolhida())
        return;
    if (opcao == 0)
        d.ImprimirRelatorio(BufDados);
    else if (opcao == 1)
        d.ImprimirCupomLista(BufDados, DataDe(dtpFim), DataDe(dtpInicio));
    else if (opcao == 2 && !BufDados.IsEmpty())
        d.ImprimirCupom(idAtual());
}
