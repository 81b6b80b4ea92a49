/*
 * Shows the instalments of one stored sale with fine and interest up to a chosen date, and lets
 * the user mark rows and receive, delete, restore, create or alter them. CarregarDados reads the
 * charge boxes, refills BufDados through TVenda and derives the totals; AtualizarSelecao then sets
 * the receiving controls from the marked rows. Marking a row skips the reload and only sums again.
 * m_selecionado, m_quantidade, m_semParcelas and m_troco carry the last results between handlers,
 * so they must be set before the controls that depend on them. The window reloads each time it is
 * activated.
 */
#include "sales/vendas/ui/UnitParcelas.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/RotuloCortado.h"
#include "platform/core/ArredondamentoEscrito.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Relogio.h"
#include "sales/RegrasCaixa.h"
#include "sales/financeiro/ui/ApoioFinanceiroUI.h"
#include "sales/vendas/libVendas.h"
#include "sales/vendas/ui/ApoioVendasUI.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>

namespace {
using F = TColunaGrade::Formato;

// The total column shows at a glance what is still owed: light red while something is due, light green
// once settled; on the current row red or green with white letters.
class TModeloParcelas : public TModeloGrade {
  public:
    // Keeps a reference and a pointer instead of copies, so each repaint sees the rows and the
    // current line as they are at that moment.
    TModeloParcelas(QObject* pai, const TMemDataset& dados, const QTableView* grade)
        : TModeloGrade(pai), m_dados(dados), m_grade(grade) {}
    // Answers just the two colour roles of the total column and leaves the rest to the base model.
    // The record count is tested first, so an empty dataset is not asked for its columns.
    QVariant data(const QModelIndex& indice, int papel) const override {
        if ((papel == Qt::BackgroundRole || papel == Qt::ForegroundRole) && m_dados.RecordCount() > 0 &&
            indice.column() == ColunaDe(m_dados, QStringLiteral("TOTAL"))) {
            std::optional<Currency> total;
            NumeroDaCelula(indice, total);
            // A cell that yields no number counts as settled, the same as a total of 0,00.
            const bool deve = total && *total > Currency();
            // Compares rows, not cells, so the total of the current line is highlighted whichever
            // column the user clicked.
            const bool atual = m_grade->currentIndex().row() == indice.row();
            if (papel == Qt::ForegroundRole)
                return atual ? QColor(Qt::white) : QColor(Qt::black);
            if (atual)
                return deve ? QColor(255, 0, 0) : QColor(0, 128, 0);
            return deve ? QColor(245, 169, 169) : QColor(239, 251, 239);
        }
        return TModeloGrade::data(indice, papel);
    }

  private:
    const TMemDataset& m_dados;
    const QTableView* m_grade;
};
// The width fractions add up to 1.00, so a new or wider column has to take its share from the
// others. SELECIONADO and TOTAL are also looked up by name for the marking click and the colours;
// renaming either here or in the query breaks those.
const QList<TColunaGrade> kColunas = {{"SELECIONADO", "X", 0.05},
                                      {"DATA", "Data", 0.10},
                                      {"DESCR", "Parcela", 0.08},
                                      {"VENCIMENTO", "Vencimento", 0.10},
                                      {"VALOR", "Valor", 0.10, true, F::Valor},
                                      {"PAGO", "Pago", 0.10, true, F::Valor},
                                      {"RESTANTE", "Restante", 0.10, true, F::Valor},
                                      {"ATRAZO", "Atrazo", 0.07},
                                      {"MULTA", "Multa", 0.10, true, F::Valor},
                                      {"JUROS", "Juros", 0.08, true, F::Valor},
                                      {"TOTAL", "Total", 0.12, true, F::Valor}};

// Returns the value label, not the title. A title takes 18 pixels and pushes the value down by as
// much: y 408 puts the value at 426.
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
// Here y is the top of the title and the box starts 18 pixels lower. That is why the fine and
// interest boxes are given 28 while the date picker and the recalculate button beside them are
// given 46: all four end up on the same line.
QLineEdit* caixaTexto(QWidget* pai, const QString& texto, const QString& nome, int x, int y, int w) {
    auto* t = new QLabel(texto, pai);
    t->setGeometry(x, y, w, 18);
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setGeometry(x, y + 18, w, 24);
    return e;
}
QString dois(Currency v) {
    return TKdBase::FormatarValor(2, false, v);
}
// Drops the success flag of LerMoeda, so it suits the charge boxes; EditRecebidoChange, which has
// to tell unreadable text from an amount, calls LerMoeda itself.
Currency moeda(const QLineEdit* e) {
    Currency v;
    vendasui::LerMoeda(e->text(), v);
    return v;
}
} // namespace

TFormParcelas::TFormParcelas(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormParcelas"));
    resize(1000, 640);
    LabelVenda = rotulo(this, QString(), QStringLiteral("LabelVenda"), 8, 6, 130);
    // A client's caption (name, document, state) takes the width beside the sale's number.
    LabelCliente = rotulo(this, QString(), QStringLiteral("LabelCliente"), 140, 6, 852);
    CheckBoxAtivas = new QCheckBox(QStringLiteral("Ativas"), this);
    CheckBoxAtivas->setObjectName(QStringLiteral("CheckBoxAtivas"));
    CheckBoxAtivas->setGeometry(8, 30, 80, 20);
    CheckBoxAtivas->setChecked(true);
    CheckBoxCobrarAcrescimo = new QCheckBox(QStringLiteral("Cobrar Acréscimo"), this);
    CheckBoxCobrarAcrescimo->setObjectName(QStringLiteral("CheckBoxCobrarAcrescimo"));
    CheckBoxCobrarAcrescimo->setGeometry(100, 30, 140, 20);
    auto* tc = new QLabel(QStringLiteral("Data Cálculo"), this);
    tc->setGeometry(250, 28, 100, 18);
    dtpCalculo = SeletorData(this, QStringLiteral("dtpCalculo"), 250, 46);
    EditMulta = caixaTexto(this, QStringLiteral("Multa R$"), QStringLiteral("EditMulta"), 380, 28, 90);
    EditJuros = caixaTexto(this, QStringLiteral("Juros %"), QStringLiteral("EditJuros"), 480, 28, 90);
    btnRecalcular = Botao(this, QStringLiteral("Recalcular"), QStringLiteral("btnRecalcular"), 580, 46, 100);
    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 80, 984, 300);
    DBGridDados->setContextMenuPolicy(Qt::CustomContextMenu);
    LabelQTDParcelas = rotulo(this, QString(), QStringLiteral("LabelQTDParcelas"), 8, 384, 200);
    LabelQTDSelecionadas = rotulo(this, QString(), QStringLiteral("LabelQTDSelecionadas"), 220, 384, 200);
    LabelTotalParcelas =
        rotulo(this, QStringLiteral("Total das Parcelas"), QStringLiteral("LabelTotalParcelas"), 8, 408, 150);
    LabelTotalVenda =
        rotulo(this, QStringLiteral("Total da Venda"), QStringLiteral("LabelTotalVenda"), 164, 408, 150);
    LabelTotalPago =
        rotulo(this, QStringLiteral("Total Pago"), QStringLiteral("LabelTotalPago"), 320, 408, 150);
    LabelTotalRestante =
        rotulo(this, QStringLiteral("Total Restante"), QStringLiteral("LabelTotalRestante"), 476, 408, 150);
    LabelValorSemParcelas = rotulo(this, QStringLiteral("Valor Sem Parcela"),
                                   QStringLiteral("LabelValorSemParcelas"), 632, 408, 150);
    LabelTotalSelecionado = rotulo(this, QStringLiteral("Total Selecionado"),
                                   QStringLiteral("LabelTotalSelecionado"), 8, 452, 150);
    LabelMultaJurosSelecionado = rotulo(this, QStringLiteral("Multa + Juros á Pagar"),
                                        QStringLiteral("LabelMultaJurosSelecionado"), 164, 452, 150);
    LabelTroco = rotulo(this, QStringLiteral("Troco"), QStringLiteral("LabelTroco"), 320, 452, 150);
    auto* tf = new QLabel(QStringLiteral("Forma de Pagamento"), this);
    tf->setGeometry(8, 500, 180, 18);
    ComboBoxFormaPagamento = new QComboBox(this);
    ComboBoxFormaPagamento->setObjectName(QStringLiteral("ComboBoxFormaPagamento"));
    ComboBoxFormaPagamento->setGeometry(8, 518, 180, 24);
    auto* tk = new QLabel(QStringLiteral("Cartão"), this);
    tk->setGeometry(196, 500, 150, 18);
    ComboBoxCartoes = new QComboBox(this);
    ComboBoxCartoes->setObjectName(QStringLiteral("ComboBoxCartoes"));
    ComboBoxCartoes->setGeometry(196, 518, 150, 24);
    EditIdentificacao = caixaTexto(this, QStringLiteral("Identificação do Pagamento"),
                                   QStringLiteral("EditIdentificacao"), 354, 500, 200);
    EditIdentificacao->setMaxLength(30);
    EditRecebido =
        caixaTexto(this, QStringLiteral("Recebido"), QStringLiteral("EditRecebido"), 562, 500, 100);
    btnReceberParcelasSelecionadas = Botao(this, QStringLiteral("Receber Parcelas Selecionadas"),
                                           QStringLiteral("btnReceberParcelasSelecionadas"), 670, 516, 220);
    btnExcluirSelecionadas = Botao(this, QStringLiteral("Excluir Parcelas Selecionadas"),
                                   QStringLiteral("btnExcluirSelecionadas"), 8, 580, 220);
    btnCriarParcelas = Botao(this, QStringLiteral("Criar Novas Parcelas"), QStringLiteral("btnCriarParcelas"),
                             236, 580, 170);
    btnGerarCarne =
        Botao(this, QStringLiteral("Gerar Carnê"), QStringLiteral("btnGerarCarne"), 414, 580, 120);
    PopupMenuDados = new QMenu(this);
    PopupMenuDados->setObjectName(QStringLiteral("PopupMenuDados"));
    QAction* mData = PopupMenuDados->addAction(QStringLiteral("Alterar Data"));
    mData->setObjectName(QStringLiteral("MAlterarData"));
    QAction* mVenc = PopupMenuDados->addAction(QStringLiteral("Alterar Vencimento"));
    mVenc->setObjectName(QStringLiteral("MAlterarVencimento"));
    QAction* mValor = PopupMenuDados->addAction(QStringLiteral("Alterar Valor"));
    mValor->setObjectName(QStringLiteral("MAlterarValor"));
    // Has to come after the grid is created, because the model keeps the grid's pointer to find
    // the current row.
    m_modelo = new TModeloParcelas(this, BufDados, DBGridDados);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    VincularCampo(EditMulta, TCampo::Valor);
    VincularCampo(EditJuros, TCampo::Valor);
    VincularCampo(EditRecebido, TCampo::Valor);
    AplicarPadroes();
    setWindowTitle(LegendaLoja(QStringLiteral("Parcelas")));

    EditRecebido->setText(QStringLiteral("0,00"));
    DefinirData(dtpCalculo, QDateTimeToDateTime(Relogio::atual().agora()));
    // The charge controls start closed and at zero, and open below when the configuration says
    // charges apply. Without a configuration object they stay closed.
    for (QWidget* w : std::initializer_list<QWidget*>{dtpCalculo, EditMulta, EditJuros, btnRecalcular})
        w->setEnabled(false);
    EditMulta->setText(QStringLiteral("0,00"));
    EditJuros->setText(QStringLiteral("0,00"));
    const bool cobrar = Config && Config->CobrarAcrescimo();
    // Set before the toggled signal is connected. Otherwise CheckBoxCobrarAcrescimoChange would
    // run during construction, write the setting back and load a list while ID_Venda is still 0.
    CheckBoxCobrarAcrescimo->setChecked(cobrar);
    if (cobrar) {
        for (QWidget* w : std::initializer_list<QWidget*>{dtpCalculo, EditMulta, EditJuros, btnRecalcular})
            w->setEnabled(true);
        EditMulta->setText(dois(Config->Multa()));
        EditJuros->setText(dois(Config->Juros()));
    }
    {
        // Filled before the connections, so no handler runs yet and the card box is closed by
        // hand. Store credit and the "no payment" form are left out, so an instalment cannot be
        // received with either.
        TComboQt formas(ComboBoxFormaPagamento);
        TVenda().PreencherComboFormasPagamento(
            formas, {TVenda::kFormaCreditoLoja, TVenda::kFormaSemPagamento}, false);
        TComboQt cartoes(ComboBoxCartoes);
        TVenda().PreencherComboBandeiras(cartoes);
        ComboBoxCartoes->setEnabled(false);
        ComboBoxCartoes->setCurrentIndex(-1);
    }

    // One button serves both lists: it deletes in the active one and restores in the other, so
    // caption and list change together.
    connect(CheckBoxAtivas, &QCheckBox::toggled, this, [this](bool marcada) {
        btnExcluirSelecionadas->setText(marcada ? QStringLiteral("Excluir Parcelas Selecionadas")
                                                : QStringLiteral("Restaura Parcelas Selecionadas"));
        CarregarDados(0);
    });
    connect(CheckBoxCobrarAcrescimo, &QCheckBox::toggled, this, [this] { CheckBoxCobrarAcrescimoChange(); });
    connect(btnRecalcular, &QPushButton::clicked, this, [this] { btnRecalcularClick(); });
    connect(ComboBoxFormaPagamento, &QComboBox::currentIndexChanged, this,
            [this] { ComboBoxFormaPagamentoChange(); });
    connect(EditRecebido, &QLineEdit::textChanged, this, [this] { EditRecebidoChange(); });
    connect(btnExcluirSelecionadas, &QPushButton::clicked, this, [this] { btnExcluirSelecionadasClick(); });
    connect(btnReceberParcelasSelecionadas, &QPushButton::clicked, this,
            [this] { btnReceberParcelasSelecionadasClick(); });
    connect(btnCriarParcelas, &QPushButton::clicked, this, [this] { btnCriarParcelasClick(); });
    connect(btnGerarCarne, &QPushButton::clicked, this, [this] { btnGerarCarneClick(); });
    // Only a click on the mark column toggles the row; a click elsewhere just moves the current
    // line, which the context menu acts on.
    connect(DBGridDados, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (i.column() == ColunaDe(BufDados, QStringLiteral("SELECIONADO")))
            MarcarLinha(i.row());
    });
    connect(DBGridDados->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        if (c == ColunaDe(BufDados, QStringLiteral("SELECIONADO")))
            CarregarDados(0);
    });
    // For a table view Qt gives this position in viewport coordinates, so it is mapped through the
    // viewport; mapping through the grid itself would shift the menu by the height of the header.
    connect(DBGridDados, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenuDados->popup(DBGridDados->viewport()->mapToGlobal(p)); });
    // The numbers are the codes AlterarParcela tells apart: 0 creation date, 1 due date, 2 value.
    connect(mData, &QAction::triggered, this, [this] { AlterarParcela(0); });
    connect(mVenc, &QAction::triggered, this, [this] { AlterarParcela(1); });
    connect(mValor, &QAction::triggered, this, [this] { AlterarParcela(2); });
}

void TFormParcelas::showEvent(QShowEvent* e) {
    TKdPadrao::showEvent(e);
    if (m_mostrada)
        return;
    // Set before the first load; from here on event() also reloads on activation. Until then it
    // must not, since the window has not been shown.
    m_mostrada = true;
    FormActivate();
}

// Each return also rewrites the received box through AtualizarSelecao, and closing a dialog opened
// from here can count as a return. A handler that opens one should therefore take the row's id
// beforehand and not rely on the current row afterwards.
bool TFormParcelas::event(QEvent* e) {
    // Back from any window (a receipt, another terminal's change in between): what is stored now.
    if (e->type() == QEvent::WindowActivate && m_mostrada)
        FormActivate();
    return TKdPadrao::event(e);
}

void TFormParcelas::FormActivate() {
    CarregarDados(0);
    LabelVenda->setText(QStringLiteral("Venda: ") + QString::number(ID_Venda));
    TRotuloCortado::MostrarNome(LabelCliente, QStringLiteral("Cliente Nº: ") + QString::number(ID_Cliente) +
                                                  QStringLiteral(" - ") +
                                                  vendasui::DescricaoCliente(ID_Cliente));
}

// Opens the brand box for credit and debit cards only. Index -1 stands for no brand, and it is
// also used when the brand list came up empty, where index 0 would not exist.
void TFormParcelas::ComboBoxFormaPagamentoChange() {
    const int f = CodigoSelecionado(ComboBoxFormaPagamento);
    const bool cartao = f == TVenda::kFormaCartaoCredito || f == TVenda::kFormaCartaoDebito;
    ComboBoxCartoes->setEnabled(cartao);
    ComboBoxCartoes->setCurrentIndex(cartao && ComboBoxCartoes->count() > 0 ? 0 : -1);
}

// Reloads everything shown; id is the instalment to return to, 0 for none in particular. Fine and
// interest are taken from the boxes whether or not charging is ticked, so switching charges off
// depends on the boxes being set to zero. The totals must be read from the same TVenda that ran
// the listing, as it keeps them in its fields.
void TFormParcelas::CarregarDados(int id) {
    const Currency multa = moeda(EditMulta);
    // The rate typed in per cent, as a fraction to 4 places.
    const Currency taxa = ProdutoComoEscrito(moeda(EditJuros), Currency(1), 4, 100);
    TVenda v;
    m_quantidade = v.ListarParcelas(BufDados, ID_Venda, DataDe(dtpCalculo), taxa, multa,
                                    CheckBoxAtivas->isChecked(), id);
    ConfigurarGrade(DBGridDados, BufDados, m_modelo, kColunas);
    MostrarLinhaAtual(DBGridDados, BufDados);
    const Currency restante = v.TotalVenda - v.TotalPago;
    // What is still owed but covered by no instalment. With a sale of 500,00, 200,00 paid and
    // instalments of 250,00, the remainder is 300,00 and 50,00 has no instalment; that 50,00 is
    // what btnCriarParcelasClick splits.
    m_semParcelas = restante - v.TotalParcelas;
    m_selecionado = v.TotalParcelasSelecionadas;
    LabelTotalVenda->setText(TextoReais(v.TotalVenda, true));
    LabelTotalPago->setText(TextoReais(v.TotalPago, true));
    LabelTotalRestante->setText(TextoReais(restante, true));
    LabelTotalParcelas->setText(TextoReais(v.TotalParcelas, true));
    LabelValorSemParcelas->setText(TextoReais(m_semParcelas, true));
    LabelQTDParcelas->setText(QString::number(m_quantidade) + QStringLiteral(" parcelas encontradas"));
    // New instalments can be created just for a positive uncovered amount. The colour below turns
    // red for a negative one too, that is, when the instalments add up to more than is owed.
    btnCriarParcelas->setEnabled(m_semParcelas > Currency());
    LabelValorSemParcelas->setStyleSheet(m_semParcelas != Currency() ? QStringLiteral("color: rgb(255,0,0)")
                                                                     : QStringLiteral("color: rgb(0,0,255)"));
    // Comes last because AtualizarSelecao reads m_selecionado and m_quantidade, both set above.
    AtualizarSelecao(v.QTDParcelasSelecionadas, v.MultaJurosSelecionado);
}

// Takes the number of marked rows and their fine plus interest, and opens or closes the receiving
// controls. It serves both the full reload and the marking of a single row; m_selecionado must
// already hold the new total.
void TFormParcelas::AtualizarSelecao(int k, Currency m) {
    LabelTotalSelecionado->setText(QStringLiteral("R$ ") + dois(m_selecionado));
    LabelMultaJurosSelecionado->setText(QStringLiteral("R$ ") + dois(m));
    LabelQTDSelecionadas->setText(QString::number(k) + QStringLiteral(" parcelas selecionadas"));
    // Receiving and deleting need at least one marked row in a list that is not empty; the booklet
    // below needs only the list.
    const bool ok = k >= 1 && m_quantidade >= 1;
    ComboBoxFormaPagamento->setEnabled(ok);
    if (!ok) {
        // The rule runs even when the first form was already chosen: no card brand stays behind.
        QSignalBlocker bloqueio(ComboBoxFormaPagamento);
        ComboBoxFormaPagamento->setCurrentIndex(0);
        ComboBoxFormaPagamentoChange();
    }
    // Proposes the exact amount. A change of text fires EditRecebidoChange, which works out the
    // change again from m_selecionado.
    EditRecebido->setText(dois(m_selecionado));
    for (QWidget* w : std::initializer_list<QWidget*>{EditRecebido, EditIdentificacao,
                                                      btnReceberParcelasSelecionadas, btnExcluirSelecionadas})
        w->setEnabled(ok);
    btnGerarCarne->setEnabled(m_quantidade > 0);
}

// Flips the mark of one row and sums the marked rows again without a reload, since the mark lives
// in BufDados and a reload would refill it.
void TFormParcelas::MarcarLinha(int linha) {
    if (linha < 0 || linha >= BufDados.RecordCount())
        return;
    // Grid rows count from 0 and dataset records from 1, so a click on row 0 goes to record 1.
    BufDados.SetRecNo(linha + 1);
    const int id = BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
    BufDados.SetValor(QStringLiteral("SELECIONADO"),
                      vendasui::Booleano(!BufDados.FieldByName(QStringLiteral("SELECIONADO")).AsBoolean()));
    TVenda v;
    v.SomarParcelasSelecionadas(BufDados, id);
    m_selecionado = v.TotalParcelasSelecionadas;
    AtualizarSelecao(v.QTDParcelasSelecionadas, v.MultaJurosSelecionado);
}

// Runs at each keystroke. Text that cannot be read yet, such as a half-typed amount, counts as the
// exact selected total, so no stray change appears while typing. The result stays in m_troco,
// which is what the receipt sends.
void TFormParcelas::EditRecebidoChange() {
    Currency recebido;
    if (!vendasui::LerMoeda(EditRecebido->text(), recebido))
        recebido = m_selecionado;
    m_troco = caixa::CalcularTroco(recebido, m_selecionado);
    LabelTroco->setText(QStringLiteral("R$ ") + dois(m_troco));
}

// Opens or closes the charge controls, remembers the choice in the configuration and reloads,
// keeping the current instalment selected.
void TFormParcelas::CheckBoxCobrarAcrescimoChange() {
    const bool cobrar = CheckBoxCobrarAcrescimo->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{EditMulta, EditJuros, dtpCalculo, btnRecalcular})
        w->setEnabled(cobrar);
    if (cobrar && Config) {
        EditMulta->setText(dois(Config->Multa()));
        EditJuros->setText(dois(Config->Juros()));
    } else {
        // Zeroing the boxes is what actually removes the charges, because CarregarDados reads them
        // even when they are disabled. The calculation date goes back to now for the same reason.
        EditMulta->setText(QStringLiteral("0,00"));
        EditJuros->setText(QStringLiteral("0,00"));
        DefinirData(dtpCalculo, QDateTimeToDateTime(Relogio::atual().agora()));
    }
    if (Config)
        Config->SetCobrarAcrescimo(cobrar);
    CarregarDados(BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger());
}

// Checks the charges before they are used or saved: the fine may be 0 or more and the interest
// from 0 to 100, so 100,00 passes and 100,01 is refused. Each refusal returns before the
// configuration and the list are touched.
void TFormParcelas::btnRecalcularClick() {
    const Currency multa = moeda(EditMulta), juros = moeda(EditJuros);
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
        // Saved so that the next window, whose constructor reads them, opens with the same
        // charges. The reload takes them from the boxes, so it also works without a configuration
        // object.
        Config->SetJuros(juros);
        Config->SetMulta(multa);
    }
    CarregarDados(BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger());
}

// Acts on the marked rows of BufDados, not on the current line. The state of the box tells which
// list is shown, and so whether the click deletes or restores.
void TFormParcelas::btnExcluirSelecionadasClick() {
    TVenda().AtivarDesativarParcelas(BufDados, CheckBoxAtivas->isChecked());
    CarregarDados(0);
}

void TFormParcelas::btnReceberParcelasSelecionadasClick() {
    // Read before the payments are stored, because storing goes through the rows of BufDados and
    // the current line may no longer be this one.
    const int id = BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
    Currency recebido;
    vendasui::LerMoeda(EditRecebido->text(), recebido);
    if (recebido <= Currency()) {
        TKdBase::MostrarAviso(QStringLiteral("Valor recebido inválido!"));
        return;
    }
    const int bandeira = ComboBoxCartoes->currentIndex() < 0 ? -1 : CodigoSelecionado(ComboBoxCartoes);
    btnReceberParcelasSelecionadas->setEnabled(false);
    // Closed while the payments are stored, so that a second click cannot receive the same
    // instalments again.
    setEnabled(false);
    // Opens the window again even when storing raises an exception, which would otherwise leave it
    // disabled. On the normal path it is opened explicitly before the reload and the destructor
    // merely repeats that. The receive button was disabled on its own, so the window's state does
    // not bring it back: AtualizarSelecao decides it in the reload.
    struct Reabilitar {
        QWidget* w;
        ~Reabilitar() { w->setEnabled(true); }
    } reabilitar{this};
    // The identification goes in as typed (the overdue-instalments window trims its own).
    TVenda().ReceberParcelasSelecionadas(BufDados, CodigoSelecionado(ComboBoxFormaPagamento), recebido,
                                         m_troco, bandeira, EditIdentificacao->text());
    setEnabled(true);
    // Copied because the reload rewrites the received box, and that handler overwrites m_troco
    // with the change of the new selection.
    const Currency troco = m_troco;
    CarregarDados(id);
    // The reload empties the received box; the change just given stays in sight until the next receipt
    // is typed.
    LabelTroco->setText(QStringLiteral("R$ ") + dois(troco));
}

// Splits the uncovered amount into new instalments. The walk-in consumer, client 1, is refused
// first, since an instalment has to be owed by a registered client. Cancelling either dialog
// stores nothing.
void TFormParcelas::btnCriarParcelasClick() {
    if (ID_Cliente == TVenda::kConsumidor) {
        TKdBase::MostrarAviso(QStringLiteral("Não se pode criar parcelas para clietne sem cadastro!"));
        return;
    }
    int32_t n = 1;
    if (!Dialogos::atual().PedirInteiro(this, QStringLiteral("Número de Parcelas"),
                                        QStringLiteral("Escolha a quantidade de parcelas."), n))
        return;
    // From 1 to 60 instalments are accepted, both ends included.
    if (n > 60) {
        TKdBase::MostrarAviso(QStringLiteral("O número de parcelas não pode ser maior que 60!"));
        return;
    }
    if (n < 1) {
        TKdBase::MostrarAviso(QStringLiteral("Número de parcelas inválido!"));
        return;
    }
    // Proposes the same day next month; where that day does not exist Qt takes the last one of the
    // month, so 31 January proposes 28 or 29 February.
    TDateTime venc = QDateTimeToDateTime(Relogio::atual().agora().addMonths(1));
    if (!Dialogos::atual().PedirData(this, QStringLiteral("Vencimento"),
                                     QStringLiteral("Escolha o vencimento da primeira parcela."), venc))
        return;
    // The proposed date carries the current time. The whole part of a TDateTime is the day and the
    // fraction the time, so the floor turns 45000.75 into 45000, and due dates start at midnight.
    for (const caixa::TParcela& p : caixa::DividirParcelas(m_semParcelas, n, std::floor(venc)))
        TVenda().InserirParcela(ID_Venda, ID_Cliente, p.rotulo, p.valor, p.vencimento, true);
    CarregarDados(0);
}

void TFormParcelas::btnGerarCarneClick() {
    TVenda v;
    // ImprimirCarne takes the sale from this field, which is 0 in a new TVenda, so it must be set
    // before the call.
    v.ID_Venda = ID_Venda;
    v.ImprimirCarne();
}

// Alters one field of the current instalment: qual 0 is the creation date, 1 the due date and 2
// the value. Each dialog starts from the stored value and writes only when confirmed; the list is
// reloaded either way.
void TFormParcelas::AlterarParcela(int qual) {
    if (BufDados.IsEmpty())
        return;
    // Taken before the dialog opens: when it closes, this window can be activated again and reload
    // BufDados, leaving another row current. The id keeps both the update and the final reload on
    // the instalment the user chose.
    const int id = BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
    Dialogos& entrada = Dialogos::atual();
    TVenda v;
    if (qual == 2) {
        Currency valor = BufDados.FieldByName(QStringLiteral("VALOR")).AsCurrency();
        if (entrada.PedirValor(this, QStringLiteral("Alteração de Valor"), QStringLiteral("Valor da Parcela"),
                               valor, 2))
            v.AlterarValorParcela(id, ID_Venda, valor);
    } else {
        const QString campo = qual == 0 ? QStringLiteral("DATA") : QStringLiteral("VENCIMENTO");
        TDateTime d = BufDados.FieldByName(campo).AsDateTime();
        if (entrada.PedirData(this,
                              qual == 0 ? QStringLiteral("Alteração de Data")
                                        : QStringLiteral("Alteração de Vencimento"),
                              qual == 0 ? QStringLiteral("Data da Criação da Parcela")
                                        : QStringLiteral("Vencimento da Parcela"),
                              d)) {
            if (qual == 0)
                v.AlterarDataParcela(id, ID_Venda, d);
            else
                v.AlterarVencimentoParcela(id, ID_Venda, d);
        }
    }
    CarregarDados(id);
}
