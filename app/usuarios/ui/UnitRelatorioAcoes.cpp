#include "app/usuarios/ui/UnitRelatorioAcoes.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "app/usuarios/ui/UnitReportAcoes.h"
#include "database/KdDB.h"
#include "platform/core/Relogio.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <cmath>
#include <memory>

std::function<void(TFormReportAcoes&, QWidget*)> TFormRelatorioAcoes::MostrarRelatorio =
    [](TFormReportAcoes& relatorio, QWidget* pai) { relatorio.RLReportAcoes.visualizar(pai); };

namespace {

const QStringList kCampos = {QStringLiteral("DATA"),          QStringLiteral("HORA"),
                             QStringLiteral("IDENTIFICACAO"), QStringLiteral("TABELA"),
                             QStringLiteral("CAMPO"),         QStringLiteral("VAL_ANTIGO"),
                             QStringLiteral("VAL_NOVO"),      QStringLiteral("NOME")};
const QStringList kTitulos = {QStringLiteral("Data"),          QStringLiteral("Hora"),
                              QStringLiteral("Identificação"), QStringLiteral("Tabela"),
                              QStringLiteral("Campo"),         QStringLiteral("Valor Antigo"),
                              QStringLiteral("Valor Novo"),    QStringLiteral("Usuário")};

QDateEdit* seletorData(QWidget* pai, const QString& nome, int x) {
    auto* d = new QDateEdit(pai);
    d->setObjectName(nome);
    d->setCalendarPopup(true);
    d->setGeometry(x, 20, 0, 26);
    // Long month names in Portuguese, whatever the process locale.
    DataPorExtenso(d);
    return d;
}

} // namespace

TFormRelatorioAcoes::TFormRelatorioAcoes(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormRelatorioAcoes"));
    resize(800, 550);

    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));

    GroupBoxPeriodo = new QGroupBox(QStringLiteral("Período"), this);
    GroupBoxPeriodo->setObjectName(QStringLiteral("GroupBoxPeriodo"));
    dtpInicio = seletorData(GroupBoxPeriodo, QStringLiteral("dtpInicio"), 8);
    dtpFim = seletorData(GroupBoxPeriodo, QStringLiteral("dtpFim"), 8);
    dtpFim->move(8, 52);
    GroupBoxPeriodo->resize(qMax(196, dtpInicio->width() + 16), 84);

    GroupBoxBusca = new QGroupBox(QStringLiteral("Busca"), this);
    GroupBoxBusca->setObjectName(QStringLiteral("GroupBoxBusca"));
    GroupBoxBusca->resize(336, 84);
    EditBusca = new QLineEdit(GroupBoxBusca);
    EditBusca->setObjectName(QStringLiteral("EditBusca"));
    EditBusca->setGeometry(8, 20, 286, 26);
    btnLimpaBusca = new QToolButton(GroupBoxBusca);
    btnLimpaBusca->setObjectName(QStringLiteral("btnLimpaBusca"));
    btnLimpaBusca->setText(QStringLiteral("X"));
    btnLimpaBusca->setToolTip(QStringLiteral("Limpa Busca"));
    btnLimpaBusca->setGeometry(300, 20, 28, 26);
    btnImprimir = new QPushButton(QStringLiteral("Imprimir"), GroupBoxBusca);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnImprimir->setGeometry(8, 52, 320, 26);
    btnImprimir->setAutoDefault(false);

    LabelQTDReg = new QLabel(QStringLiteral("0 Registros encontrados."), this);
    LabelQTDReg->setObjectName(QStringLiteral("LabelQTDReg"));
    LabelQTDReg->resize(200, 20);

    m_modelo = new TModeloGrade(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    AplicarPadroes();

    connect(btnLimpaBusca, &QToolButton::clicked, this, [this] { btnLimpaBuscaClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(DBGridDados, &QTableView::doubleClicked, this, [this] { DBGridDadosDblClick(); });

    // FormCreate
    setWindowTitle(LegendaLoja(QStringLiteral("Relatório de Ações")));
    periodoDoMes();
    QtdRegistros = 0;
    // This window may be maximised, unlike the other base windows.
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowSystemMenuHint);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    for (int i = 0; i < kCampos.size(); ++i)
        m_modelo->DefinirColuna(i, kTitulos[i], Qt::AlignCenter, Qt::AlignCenter);
    m_modelo->DefinirColuna(2, kTitulos[2], Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter);
    CarregaDados();
    // Attached after the first load, so that setting the dates above loads once.
    connect(dtpInicio, &QDateEdit::dateChanged, this, [this] { CarregaDados(); });
    connect(dtpFim, &QDateEdit::dateChanged, this, [this] { CarregaDados(); });
    connect(EditBusca, &QLineEdit::textChanged, this, [this] { CarregaDados(); });
    FormResize();
}

void TFormRelatorioAcoes::periodoDoMes() {
    const TDateTime hoje = QDateTimeToDateTime(Relogio::atual().agora());
    dtpInicio->setDate(DateToQDate(TKdBase::InicioDoMes(hoje)));
    dtpFim->setDate(DateToQDate(TKdBase::FimDoMes(hoje)));
}

void TFormRelatorioAcoes::CarregaDados() {
    TDestinoMem destino(BufDados);
    DataModulo->ConsultarAlteracoes(destino, EditBusca->text(), QDateToDateTime(dtpInicio->date()),
                                    QDateToDateTime(dtpFim->date()));
    QtdRegistros = TDataModulo::ContarRegistros(BufDados);
    BufDados.First();
    MostrarLinhaAtual(DBGridDados, BufDados);
    LabelQTDReg->setText(QString::number(QtdRegistros) + QStringLiteral(" Registros encontrados."));
    FormResize();
}

void TFormRelatorioAcoes::btnLimpaBuscaClick() {
    // One reload for the whole reset, not one per control.
    {
        const QSignalBlocker a(dtpInicio), b(dtpFim), c(EditBusca);
        periodoDoMes();
        EditBusca->clear();
    }
    CarregaDados();
}

void TFormRelatorioAcoes::DBGridDadosDblClick() {
    if (QtdRegistros > 0)
        TKdBase::MostrarAviso(BufDados.FieldByName(QStringLiteral("IDENTIFICACAO")).AsString());
}

void TFormRelatorioAcoes::FormResize() {
    const int fw = width();
    GroupBoxBusca->move(int(std::trunc(fw * 0.5)) - int(std::trunc(GroupBoxBusca->width() * 0.5)),
                        height() - GroupBoxBusca->height() - 4);
    GroupBoxPeriodo->move(GroupBoxBusca->x() - 200, GroupBoxBusca->y());
    LabelQTDReg->move(GroupBoxBusca->x() + 346, GroupBoxBusca->y() + 30);
    DBGridDados->setGeometry(4, 4, fw - 8, GroupBoxBusca->y() - 8);
    const int larguras[] = {90, 80, fw - 655, 90, 90, 90, 90, 90};
    for (int i = 0; i < 8 && i < m_modelo->columnCount(); ++i)
        DBGridDados->setColumnWidth(i, larguras[i]);
}

void TFormRelatorioAcoes::resizeEvent(QResizeEvent* e) {
    TKdPadrao::resizeEvent(e);
    FormResize();
}

void TFormRelatorioAcoes::showEvent(QShowEvent* e) {
    TKdPadrao::showEvent(e);
    // The base window fixes its size when shown; this one may be resized and maximised.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void TFormRelatorioAcoes::btnImprimirClick() {
    auto relatorio = std::make_unique<TFormReportAcoes>(this);
    // The report prints the rows in the order of the list, whatever row the grid is on.
    CopiarDados(BufDados, relatorio->Buf);
    MostrarRelatorio(*relatorio, this);
}
