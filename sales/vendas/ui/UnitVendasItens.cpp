/*
 * Lists the stored items of one sale with its totals and changes them through four buttons.
 * ID_Venda and IDCliente must be set before the window is first shown, because showEvent loads
 * with them. A handler reads the current row from BufDados and leaves the writing to TVenda. A
 * TRecarregarAoSair guard then refills grid and totals through CarregarDados, also when the write
 * throws. Adding and returning share the checks in quantidade, while surcharge and discount share
 * descAcres.
 */
#include "sales/vendas/ui/UnitVendasItens.h"

#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/RotuloCortado.h"
#include "platform/core/ArredondamentoEscrito.h"
#include "platform/core/TotalDeItem.h"
#include "registers/produtos/libProdutos.h"
#include "sales/RegrasCaixa.h"
#include "sales/financeiro/ui/ApoioFinanceiroUI.h"
#include "sales/vendas/RegrasVendas.h"
#include "sales/vendas/libVendas.h"
#include "sales/vendas/ui/ApoioVendasUI.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>

namespace {
using F = TColunaGrade::Formato;
// The third figures add up to 1.00 (0.50 for the description and five times 0.10), so a new column
// has to take its share from another. The handlers also read ID and ID_PRODUTO from the buffer,
// which have no column here.
const QList<TColunaGrade> kColunas = {{"CPROD", "Código", 0.10},
                                      {"DESCR", "Descrição", 0.50, false},
                                      {"VALOR", "V. Un.", 0.10, true, F::Valor},
                                      {"QTD", "QTD", 0.10, true, F::Texto, "0.0000"},
                                      {"DESCONTO", "Desconto", 0.10, true, F::Valor},
                                      {"TOTAL", "Total", 0.10, true, F::Valor}};

QLabel* rotulo(QWidget* pai, const QString& nome, int x, int y, int w) {
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    l->setGeometry(x, y, w, 20);
    return l;
}
QString semMilhar(Currency v) {
    return QStringLiteral("R$ ") + TKdBase::FormatarValor(2, false, v);
}
// tfLimpar has no case of its own and falls to Total. descAcres pairs it with a zero value, so
// clearing is carried out as a total of 0 on the current item.
vendas::TModo modo(caixa::TForma f) {
    switch (f) {
    case caixa::TForma::tfUnitario:
        return vendas::TModo::Unitario;
    case caixa::TForma::tfPorcentagem:
        return vendas::TModo::Porcentagem;
    default:
        return vendas::TModo::Total;
    }
}
} // namespace

TFormVendasItens::TFormVendasItens(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormVendasItens"));
    resize(900, 520);
    // A client's caption (name, document, state) takes the width beside the sale's number.
    LabelNVenda = rotulo(this, QStringLiteral("LabelNVenda"), 8, 6, 130);
    LabelCliente = rotulo(this, QStringLiteral("LabelCliente"), 140, 6, 752);
    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 30, 884, 340);
    LabelQTDItens = rotulo(this, QStringLiteral("LabelQTDItens"), 8, 376, 200);
    auto* t = new QLabel(QStringLiteral("Total das Vendas"), this);
    t->setGeometry(220, 376, 110, 20);
    LabelTotalVendas = rotulo(this, QStringLiteral("LabelTotalVendas"), 330, 376, 110);
    auto* p = new QLabel(QStringLiteral("Pago"), this);
    p->setGeometry(450, 376, 40, 20);
    LabelPago = rotulo(this, QStringLiteral("LabelPago"), 490, 376, 110);
    auto* r = new QLabel(QStringLiteral("Restante"), this);
    r->setGeometry(610, 376, 70, 20);
    LabelRestante = rotulo(this, QStringLiteral("LabelRestante"), 680, 376, 110);
    auto* q = new QLabel(QStringLiteral("QTD"), this);
    q->setGeometry(8, 410, 40, 20);
    EditQTD = new QLineEdit(QStringLiteral("1"), this);
    EditQTD->setObjectName(QStringLiteral("EditQTD"));
    EditQTD->setGeometry(48, 408, 90, 24);
    btnAcrescentarItem = Botao(this, QStringLiteral("Acrescentar Item à Venda"),
                               QStringLiteral("btnAcrescentarItem"), 150, 408, 180);
    btnDevolverItem = Botao(this, QStringLiteral("Devolver Item ao Estoque"),
                            QStringLiteral("btnDevolverItem"), 336, 408, 180);
    btnAcrescimo = Botao(this, QStringLiteral("Acréscimo"), QStringLiteral("btnAcrescimo"), 522, 408, 100);
    btnDesconto = Botao(this, QStringLiteral("Desconto"), QStringLiteral("btnDesconto"), 628, 408, 100);
    m_modelo = new TModeloGrade(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    AplicarPadroes();
    // Quantities only: no minus sign (a return has its own button).
    EditQTD->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), EditQTD));
    // The pattern set above restricts characters only: it matches an empty text or "1,,2" as well,
    // so quantidade still has to parse what was typed.
    LimitarPelaColuna(EditQTD, QStringLiteral("VENDA_ITENS"), QStringLiteral("QTD"));
    setWindowTitle(LegendaLoja(QStringLiteral("Itens da Venda")));
    connect(btnAcrescentarItem, &QPushButton::clicked, this, [this] { btnAcrescentarItemClick(); });
    connect(btnDevolverItem, &QPushButton::clicked, this, [this] { btnDevolverItemClick(); });
    connect(btnAcrescimo, &QPushButton::clicked, this, [this] { btnAcrescimoClick(); });
    connect(btnDesconto, &QPushButton::clicked, this, [this] { btnDescontoClick(); });
}

void TFormVendasItens::showEvent(QShowEvent* e) {
    TKdPadrao::showEvent(e);
    // Qt sends a show event each time the window appears again. The flag keeps the first load from
    // being repeated, so an ID_Venda changed after that needs its own CarregarDados call.
    if (m_mostrada)
        return;
    m_mostrada = true;
    TRotuloCortado::MostrarNome(LabelCliente, QStringLiteral("Cliente Nº: ") + QString::number(IDCliente) +
                                                  QStringLiteral(" - ") +
                                                  vendasui::DescricaoCliente(IDCliente));
    // 0 stands for no particular item, the same value the handlers use when the list is empty.
    CarregarDados(0);
}

// Refills BufDados, so values a handler still needs must be copied out before this runs. The
// totals are read from the same TVenda object that listed the items; a fresh one would not have
// been through ListarItens.
void TFormVendasItens::CarregarDados(int idItem) {
    TVenda v;
    const int n = v.ListarItens(BufDados, ID_Venda, idItem);
    ConfigurarGrade(DBGridDados, BufDados, m_modelo, kColunas, 40, TTitulosGrade::ComoCelulas);
    MostrarLinhaAtual(DBGridDados, BufDados);
    // These three work on an existing item. Adding stays enabled, so an empty sale can still
    // receive its first one.
    for (QPushButton* b : {btnDevolverItem, btnAcrescimo, btnDesconto})
        b->setEnabled(n > 0);
    LabelNVenda->setText(QStringLiteral("Venda Nº: ") + QString::number(ID_Venda));
    LabelTotalVendas->setText(semMilhar(v.TotalVenda));
    LabelPago->setText(semMilhar(v.Pago));
    // Derived here: a sale of 100.00 with 30.00 paid shows 70.00, and a payment above the total
    // would show as negative.
    LabelRestante->setText(semMilhar(v.TotalVenda - v.Pago));
    LabelQTDItens->setText(QStringLiteral("QTD Itens: ") + QString::number(n));
}

namespace {
// Whatever happens to the database step, the window ends usable and shows what is stored: enabled again
// and reloaded on the item, and, after adding or returning, the quantity back to 1 (a surcharge or a
// discount leaves the quantity typed). The error itself still reaches the error handler.
class TRecarregarAoSair {
  public:
    // The item is held by reference, so the destructor sees the value the handler assigned last,
    // such as the id of a row just inserted. The variable must therefore be declared before the
    // guard, to outlive it.
    TRecarregarAoSair(TFormVendasItens* janela, int& item, bool quantidadeUm)
        : m_janela(janela), m_item(item), m_quantidadeUm(quantidadeUm) {}
    ~TRecarregarAoSair() {
        // Undoes the setEnabled(false) of descAcres; for the other two handlers it changes
        // nothing.
        m_janela->setEnabled(true);
        if (m_quantidadeUm)
            m_janela->EditQTD->setText(QStringLiteral("1"));
        // A destructor must not let an exception out: it would end the program, even more so while
        // the first error is still unwinding the stack.
        try {
            m_janela->CarregarDados(m_item);
        } catch (...) {
            // The first error is the one the user sees; a reload that fails too leaves the list as it was.
        }
    }
    // A copy would run the destructor's reload a second time.
    TRecarregarAoSair(const TRecarregarAoSair&) = delete;
    TRecarregarAoSair& operator=(const TRecarregarAoSair&) = delete;

  private:
    TFormVendasItens* m_janela;
    int& m_item;
    bool m_quantidadeUm;
};
} // namespace

// Adding passes no maximum; returning passes the quantity of the current row, and returning
// exactly that much is allowed. A refusal shows its message, puts the focus back in the field and
// gives nullopt, so the caller only has to stop.
std::optional<Currency> TFormVendasItens::quantidade(std::optional<Currency> maximo) {
    Currency q;
    if (!vendasui::LerMoeda(EditQTD->text(), q)) {
        TKdBase::MostrarAviso(QStringLiteral("QTD inválido!"));
        EditQTD->setFocus();
        return std::nullopt;
    }
    if (!caixa::QuantidadeValida(q)) {
        TKdBase::MostrarAviso(caixa::MensagemQuantidadeInvalida());
        EditQTD->setFocus();
        return std::nullopt;
    }
    if (maximo && q > *maximo) {
        TKdBase::MostrarAviso(QStringLiteral("Não é possivel se devolmer mais do que a quantidade atual!"));
        EditQTD->setFocus();
        return std::nullopt;
    }
    // This is only a warning and the flow goes on. 500 passes silently, 600 is announced and
    // accepted, 7000 is still accepted, and 8000 shows this message and then the refusal below.
    if (q > Currency(500))
        TKdBase::MostrarAviso(QStringLiteral("Atenção!\rQuantidade acima de 500 selecionada!"));
    if (q > Currency(7000)) {
        TKdBase::MostrarAviso(QStringLiteral(
            "Por motivo de segurança, não é permitido inserir quandidade acima de 7.000 (sete mil)!"));
        EditQTD->setFocus();
        return std::nullopt;
    }
    return q;
}

void TFormVendasItens::btnAcrescentarItemClick() {
    const auto q = quantidade(std::nullopt);
    if (!q)
        return;
    // Remembered as the row to return to when nothing gets inserted.
    const int atual = BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
    int manter = atual;
    // Created only after the quantity was accepted: a refused quantity stays in the field for
    // correction, while cancelling from here on resets it to 1 and reloads.
    TRecarregarAoSair recarregar(this, manter, true);
    const vendasui::TProdutoEscolhido p = vendasui::EscolherProduto(this);
    if (p.id > 0 && TKdBase::Confirmar(QStringLiteral("Deseja inserir ") + caixa::Quantidade(*q) +
                                       QStringLiteral(" quantidades do produto ") + p.descr +
                                       QStringLiteral(" a esta venda?"))) {
        TVenda v;
        // The order matters through the short circuit: the customer's restrictions are checked
        // only once the item's total was accepted, and a true answer there blocks the insertion.
        // If InserirItem throws, manter still holds the earlier row.
        if (ConferirTotalDeItem(p.descr, p.valor, *q) &&
            !v.VerificarRestricoesCliente(IDCliente, TVenda::kFormaCreditoLoja,
                                          ProdutoComoEscrito(p.valor, *q)))
            manter = v.InserirItem(ID_Venda, p.id, p.descr, p.valor, *q, Currency(), true);
    }
}

void TFormVendasItens::btnDevolverItemClick() {
    // The button is disabled on an empty list, but the method is public and may be called without
    // it.
    if (BufDados.IsEmpty())
        return;
    // The row's values are copied before the confirmation, so the question and the return use the
    // same ones. The id is not const because the guard takes a reference to it.
    int id = BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
    const int produto = BufDados.FieldByName(QStringLiteral("ID_PRODUTO")).AsInteger();
    const QString descr = BufDados.FieldByName(QStringLiteral("DESCR")).AsString();
    const auto q = quantidade(BufDados.FieldByName(QStringLiteral("QTD")).AsCurrency());
    if (!q)
        return;
    TRecarregarAoSair recarregar(this, id, true);
    if (TKdBase::Confirmar(QStringLiteral("Deseja devolver ") + caixa::Quantidade(*q) +
                           QStringLiteral(" quantidades do produto ") + descr +
                           QStringLiteral(" ao estoque?")))
        TVenda().DevolverItem(ID_Venda, id, produto, descr, *q);
}

void TFormVendasItens::descAcres(bool desconto) {
    int ultimo = BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
    // Must come before setEnabled(false), so that an exception from the dialog or the database
    // cannot leave the window disabled.
    TRecarregarAoSair recarregar(this, ultimo, false);
    setEnabled(false);
    const vendasui::TDescAcresEscolhido e = vendasui::PedirDescAcres(this, desconto);
    if (e.aplica && !BufDados.IsEmpty()) {
        const vendas::TModo m = modo(e.forma);
        // Clearing ignores whatever value came with the choice and uses zero.
        const Currency v = e.forma == caixa::TForma::tfLimpar ? Currency() : e.valor;
        // By percentage every item of the sale, otherwise the current one.
        std::vector<int> linhas;
        // Record numbers start at 1, so a sale of three items gives 1, 2 and 3. Collecting them
        // first lets one loop serve both the whole sale and the single row.
        if (m == vendas::TModo::Porcentagem)
            for (int i = 1; i <= BufDados.RecordCount(); ++i)
                linhas.push_back(i);
        else
            linhas.push_back(BufDados.RecNo());
        for (int linha : linhas) {
            // Makes this row the current one; the FieldByName calls below read from it.
            BufDados.SetRecNo(linha);
            const int id = BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
            const Currency qtd = BufDados.FieldByName(QStringLiteral("QTD")).AsCurrency();
            TVenda venda;
            bool gravado = false;
            if (desconto) {
                // The new discount is worked out from the row's own TOTAL, and the discount stored
                // so far is handed over beside it.
                const Currency novo = vendas::NovoDesconto(
                    m, v, qtd, BufDados.FieldByName(QStringLiteral("TOTAL")).AsCurrency());
                gravado = venda.AdicionarDescontoItem(
                    id, ID_Venda, BufDados.FieldByName(QStringLiteral("DESCONTO")).AsCurrency(), novo);
            } else {
                // The surcharge is calculated from the product's registered sale price, looked up
                // again here, and not from the row's VALOR, which is only passed along to
                // AdicionarAcrescimoItem.
                const Currency preco = TProduto().ObterPrecoVendaPorID(
                    BufDados.FieldByName(QStringLiteral("ID_PRODUTO")).AsInteger());
                gravado = venda.AdicionarAcrescimoItem(
                    id, ID_Venda, BufDados.FieldByName(QStringLiteral("VALOR")).AsCurrency(),
                    vendas::NovoValorAcrescimo(m, v, qtd, preco));
            }
            // Assigned before the result is looked at, so the reload returns to a refused item. If
            // the second of three is refused, the list ends on the second, the loop does not undo
            // the first, and the third is left alone.
            ultimo = id;
            // A refused item was told; the next ones are not tried.
            if (!gravado)
                break;
        }
    }
}

void TFormVendasItens::btnAcrescimoClick() {
    descAcres(false);
}

void TFormVendasItens::btnDescontoClick() {
    descAcres(true);
}
