#include "sales/relatorios/ui/UnitRelatVendas.h"

#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/RotuloCortado.h"
#include "platform/core/DateTime.h"
#include "platform/core/Relogio.h"
#include "registers/pessoas/libClientes.h"
#include "sales/relatorios/UnitReportRelat.h"
#include "sales/relatorios/UnitReportTermoUso.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

std::function<int(QWidget*)> TFormRelatVendas::EscolherCliente = [](QWidget* dono) {
    return janelas::EscolherCliente(dono);
};

TFormRelatVendas::TFormRelatVendas(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormRelatVendas"));
    setWindowTitle(QStringLiteral("Relatórios de Venda"));
    resize(560, 248);
    auto* periodo = new QGroupBox(QStringLiteral("Período"), this);
    periodo->setGeometry(8, 8, 260, 56);
    const TDateTime hoje = QDateTimeToDateTime(Relogio::atual().agora());
    dtpInicio = new QDateEdit(DateToQDate(TKdBase::InicioDoMes(hoje)), periodo);
    dtpInicio->setObjectName(QStringLiteral("dtpInicio"));
    dtpInicio->setGeometry(8, 22, 116, 24);
    dtpFim = new QDateEdit(DateToQDate(TKdBase::FimDoMes(hoje)), periodo);
    dtpFim->setObjectName(QStringLiteral("dtpFim"));
    dtpFim->setGeometry(134, 22, 116, 24);
    for (QDateEdit* d : {dtpInicio, dtpFim}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    GroupBoxIDCliente = new QGroupBox(QStringLiteral("Cliente"), this);
    GroupBoxIDCliente->setObjectName(QStringLiteral("GroupBoxIDCliente"));
    GroupBoxIDCliente->setGeometry(8, 70, 544, 98);
    EditIDCliente = new QLineEdit(GroupBoxIDCliente);
    EditIDCliente->setObjectName(QStringLiteral("EditIDCliente"));
    EditIDCliente->setGeometry(8, 22, 80, 24);
    btnBuscaCliente = new QPushButton(QStringLiteral("Buscar"), GroupBoxIDCliente);
    btnBuscaCliente->setObjectName(QStringLiteral("btnBuscaCliente"));
    btnBuscaCliente->setGeometry(96, 20, 80, 28);
    btnLimpaCliente = new QPushButton(QStringLiteral("Limpar"), GroupBoxIDCliente);
    btnLimpaCliente->setObjectName(QStringLiteral("btnLimpaCliente"));
    btnLimpaCliente->setGeometry(182, 20, 80, 28);
    LabelCliente = new QLabel(GroupBoxIDCliente);
    LabelCliente->setObjectName(QStringLiteral("LabelCliente"));
    // A client's caption (name, document, state) takes two lines.
    LabelCliente->setGeometry(8, 52, 528, 40);
    LabelCliente->setWordWrap(true);
    LabelCliente->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ComboBoxTipos = new QComboBox(this);
    ComboBoxTipos->setObjectName(QStringLiteral("ComboBoxTipos"));
    ComboBoxTipos->setGeometry(8, 178, 400, 28);
    ComboBoxTipos->addItem(QStringLiteral("Vendas por Cliente no Período"), 1);
    ComboBoxTipos->addItem(QStringLiteral("Resumo de Itens por Cliente no Período"), 2);
    ComboBoxTipos->addItem(QStringLiteral("Vendas por Cliente no Período Média de Lucro"), 3);
    ComboBoxTipos->addItem(QStringLiteral("Vendas por Dia no Período Média de Lucro"), 4);
    ComboBoxTipos->setCurrentIndex(-1);
    btnGerar = new QPushButton(QStringLiteral("Gerar"), this);
    btnGerar->setObjectName(QStringLiteral("btnGerar"));
    btnGerar->setGeometry(420, 174, 132, 34);

    EditIDCliente->installEventFilter(this);
    AoDuploClique(GroupBoxIDCliente, [this] { GroupBoxIDClienteDblClick(); });
    connect(btnBuscaCliente, &QPushButton::clicked, this, [this] { btnBuscaClienteClick(btnBuscaCliente); });
    connect(btnLimpaCliente, &QPushButton::clicked, this, [this] { btnBuscaClienteClick(btnLimpaCliente); });
    connect(btnGerar, &QPushButton::clicked, this, [this] { btnGerarClick(); });
    AplicarPadroes();
    MostrarCliente();
}

void TFormRelatVendas::MostrarCliente() {
    const QString descr = IDClienteFiltro > 0 ? TCliente().ObterDescricao(IDClienteFiltro, true) : QString();
    if (descr.trimmed().isEmpty()) {
        IDClienteFiltro = 0;
        TRotuloCortado::MostrarNome(LabelCliente, QStringLiteral("Todos Clientes"));
    } else {
        TRotuloCortado::MostrarNome(LabelCliente, QStringLiteral("Cliente Nº: ") +
                                                      QString::number(IDClienteFiltro) +
                                                      QStringLiteral(" - ") + descr);
    }
    EditIDCliente->setEnabled(false);
    EditIDCliente->setText(QString::number(IDClienteFiltro));
    btnLimpaCliente->setEnabled(IDClienteFiltro > 0);
}

void TFormRelatVendas::EditIDClienteKeyPress(QChar& tecla) {
    if (tecla == u'\r') {
        tecla = QChar();
        EditIDClienteExit();
        return;
    }
    if (tecla >= QChar(u' '))
        tecla = TKdBase::FiltrarTeclaNumero(tecla);
}

void TFormRelatVendas::EditIDClienteExit() {
    if (!EditIDCliente->isEnabled())
        return;
    const QString texto = EditIDCliente->text().trimmed();
    if (texto.isEmpty())
        IDClienteFiltro = EscolherCliente ? EscolherCliente(this) : 0;
    else
        IDClienteFiltro = texto.toInt(); // 0 when not a number
    MostrarCliente();
}

void TFormRelatVendas::GroupBoxIDClienteDblClick() {
    EditIDCliente->setEnabled(true);
    EditIDCliente->setFocus();
}

void TFormRelatVendas::btnBuscaClienteClick(QObject* sender) {
    if (sender == btnLimpaCliente) {
        IDClienteFiltro = 0;
    } else if (EscolherCliente) {
        const int id = EscolherCliente(this);
        if (id > 0)
            IDClienteFiltro = id;
    }
    MostrarCliente();
}

void TFormRelatVendas::btnGerarClick() {
    const int codigo = ComboBoxTipos->currentIndex() < 0 ? 0 : ComboBoxTipos->currentData().toInt();
    const TDateTime inicio = QDateToDateTime(dtpInicio->date());
    const TDateTime fim = QDateToDateTime(dtpFim->date());
    auto preencher = [&](auto& r) {
        r.DataInicio = inicio;
        r.DataFim = fim;
        r.IDCliente = IDClienteFiltro;
    };
    switch (codigo) {
    case 1: {
        TFormReportRelat01 r;
        preencher(r);
        kdrel::Visualizar(r.RLReportRelat01, this);
        break;
    }
    case 2: {
        TFormReportRelat03 r;
        preencher(r);
        r.RLLabelCliente->setTexto(LabelCliente->text());
        kdrel::Visualizar(r.RLReportRelat03, this);
        break;
    }
    case 3: {
        TFormReportRelat04 r;
        preencher(r);
        kdrel::Visualizar(r.RLReportRelat04, this);
        break;
    }
    case 4: {
        TFormReportRelat05 r;
        preencher(r);
        r.Cliente = LabelCliente->text();
        kdrel::Visualizar(r.RLReportRelat05, this);
        break;
    }
    default:
        break; // no report chosen
    }
}

void TFormRelatVendas::AoPressionarTecla(QChar& tecla) {
    if (focusWidget() == EditIDCliente && EditIDCliente->isEnabled())
        EditIDClienteKeyPress(tecla);
}

bool TFormRelatVendas::eventFilter(QObject* objeto, QEvent* e) {
    // The client list the exit opens takes the focus: that is no second exit.
    if (objeto == EditIDCliente && SaiuDoCampo(e))
        EditIDClienteExit();
    return TKdPadrao::eventFilter(objeto, e);
}

// ---------------------------------------------------------------- reports straight from the menu

TJanelaRelatorio::TJanelaRelatorio(std::function<void(QWidget*)> mostrar, QWidget* parent)
    : TKdPadrao(parent), m_mostrar(std::move(mostrar)) {}

int TJanelaRelatorio::exec() {
    m_mostrar(parentWidget());
    return QDialog::Accepted;
}

TJanelaRelatorio* NovaJanelaListaCompras() {
    return new TJanelaRelatorio([](QWidget* pai) {
        TFormReportRelat02 r;
        kdrel::Visualizar(r.RLReportRelat02, pai);
    });
}

TJanelaRelatorio* NovaJanelaTermoUso() {
    return new TJanelaRelatorio([](QWidget* pai) {
        TFormReportTermoUso r;
        kdrel::Visualizar(r.RLReportTermoUso, pai);
    });
}
