#include "sales/restaurante/ui/UnitContasPagar.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "platform/core/DateTime.h"
#include "sales/restaurante/libContasPagar.h"
#include "sales/restaurante/libOrcamentos.h"
#include "sales/restaurante/ui/ApoioJanelasRestaurante.h"
#include "sales/restaurante/ui/UnitReportRestaurante.h"
#include "sales/vendas/libVendas.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace restauranteui;

namespace {
QDate inicioMes(QDate d) {
    return QDate(d.year(), d.month(), 1);
}
QDate fimMes(QDate d) {
    return QDate(d.year(), d.month(), d.daysInMonth());
}
} // namespace

TFormContasPagar::TFormContasPagar(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormContasPagar"));
    setWindowTitle(TKdPadrao::LegendaLoja(QStringLiteral("Contas à Pagar")));
    resize(900, 600);
    auto data = [this](const QString& nome, QWidget* pai, int x, int y) {
        auto* d = new QDateEdit(pai);
        d->setObjectName(nome);
        d->setCalendarPopup(true);
        d->setGeometry(x, y, 110, 24);
        return d;
    };
    auto botao = [this](const QString& texto, const QString& nome, int x, int y, int w = 100) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nome);
        b->setGeometry(x, y, w, 32);
        return b;
    };
    auto* periodo = new QGroupBox(QStringLiteral("Vencimento"), this);
    periodo->setGeometry(8, 8, 250, 52);
    dtpIni = data(QStringLiteral("dtpIni"), periodo, 8, 20);
    dtpFim = data(QStringLiteral("dtpFim"), periodo, 128, 20);
    auto* busca = new QGroupBox(QStringLiteral("Busca"), this);
    busca->setGeometry(266, 8, 250, 52);
    EditBusca = new QLineEdit(busca);
    EditBusca->setObjectName(QStringLiteral("EditBusca"));
    EditBusca->setGeometry(8, 20, 234, 24);
    // A search, bound to no column.
    EditBusca->setMaxLength(60);
    btnMesAnterior = botao(QStringLiteral("<"), QStringLiteral("btnMesAnterior"), 524, 20, 40);
    btnMesAtual = botao(QStringLiteral("Mês Atual"), QStringLiteral("btnMesAtual"), 568, 20, 80);
    btnProximoMes = botao(QStringLiteral(">"), QStringLiteral("btnProximoMes"), 652, 20, 40);
    btnVencidas = botao(QStringLiteral("Vencidas"), QStringLiteral("btnVencidas"), 696, 20, 90);
    btnNoPeriodo = botao(QStringLiteral("No Período"), QStringLiteral("btnNoPeriodo"), 790, 20, 100);

    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 68, 884, 300);

    auto* dados = new QGroupBox(QStringLiteral("Conta"), this);
    dados->setGeometry(8, 376, 884, 60);
    EditDescr = new QLineEdit(dados);
    EditDescr->setObjectName(QStringLiteral("EditDescr"));
    EditDescr->setGeometry(8, 24, 330, 24);
    LimitarPelaTabela(QStringLiteral("CONTAS_PAGAR"), {EditDescr});
    VincularCampo(EditDescr, TCampo::Texto);
    EditValor = new QLineEdit(dados);
    EditValor->setObjectName(QStringLiteral("EditValor"));
    EditValor->setGeometry(346, 24, 100, 24);
    EditValor->setMaxLength(10);
    VincularCampo(EditValor, TCampo::Valor);
    dtpVencimento = data(QStringLiteral("dtpVencimento"), dados, 454, 24);
    ComboBoxRepetir = new QComboBox(dados);
    ComboBoxRepetir->setObjectName(QStringLiteral("ComboBoxRepetir"));
    ComboBoxRepetir->setGeometry(572, 24, 120, 24);
    dtpOperacao = data(QStringLiteral("dtpOperacao"), dados, 700, 24);
    ComboBoxRepetir->addItem(QString(), 0);
    for (int i = 1; i <= 59; ++i)
        ComboBoxRepetir->addItem(QStringLiteral("+ %1 vezes").arg(i, 2, 10, QLatin1Char('0')), i);

    LabelTotal = new QLabel(this);
    LabelTotal->setObjectName(QStringLiteral("LabelTotal"));
    LabelTotal->setGeometry(700, 444, 190, 22);
    LabelTotalSelecionado = new QLabel(this);
    LabelTotalSelecionado->setObjectName(QStringLiteral("LabelTotalSelecionado"));
    LabelTotalSelecionado->setGeometry(500, 444, 190, 22);
    btnNovo = botao(QStringLiteral("Novo"), QStringLiteral("btnNovo"), 8, 480);
    btnEditar = botao(QStringLiteral("Editar"), QStringLiteral("btnEditar"), 118, 480);
    btnSalvar = botao(QStringLiteral("Salvar"), QStringLiteral("btnSalvar"), 228, 480);
    btnCancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("btnCancelar"), 338, 480);
    btnExcluir = botao(QStringLiteral("Excluir"), QStringLiteral("btnExcluir"), 448, 480);
    btnPagar = botao(QStringLiteral("Pagar"), QStringLiteral("btnPagar"), 558, 480);
    btnImprimir = botao(QStringLiteral("Imprimir"), QStringLiteral("btnImprimir"), 668, 480);
    btnExportarCSV = botao(QStringLiteral("Exportar CSV"), QStringLiteral("btnExportarCSV"), 778, 480, 112);

    const QDate hoje = QDate::currentDate();
    dtpVencimento->setDate(hoje.addMonths(1));
    dtpIni->setDate(inicioMes(hoje));
    dtpFim->setDate(fimMes(hoje));
    dtpOperacao->setDate(hoje);

    m_modelo = new TModeloGrade(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    connect(btnNovo, &QPushButton::clicked, this, [this] { btnNovoClick(btnNovo); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { btnNovoClick(btnEditar); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    LigarCancelar(btnCancelar, [this] { btnCancelarClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(false); });
    connect(btnPagar, &QPushButton::clicked, this, [this] { btnExcluirClick(true); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnExportarCSV, &QPushButton::clicked, this, [this] { btnExportarCSVClick(); });
    for (QPushButton* b : {btnNoPeriodo, btnVencidas, btnMesAnterior, btnMesAtual, btnProximoMes})
        connect(b, &QPushButton::clicked, this, [this, b] { btnNoPeriodoClick(b); });
    connect(dtpIni, &QDateEdit::dateChanged, this, [this] { CarregarDados(0); });
    connect(dtpFim, &QDateEdit::dateChanged, this, [this] { CarregarDados(0); });
    connect(EditBusca, &QLineEdit::textChanged, this, [this] { CarregarDados(0); });
    connect(DBGridDados, &QTableView::clicked, this,
            [this](const QModelIndex& i) { DBGridDadosCellClick(i.row(), i.column()); });
    connect(DBGridDados, &QTableView::doubleClicked, this, [this] {
        if (btnEditar->isEnabled())
            btnNovoClick(btnEditar);
    });
    EditBusca->installEventFilter(this);
    AplicarPadroes();
    CarregarDados(0);
    ConfigurarGrade(DBGridDados, BufDados, m_modelo,
                    {{"SELECIONADO", "X", 0.05, true},
                     {"VENCIMENTO", "Vencimento", 0.15, false},
                     {"DESCR", "Descrição", 0.50, true},
                     {"VALOR", "Valor", 0.15, false, TColunaGrade::Formato::ValorMilhar},
                     {"OPERACAO", "Operação", 0.15, false}},
                    40);
}

void TFormContasPagar::AoAtivar() {
    CarregarDados(0);
    EditBusca->setFocus();
}

bool TFormContasPagar::eventFilter(QObject* objeto, QEvent* e) {
    if (objeto == EditBusca && e->type() == QEvent::KeyPress && EditBusca->text().isEmpty()) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        QPushButton* b = k == Qt::Key_Left    ? btnMesAnterior
                         : k == Qt::Key_Right ? btnProximoMes
                         : k == Qt::Key_Down  ? btnMesAtual
                                              : nullptr;
        if (b) {
            b->click();
            return true;
        }
    }
    return TKdPadrao::eventFilter(objeto, e);
}

void TFormContasPagar::CarregarDados(int id) {
    TContasPagar c;
    c.Inicio = QDateToDateTime(dtpIni->date());
    c.Fim = QDateToDateTime(dtpFim->date());
    c.Busca = EditBusca->text();
    m_quantidade = c.Listar(BufDados);
    if (!BufDados.Locate(QStringLiteral("ID"), QString::number(id)))
        BufDados.First();
    MostrarLinhaAtual(DBGridDados, BufDados);
    LabelTotal->setText(Reais(c.Total, true));
    LabelTotalSelecionado->setText(QStringLiteral("R$ 0,00"));
    btnCancelarClick();
}

void TFormContasPagar::btnCancelarClick() {
    m_modo = 0;
    DBGridDados->setEnabled(true);
    for (QWidget* w : {static_cast<QWidget*>(EditDescr), static_cast<QWidget*>(EditValor),
                       static_cast<QWidget*>(dtpVencimento), static_cast<QWidget*>(ComboBoxRepetir),
                       static_cast<QWidget*>(dtpOperacao), static_cast<QWidget*>(btnSalvar),
                       static_cast<QWidget*>(btnCancelar)})
        w->setEnabled(false);
    btnNovo->setEnabled(true);
    for (QPushButton* b : {btnEditar, btnExcluir, btnImprimir, btnExportarCSV})
        b->setEnabled(m_quantidade > 0);
    btnPagar->setEnabled(m_quantidade > 0 && TVenda().CaixaAberto(Config ? Config->NCaixa() : 1));
    for (QWidget* w :
         {static_cast<QWidget*>(dtpIni), static_cast<QWidget*>(dtpFim), static_cast<QWidget*>(EditBusca)})
        w->setEnabled(true);
    for (QPushButton* b : {btnNoPeriodo, btnVencidas, btnMesAnterior, btnMesAtual, btnProximoMes})
        b->setEnabled(true);
    EditDescr->clear();
    EditValor->setText(QStringLiteral("0,00"));
    ComboBoxRepetir->setCurrentIndex(0);
    SoltarEstadoCampos();
}

void TFormContasPagar::btnNovoClick(QObject* sender) {
    if (sender == btnEditar) {
        m_modo = 3;
        EditDescr->setText(Texto(BufDados, "DESCR"));
        EditValor->setText(TKdBase::FormatarValor(2, false, Moeda(BufDados, "VALOR")));
        dtpVencimento->setDate(DateToQDate(BufDados.FieldByName(QStringLiteral("VENCIMENTO")).AsDateTime()));
        dtpOperacao->setDate(DateToQDate(BufDados.FieldByName(QStringLiteral("OPERACAO")).AsDateTime()));
    } else {
        m_modo = 1;
    }
    for (QWidget* w : findChildren<QPushButton*>())
        w->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(DBGridDados), static_cast<QWidget*>(dtpIni),
                       static_cast<QWidget*>(dtpFim), static_cast<QWidget*>(EditBusca)})
        w->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(EditDescr), static_cast<QWidget*>(EditValor),
                       static_cast<QWidget*>(dtpVencimento), static_cast<QWidget*>(ComboBoxRepetir),
                       static_cast<QWidget*>(dtpOperacao), static_cast<QWidget*>(btnSalvar),
                       static_cast<QWidget*>(btnCancelar)})
        w->setEnabled(true);
    EditDescr->setFocus();
    GuardarEstadoCampos();
}

void TFormContasPagar::btnSalvarClick() {
    TContasPagar c;
    c.ID = Inteiro(BufDados, "ID");
    c.Descr = EditDescr->text();
    c.Valor = LerMoeda(EditValor->text());
    c.Vencimento = QDateToDateTime(dtpVencimento->date());
    c.Operacao = QDateToDateTime(dtpOperacao->date());
    c.NVezes = ComboBoxRepetir->currentData().toInt();
    if (m_modo == 1)
        c.Inserir();
    else if (m_modo == 3)
        c.Alterar();
    CarregarDados(c.ID);
}

void TFormContasPagar::btnExcluirClick(bool pagar) {
    if (BufDados.IsEmpty())
        return;
    TContasPagar c;
    c.ID = Inteiro(BufDados, "ID");
    c.Descr = Texto(BufDados, "DESCR");
    c.Valor = Moeda(BufDados, "VALOR");
    const int linha = BufDados.RecNo();
    BufDados.Prior();
    const int anterior = Inteiro(BufDados, "ID");
    BufDados.SetRecNo(linha);
    const bool feito = pagar ? c.Pagar() : c.Excluir();
    CarregarDados(feito ? anterior : c.ID);
}

void TFormContasPagar::btnNoPeriodoClick(QObject* sender) {
    const QSignalBlocker b1(dtpIni), b2(dtpFim);
    if (sender == btnVencidas) {
        TContasPagar c;
        dtpIni->setDate(DateToQDate(c.MenorVencimento()));
        dtpFim->setDate(DateToQDate(c.MaiorVencimentoVencido()));
    } else if (sender == btnMesAtual) {
        dtpIni->setDate(inicioMes(QDate::currentDate()));
        dtpFim->setDate(fimMes(QDate::currentDate()));
    } else if (sender == btnMesAnterior || sender == btnProximoMes) {
        const QDate d = dtpIni->date().addMonths(sender == btnMesAnterior ? -1 : 1);
        dtpFim->setDate(fimMes(d));
        dtpIni->setDate(inicioMes(d));
    }
    CarregarDados(0);
}

void TFormContasPagar::btnImprimirClick() {
    TFormReportContasPagar r(this);
    CopiarDados(BufDados, r.Buf);
    r.RLLabelTitulo->setTexto(QStringLiteral("Contas à Pagar"));
    r.RLLabelTotal->setTexto(QStringLiteral("Total: ") + LabelTotal->text());
    r.Visualizar();
}

void TFormContasPagar::btnExportarCSVClick() {
    TContasPagar().ExportarCSV(BufDados);
}

void TFormContasPagar::DBGridDadosCellClick(int linha, int coluna) {
    if (coluna != ColunaDe(BufDados, QStringLiteral("SELECIONADO")) || linha < 0)
        return;
    BufDados.SetRecNo(linha + 1);
    TValorSQL v = BufDados.Valor(linha, coluna);
    v.tipo = TValorSQL::Tipo::Booleano;
    v.booleano = !v.booleano;
    BufDados.SetValor(QStringLiteral("SELECIONADO"), v);
    Currency soma;
    const int cSel = coluna, cValor = ColunaDe(BufDados, QStringLiteral("VALOR"));
    for (int l = 0; l < BufDados.RecordCount(); ++l)
        if (BufDados.Valor(l, cSel).booleano)
            soma += TField(QString(), &BufDados.Valor(l, cValor)).AsCurrency();
    LabelTotalSelecionado->setText(Reais(soma, true));
}
