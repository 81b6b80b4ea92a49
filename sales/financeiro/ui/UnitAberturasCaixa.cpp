#include "sales/financeiro/ui/UnitAberturasCaixa.h"

#include "app/base/KdBase.h"
#include "platform/core/Relogio.h"
#include "sales/financeiro/ApoioFinanceiro.h"
#include "sales/financeiro/libMovimentoCaixa.h"
#include "sales/financeiro/ui/ApoioFinanceiroUI.h"
#include "sales/financeiro/ui/UnitMovimentoCaixa.h"
#include "sales/financeiro/ui/UnitReportFinanceiro.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {
using F = TColunaGrade::Formato;
const QList<TColunaGrade> kColunas = {{"DATA_ABERTURA", "Data Aber", 0.10},
                                      {"HORA_ABERTURA", "Hora Aber", 0.10},
                                      {"DATA_FECHAMENTO", "Data Fech", 0.10},
                                      {"HORA_FECHAMENTO", "Hora Fech", 0.10},
                                      {"RECEITAS", "Receitas", 0.10, true, F::ValorMilhar},
                                      {"DESPESAS", "Despesas", 0.10, true, F::ValorMilhar},
                                      {"SALDO", "Saldo", 0.10, true, F::ValorMilhar},
                                      {"SALDO_CALCULADO", "Calculado", 0.10, true, F::ValorMilhar},
                                      {"USUARIO", "Usuário", 0.20}};

// Paints the marked balance cells, then lets the default drawing write the text over them.
class TDelegadoSaldo : public QStyledItemDelegate {
  public:
    explicit TDelegadoSaldo(TFormAberturasCaixa* janela) : QStyledItemDelegate(janela), m_janela(janela) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override {
        const bool selecionada = opcao.state & QStyle::State_Selected;
        const auto cores = m_janela->CoresCelula(indice.row(), indice.column(), selecionada);
        if (!cores) {
            QStyledItemDelegate::paint(p, opcao, indice);
            return;
        }
        p->fillRect(opcao.rect, cores->fundo);
        QStyleOptionViewItem o = opcao;
        o.state &= ~QStyle::State_Selected;
        o.palette.setColor(QPalette::Text, cores->texto);
        QStyledItemDelegate::paint(p, o, indice);
    }

  private:
    TFormAberturasCaixa* m_janela;
};
} // namespace

TFormAberturasCaixa::TFormAberturasCaixa(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormAberturasCaixa"));
    resize(900, 520);
    auto* grupo = new QGroupBox(QStringLiteral("Á partir de"), this);
    grupo->setGeometry(8, 4, 140, 56);
    dtpInicio = SeletorData(grupo, QStringLiteral("dtpInicio"), 8, 22);
    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 66, 884, 400);
    btnDetalhar =
        Botao(this, QStringLiteral("Detalhar Selecionada"), QStringLiteral("btnDetalhar"), 8, 476, 170);
    btnImprimir =
        Botao(this, QStringLiteral("Imprimir Listadas"), QStringLiteral("btnImprimir"), 722, 476, 170);
    m_modelo = new TModeloGrade(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    DBGridDados->setItemDelegate(new TDelegadoSaldo(this));
    AplicarPadroes();
    setWindowTitle(LegendaLoja(QStringLiteral("Aberturas do Caixa")));
    DefinirData(dtpInicio, TKdBase::InicioDoMes(QDateTimeToDateTime(Relogio::atual().agora())));
    Atualizar(0);
    connect(dtpInicio, &QDateEdit::dateChanged, this, [this] { Atualizar(0); });
    connect(btnDetalhar, &QPushButton::clicked, this, [this] { btnDetalharClick(); });
    connect(DBGridDados, &QTableView::doubleClicked, this, [this] { DBGridDadosDblClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
}

void TFormAberturasCaixa::Atualizar(int id) {
    m_quantidade = TMovimentoCaixa().ListarAberturas(BufDados, id, DataDe(dtpInicio));
    ConfigurarGrade(DBGridDados, BufDados, m_modelo, kColunas);
    MostrarLinhaAtual(DBGridDados, BufDados);
    btnDetalhar->setEnabled(m_quantidade > 0);
}

std::optional<TFormAberturasCaixa::TCores> TFormAberturasCaixa::CoresCelula(int linha, int coluna,
                                                                            bool selecionada) const {
    if (m_quantidade <= 0 || linha < 0 || linha >= BufDados.RecordCount())
        return std::nullopt;
    const int saldo = ColunaDe(BufDados, QStringLiteral("SALDO"));
    const int calculado = ColunaDe(BufDados, QStringLiteral("SALDO_CALCULADO"));
    if (coluna != saldo && coluna != calculado)
        return std::nullopt;
    const Currency a = TField(QString(), &BufDados.Valor(linha, saldo)).AsCurrency();
    const Currency b = TField(QString(), &BufDados.Valor(linha, calculado)).AsCurrency();
    if (a == b)
        return std::nullopt;
    if (selecionada)
        return TCores{QColor(255, 0, 0), QColor(Qt::white)};
    return TCores{QColor(245, 169, 169), QColor(Qt::black)};
}

void TFormAberturasCaixa::btnDetalharClick() {
    if (BufDados.IsEmpty())
        return;
    const int id = BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
    {
        TFormMovimentoCaixa f(this);
        f.ID_AberturaCaixa = id;
        f.exec();
    }
    Atualizar(id);
}

void TFormAberturasCaixa::DBGridDadosDblClick() {
    if (btnDetalhar->isEnabled())
        btnDetalharClick();
}

void TFormAberturasCaixa::btnImprimirClick() {
    TFormReportAberturasCaixa f;
    CopiarDados(BufDados, f.Buf);
    kdrel::Visualizar(f.RLReportAberturasCaixa, &f);
}
