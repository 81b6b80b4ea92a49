#include "sales/restaurante/ui/UnitPagamentosPorCliente.h"

#include "app/ui/RotuloCortado.h"
#include "platform/core/DateTime.h"
#include "sales/restaurante/libPagamentoPorCliente.h"
#include "sales/restaurante/ui/ApoioJanelasRestaurante.h"
#include "sales/restaurante/ui/UnitReportRestaurante.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace restauranteui;

TFormPagamentosPorCliente::TFormPagamentosPorCliente(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormPagamentosPorCliente"));
    setWindowTitle(QStringLiteral("Pagamentos por Cliente"));
    resize(900, 560);
    const TCaixaCliente cliente = CaixaCliente(this);
    LabelCliente = cliente.LabelCliente;
    btnBuscaCliente = cliente.btnBuscaCliente;
    btnLimpaCliente = cliente.btnLimpaCliente;
    auto* periodo = new QGroupBox(QStringLiteral("Período"), this);
    periodo->setGeometry(516, 8, 376, 52);
    CheckBoxPeriodo = new QCheckBox(QStringLiteral("Filtrar por período"), periodo);
    CheckBoxPeriodo->setObjectName(QStringLiteral("CheckBoxPeriodo"));
    CheckBoxPeriodo->setGeometry(8, 22, qMax(130, CheckBoxPeriodo->sizeHint().width()), 22);
    const QDate hoje = QDate::currentDate();
    dtpInicio = new QDateEdit(QDate(hoje.year(), hoje.month(), 1), periodo);
    dtpInicio->setObjectName(QStringLiteral("dtpInicio"));
    dtpInicio->setGeometry(142, 20, 110, 24);
    dtpFim = new QDateEdit(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()), periodo);
    dtpFim->setObjectName(QStringLiteral("dtpFim"));
    dtpFim->setGeometry(258, 20, 110, 24);
    dtpInicio->setEnabled(false);
    dtpFim->setEnabled(false);
    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 106, 884, 382);
    LabelReg = new QLabel(this);
    LabelReg->setObjectName(QStringLiteral("LabelReg"));
    LabelReg->setGeometry(8, 500, 200, 22);
    LabelTotal = new QLabel(this);
    LabelTotal->setObjectName(QStringLiteral("LabelTotal"));
    LabelTotal->setGeometry(500, 500, 250, 22);
    btnImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnImprimir->setGeometry(770, 496, 120, 34);

    m_modelo = new TModeloGrade(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    connect(dtpInicio, &QDateEdit::dateChanged, this, [this] { CarregaDados(); });
    connect(dtpFim, &QDateEdit::dateChanged, this, [this] { CarregaDados(); });
    connect(CheckBoxPeriodo, &QCheckBox::toggled, this, [this](bool ligado) {
        dtpInicio->setEnabled(ligado);
        dtpFim->setEnabled(ligado);
        CarregaDados();
    });
    connect(btnBuscaCliente, &QPushButton::clicked, this, [this] { btnBuscaClienteClick(btnBuscaCliente); });
    connect(btnLimpaCliente, &QPushButton::clicked, this, [this] { btnBuscaClienteClick(btnLimpaCliente); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(DBGridDados, &QTableView::doubleClicked, this, [this] {
        if (BufDados.IsEmpty() || !AbrirVenda)
            return;
        const int pagamento = Inteiro(BufDados, "ID");
        AbrirVenda(this, Inteiro(BufDados, "ID_VENDA"));
        CarregaDados();
        BufDados.Locate(QStringLiteral("ID"), QString::number(pagamento));
        MostrarLinhaAtual(DBGridDados, BufDados);
    });
    AplicarPadroes();
    CarregaDados();
    ConfigurarGrade(DBGridDados, BufDados, m_modelo,
                    {{"DATA", "Data", 0.10, false},
                     {"HORA", "Hora", 0.10, false},
                     {"VALOR", "Valor", 0.10, false, TColunaGrade::Formato::ValorMilhar},
                     {"JUROS", "Juros", 0.10, false, TColunaGrade::Formato::ValorMilhar},
                     {"TROCO", "Troco", 0.10, false, TColunaGrade::Formato::ValorMilhar},
                     {"DESCR", "Descrição", 0.20, false},
                     {"ID_VENDA", "Nº Venda", 0.10, false},
                     {"DATA_VENDA", "Data Venda", 0.10, false},
                     {"HORA_VENDA", "Hora Venda", 0.10, false}},
                    37);
}

void TFormPagamentosPorCliente::CarregaDados() {
    TRotuloCortado::MostrarNome(LabelCliente, LegendaCliente(IDClienteFiltro));
    btnLimpaCliente->setEnabled(IDClienteFiltro > 0);
    TPagamentoPorCliente p;
    const int n = p.Listar(BufDados, IDClienteFiltro, CheckBoxPeriodo->isChecked(),
                           QDateToDateTime(dtpInicio->date()), QDateToDateTime(dtpFim->date()));
    TotalPagamentos = p.Total;
    BufDados.First();
    MostrarLinhaAtual(DBGridDados, BufDados);
    LabelTotal->setText(QStringLiteral("Total: ") + Reais(TotalPagamentos, true));
    LabelReg->setText(QString::number(n) + QStringLiteral(" registros"));
    btnImprimir->setEnabled(n > 0);
}

void TFormPagamentosPorCliente::btnBuscaClienteClick(QObject* sender) {
    if (sender == btnLimpaCliente) {
        IDClienteFiltro = 0;
    } else {
        const int id = BuscarCliente(this);
        if (id > 0)
            IDClienteFiltro = id;
    }
    CarregaDados();
}

void TFormPagamentosPorCliente::btnImprimirClick() {
    TFormReportPagamentosPorCliente r(this);
    CopiarDados(BufDados, r.Buf);
    r.RLLabelTitulo->setTexto(QStringLiteral("Pagamentos por Cliente"));
    r.RLMemoCliente->setTexto(LabelCliente->text());
    r.RLLabelTotal->setTexto(QStringLiteral("Total Valor + Juros: ") + Reais(TotalPagamentos, true));
    r.Visualizar();
}
