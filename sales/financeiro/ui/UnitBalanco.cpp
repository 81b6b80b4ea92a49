#include "sales/financeiro/ui/UnitBalanco.h"

#include "app/base/KdBase.h"
#include "platform/core/Relogio.h"
#include "sales/financeiro/ApoioFinanceiro.h"
#include "sales/financeiro/libDespesas.h"
#include "sales/financeiro/libMovimentoCaixa.h"
#include "sales/financeiro/ui/ApoioFinanceiroUI.h"
#include "sales/financeiro/ui/UnitDespesas.h"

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
const QList<TColunaGrade> kReceitas = {
    {"DATA", "Data", 0.10},       {"HORA", "Hora", 0.10}, {"CLIENTE", "Cliente", 0.40, false},
    {"DESCR", "Descrição", 0.25}, {"PARCELA", "P", 0.05}, {"TOTAL", "Valor", 0.10, true, F::Valor}};
const QList<TColunaGrade> kEstornos = {{"DATA", "Data", 0.10},
                                       {"HORA", "Hora", 0.10},
                                       {"DESCR", "Descrição", 0.70},
                                       {"TOTAL", "Valor", 0.10, true, F::Valor}};
const QList<TColunaGrade> kDespesas = {{"DATA", "Data", 0.10},
                                       {"HORA", "Hora", 0.10},
                                       {"DESCR", "Descrição", 0.70},
                                       {"VALOR", "Valor", 0.10, true, F::Valor}};

int idDe(const TMemDataset& d) {
    return d.IsEmpty() ? 0 : d.FieldByName(QStringLiteral("ID")).AsInteger();
}
} // namespace

TFormBalanco::TFormBalanco(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormBalanco"));
    resize(1000, 680);
    auto* periodo = new QGroupBox(QStringLiteral("Período"), this);
    periodo->setGeometry(8, 4, 270, 56);
    dtpInicio = SeletorData(periodo, QStringLiteral("dtpInicio"), 8, 22);
    dtpFim = SeletorData(periodo, QStringLiteral("dtpFim"), 138, 22);
    auto* caixa = new QGroupBox(QStringLiteral("Caixa"), this);
    caixa->setGeometry(286, 4, 110, 56);
    ComboBoxNCaixa = new QComboBox(caixa);
    ComboBoxNCaixa->setObjectName(QStringLiteral("ComboBoxNCaixa"));
    ComboBoxNCaixa->setGeometry(8, 22, 94, 26);
    ComboBoxNCaixa->addItems({QStringLiteral("TODOS"), QStringLiteral("01"), QStringLiteral("02"),
                              QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05"),
                              QStringLiteral("06"), QStringLiteral("07")});
    auto* forma = new QGroupBox(QStringLiteral("Forma de Pagamento"), this);
    forma->setGeometry(404, 4, 260, 56);
    ComboBoxFormaPagamento = new QComboBox(forma);
    ComboBoxFormaPagamento->setObjectName(QStringLiteral("ComboBoxFormaPagamento"));
    ComboBoxFormaPagamento->setGeometry(8, 22, 244, 26);
    auto grade = [this](const QString& titulo, const QString& nome, int x, int y, int w, int h,
                        TMemDataset& dados, TModeloGrade*& modelo) {
        auto* g = new QGroupBox(titulo, this);
        g->setGeometry(x, y, w, h);
        auto* t = new QTableView(g);
        t->setObjectName(nome);
        t->setGeometry(8, 20, w - 16, h - 28);
        modelo = new TModeloGrade(this);
        LigarGrade(t, &dados, modelo);
        return t;
    };
    DBGridReceitas = grade(QStringLiteral("Receitas"), QStringLiteral("DBGridReceitas"), 8, 64, 984, 260,
                           BufReceitas, m_mReceitas);
    DBGridEstornos = grade(QStringLiteral("Estornos"), QStringLiteral("DBGridEstornos"), 8, 328, 488, 230,
                           BufEstornos, m_mEstornos);
    DBGridDespesas = grade(QStringLiteral("Despesas"), QStringLiteral("DBGridDespesas"), 504, 328, 488, 230,
                           BufDespesas, m_mDespesas);
    auto rotulo = [this](const QString& titulo, const QString& nome, int i) {
        auto* g = new QGroupBox(titulo, this);
        g->setGeometry(8 + i * 160, 566, 152, 54);
        auto* l = new QLabel(QStringLiteral("R$ 0,00"), g);
        l->setObjectName(nome);
        l->setGeometry(8, 20, 138, 26);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    LabelReceitas = rotulo(QStringLiteral("Receitas"), QStringLiteral("LabelReceitas"), 0);
    LabelEstornos = rotulo(QStringLiteral("Estornos"), QStringLiteral("LabelEstornos"), 1);
    LabelDespesas = rotulo(QStringLiteral("Despesas"), QStringLiteral("LabelDespesas"), 2);
    LabelSaldo = rotulo(QStringLiteral("Saldo"), QStringLiteral("LabelSaldo"), 3);
    btnImprimir = Botao(this, QStringLiteral("Imprimir"), QStringLiteral("btnImprimir"), 896, 638, 96);
    AplicarPadroes();
    setWindowTitle(LegendaLoja(QStringLiteral("Balanço")));

    const TDateTime hoje = QDateTimeToDateTime(Relogio::atual().agora());
    DefinirData(dtpInicio, TKdBase::InicioDoMes(hoje));
    DefinirData(dtpFim, TKdBase::FimDoMes(hoje));
    TComboQt combo(ComboBoxFormaPagamento);
    TMovimentoCaixa().PreencherComboFormasPagamento(combo, {90}, true);
    dtpInicioChange();
    // The reversals and expenses share half the window: at their shares a date, a time or an amount was
    // cut ("17/1…", "123…"). Those take the room their texts need and the description what is left.
    for (auto [grade, dados, valor] : {std::tuple{DBGridEstornos, &BufEstornos, "TOTAL"},
                                       std::tuple{DBGridDespesas, &BufDespesas, "VALOR"}}) {
        QList<int> medidas;
        for (const char* campo : {"DATA", "HORA", valor})
            medidas << ColunaDe(*dados, QString::fromLatin1(campo));
        ColunasPeloTexto(grade, medidas, ColunaDe(*dados, QStringLiteral("DESCR")));
    }

    for (QDateEdit* e : {dtpInicio, dtpFim})
        connect(e, &QDateEdit::dateChanged, this, [this] { dtpInicioChange(); });
    for (QComboBox* c : {ComboBoxNCaixa, ComboBoxFormaPagamento})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { dtpInicioChange(); });
    connect(DBGridReceitas, &QTableView::doubleClicked, this,
            [this] { DBGridReceitasDblClick(DBGridReceitas); });
    connect(DBGridEstornos, &QTableView::doubleClicked, this,
            [this] { DBGridReceitasDblClick(DBGridEstornos); });
    connect(DBGridDespesas, &QTableView::doubleClicked, this, [this] { DBGridDespesasDblClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
}

void TFormBalanco::dtpInicioChange() {
    AtualizarReceitas(0);
}

void TFormBalanco::AtualizarReceitas(int id) {
    m_receitas = TMovimentoCaixa().ListarReceitasPeriodo(BufReceitas, ComboBoxNCaixa->currentIndex(),
                                                         CodigoSelecionado(ComboBoxFormaPagamento),
                                                         DataDe(dtpInicio), FimDoDia(dtpFim), false);
    financeiro::Posicionar(BufReceitas, id);
    ConfigurarGrade(DBGridReceitas, BufReceitas, m_mReceitas, kReceitas);
    MostrarLinhaAtual(DBGridReceitas, BufReceitas);
    LabelReceitas->setText(TextoReais(m_receitas, true));
    AtualizarEstornos(0);
}

void TFormBalanco::AtualizarEstornos(int id) {
    m_estornos = TMovimentoCaixa().ListarReceitasPeriodo(BufEstornos, ComboBoxNCaixa->currentIndex(),
                                                         CodigoSelecionado(ComboBoxFormaPagamento),
                                                         DataDe(dtpInicio), FimDoDia(dtpFim), true);
    financeiro::Posicionar(BufEstornos, id);
    ConfigurarGrade(DBGridEstornos, BufEstornos, m_mEstornos, kEstornos);
    MostrarLinhaAtual(DBGridEstornos, BufEstornos);
    LabelEstornos->setText(TextoReais(-m_estornos, true));
    AtualizarDespesas(0);
}

void TFormBalanco::AtualizarDespesas(int id) {
    m_despesas = TDespesa().ListarPeriodo(BufDespesas, ComboBoxNCaixa->currentIndex(), FimDoDia(dtpFim),
                                          DataDe(dtpInicio));
    financeiro::Posicionar(BufDespesas, id);
    ConfigurarGrade(DBGridDespesas, BufDespesas, m_mDespesas, kDespesas);
    MostrarLinhaAtual(DBGridDespesas, BufDespesas);
    LabelDespesas->setText(TextoReais(m_despesas, true));
    const Currency saldo = m_receitas + m_estornos - m_despesas;
    LabelSaldo->setText(TextoReais(saldo, true));
    QPalette p = LabelSaldo->palette();
    p.setColor(QPalette::WindowText, saldo > Currency()   ? QColor(0, 0, 255)
                                     : saldo < Currency() ? QColor(255, 0, 0)
                                                          : QColor(Qt::black));
    LabelSaldo->setPalette(p);
}

void TFormBalanco::DBGridReceitasDblClick(QTableView* grade) {
    TMemDataset& dados = grade == DBGridEstornos ? BufEstornos : BufReceitas;
    const int id = idDe(dados);
    if (id <= 0)
        return;
    const int receita = idDe(BufReceitas), estorno = idDe(BufEstornos), despesa = idDe(BufDespesas);
    TMovimentoCaixa c;
    const int venda = c.ObterVendaDoPagamento(id);
    if (AbrirVendaFinanceiro)
        AbrirVendaFinanceiro(this, venda, c.ObterDataVenda(venda));
    AtualizarReceitas(receita);
    financeiro::Posicionar(BufEstornos, estorno);
    financeiro::Posicionar(BufDespesas, despesa);
    MostrarLinhaAtual(DBGridEstornos, BufEstornos);
    MostrarLinhaAtual(DBGridDespesas, BufDespesas);
}

void TFormBalanco::DBGridDespesasDblClick() {
    const int id = idDe(BufDespesas);
    if (id <= 0)
        return;
    {
        TFormDespesas f(this);
        {
            const QSignalBlocker b(f.dtpInicio);
            DefinirData(f.dtpInicio, BufDespesas.FieldByName(QStringLiteral("DATA")).AsDateTime());
        }
        f.Atualizar(id);
        f.exec();
    }
    AtualizarReceitas(idDe(BufReceitas));
    financeiro::Posicionar(BufDespesas, id);
    MostrarLinhaAtual(DBGridDespesas, BufDespesas);
}

void TFormBalanco::btnImprimirClick() {
    TDespesa d;
    d.Periodo = QStringLiteral("Período de: ") + dtpInicio->date().toString(QStringLiteral("dd/MM/yyyy")) +
                QStringLiteral(" à ") + dtpFim->date().toString(QStringLiteral("dd/MM/yyyy"));
    d.Saldo = QStringLiteral("Saldo: ") + LabelSaldo->text();
    d.ImprimirBalanco(BufReceitas, BufEstornos, BufDespesas);
}
