/*
 * Shows overdue instalments of a period, for one client or without a client chosen, with fine and
 * interest worked out for a calculation date, and receives money against the marked ones.
 * CarregarDados fills BufDados from the dates, rates and m_cliente, and exibirSelecao then
 * refreshes the totals and unlocks the payment fields. A click on a row's mark changes BufDados in
 * memory and sums again without a new query. EditRecebido starts from the selected total, and its
 * text change works out m_troco, which the receipt passes on. Filters, rates, a receipt or a visit
 * to the sale lead back to CarregarDados, so BufDados and its cursor are replaced there.
 */
#include "sales/vendas/ui/UnitParcelasVencidas.h"

#include "app/base/KdBase.h"
#include "app/config/ConversoesConfig.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/RotuloCortado.h"
#include "platform/core/ArredondamentoEscrito.h"
#include "platform/core/Relogio.h"
#include "sales/RegrasCaixa.h"
#include "sales/financeiro/ui/ApoioFinanceiroUI.h"
#include "sales/relatorios/UnitReportVendas.h"
#include "sales/vendas/libVendas.h"
#include "sales/vendas/ui/ApoioVendasUI.h"
#include "sales/vendas/ui/UnitVendas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace {
using F = TColunaGrade::Formato;
// The first text of an entry is a field of BufDados, the second the title on screen. The click
// handlers find the X column by asking ColunaDe for SELECIONADO in BufDados, not by a position in
// this list.
const QList<TColunaGrade> kColunas = {{"SELECIONADO", "X", 0.03},
                                      {"ID_VENDA", "Venda", 0.07},
                                      {"NOME_CLIENTE", "Cliente", 0.25, false},
                                      {"DESCR", "Parcela", 0.07},
                                      {"VENCIMENTO", "Vencimento", 0.10},
                                      {"VALOR", "Valor", 0.07, true, F::Valor},
                                      {"PAGO", "Pago", 0.07, true, F::Valor},
                                      {"RESTANTE", "Restante", 0.07, true, F::Valor},
                                      {"ATRAZO", "Atrazo", 0.06},
                                      {"MULTA", "Multa", 0.07, true, F::Valor},
                                      {"JUROS", "Juros", 0.07, true, F::Valor},
                                      {"TOTAL", "Total", 0.08, true, F::Valor}};

// With a title, the value label moves down 18 pixels to sit under it: y 458 puts the title at 458
// and the value at 476. An empty title creates no second label and the value stays at y. Both
// labels belong to pai, which deletes them.
QLabel* rotulo(QWidget* pai, const QString& texto, const QString& nome, int x, int y, int w) {
    if (!texto.isEmpty()) {
        auto* t = new QLabel(texto, pai);
        t->setGeometry(x, y, w, 18);
        y += 18;
    }
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    l->setGeometry(x, y, w, 20);
    return l;
}
// y is the top of the title, and the box starts 18 pixels lower: y 24 puts the box at 42, level
// with a button placed at 42.
QLineEdit* caixaTexto(QWidget* pai, const QString& texto, const QString& nome, int x, int y, int w) {
    auto* t = new QLabel(texto, pai);
    t->setGeometry(x, y, w, 18);
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setGeometry(x, y + 18, w, 24);
    return e;
}
// A rate box's value; a text that is no number raises: a fine or interest never silently becomes 0.
Currency taxa(const QLineEdit* e) {
    return conversao::TextoParaMoeda(e->text().trimmed());
}
QString dois(Currency v) {
    return TKdBase::FormatarValor(2, false, v);
}
// The result carries the time of day as its fraction, so a comparison by day has to cut it with
// std::floor first, as the constructor does for the start of the period.
TDateTime hoje() {
    return QDateTimeToDateTime(Relogio::atual().agora());
}
} // namespace

// Held as a replaceable function, so the caller tests it for empty before use. The report form
// lives only for this call and works on its own Buf, filled from dados before the preview opens.
std::function<void(TMemDataset&, QWidget*)> TFormParcelasVencidas::ImprimirParcelasVencidas =
    [](TMemDataset& dados, QWidget* dono) {
        TFormReportParcelasVencidas f;
        kdrel::CopiarBuf(dados, f.Buf);
        kdrel::Visualizar(f.RLReportParcelasVencidas, dono);
    };

// Replaceable like the print function; DBGridDadosDblClick does nothing when it is empty.
std::function<void(QWidget*, int, TDateTime, int)> TFormParcelasVencidas::AbrirVenda =
    [](QWidget* dono, int idVenda, TDateTime data, int idCliente) {
        TFormVendas::AbrirNaVenda(dono, idVenda, data, idCliente);
    };

// The order matters: the grid is bound to BufDados and the dates and rates receive their values
// before the first CarregarDados, which reads them. Signals are connected last, so filling the
// fields here does not set off reloads or write to Config.
TFormParcelasVencidas::TFormParcelasVencidas(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormParcelasVencidas"));
    resize(1100, 640);
    auto* periodo = new QGroupBox(QStringLiteral("Período"), this);
    periodo->setGeometry(8, 4, 250, 56);
    dtpInicio = SeletorData(periodo, QStringLiteral("dtpInicio"), 8, 22);
    dtpFim = SeletorData(periodo, QStringLiteral("dtpFim"), 128, 22);
    btnFiltrarData = Botao(this, QStringLiteral("Filtrar"), QStringLiteral("btnFiltrarData"), 264, 26, 80);
    CheckBoxCobrarAcrescimo = new QCheckBox(QStringLiteral("Cobrar Acréscimo"), this);
    CheckBoxCobrarAcrescimo->setObjectName(QStringLiteral("CheckBoxCobrarAcrescimo"));
    CheckBoxCobrarAcrescimo->setGeometry(352, 6, 150, 20);
    auto* tc = new QLabel(QStringLiteral("Data Cálculo"), this);
    tc->setGeometry(352, 26, 100, 18);
    dtpCalculo = SeletorData(this, QStringLiteral("dtpCalculo"), 352, 42);
    EditMulta = caixaTexto(this, QStringLiteral("Multa R$"), QStringLiteral("EditMulta"), 480, 24, 80);
    EditJuros = caixaTexto(this, QStringLiteral("Juros %"), QStringLiteral("EditJuros"), 568, 24, 80);
    btnRecalcular = Botao(this, QStringLiteral("Recalcular"), QStringLiteral("btnRecalcular"), 656, 42, 100);
    GroupBoxIDCliente = new QGroupBox(QStringLiteral("ID Cliente"), this);
    GroupBoxIDCliente->setObjectName(QStringLiteral("GroupBoxIDCliente"));
    GroupBoxIDCliente->setGeometry(764, 4, 328, 56);
    EditIDCliente = new QLineEdit(GroupBoxIDCliente);
    EditIDCliente->setObjectName(QStringLiteral("EditIDCliente"));
    EditIDCliente->setGeometry(8, 22, 80, 24);
    btnBuscaCliente =
        Botao(GroupBoxIDCliente, QStringLiteral("Buscar"), QStringLiteral("btnBuscaCliente"), 94, 22, 80);
    btnLimpaCliente =
        Botao(GroupBoxIDCliente, QStringLiteral("Limpar"), QStringLiteral("btnLimpaCliente"), 180, 22, 80);
    // A client's caption (name, document, state) takes the width over the grid.
    LabelCliente = rotulo(this, QString(), QStringLiteral("LabelCliente"), 8, 80, 1084);
    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 104, 1084, 326);
    LabelQTDParcelas = rotulo(this, QString(), QStringLiteral("LabelQTDParcelas"), 8, 434, 200);
    LabelQTDSelecionadas = rotulo(this, QString(), QStringLiteral("LabelQTDSelecionadas"), 216, 434, 200);
    LabelTotalEncontrado =
        rotulo(this, QStringLiteral("Total Encontrado"), QStringLiteral("LabelTotalEncontrado"), 8, 458, 150);
    LabelTotalSelecionado = rotulo(this, QStringLiteral("Total Selecionado"),
                                   QStringLiteral("LabelTotalSelecionado"), 164, 458, 150);
    LabelMultaJurosSelecionado = rotulo(this, QStringLiteral("Multa + Juros á Pagar"),
                                        QStringLiteral("LabelMultaJurosSelecionado"), 320, 458, 150);
    LabelTroco = rotulo(this, QStringLiteral("Troco"), QStringLiteral("LabelTroco"), 476, 458, 150);
    auto* tf = new QLabel(QStringLiteral("Forma de Pagamento"), this);
    tf->setGeometry(8, 510, 180, 18);
    ComboBoxFormaPagamento = new QComboBox(this);
    ComboBoxFormaPagamento->setObjectName(QStringLiteral("ComboBoxFormaPagamento"));
    ComboBoxFormaPagamento->setGeometry(8, 528, 180, 24);
    auto* tk = new QLabel(QStringLiteral("Cartão"), this);
    tk->setGeometry(196, 510, 150, 18);
    ComboBoxCartoes = new QComboBox(this);
    ComboBoxCartoes->setObjectName(QStringLiteral("ComboBoxCartoes"));
    ComboBoxCartoes->setGeometry(196, 528, 150, 24);
    EditIdentificacao = caixaTexto(this, QStringLiteral("Identificação do Pagamento"),
                                   QStringLiteral("EditIdentificacao"), 354, 510, 200);
    EditIdentificacao->setMaxLength(30);
    EditRecebido =
        caixaTexto(this, QStringLiteral("Recebido"), QStringLiteral("EditRecebido"), 562, 510, 100);
    btnReceberParcelasSelecionadas = Botao(this, QStringLiteral("Receber Parcelas Selecionadas"),
                                           QStringLiteral("btnReceberParcelasSelecionadas"), 670, 526, 220);
    btnImprimir = Botao(this, QStringLiteral("Imprimir"), QStringLiteral("btnImprimir"), 992, 526, 100);
    m_modelo = new TModeloGrade(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    VincularCampo(EditMulta, TCampo::Valor);
    VincularCampo(EditJuros, TCampo::Valor);
    VincularCampo(EditRecebido, TCampo::Valor);
    VincularCampo(EditIDCliente, TCampo::Digitos);
    AplicarPadroes();
    AoDuploClique(GroupBoxIDCliente, [this] { GroupBoxIDClienteDblClick(); });
    setWindowTitle(LegendaLoja(QStringLiteral("Parcelas Vencidas")));

    EditRecebido->setText(QStringLiteral("0,00"));
    DefinirData(dtpCalculo, hoje());
    // The period never starts after it ends: with nothing overdue the oldest open instalment falls due
    // later than today, and the period is today's.
    DefinirData(dtpInicio, std::min(TVenda().VencimentoParcelaMaisAntiga(), std::floor(hoje())));
    DefinirData(dtpFim, hoje());
    // The state without surcharge comes first: fields locked and both rates at 0,00. It stays that
    // way when there is no Config or its option is off. The rates need a number even then, because
    // CarregarDados converts both texts and an empty one is no number.
    for (QWidget* w : std::initializer_list<QWidget*>{dtpCalculo, EditMulta, EditJuros, btnRecalcular})
        w->setEnabled(false);
    EditMulta->setText(QStringLiteral("0,00"));
    EditJuros->setText(QStringLiteral("0,00"));
    const bool cobrar = Config && Config->CobrarAcrescimo();
    CheckBoxCobrarAcrescimo->setChecked(cobrar);
    if (cobrar) {
        for (QWidget* w : std::initializer_list<QWidget*>{dtpCalculo, EditMulta, EditJuros, btnRecalcular})
            w->setEnabled(true);
        EditMulta->setText(dois(Config->Multa()));
        EditJuros->setText(dois(Config->Juros()));
    }
    {
        TComboQt formas(ComboBoxFormaPagamento);
        TVenda().PreencherComboFormasPagamento(
            formas, {TVenda::kFormaCreditoLoja, TVenda::kFormaSemPagamento}, false);
        // No form that takes a card has been chosen yet, so the brands start locked with index -1,
        // which the receipt passes on as "no brand".
        TComboQt cartoes(ComboBoxCartoes);
        TVenda().PreencherComboBandeiras(cartoes);
        ComboBoxCartoes->setEnabled(false);
        ComboBoxCartoes->setCurrentIndex(-1);
    }
    // First load, with 0 because there is no current instalment to return to.
    CarregarDados(0);

    connect(btnFiltrarData, &QPushButton::clicked, this, [this] { CarregarDados(0); });
    connect(CheckBoxCobrarAcrescimo, &QCheckBox::toggled, this, [this] { CheckBoxCobrarAcrescimoChange(); });
    connect(btnRecalcular, &QPushButton::clicked, this, [this] { btnRecalcularClick(); });
    // Only credit and debit card forms unlock the brands, starting at the first. Another form sets
    // index -1, so a brand chosen earlier cannot go along with a payment that has no card.
    connect(ComboBoxFormaPagamento, &QComboBox::currentIndexChanged, this, [this] {
        const int f = CodigoSelecionado(ComboBoxFormaPagamento);
        const bool cartao = f == TVenda::kFormaCartaoCredito || f == TVenda::kFormaCartaoDebito;
        ComboBoxCartoes->setEnabled(cartao);
        ComboBoxCartoes->setCurrentIndex(cartao ? 0 : -1);
    });
    connect(EditRecebido, &QLineEdit::textChanged, this, [this] { EditRecebidoChange(); });
    connect(btnReceberParcelasSelecionadas, &QPushButton::clicked, this,
            [this] { btnReceberParcelasSelecionadasClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(DBGridDados, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (i.column() == ColunaDe(BufDados, QStringLiteral("SELECIONADO")))
            MarcarLinha(i.row());
    });
    // On the header, the X column reloads the list instead of flipping marks; clicks on other
    // headers are ignored here.
    connect(DBGridDados->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        if (c == ColunaDe(BufDados, QStringLiteral("SELECIONADO")))
            CarregarDados(0);
    });
    connect(DBGridDados, &QTableView::doubleClicked, this, [this] { DBGridDadosDblClick(); });
    connect(EditIDCliente, &QLineEdit::returnPressed, this, [this] { EditIDClienteEnter(); });
    // Return emits returnPressed and then editingFinished. The first already loads the client and
    // CarregarDados locks the box, so this test stops the same entry from being handled twice.
    connect(EditIDCliente, &QLineEdit::editingFinished, this, [this] {
        if (EditIDCliente->isEnabled())
            EditIDClienteEnter();
    });
    // Only an ID above 0 replaces the current client; otherwise the previous one stays and the
    // list is just loaded again.
    connect(btnBuscaCliente, &QPushButton::clicked, this, [this] {
        const int id = vendasui::EscolherCliente(this);
        if (id > 0)
            m_cliente = id;
        CarregarDados(0);
    });
    connect(btnLimpaCliente, &QPushButton::clicked, this, [this] { DefinirCliente(0); });
}

// Reads the row under the cursor of BufDados, so callers take it before they move the cursor or
// reload. An empty list gives 0, the same value used for a load without a current instalment.
int TFormParcelasVencidas::idAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
}

// Rebuilds the list from the current filters, with id as the instalment that was current. A rate
// that is no number raises before BufDados is touched. Interest goes to the query as a fraction,
// so 2,50 typed becomes 0.0250, while the fine goes as an amount in reais.
void TFormParcelasVencidas::CarregarDados(int id) {
    TRotuloCortado::MostrarNome(LabelCliente, vendasui::LegendaCliente(m_cliente));
    // Locks the ID box again after a double click on its group opened it, and replaces whatever
    // was typed with the client really in use.
    EditIDCliente->setEnabled(false);
    EditIDCliente->setText(QString::number(m_cliente));
    btnLimpaCliente->setEnabled(m_cliente > 0);
    const Currency multa = taxa(EditMulta);
    // The rate typed in per cent, as a fraction to 4 places.
    const Currency juros = ProdutoComoEscrito(taxa(EditJuros), Currency(1), 4, 100);
    // The same TVenda must serve the whole load: the listing leaves its totals in v, and the lines
    // below read them from there.
    TVenda v;
    m_encontradas = v.ListarParcelasVencidas(BufDados, id, DataDe(dtpInicio), DataDe(dtpFim),
                                             DataDe(dtpCalculo), juros, multa, m_cliente);
    ConfigurarGrade(DBGridDados, BufDados, m_modelo, kColunas);
    MostrarLinhaAtual(DBGridDados, BufDados);
    m_selecionado = v.TotalParcelasSelecionadas;
    LabelTotalEncontrado->setText(TextoReais(v.TotalParcelas, true));
    exibirSelecao(v.QTDParcelasSelecionadas, v.MultaJurosSelecionado);
}

// Takes the number of marked rows and their fine plus interest; the selected total comes from
// m_selecionado, which callers must set first. Writing a different text to EditRecebido runs
// EditRecebidoChange, which compares against that total.
void TFormParcelasVencidas::exibirSelecao(int k, Currency m) {
    LabelTotalSelecionado->setText(TextoReais(m_selecionado, true));
    LabelMultaJurosSelecionado->setText(TextoReais(m, true));
    LabelQTDSelecionadas->setText(QString::number(k) + QStringLiteral(" parcelas selecionadas"));
    LabelQTDParcelas->setText(QString::number(m_encontradas) + QStringLiteral(" parcelas encontradas"));
    EditRecebido->setText(dois(m_selecionado));
    // Payment fields need at least one marked row in a list that is not empty. Without one, the
    // form of payment also goes back to the first entry, and that change updates the card brands
    // through its own handler.
    const bool ok = k >= 1 && m_encontradas >= 1;
    for (QWidget* w : std::initializer_list<QWidget*>{EditRecebido, EditIdentificacao,
                                                      btnReceberParcelasSelecionadas, ComboBoxFormaPagamento})
        w->setEnabled(ok);
    if (!ok)
        ComboBoxFormaPagamento->setCurrentIndex(0);
}

// Flips the mark in memory and sums the marked rows again; the list and m_encontradas stay as they
// were. A row outside the list is ignored.
void TFormParcelasVencidas::MarcarLinha(int linha) {
    if (linha < 0 || linha >= BufDados.RecordCount())
        return;
    // Grid rows count from 0 and records from 1, so row 0 is record 1. The cursor must move before
    // idAtual and the field are read, or another row would be flipped.
    BufDados.SetRecNo(linha + 1);
    const int id = idAtual();
    BufDados.SetValor(QStringLiteral("SELECIONADO"),
                      vendasui::Booleano(!BufDados.FieldByName(QStringLiteral("SELECIONADO")).AsBoolean()));
    TVenda v;
    v.SomarParcelasSelecionadas(BufDados, id);
    m_selecionado = v.TotalParcelasSelecionadas;
    exibirSelecao(v.QTDParcelasSelecionadas, v.MultaJurosSelecionado);
}

// While the text cannot be read as money, such as halfway through typing, the change is worked out
// as if exactly the selected total had been received. The result stays in m_troco for the receipt.
void TFormParcelasVencidas::EditRecebidoChange() {
    Currency recebido;
    if (!vendasui::LerMoeda(EditRecebido->text(), recebido))
        recebido = m_selecionado;
    m_troco = caixa::CalcularTroco(recebido, m_selecionado);
    LabelTroco->setText(TextoReais(m_troco, true));
}

// Turning the option on brings the stored rates back; turning it off, or having no Config, sets
// both to zero. The off case also returns the calculation date to today. The choice is stored in
// Config and the list is loaded again for the current instalment.
void TFormParcelasVencidas::CheckBoxCobrarAcrescimoChange() {
    const bool cobrar = CheckBoxCobrarAcrescimo->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{EditMulta, EditJuros, dtpCalculo, btnRecalcular})
        w->setEnabled(cobrar);
    if (cobrar && Config) {
        EditMulta->setText(dois(Config->Multa()));
        EditJuros->setText(dois(Config->Juros()));
    } else {
        EditMulta->setText(QStringLiteral("0,00"));
        EditJuros->setText(QStringLiteral("0,00"));
        DefinirData(dtpCalculo, hoje());
    }
    if (Config)
        Config->SetCobrarAcrescimo(cobrar);
    CarregarDados(idAtual());
}

// Checks the rates before storing them, so a refused value neither reaches Config nor changes the
// list. The fine must be zero or more and the interest from 0 to 100, both included: 100,00 passes
// and 100,01 is refused. Config receives the interest in per cent, as typed; only CarregarDados
// turns it into a fraction.
void TFormParcelasVencidas::btnRecalcularClick() {
    const Currency multa = taxa(EditMulta), juros = taxa(EditJuros);
    if (multa < Currency()) {
        TKdBase::MostrarAviso(QStringLiteral("Multa não pode ser negativa!"));
        EditMulta->setFocus();
        return;
    }
    if (juros > Currency(100)) {
        TKdBase::MostrarAviso(QStringLiteral("Juros não pode ser maior que 100%"));
        EditJuros->setFocus();
        return;
    }
    if (juros < Currency()) {
        TKdBase::MostrarAviso(QStringLiteral("Juros não pode ser negativo!"));
        EditJuros->setFocus();
        return;
    }
    if (Config) {
        Config->SetJuros(juros);
        Config->SetMulta(multa);
    }
    CarregarDados(idAtual());
}

// Receives the marked rows of BufDados with the amount typed and the change already in m_troco,
// then updates the type of the sales involved and reloads. An amount of zero or less stops it
// before anything is received.
void TFormParcelasVencidas::btnReceberParcelasSelecionadasClick() {
    // Taken now because the loop below leaves the cursor at the end of BufDados, and the reload
    // needs the instalment that was current at the click.
    const int id = idAtual();
    Currency recebido;
    vendasui::LerMoeda(EditRecebido->text(), recebido);
    if (recebido <= Currency()) {
        TKdBase::MostrarAviso(QStringLiteral("Valor recebido inválido!"));
        return;
    }
    const int bandeira = ComboBoxCartoes->currentIndex() < 0 ? -1 : CodigoSelecionado(ComboBoxCartoes);
    btnReceberParcelasSelecionadas->setEnabled(false);
    // The whole window is locked so that no mark, rate or second click comes in during the
    // receipt. Reabilitar unlocks it when the method ends, also when an exception leaves it.
    setEnabled(false);
    struct Reabilitar {
        QWidget* w;
        ~Reabilitar() { w->setEnabled(true); }
    } reabilitar{this};
    TVenda v;
    v.ReceberParcelasSelecionadas(BufDados, CodigoSelecionado(ComboBoxFormaPagamento), recebido, m_troco,
                                  bandeira, EditIdentificacao->text().trimmed());
    // Must run before CarregarDados, since the marks tell which sales were paid and the reload
    // replaces them. A sale with two marked instalments is updated twice.
    for (BufDados.First(); !BufDados.Eof(); BufDados.Next())
        if (BufDados.FieldByName(QStringLiteral("SELECIONADO")).AsBoolean())
            TVenda().AtualizarTipoVenda(BufDados.FieldByName(QStringLiteral("ID_VENDA")).AsInteger());
    setEnabled(true);
    // Copied because the reload can rewrite EditRecebido, which makes EditRecebidoChange overwrite
    // m_troco. A change of 20,00 is therefore shown from this copy.
    const Currency troco = m_troco;
    CarregarDados(id);
    // The reload empties the received box; the change just given stays in sight until the next receipt
    // is typed.
    LabelTroco->setText(TextoReais(troco, true));
}

void TFormParcelasVencidas::btnImprimirClick() {
    if (ImprimirParcelasVencidas)
        ImprimirParcelasVencidas(BufDados, this);
}

// Finds the sale through the current instalment and opens it at its date and client. The ID is
// kept beforehand so that the reload, which picks up what changed in the sale, can be given the
// same instalment.
void TFormParcelasVencidas::DBGridDadosDblClick() {
    if (BufDados.IsEmpty() || !AbrirVenda)
        return;
    const int id = idAtual();
    TVenda v;
    const int venda = v.ObterVendaDaParcela(id);
    AbrirVenda(this, venda, v.ObterDataVenda(venda),
               BufDados.FieldByName(QStringLiteral("ID_CLIENTE")).AsInteger());
    CarregarDados(id);
}

// An id of 0 means no client chosen. The load starts with 0 because the current instalment may
// belong to another client.
void TFormParcelasVencidas::DefinirCliente(int id) {
    m_cliente = id;
    CarregarDados(0);
}

// The ID box is normally locked; this opens it for typing until the next CarregarDados locks it
// again.
void TFormParcelasVencidas::GroupBoxIDClienteDblClick() {
    EditIDCliente->setEnabled(true);
    EditIDCliente->setFocus();
}

// An empty box opens the client picker instead of clearing the filter. Text that does not convert
// to an int, such as a number too large, gives 0 and so leaves no client chosen.
void TFormParcelasVencidas::EditIDClienteEnter() {
    const QString t = EditIDCliente->text().trimmed();
    DefinirCliente(t.isEmpty() ? vendasui::EscolherCliente(this) : t.toInt());
}
