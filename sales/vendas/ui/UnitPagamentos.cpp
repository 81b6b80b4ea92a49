/*
 * Shows the payments of one stored sale and lets the user register, delete, restore, reverse or
 * reprint them. The caller sets ID_Venda and ID_Cliente after building the window, and the first
 * show event writes the captions and loads the list. CarregarDados is the hub: it refills BufDados
 * through TVenda, writes the totals and enables boxes and buttons by the sign of what remains. The
 * handlers that change payments hand the work to a fresh TVenda and then call CarregarDados again,
 * so labels and buttons follow what is stored.
 */
#include "sales/vendas/ui/UnitPagamentos.h"

#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/Calculadora.h"
#include "app/ui/RotuloCortado.h"
#include "devices/posprinter/KdImpTerm.h"
#include "sales/financeiro/ui/ApoioFinanceiroUI.h"
#include "sales/vendas/libVendas.h"
#include "sales/vendas/ui/ApoioVendasUI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {
using F = TColunaGrade::Formato;
// The width fractions add up to 1.00 (five columns of 0.10 and the description's 0.50), so
// widening one column means taking the same share from another.
const QList<TColunaGrade> kColunas = {{"DATA", "Data", 0.10},
                                      {"HORA", "Hora", 0.10},
                                      {"DESCR", "Descrição", 0.50},
                                      {"VALOR", "Valor", 0.10, true, F::Valor},
                                      {"JUROS", "Acréscimo", 0.10, true, F::Valor},
                                      {"TROCO", "Troco", 0.10, true, F::Valor}};

// Returns the value label, still empty, not the title. With a title, the title takes the first 18
// pixels and the value moves below it: y 360 puts the title at 360 and the value at 378. Both
// labels belong to the parent widget, which deletes them.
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
QString semMilhar(Currency v) {
    return QStringLiteral("R$ ") + TKdBase::FormatarValor(2, false, v);
}
} // namespace

TFormPagamentos::TFormPagamentos(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormPagamentos"));
    resize(900, 560);
    LabelVenda = rotulo(this, QString(), QStringLiteral("LabelVenda"), 8, 6, 130);
    // A client's caption (name, document, state) takes the width beside the sale's number.
    LabelCliente = rotulo(this, QString(), QStringLiteral("LabelCliente"), 140, 6, 752);
    CheckBoxAtivos = new QCheckBox(QStringLiteral("Ativos"), this);
    CheckBoxAtivos->setObjectName(QStringLiteral("CheckBoxAtivos"));
    CheckBoxAtivos->setGeometry(8, 30, 100, 20);
    CheckBoxAtivos->setChecked(true);
    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 54, 884, 280);
    LabelQTDPagamentos = rotulo(this, QString(), QStringLiteral("LabelQTDPagamentos"), 8, 338, 200);
    LabelTotalVenda =
        rotulo(this, QStringLiteral("Total da Venda"), QStringLiteral("LabelTotalVenda"), 8, 360, 140);
    LabelTotalPago =
        rotulo(this, QStringLiteral("Total Pago"), QStringLiteral("LabelTotalPago"), 156, 360, 140);
    LabelRestante = rotulo(this, QStringLiteral("Restante"), QStringLiteral("LabelRestante"), 304, 360, 140);
    LabelParcelasPendentes = rotulo(this, QStringLiteral("Parcelas Pendentes"),
                                    QStringLiteral("LabelParcelasPendentes"), 452, 360, 140);
    LabelTotalAcrescimos = rotulo(this, QStringLiteral("Total de Acréscimos"),
                                  QStringLiteral("LabelTotalAcrescimos"), 600, 360, 140);
    auto* tv = new QLabel(QStringLiteral("Valor"), this);
    tv->setGeometry(8, 410, 100, 18);
    EditValor = new QLineEdit(this);
    EditValor->setObjectName(QStringLiteral("EditValor"));
    EditValor->setGeometry(8, 428, 100, 24);
    auto* tf = new QLabel(QStringLiteral("Forma de Pagamento"), this);
    tf->setGeometry(116, 410, 180, 18);
    ComboBoxFormaPagamento = new QComboBox(this);
    ComboBoxFormaPagamento->setObjectName(QStringLiteral("ComboBoxFormaPagamento"));
    ComboBoxFormaPagamento->setGeometry(116, 428, 180, 24);
    auto* tc = new QLabel(QStringLiteral("Cartão"), this);
    tc->setGeometry(304, 410, 150, 18);
    ComboBoxCartoes = new QComboBox(this);
    ComboBoxCartoes->setObjectName(QStringLiteral("ComboBoxCartoes"));
    ComboBoxCartoes->setGeometry(304, 428, 150, 24);
    auto* ti = new QLabel(QStringLiteral("Identificação do Pagamento"), this);
    ti->setGeometry(462, 410, 220, 18);
    EditIdentificacao = new QLineEdit(this);
    EditIdentificacao->setObjectName(QStringLiteral("EditIdentificacao"));
    // The identification goes into the sale's note as the payment's cAut: the box takes what that holds.
    LimitarPelaColuna(EditIdentificacao, QStringLiteral("NF_PAG"), QStringLiteral("CAUT"));
    EditIdentificacao->setGeometry(462, 428, 220, 24);
    btnRegistrar =
        Botao(this, QStringLiteral("Registrar Pagamento"), QStringLiteral("btnRegistrar"), 8, 470, 160);
    btnExcluir =
        Botao(this, QStringLiteral("Excluir Pagamento"), QStringLiteral("btnExcluir"), 176, 470, 160);
    btnEstornar =
        Botao(this, QStringLiteral("Estornar Valor Excedente"), QStringLiteral("btnEstornar"), 344, 470, 180);
    btnImprimirCupom =
        Botao(this, QStringLiteral("Imprimir Cupom"), QStringLiteral("btnImprimirCupom"), 532, 470, 140);
    btnCalc = Botao(this, QStringLiteral("Calculadora"), QStringLiteral("btnCalc"), 680, 470, 110);
    m_modelo = new TModeloGrade(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    VincularCampo(EditValor, TCampo::Valor);
    AplicarPadroes();
    setWindowTitle(LegendaLoja(QStringLiteral("Pagamentos")));
    {
        // Both combos are filled before any signal is connected, so filling them runs no handler;
        // that is why the card box is disabled and cleared by hand below. Store credit and the "no
        // payment" form are left out, so neither can be chosen for a payment registered here.
        TComboQt formas(ComboBoxFormaPagamento);
        TVenda().PreencherComboFormasPagamento(
            formas, {TVenda::kFormaCreditoLoja, TVenda::kFormaSemPagamento}, false);
        TComboQt cartoes(ComboBoxCartoes);
        TVenda().PreencherComboBandeiras(cartoes);
        ComboBoxCartoes->setEnabled(false);
        ComboBoxCartoes->setCurrentIndex(-1);
    }
    // The same button deletes in the active list and restores in the inactive one, so its caption
    // has to change together with the list it acts on.
    connect(CheckBoxAtivos, &QCheckBox::toggled, this, [this](bool marcada) {
        btnExcluir->setText(marcada ? QStringLiteral("Excluir Pagamento")
                                    : QStringLiteral("Restaurar Pagamento"));
        CarregarDados(0);
    });
    connect(ComboBoxFormaPagamento, &QComboBox::currentIndexChanged, this, [this] {
        const int f = CodigoSelecionado(ComboBoxFormaPagamento);
        // The brand box is open for the two card forms alone. For any other form its index goes to
        // -1, which bandeira() passes on as "no brand", so a brand picked earlier is not stored
        // with a cash payment.
        const bool cartao = f == TVenda::kFormaCartaoCredito || f == TVenda::kFormaCartaoDebito;
        ComboBoxCartoes->setEnabled(cartao);
        ComboBoxCartoes->setCurrentIndex(cartao ? 0 : -1);
    });
    connect(btnRegistrar, &QPushButton::clicked, this, [this] { btnRegistrarClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    connect(btnEstornar, &QPushButton::clicked, this, [this] { btnEstornarClick(); });
    connect(btnImprimirCupom, &QPushButton::clicked, this, [this] { btnImprimirCupomClick(); });
    connect(btnCalc, &QPushButton::clicked, this, [this] { btnCalcClick(); });
}

void TFormPagamentos::showEvent(QShowEvent* e) {
    TKdPadrao::showEvent(e);
    // Qt sends show events again, for instance when a minimised window is restored; the flag keeps
    // the load to the first one. It cannot be done in the constructor, where ID_Venda and
    // ID_Cliente are still 0.
    if (m_mostrada)
        return;
    m_mostrada = true;
    LabelVenda->setText(QStringLiteral("Venda: ") + QString::number(ID_Venda));
    TRotuloCortado::MostrarNome(LabelCliente, QStringLiteral("Cliente Nº: ") + QString::number(ID_Cliente) +
                                                  QStringLiteral(" - ") +
                                                  vendasui::DescricaoCliente(ID_Cliente));
    CarregarDados(0);
}

// Gives -1 when no brand is chosen, the state the form handler leaves for payments that are not by
// card.
int TFormPagamentos::bandeira() const {
    return ComboBoxCartoes->currentIndex() < 0 ? -1 : CodigoSelecionado(ComboBoxCartoes);
}

// Reloads everything shown from the database; id is the payment to select, 0 for none in
// particular. The totals are read from the same TVenda that ran the listing, because
// ListarPagamentos leaves them in that object's fields; a second TVenda would show zeros.
void TFormPagamentos::CarregarDados(int id) {
    TVenda v;
    const int n = v.ListarPagamentos(BufDados, id, CheckBoxAtivos->isChecked(), ID_Venda);
    ConfigurarGrade(DBGridDados, BufDados, m_modelo, kColunas);
    MostrarLinhaAtual(DBGridDados, BufDados);
    // The sign of r decides what the window allows. Sale 100,00 with 80,00 paid gives 20,00:
    // registering is open. With 120,00 paid it gives -20,00: reversing is open. With exactly
    // 100,00 paid both buttons and the entry boxes are disabled.
    const Currency r = v.TotalVenda - v.TotalPago;
    // Kept for btnRegistrarClick, which runs later, when this TVenda is gone.
    m_pendentes = v.ParcelasPendentes;
    LabelQTDPagamentos->setText(QString::number(n) + QStringLiteral(" pagamentos"));
    LabelTotalVenda->setText(semMilhar(v.TotalVenda));
    LabelTotalPago->setText(semMilhar(v.TotalPago));
    LabelRestante->setText(semMilhar(r));
    LabelParcelasPendentes->setText(semMilhar(v.ParcelasPendentes));
    LabelTotalAcrescimos->setText(semMilhar(v.TotalAcrescimos));
    // The amount is offered without its sign, since both handlers refuse a value of zero or less:
    // a remainder of -20,00 is proposed as 20,00 to reverse.
    EditValor->setText(TKdBase::FormatarValor(2, false, r < Currency() ? -r : r));
    for (QWidget* w : std::initializer_list<QWidget*>{EditValor, ComboBoxFormaPagamento, EditIdentificacao})
        w->setEnabled(r != Currency());
    btnRegistrar->setEnabled(r > Currency());
    btnEstornar->setEnabled(r < Currency());
    btnImprimirCupom->setEnabled(n > 0);
    btnExcluir->setEnabled(n > 0);
}

// Open instalments block a direct payment, because money for them has to be received in the
// instalments window, where it is tied to the instalment it settles. The amount pending is the one
// found by the last load.
void TFormPagamentos::btnRegistrarClick() {
    if (m_pendentes > Currency()) {
        TKdBase::MostrarAviso(QStringLiteral(
            "Existem parcelas pendentes para essa venda!\rPara Efetuar o pagamento vá em parcelas!"));
        return;
    }
    Currency v;
    if (!vendasui::LerMoeda(EditValor->text(), v) || v <= Currency()) {
        TKdBase::MostrarAviso(QStringLiteral("Valor inválido!"));
        EditValor->setFocus();
        return;
    }
    // Instalment 0 marks a payment made straight to the sale, with no interest and no change. When
    // InserirPagamento refuses it returns 0, and the reload below then runs with no row to select.
    const int id =
        TVenda().InserirPagamento(ID_Venda, 0, v, Currency(), Currency(), EditIdentificacao->text(),
                                  CodigoSelecionado(ComboBoxFormaPagamento), bandeira(), true);
    CarregarDados(id);
}

// The value is typed as a positive amount and InserirEstorno stores it negated: 20,00 reversed on
// a sale of 100,00 with 120,00 paid adds a payment of -20,00, which brings the total paid back to
// 100,00.
void TFormPagamentos::btnEstornarClick() {
    Currency e;
    if (!vendasui::LerMoeda(EditValor->text(), e) || e <= Currency()) {
        TKdBase::MostrarAviso(QStringLiteral("Valor inválido!"));
        EditValor->setFocus();
        return;
    }
    const int id = TVenda().InserirEstorno(ID_Venda, e, EditIdentificacao->text(),
                                           CodigoSelecionado(ComboBoxFormaPagamento), bandeira());
    CarregarDados(id);
}

void TFormPagamentos::btnExcluirClick() {
    if (BufDados.IsEmpty())
        return;
    // The state of the box goes along because it tells which list the row came from, and so
    // whether the click means delete or restore.
    TVenda().AtivarDesativarPagamento(BufDados.FieldByName(QStringLiteral("ID")).AsInteger(), ID_Venda,
                                      CheckBoxAtivos->isChecked());
    CarregarDados(0);
}

void TFormPagamentos::btnImprimirCupomClick() {
    // Asked for by the user: without a printer it says so instead of printing nothing.
    if (BufDados.IsEmpty() || !TKdImpTerm::ImpressoraEscolhida())
        return;
    // The receipt is rebuilt from the current row's stored interest and change, not from the entry
    // boxes, which may hold a payment not yet registered.
    TVenda().ImprimirRecebimento(BufDados.FieldByName(QStringLiteral("ID_PARCELA")).AsInteger(), ID_Venda,
                                 BufDados.FieldByName(QStringLiteral("VALOR")).AsCurrency(),
                                 BufDados.FieldByName(QStringLiteral("JUROS")).AsCurrency(),
                                 BufDados.FieldByName(QStringLiteral("TROCO")).AsCurrency());
}

void TFormPagamentos::btnCalcClick() {
    // The calculator keeps its tape in MemCalc.txt; what it shows stays there: the value to register is
    // the remaining one or the one typed, never a calculation made for something else.
    Currency resultado;
    TFormCalculadora::Executar(this, resultado);
}
