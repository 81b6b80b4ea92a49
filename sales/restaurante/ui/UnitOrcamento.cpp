/*
 * Lists budgets by client, period and active state, and starts the actions on the current row.
 * BufDados holds the listed rows, and its current record is what edit, delete, print and invoice
 * work on. Filter changes and most actions end in CarregarDados, which queries again, repositions
 * the list and refreshes the buttons. Invoicing instead sets Faturado and closes the window,
 * leaving the flag for the opener to read. The grid model reads the same dataset back through the
 * window for its colours and hints.
 */
#include "sales/restaurante/ui/UnitOrcamento.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/RotuloCortado.h"
#include "devices/posprinter/KdImpTerm.h"
#include "platform/core/DateTime.h"
#include "platform/core/Dialogos.h"
#include "platform/util/DocumentosBR.h"
#include "registers/pessoas/libClientes.h"
#include "sales/restaurante/libOrcamentos.h"
#include "sales/restaurante/ui/ApoioJanelasRestaurante.h"
#include "sales/restaurante/ui/UnitOrcamento_2.h"
#include "sales/restaurante/ui/UnitReportRestaurante.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTableView>

using namespace restauranteui;

namespace {

// Takes the colour with red in the lowest byte, the reverse of the usual RRGGBB: 0x808000 gives
// red 0, green 128 and blue 128, which is teal.
QColor bgr(unsigned v) {
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Invoiced budgets in green, the hint of each row.
class TModeloOrcamentos : public TModeloGrade {
  public:
    explicit TModeloOrcamentos(TFormOrcamento* j) : TModeloGrade(j), m_janela(j) {}
    QVariant data(const QModelIndex& i, int papel) const override {
        // With no records the row index has nothing behind it in BufDados, so these roles fall
        // through to the base model.
        if (papel == Qt::ToolTipRole && m_janela->QTDRegistros > 0)
            return m_janela->Dica(i.row());
        if ((papel == Qt::BackgroundRole || papel == Qt::ForegroundRole) && m_janela->QTDRegistros > 0) {
            // The column is looked up by name for each cell; if it is absent, c is negative and
            // the row is painted as not invoiced.
            const int c = ColunaDe(m_janela->BufDados, QStringLiteral("ID_VENDA"));
            const bool faturado = c >= 0 && m_janela->BufDados.Valor(i.row(), c).inteiro > 0;
            // The current row stands out in white on teal when invoiced, on the menu highlight otherwise.
            const bool atual = m_janela->DBGridDados->currentIndex().row() == i.row();
            if (papel == Qt::ForegroundRole)
                return atual ? bgr(0xFFFFFF) : bgr(0x000000);
            if (atual)
                return faturado ? bgr(0x808000) : QApplication::palette().color(QPalette::Highlight);
            return faturado ? bgr(0xEFFBEF) : bgr(0xFFFFFF);
        }
        return TModeloGrade::data(i, papel);
    }

  private:
    TFormOrcamento* m_janela;
};

} // namespace

TFormOrcamento::TFormOrcamento(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormOrcamento"));
    setWindowTitle(QStringLiteral("Orçamentos"));
    resize(900, 560);
    const TCaixaCliente cliente = CaixaCliente(this);
    LabelCliente = cliente.LabelCliente;
    btnBuscaCliente = cliente.btnBuscaCliente;
    btnLimpaCliente = cliente.btnLimpaCliente;
    auto* periodo = new QGroupBox(QStringLiteral("Período"), this);
    periodo->setGeometry(516, 8, 376, 52);
    // The period starts as the whole current month: in a 30-day month, from day 1 to day 30.
    const QDate hoje = QDate::currentDate();
    dtpInicio = new QDateEdit(QDate(hoje.year(), hoje.month(), 1), periodo);
    dtpInicio->setObjectName(QStringLiteral("dtpInicio"));
    dtpInicio->setGeometry(8, 20, 110, 24);
    dtpFim = new QDateEdit(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()), periodo);
    dtpFim->setObjectName(QStringLiteral("dtpFim"));
    dtpFim->setGeometry(124, 20, 110, 24);
    CheckBoxAtivos = new QCheckBox(QStringLiteral("Ativos"), periodo);
    CheckBoxAtivos->setObjectName(QStringLiteral("CheckBoxAtivos"));
    CheckBoxAtivos->setGeometry(246, 22, 100, 22);
    CheckBoxAtivos->setChecked(true);
    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 106, 884, 362);
    LabelQTDRegistros = new QLabel(this);
    LabelQTDRegistros->setObjectName(QStringLiteral("LabelQTDRegistros"));
    LabelQTDRegistros->setGeometry(8, 474, 300, 22);
    int x = 8;
    // Places the buttons from left to right: x is captured by reference and moves on 126 per
    // button, 120 of width and 6 of gap, so the first two stand at 8 and 134.
    auto botao = [&](const QString& texto, const QString& nome) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nome);
        b->setGeometry(x, 506, 120, 34);
        x += 126;
        return b;
    };
    BtnNovo = botao(QStringLiteral("Novo"), QStringLiteral("BtnNovo"));
    BtnEditar = botao(QStringLiteral("Editar"), QStringLiteral("BtnEditar"));
    btnExcluir = botao(QStringLiteral("Excluir"), QStringLiteral("btnExcluir"));
    BtnImprimir = botao(QStringLiteral("Imprimir"), QStringLiteral("BtnImprimir"));
    BtnFaturar = botao(QStringLiteral("Faturar"), QStringLiteral("BtnFaturar"));

    m_modelo = new TModeloOrcamentos(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    DBGridDados->setMouseTracking(true);
    // The current ID is read before the query replaces the rows, so the selection stays on the
    // same budget if the new filter still lists it.
    auto recarregar = [this] { CarregarDados(Inteiro(BufDados, "ID")); };
    connect(dtpInicio, &QDateEdit::dateChanged, this, recarregar);
    connect(dtpFim, &QDateEdit::dateChanged, this, recarregar);
    connect(CheckBoxAtivos, &QCheckBox::toggled, this, recarregar);
    connect(btnBuscaCliente, &QPushButton::clicked, this, [this] { btnBuscaClienteClick(btnBuscaCliente); });
    connect(btnLimpaCliente, &QPushButton::clicked, this, [this] { btnBuscaClienteClick(btnLimpaCliente); });
    connect(BtnNovo, &QPushButton::clicked, this, [this] { BtnNovoClick(BtnNovo); });
    connect(BtnEditar, &QPushButton::clicked, this, [this] { BtnNovoClick(BtnEditar); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });
    connect(BtnFaturar, &QPushButton::clicked, this, [this] { BtnFaturarClick(); });
    // Connected after LigarGrade, because a view gets a new selection model when a model is set on
    // it and a connection to the earlier one would be lost.
    connect(DBGridDados->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { atualizarFaturar(); });
    AplicarPadroes();
    // There is no row to return to yet, so 0 is passed and the list starts on its first row.
    CarregarDados(0);
    // The widths are fractions of the grid: four columns at 0.10 and the client at 0.60 add up to
    // 1, so widening one means narrowing another.
    ConfigurarGrade(DBGridDados, BufDados, m_modelo,
                    {{"ID", "Número", 0.10, true},
                     {"DATA", "Data", 0.10, false},
                     {"HORA", "Hora", 0.10, false},
                     {"RAZAO", "Cliente", 0.60, false},
                     {"TOTAL", "Total", 0.10, false, TColunaGrade::Formato::Texto, "#,##0.00"}},
                    40, TTitulosGrade::ComoCelulas);
}

// Reloads the list from the filter widgets and tries to stand on the budget with this ID. It also
// brings the captions and button states up to date, so callers change the filter first and then
// call it.
void TFormOrcamento::CarregarDados(int id) {
    TRotuloCortado::MostrarNome(LabelCliente, LegendaCliente(IDClienteFiltro));
    btnLimpaCliente->setEnabled(IDClienteFiltro > 0);
    TOrcamento o;
    o.ID_Cliente = IDClienteFiltro;
    o.Inicio = QDateToDateTime(dtpInicio->date());
    o.Fim = QDateToDateTime(dtpFim->date());
    o.Ativos = CheckBoxAtivos->isChecked();
    QTDRegistros = o.Listar(BufDados);
    // An ID that is not in the new list, such as 0 or a budget the filter now leaves out, falls
    // back to the first row.
    if (!BufDados.Locate(QStringLiteral("ID"), QString::number(id)))
        BufDados.First();
    MostrarLinhaAtual(DBGridDados, BufDados);
    for (QPushButton* b : {BtnEditar, btnExcluir, BtnImprimir})
        b->setEnabled(QTDRegistros > 0);
    LabelQTDRegistros->setText(QString::number(QTDRegistros) + QStringLiteral(" registros encontrados"));
    // One button does both jobs. Its caption follows the same check box that btnExcluirClick
    // passes on as Ativos, so the two must stay in step.
    btnExcluir->setText(CheckBoxAtivos->isChecked() ? QStringLiteral("Excluir")
                                                    : QStringLiteral("Restaurar"));
    // Called directly because currentRowChanged does not fire when the new list leaves the grid on
    // the same row number, although the total there may differ.
    atualizarFaturar();
}

void TFormOrcamento::atualizarFaturar() {
    // The count is tested first, so the total is not read from an empty list. A budget whose total
    // is 0,00 cannot be invoiced.
    BtnFaturar->setEnabled(QTDRegistros > 0 && Moeda(BufDados, "TOTAL") > Currency(0));
}

QString TFormOrcamento::Dica(int linha) const {
    const int cVenda = ColunaDe(BufDados, QStringLiteral("ID_VENDA"));
    // The column and row bounds are tested before Valor is reached; the order of these conditions
    // matters.
    if (cVenda < 0 || linha < 0 || linha >= BufDados.RecordCount() ||
        BufDados.Valor(linha, cVenda).inteiro < 1)
        return QStringLiteral("Não Faturado");
    // Date and time sit in separate columns and are converted separately. They are read only for
    // an invoiced row, and both columns are expected wherever ID_VENDA is present.
    const TValorSQL& data = BufDados.Valor(linha, ColunaDe(BufDados, QStringLiteral("DATA_FATURA")));
    const TValorSQL& hora = BufDados.Valor(linha, ColunaDe(BufDados, QStringLiteral("HORA_FATURA")));
    return QStringLiteral("Faturado na Venda nº: ") + QString::number(BufDados.Valor(linha, cVenda).inteiro) +
           QStringLiteral("\nEm ") + DateToQDate(data.real).toString(QStringLiteral("dd/MM/yyyy")) +
           QStringLiteral(" às ") + DateTimeToQTime(hora.real).toString(QStringLiteral("hh:mm:ss"));
}

void TFormOrcamento::btnBuscaClienteClick(QObject* sender) {
    if (sender == btnLimpaCliente) {
        IDClienteFiltro = 0;
    } else {
        const int id = BuscarCliente(this);
        // A search that returns no client keeps the current filter; only the clear button sets it
        // back to 0.
        if (id > 0)
            IDClienteFiltro = id;
    }
    CarregarDados(Inteiro(BufDados, "ID"));
}

void TFormOrcamento::BtnNovoClick(QObject* sender) {
    TFormOrcamento_2 f(this);
    f.SetDono(this);
    // For a new budget this is just the row to come back to: the editor replaces its own ID_Orca
    // with the inserted number when it is activated.
    f.ID_Orca = Inteiro(BufDados, "ID");
    f.ID_Cliente = IDClienteFiltro;
    if (sender == BtnNovo) {
        // Client 1 is the walk-in client: budgets belong to registered clients.
        if (IDClienteFiltro < 2) {
            TKdBase::MostrarAviso(QStringLiteral("É necessário escolher um cliente cadastrado!"));
            return;
        }
        // Set after construction, because the editor's constructor ends by putting Acao back to 0.
        // 1 makes it create a budget on activation; 3 opens the one in ID_Orca.
        f.Acao = 1;
        TRotuloCortado::MostrarNome(f.LabelCliente, LabelCliente->text());
    } else {
        f.Acao = 3;
        TRotuloCortado::MostrarNome(f.LabelCliente, QStringLiteral("Cliente: ") + Texto(BufDados, "RAZAO"));
    }
    // The list comes back on the row that was chosen, a new budget's too.
    const int atual = f.ID_Orca;
    f.exec();
    CarregarDados(atual);
}

void TFormOrcamento::btnExcluirClick() {
    if (BufDados.IsEmpty())
        return;
    TOrcamento o;
    o.ID = Inteiro(BufDados, "ID");
    o.Ativos = CheckBoxAtivos->isChecked();
    // The ID to act on is already copied, so the cursor can move to find the row to show next.
    // With rows 10, 11 and 12, acting on 11 returns to 12; acting on 12 reaches the end, gives 0
    // and so lands on the first row.
    BufDados.Next();
    const int seguinte = BufDados.Eof() ? 0 : Inteiro(BufDados, "ID");
    o.AtivarDesativar();
    CarregarDados(seguinte);
}

void TFormOrcamento::BtnImprimirClick() {
    if (BufDados.IsEmpty())
        return;
    int opcao = 0;
    if (!Dialogos::atual().PedirOpcao(this, QStringLiteral("Imprimir"),
                                      QStringLiteral("Selecione a opção desejada."),
                                      {QStringLiteral("A4"), QStringLiteral("CUPOM")}, opcao))
        return;
    TOrcamento o;
    o.ID = Inteiro(BufDados, "ID");
    o.ID_Cliente = Inteiro(BufDados, "ID_CLIENTE");
    // opcao is the position in the list above: 0 is A4 and 1 is the receipt. The receipt is
    // printed only if ImpressoraEscolhida agrees, and this branch does not go on to the A4 report.
    if (opcao == 1) {
        if (TKdImpTerm::ImpressoraEscolhida())
            o.ImprimirCupom();
        return;
    }
    TFormReportOrcamento r(this);
    o.ListarItens(r.Buf);
    r.RLLabelTitulo->setTexto(QStringLiteral("Orçamento"));
    // Config may be null; the issuer's document and name are then left empty and the report still
    // opens.
    const QString cnpj = Config ? Config->CNPJEmissor() : QString();
    const QString documento =
        util::NomeDoDocumento(cnpj) + QStringLiteral(": ") + TKdBase::FormatarCNPJ_CPF(cnpj);
    r.RLMemoCliente->setTexto(QStringLiteral("Emitente: ") + (Config ? Config->RazaoEmissor() : QString()) +
                              QStringLiteral(" - ") + documento + u'\n' + QStringLiteral("Cliente: ") +
                              TCliente().ObterDescricao(o.ID_Cliente, true));
    r.Visualizar();
}

void TFormOrcamento::BtnFaturarClick() {
    if (BufDados.IsEmpty())
        return;
    const int cliente = Inteiro(BufDados, "ID_CLIENTE");
    // The same limit as for a new budget: client 1 is the walk-in client, and 0 means none.
    if (cliente < 2) {
        TKdBase::MostrarAviso(
            QStringLiteral("Para se faturar um orçamento é necessário se escolher um cliente cadastrado!"));
        return;
    }
    TOrcamento().Faturar(Inteiro(BufDados, "ID"), cliente);
    // The list closes in every case, and the main window then opens the sales list.
    Faturado = true;
    close();
}
