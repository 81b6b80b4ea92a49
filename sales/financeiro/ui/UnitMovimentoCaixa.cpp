/*
 * Shows the receipts, reversals, expenses and cash withdrawals of one cash opening, with their
 * totals and the resulting balances. Atualizar does the work: it settles ID_AberturaCaixa, fills
 * the four buffers, works out the sums and refreshes grids and labels. It runs whenever the window
 * is shown, when the payment form changes and after a double click has opened a row's own window.
 * The print buttons use the opening that Atualizar settled.
 */
#include "sales/financeiro/ui/UnitMovimentoCaixa.h"

#include "sales/financeiro/ApoioFinanceiro.h"
#include "sales/financeiro/libDespesas.h"
#include "sales/financeiro/libMovimentoCaixa.h"
#include "sales/financeiro/libSangrias.h"
#include "sales/financeiro/ui/ApoioFinanceiroUI.h"
#include "sales/financeiro/ui/UnitDespesas.h"
#include "sales/financeiro/ui/UnitSangrias.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>

#include <tuple>

namespace {
using F = TColunaGrade::Formato;
// Receipts and reversals carry their amount in TOTAL, while expenses and withdrawals carry it in
// VALOR; the measuring step in Atualizar names the same fields. These shares are the starting
// widths, before that step fits the columns to their texts.
const QList<TColunaGrade> kReceitas = {{"DATA", "Data", 0.20},
                                       {"HORA", "Hora", 0.20},
                                       {"DESCR", "Descrição", 0.40},
                                       {"TOTAL", "Valor", 0.20, true, F::Valor}};
const QList<TColunaGrade> kEstornos = {{"DATA", "Data", 0.20},
                                       {"HORA", "Hora", 0.17},
                                       {"DESCR", "Descrição", 0.47},
                                       {"TOTAL", "Valor", 0.17, true, F::Valor}};
const QList<TColunaGrade> kSaidas = {{"DATA", "Data", 0.20},
                                     {"HORA", "Hora", 0.17},
                                     {"DESCR", "Descrição", 0.47},
                                     {"VALOR", "Valor", 0.17, true, F::Valor}};

// Gives 0 for an empty list; the double-click handlers take 0 or less as nothing to open.
int idDe(const TMemDataset& d) {
    return d.IsEmpty() ? 0 : d.FieldByName(QStringLiteral("ID")).AsInteger();
}
} // namespace

// Builds and connects the window without loading any movement. The first load waits for showEvent,
// so a caller can set ID_AberturaCaixa between construction and showing.
TFormMovimentoCaixa::TFormMovimentoCaixa(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormMovimentoCaixa"));
    resize(980, 640);
    // modelo is a reference to the member pointer, so the model created here is stored in the
    // form, where Atualizar needs it to configure the grid.
    auto grade = [this](const QString& titulo, const QString& nome, int x, int y, TMemDataset& dados,
                        TModeloGrade*& modelo) {
        auto* g = new QGroupBox(titulo, this);
        g->setGeometry(x, y, 480, 230);
        auto* t = new QTableView(g);
        t->setObjectName(nome);
        t->setGeometry(8, 20, 464, 202);
        modelo = new TModeloGrade(this);
        LigarGrade(t, &dados, modelo);
        return t;
    };
    DBGridReceitas =
        grade(QStringLiteral("Receitas"), QStringLiteral("DBGridReceitas"), 8, 56, BufReceitas, m_receitas);
    DBGridDespesas =
        grade(QStringLiteral("Despesas"), QStringLiteral("DBGridDespesas"), 492, 56, BufDespesas, m_despesas);
    DBGridEstornos =
        grade(QStringLiteral("Estornos"), QStringLiteral("DBGridEstornos"), 8, 290, BufEstornos, m_estornos);
    DBGridSangria =
        grade(QStringLiteral("Sangrias"), QStringLiteral("DBGridSangria"), 492, 290, BufSangria, m_sangria);
    auto* forma = new QGroupBox(QStringLiteral("Forma de Pagamento"), this);
    forma->setGeometry(8, 0, 300, 54);
    ComboBoxFormaPag = new QComboBox(forma);
    ComboBoxFormaPag->setObjectName(QStringLiteral("ComboBoxFormaPag"));
    ComboBoxFormaPag->setGeometry(8, 20, 284, 26);
    // i is the place in the row, 138 pixels apart: place 6 starts at 8 + 6 * 138 = 836 and ends at
    // 968, inside the 980 of the window.
    auto rotulo = [this](const QString& titulo, const QString& nome, int i) {
        auto* g = new QGroupBox(titulo, this);
        g->setGeometry(8 + i * 138, 526, 132, 54);
        auto* l = new QLabel(QStringLiteral("R$ 0,00"), g);
        l->setObjectName(nome);
        l->setGeometry(8, 20, 118, 26);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    LabelReceitas = rotulo(QStringLiteral("Receitas"), QStringLiteral("LabelReceitas"), 0);
    LabelDespesas = rotulo(QStringLiteral("Despesas"), QStringLiteral("LabelDespesas"), 1);
    LabelEstornos = rotulo(QStringLiteral("Estornos"), QStringLiteral("LabelEstornos"), 2);
    LabelSangria = rotulo(QStringLiteral("Sangrias"), QStringLiteral("LabelSangria"), 3);
    LabelTroco = rotulo(QStringLiteral("Troco"), QStringLiteral("LabelTroco"), 4);
    LabelSaldo = rotulo(QStringLiteral("Saldo"), QStringLiteral("LabelSaldo"), 5);
    LabelEmCaixa = rotulo(QStringLiteral("Em Caixa"), QStringLiteral("LabelEmCaixa"), 6);
    btnA4Detalhada =
        Botao(this, QStringLiteral("A4 Detalhada"), QStringLiteral("btnA4Detalhada"), 560, 596, 130);
    btnCupomDetalhada =
        Botao(this, QStringLiteral("Cupom Detalhada"), QStringLiteral("btnCupomDetalhada"), 696, 596, 136);
    btnCupomResumida =
        Botao(this, QStringLiteral("Cupom Resumida"), QStringLiteral("btnCupomResumida"), 838, 596, 136);
    AplicarPadroes();
    // After the house's fixed widths, which cut a receipt's form with its identification ("CARTÃO DE
    // DÉBITO - AUT ..."), the date, time and amount of every grid take the room their texts need and the
    // description what is left. A receipt's description starts with its form, and a long one typed after
    // it would otherwise push the amount behind a scroll bar: its end is cut, never the form nor the
    // amount, as an expense's or a withdrawal's free text is. (Measured once the fields are known, at the
    // first reload.)
    setWindowTitle(LegendaLoja(QStringLiteral("Movimento de Caixa")));

    TComboQt combo(ComboBoxFormaPag);
    // Filled before its signal is connected below, so filling it does not start a reload.
    TMovimentoCaixa().PreencherComboFormasPagamento(combo, {90}, true);

    connect(ComboBoxFormaPag, &QComboBox::currentIndexChanged, this, [this] { Atualizar(); });
    connect(DBGridReceitas, &QTableView::doubleClicked, this,
            [this] { DBGridReceitasDblClick(DBGridReceitas); });
    connect(DBGridEstornos, &QTableView::doubleClicked, this,
            [this] { DBGridReceitasDblClick(DBGridEstornos); });
    connect(DBGridDespesas, &QTableView::doubleClicked, this, [this] { DBGridDespesasDblClick(); });
    connect(DBGridSangria, &QTableView::doubleClicked, this, [this] { DBGridSangriaDblClick(); });
    connect(btnCupomDetalhada, &QPushButton::clicked, this,
            [this] { btnCupomDetalhadaClick(btnCupomDetalhada); });
    connect(btnCupomResumida, &QPushButton::clicked, this,
            [this] { btnCupomDetalhadaClick(btnCupomResumida); });
    connect(btnA4Detalhada, &QPushButton::clicked, this, [this] { btnA4DetalhadaClick(); });
}

// Reloads on every showing, not just the first, so the figures are current when the window comes
// back.
void TFormMovimentoCaixa::showEvent(QShowEvent* e) {
    TKdPadrao::showEvent(e);
    Atualizar();
}

// Reads everything for one opening and derives the balances. The payment form narrows only the
// receipts; reversals, expenses, withdrawals and change are whole amounts whatever the combo says.
void TFormMovimentoCaixa::Atualizar() {
    TMovimentoCaixa c;
    // An opening given by the caller is kept. Otherwise the current one is looked up, and again at
    // each reload for as long as none is found; once found it stays, even if another cash is
    // opened later.
    if (ID_AberturaCaixa <= 0)
        ID_AberturaCaixa = c.ObterAberturaAtual();
    const int forma = CodigoSelecionado(ComboBoxFormaPag);
    const Currency filtradas = c.ListarReceitasAbertura(BufReceitas, ID_AberturaCaixa, forma);
    const Currency estornos = c.ListarEstornosAbertura(BufEstornos, ID_AberturaCaixa);
    const Currency troco = c.ObterTroco(ID_AberturaCaixa);
    // Asked with form 0 instead of the chosen one, so this member does not follow the combo as
    // filtradas does.
    Receitas = c.SomarReceitasAbertura(ID_AberturaCaixa, 0);
    TDespesa d;
    // The dates are 0 because the opening chooses the rows here. The total is then read from the
    // same object that did the listing, as with s below.
    d.Listar(BufDespesas, 0, true, false, QString(), ID_AberturaCaixa, 0, 0, 0);
    Despesas = d.SomaDespesas;
    TSangria s;
    s.Listar(BufSangria, true, 0, 0, ID_AberturaCaixa, 0);
    const Currency sangrias = s.SomaSangrias;
    // Reversals are added because their sum comes as a negative amount. With receipts of 100,
    // expenses of 20 and reversals of -10, the balance is 70.
    const Currency saldo = filtradas - Despesas + estornos;
    Estornos = estornos;
    // Built on Receitas, not on the filtered sum, so this member keeps the same value whatever
    // form is chosen, while LabelEmCaixa below is worked out from filtradas.
    EmCaixa = Receitas - Despesas + estornos - sangrias + troco;

    ConfigurarGrade(DBGridReceitas, BufReceitas, m_receitas, kReceitas);
    ConfigurarGrade(DBGridEstornos, BufEstornos, m_estornos, kEstornos);
    ConfigurarGrade(DBGridDespesas, BufDespesas, m_despesas, kSaidas);
    ConfigurarGrade(DBGridSangria, BufSangria, m_sangria, kSaidas);
    // Done once, at the first load, since the columns can be found only after the listings have
    // given the buffers their fields.
    if (!m_colunasMedidas) {
        m_colunasMedidas = true;
        for (auto [grade, dados, valor] : {std::tuple{DBGridReceitas, &BufReceitas, "TOTAL"},
                                           std::tuple{DBGridEstornos, &BufEstornos, "TOTAL"},
                                           std::tuple{DBGridDespesas, &BufDespesas, "VALOR"},
                                           std::tuple{DBGridSangria, &BufSangria, "VALOR"}}) {
            // Date, time and amount are fitted to their texts, and DESCR is handed over as the
            // column that takes the remaining width.
            QList<int> medidas;
            for (const char* campo : {"DATA", "HORA", valor})
                medidas << ColunaDe(*dados, QString::fromLatin1(campo));
            ColunasPeloTexto(grade, medidas, ColunaDe(*dados, QStringLiteral("DESCR")));
        }
    }
    for (auto [g, b] : {std::pair{DBGridReceitas, &BufReceitas}, std::pair{DBGridEstornos, &BufEstornos},
                        std::pair{DBGridDespesas, &BufDespesas}, std::pair{DBGridSangria, &BufSangria}})
        MostrarLinhaAtual(g, *b);

    LabelReceitas->setText(TextoReais(filtradas, false));
    LabelDespesas->setText(TextoReais(Despesas, false));
    // The sign is turned so that reversals of -10 read as 10 under their own title.
    LabelEstornos->setText(TextoReais(-estornos, false));
    LabelSangria->setText(TextoReais(sangrias, false));
    LabelTroco->setText(TextoReais(troco, false));
    LabelSaldo->setText(TextoReais(saldo, false));
    // Continuing the example, a balance of 70 with withdrawals of 30 and change of 50 shows 90.
    LabelEmCaixa->setText(TextoReais(filtradas - Despesas + estornos - sangrias + troco, false));
}

// Serves both the receipts and the reversals grid, choosing the buffer by the grid that was
// clicked. The row's id is that of a payment, so its sale is looked up first.
void TFormMovimentoCaixa::DBGridReceitasDblClick(QTableView* grade) {
    TMemDataset& dados = grade == DBGridEstornos ? BufEstornos : BufReceitas;
    const int id = idDe(dados);
    if (id <= 0)
        return;
    TMovimentoCaixa c;
    const int venda = c.ObterVendaDoPagamento(id);
    // The sale window is reached through a callable that may be unset; in that case nothing opens
    // and only the reload below happens.
    if (AbrirVendaFinanceiro)
        AbrirVendaFinanceiro(this, venda, c.ObterDataVenda(venda));
    // The sale may have been changed, so everything is read again. That refills the buffers and
    // loses the current row, which is why the id was kept to find it again.
    Atualizar();
    financeiro::Posicionar(dados, id);
    MostrarLinhaAtual(grade, dados);
}

// Opens the expense window on the clicked expense, then reloads and returns to the same row. The
// inner block destroys that window before the reload.
void TFormMovimentoCaixa::DBGridDespesasDblClick() {
    const int id = idDe(BufDespesas);
    if (id <= 0)
        return;
    {
        TFormDespesas f(this);
        {
            // Moves the start date to the expense's own day, as it may lie before the window's
            // default period. An expense of 28 March opened on 2 April is listed because the end
            // date stays in April. Blocking the signals avoids a reload with id 0 just before the
            // one that selects the expense.
            const QSignalBlocker b(f.dtpInicio);
            DefinirData(f.dtpInicio, BufDespesas.FieldByName(QStringLiteral("DATA")).AsDateTime());
        }
        f.Atualizar(id);
        f.exec();
    }
    Atualizar();
    financeiro::Posicionar(BufDespesas, id);
    MostrarLinhaAtual(DBGridDespesas, BufDespesas);
}

// Follows the steps of DBGridDespesasDblClick with the withdrawals window; the start date is again
// set with signals blocked, so f.Atualizar(id) does the reload with both the date and the
// selection.
void TFormMovimentoCaixa::DBGridSangriaDblClick() {
    const int id = idDe(BufSangria);
    if (id <= 0)
        return;
    {
        TFormSangrias f(this);
        {
            const QSignalBlocker b(f.dtpInicio);
            DefinirData(f.dtpInicio, BufSangria.FieldByName(QStringLiteral("DATA")).AsDateTime());
        }
        f.Atualizar(id);
        f.exec();
    }
    Atualizar();
    financeiro::Posicionar(BufSangria, id);
    MostrarLinhaAtual(DBGridSangria, BufSangria);
}

// One handler for both receipt buttons: the flag is true only for the short version. The chosen
// payment form is not passed on, so the combo has no say in this call.
void TFormMovimentoCaixa::btnCupomDetalhadaClick(QObject* sender) {
    TMovimentoCaixa().ImprimirExtratoCaixa(ID_AberturaCaixa, sender == btnCupomResumida);
}

// Passes only the opening, so like the receipts it takes nothing from the payment form combo.
void TFormMovimentoCaixa::btnA4DetalhadaClick() {
    TMovimentoCaixa().ImprimirExtratoCaixaA4(ID_AberturaCaixa);
}
