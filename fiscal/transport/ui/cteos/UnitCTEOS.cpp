#include "fiscal/transport/ui/cteos/UnitCTEOS.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/ListaDocumentos.h"
#include "fiscal/nfe_editor/ui/ApoioEditorNF.h"
#include "fiscal/transport/libCTEOS.h"
#include "fiscal/transport/ui/cteos/UnitCTEOS_2.h"
#include "fiscal/transport/ui/cteos/UnitCTEOS_CartaCorrecao.h"
#include "platform/core/Relogio.h"
#include "registers/pessoas/libClientes.h"

#include <QApplication>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

const QList<TColunaGrade> kColunas = {{"DHEMI", "Data/Hora", 0.17},
                                      {"SERIE", "Série", 0.06},
                                      {"NCT", "Número", 0.09},
                                      {"CHAVE", "Chave", 0.39},
                                      {"VTPREST", "Valor", 0.09, true, TColunaGrade::Formato::ValorMilhar},
                                      {"CSTAT", "Status", 0.06},
                                      {"NPROT", "Protocolo", 0.15}};

QLabel* rotulo(QWidget* pai, const QString& nome, const QString& texto, int x, int y, int w) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    l->setGeometry(x, y, w, 20);
    return l;
}

// The DACTE and the XML of one CT-e OS written into a chosen folder.
void exportar(int id, const QString& pasta) {
    TCTEOS e;
    e.ID_CTEOS = id;
    e.Local = pasta.endsWith(u'/') ? pasta : pasta + u'/';
    e.Exportar();
}

} // namespace

TFormCTEOS::TFormCTEOS(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormCTEOS"));
    resize(1000, 640);
    auto* periodo = new QGroupBox(QStringLiteral("Período"), this);
    periodo->setGeometry(8, 4, 150, 54);
    dtpPeriodo = SeletorData(periodo, QStringLiteral("dtpPeriodo"), 8, 20);
    dtpPeriodo->setDisplayFormat(QStringLiteral("MMMM/yyyy"));
    dtpPeriodo->setGeometry(8, 20, 134, 26);
    LabelTomador =
        rotulo(this, QStringLiteral("LabelTomador"), QStringLiteral("Todos Tomadores"), 166, 28, 680);
    btnBuscaTomador = BotaoRapido(this, QStringLiteral("..."), QStringLiteral("btnBuscaTomador"),
                                  QStringLiteral("Busca Cliente"), 852, 24);
    btnLimpaTomador = BotaoRapido(this, QStringLiteral("X"), QStringLiteral("btnLimpaTomador"),
                                  QStringLiteral("Limpa Cliente"), 884, 24);
    DBGridDados = editornfui::Grade(this, QStringLiteral("DBGridDados"), 8, 64, 984, 340);
    LabelQTD = rotulo(this, QStringLiteral("LabelQTD"), QStringLiteral("0 CTEOSs"), 8, 408, 200);
    LabelTotal = rotulo(this, QStringLiteral("LabelTotal"), QStringLiteral("Total: R$ 0,00"), 792, 408, 200);
    LabelTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelSelecionado = rotulo(this, QStringLiteral("LabelSelecionado"), QString(), 8, 430, 984);
    LabelStatus = rotulo(this, QStringLiteral("LabelStatus"), QStringLiteral("Status:"), 8, 452, 984);
    ProgressBarra = new QProgressBar(this);
    ProgressBarra->setObjectName(QStringLiteral("ProgressBarra"));
    ProgressBarra->setGeometry(8, 474, 984, 14);

    // The buttons in five columns under the grid.
    const struct {
        QPushButton** botao;
        const char* texto;
        const char* nome;
    } botoes[] = {
        {&btnNovo, "Novo", "btnNovo"},
        {&btnEditar, "Editar", "btnEditar"},
        {&btnClonar, "Clonar", "btnClonar"},
        {&btnExcluir, "Excluir", "btnExcluir"},
        {&btnTransmitir, "Transmitir", "btnTransmitir"},
        {&btnConsultar, "Consultar", "btnConsultar"},
        {&btnImprimir, "Imprimir", "btnImprimir"},
        {&btnExportar, "Exportar", "btnExportar"},
        {&btnCancelarCTEOS, "Cancelar", "btnCancelarCTEOS"},
        {&btnCartaCorrecao, "Carta de Correção", "btnCartaCorrecao"},
        {&btnEnviarContabilidade, "Mandar XMLs para a Contabilidade", "btnEnviarContabilidade"},
        {&btnExportarTomador, "Exportar Período do Tomador", "btnExportarTomador"},
        {&btnEnviarEmail, "Enviar por email ao tomador", "btnEnviarEmail"},
        {&btnEventos, "Eventos", "btnEventos"},
        {&btnListarPendentes, "Listar CTEOSs Pendentes", "btnListarPendentes"},
    };
    int n = 0;
    for (const auto& b : botoes) {
        *b.botao = Botao(this, QString::fromUtf8(b.texto), QString::fromLatin1(b.nome), 8 + (n % 5) * 197,
                         496 + (n / 5) * 34, 191);
        // The longest captions take a smaller font rather than losing their ends.
        QFont fonte = (*b.botao)->font();
        while (fonte.pointSizeF() > 7 &&
               QFontMetrics(fonte).horizontalAdvance((*b.botao)->text()) + 12 > (*b.botao)->width())
            fonte.setPointSizeF(fonte.pointSizeF() - 0.5);
        (*b.botao)->setFont(fonte);
        ++n;
    }

    m_modelo = new TModeloFinanceiro(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    AplicarPadroes();
    setWindowTitle(LegendaLoja(QStringLiteral("CTEOS")));

    definirPeriodo(QDateTimeToDateTime(Relogio::atual().agora()));
    ProgressBarra->hide();
    Listar(0);

    connect(dtpPeriodo, &QDateEdit::dateChanged, this, [this] {
        if (!m_carregando)
            Listar(0);
    });
    connect(btnBuscaTomador, &QToolButton::clicked, this, [this] {
        const int id = janelas::EscolherCliente(this);
        if (id > 0)
            ID_Tomador = id;
        Listar(0);
    });
    connect(btnLimpaTomador, &QToolButton::clicked, this, [this] {
        ID_Tomador = 0;
        Listar(0);
    });
    connect(btnNovo, &QPushButton::clicked, this, [this] { AbrirEditor(1); });
    connect(btnClonar, &QPushButton::clicked, this, [this] { AbrirEditor(2); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { AbrirEditor(3); });
    connect(btnTransmitir, &QPushButton::clicked, this, [this] { btnTransmitirClick(); });
    connect(btnConsultar, &QPushButton::clicked, this, [this] { btnConsultarClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] {
        const int id = IdAtual();
        janelas::OperacaoLonga(this, ProgressBarra, LabelStatus, [id] {
            TCTEOS e;
            e.ID_CTEOS = id;
            e.Imprimir();
        });
    });
    connect(btnExportar, &QPushButton::clicked, this, [this] { btnExportarClick(); });
    connect(btnCancelarCTEOS, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    connect(btnCartaCorrecao, &QPushButton::clicked, this, [this] { btnCartaCorrecaoClick(); });
    connect(btnEnviarContabilidade, &QPushButton::clicked, this, [this] { btnEnviarContabilidadeClick(); });
    connect(btnExportarTomador, &QPushButton::clicked, this, [this] { btnExportarTomadorClick(); });
    connect(btnEnviarEmail, &QPushButton::clicked, this, [this] { btnEnviarEmailClick(); });
    connect(btnEventos, &QPushButton::clicked, this, [this] { btnEventosClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    connect(btnListarPendentes, &QPushButton::clicked, this, [this] { btnListarPendentesClick(); });
    connect(DBGridDados->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { mostrarSelecionado(); });
}

TFormCTEOS::~TFormCTEOS() = default;

int TFormCTEOS::IdAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
}

int TFormCTEOS::CStatAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("CSTAT")).AsInteger();
}

QString TFormCTEOS::campoAtual(const char* campo) const {
    return BufDados.IsEmpty() ? QString() : BufDados.FieldByName(QString::fromLatin1(campo)).AsString();
}

void TFormCTEOS::definirPeriodo(TDateTime data) {
    m_carregando = true;
    DefinirData(dtpPeriodo, data);
    m_carregando = false;
}

void TFormCTEOS::mostrarTomador() {
    const QString descricao = ID_Tomador > 0 ? TCliente().ObterDescricao(ID_Tomador, true) : QString();
    if (descricao.isEmpty()) {
        ID_Tomador = 0;
        LabelTomador->setText(QStringLiteral("Todos Tomadores"));
    } else {
        LabelTomador->setText(QStringLiteral("Tomador Nº: ") + QString::number(ID_Tomador) +
                              QStringLiteral(" - ") + descricao);
    }
    btnLimpaTomador->setEnabled(ID_Tomador > 0);
}

void TFormCTEOS::Listar(int idManter) {
    mostrarTomador();
    TCTEOS e;
    e.ID = idManter;
    e.ID_TOMADOR = ID_Tomador;
    e.Periodo = DataDe(dtpPeriodo);
    e.Listar(BufDados);
    QtdCTEOS = BufDados.RecordCount();
    m_modelo->Configurar(DBGridDados, BufDados, kColunas);
    janelas::ColorirStatus(DBGridDados, BufDados, janelas::CoresStatusDocumento);
    janelas::Posicionar(DBGridDados, BufDados, idManter);

    for (QPushButton* b : {btnClonar, btnEditar, btnTransmitir, btnConsultar, btnImprimir, btnExportar,
                           btnCancelarCTEOS, btnCartaCorrecao, btnEnviarContabilidade, btnExportarTomador,
                           btnExcluir, btnEnviarEmail, btnEventos})
        b->setEnabled(QtdCTEOS > 0);
    LabelTotal->setText(QStringLiteral("Total: ") + TextoReais(e.Total, true));
    LabelQTD->setText(QString::number(QtdCTEOS) + QStringLiteral(" CTEOSs"));
    mostrarSelecionado();
}

void TFormCTEOS::mostrarSelecionado() {
    LabelStatus->setText(QStringLiteral("Status: ") + campoAtual("XMOTIVO"));
    if (BufDados.IsEmpty()) {
        LabelSelecionado->clear();
        return;
    }
    QString t = QStringLiteral("Tomador: ") + campoAtual("FANTASIA");
    const QString cnpj = campoAtual("CNPJ").trimmed();
    const QString cpf = campoAtual("CPF").trimmed();
    if (TKdBase::ValidarCNPJ_CPF(cnpj, false))
        t += QStringLiteral(", CNPJ: ") + TKdBase::FormatarCNPJ_CPF(cnpj);
    else if (TKdBase::ValidarCNPJ_CPF(cpf, false))
        t += QStringLiteral(", CPF: ") + TKdBase::FormatarCNPJ_CPF(cpf);
    LabelSelecionado->setText(t);
}

bool TFormCTEOS::Bloqueada(int cstat) {
    if (cstat == 100)
        TKdBase::MostrarAviso(QStringLiteral("Já autorizada!"));
    else if (cstat == 101)
        TKdBase::MostrarAviso(QStringLiteral("Cancelada!"));
    return cstat == 100 || cstat == 101;
}

void TFormCTEOS::AoAtivar() {
    if (!ApurarXML)
        return;
    definirPeriodo(QDateToDateTime(dtpPeriodo->date().addMonths(-1)));
    btnEnviarContabilidadeClick();
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void TFormCTEOS::AbrirEditor(int acao) {
    const int id = IdAtual();
    if (acao == 3 && Bloqueada(CStatAtual()))
        return;
    int manter = id;
    {
        TFormCTEOS_2 f(this);
        f.SetDono(this);
        f.Acao = acao == 1 ? TAcao::acNovo : acao == 2 ? TAcao::acClonar : TAcao::acEditar;
        f.ID_CTEOS = acao == 1 ? 0 : id;
        janelas::MostrarModal(f);
        manter = f.ID_CTEOS;
    }
    Listar(manter);
}

void TFormCTEOS::btnTransmitirClick() {
    if (Bloqueada(CStatAtual()))
        return;
    const int id = IdAtual();
    if (id <= 0)
        return;
    {
        TCTEOS e;
        e.Transmitir(id);
    }
    Listar(id);
    // The status as it is stored now decides: an authorised document goes to the automatic export
    // folder, one still unanswered is consulted.
    const int cstat = CStatAtual();
    const QString pasta = Config ? Config->LocalExportNFAuto() : QString();
    if (!pasta.isEmpty() && cstat == 100) {
        janelas::OperacaoLonga(this, ProgressBarra, LabelStatus, [&] { exportar(id, pasta); });
    }
    if (cstat == 0) {
        Relogio::atual().esperar(3);
        btnConsultarClick();
    }
}

void TFormCTEOS::btnConsultarClick() {
    if (Bloqueada(CStatAtual()))
        return;
    const int id = IdAtual();
    if (id <= 0)
        return;
    {
        TCTEOS e;
        e.ID_CTEOS = id;
        e.Consultar();
    }
    Listar(id);
}

void TFormCTEOS::btnExportarClick() {
    const int id = IdAtual();
    QString pasta;
    if (id <= 0 || !TKdBase::SelecionarPasta(QStringLiteral("Selecione o Local para Exportação"), pasta))
        return;
    janelas::OperacaoLonga(this, ProgressBarra, LabelStatus, [&] { exportar(id, pasta); });
}

void TFormCTEOS::btnEnviarContabilidadeClick() {
    if (!ApurarXML &&
        !TKdBase::Confirmar(QStringLiteral("Deseja enviar os XMLs das CTEOSs para a contabilidade?")))
        return;
    int id = 0;
    janelas::OperacaoLonga(this, ProgressBarra, LabelStatus, [&] {
        TCTEOS e;
        e.EnvioXMLAuto = ApurarXML;
        id = e.EnviarXMLsContabilidade(DataDe(dtpPeriodo));
    });
    if (id > 0)
        Listar(id);
}

void TFormCTEOS::btnExportarTomadorClick() {
    QString pasta;
    if (QtdCTEOS <= 0 ||
        !TKdBase::SelecionarPasta(QStringLiteral("Selecione o Local para Exportação"), pasta))
        return;
    janelas::OperacaoLonga(this, ProgressBarra, LabelStatus, [&] {
        ProgressBarra->setMaximum(QtdCTEOS);
        ProgressBarra->setValue(0);
        ProgressBarra->show();
        BufDados.First();
        for (; !BufDados.Eof(); BufDados.Next()) {
            ProgressBarra->setValue(ProgressBarra->value() + 1);
            repaint();
            exportar(IdAtual(), pasta);
        }
        BufDados.First();
    });
    MostrarLinhaAtual(DBGridDados, BufDados);
    mostrarSelecionado();
}

void TFormCTEOS::btnEnviarEmailClick() {
    const int id = IdAtual();
    if (id <= 0 || !TKdBase::Confirmar(QStringLiteral("Deseja enviar a CTEOS por email para o Tomador?")))
        return;
    janelas::OperacaoLonga(this, ProgressBarra, LabelStatus, [id] {
        TCTEOS e;
        e.ID_CTEOS = id;
        e.EnviarEmailTomador();
    });
}

void TFormCTEOS::btnCancelarClick() {
    if (CStatAtual() == 101) {
        TKdBase::MostrarAviso(QStringLiteral("Cancelada!"));
        return;
    }
    const int id = IdAtual();
    if (id <= 0)
        return;
    {
        TCTEOS e;
        e.ID_CTEOS = id;
        e.Cancelar();
        // The authority needs a moment before the cancellation can be read back.
        Relogio::atual().esperar(4000);
        e.Consultar();
    }
    Listar(id);
}

void TFormCTEOS::btnCartaCorrecaoClick() {
    const int id = IdAtual();
    if (id <= 0)
        return;
    {
        TFormCTEOS_CartaCorrecao j(this);
        j.SetDono(this);
        j.ID_CTEOS = id;
        janelas::MostrarModal(j);
    }
    Listar(id);
}

void TFormCTEOS::btnEventosClick() {
    if (const int id = IdAtual(); id > 0)
        janelas::MostrarEventos(this, 67, id);
}

void TFormCTEOS::btnExcluirClick() {
    if (Bloqueada(CStatAtual()))
        return;
    if (!Config || !Config->ADM()) {
        TKdBase::MostrarAviso(QStringLiteral("Entre em contato com o suporte para realizar essa exclusão."));
        return;
    }
    if (!TKdBase::Confirmar(QStringLiteral("Confirma a exclusão da CTEOS selecionada?")))
        return;
    const int id = IdAtual();
    const int acima = janelas::IdAcima(BufDados);
    {
        TCTEOS e;
        e.ID_CTEOS = id;
        e.Excluir();
    }
    Listar(acima);
}

void TFormCTEOS::btnListarPendentesClick() {
    TCTEOS e;
    e.BuscarPendente();
    // With nothing pending the month stays.
    if (e.DATA_EMISSAO > 0)
        definirPeriodo(e.DATA_EMISSAO);
    Listar(0);
}
