#include "fiscal/transport/ui/cte/UnitCTE.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/ListaDocumentos.h"
#include "fiscal/transport/libCTE.h"
#include "fiscal/transport/ui/cte_editor/UnitCTE_2.h"
#include "fiscal/transport/ui/cte_editor/UnitCTE_CartaCorrecao.h"
#include "platform/core/Relogio.h"
#include "registers/pessoas/libClientes.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

namespace {

using Formato = TColunaGrade::Formato;

const QList<TColunaGrade> kColunas = {{"DHEMI", "Data/Hora", 0.17},
                                      {"SERIE", "Série", 0.06},
                                      {"NCT", "Número", 0.09},
                                      {"CHAVE", "Chave", 0.39},
                                      {"VTPREST", "Valor", 0.09, true, Formato::ValorMilhar},
                                      {"CSTAT", "Status", 0.06},
                                      {"NPROT", "Protocolo", 0.15}};

QLabel* rotulo(QWidget* pai, const QString& nome, const QString& texto, int x, int y, int w) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    l->setGeometry(x, y, w, 20);
    return l;
}

QToolButton* botaoTomador(QWidget* pai, const QString& nome, const QString& dica,
                          QStyle::StandardPixmap icone, int x) {
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setToolTip(dica);
    b->setIcon(pai->style()->standardIcon(icone));
    b->setGeometry(x, 12, 30, 30);
    return b;
}

} // namespace

TFormCTE::TFormCTE(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormCTE"));
    resize(1000, 640);
    auto* periodo = new QGroupBox(QStringLiteral("Período"), this);
    periodo->setObjectName(QStringLiteral("GroupBox1"));
    periodo->setGeometry(8, 4, 160, 50);
    dtpPeriodo = SeletorData(periodo, QStringLiteral("dtpPeriodo"), 8, 20);
    dtpPeriodo->setDisplayFormat(QStringLiteral("MMMM/yyyy"));
    auto* tomador = new QGroupBox(QStringLiteral("Tomador:"), this);
    tomador->setGeometry(176, 4, 600, 50);
    LabelTomador = rotulo(tomador, QStringLiteral("LabelTomador"), QStringLiteral("Tomador:"), 8, 20, 510);
    btnBuscaTomador = botaoTomador(tomador, QStringLiteral("btnBuscaTomador"),
                                   QStringLiteral("Busca Cliente"), QStyle::SP_FileDialogContentsView, 524);
    btnLimpaTomador = botaoTomador(tomador, QStringLiteral("btnLimpaTomador"),
                                   QStringLiteral("Limpa Cliente"), QStyle::SP_DialogResetButton, 560);
    LabelTotal = rotulo(this, QStringLiteral("LabelTotal"), QStringLiteral("Total: R$ 0,00"), 784, 24, 208);

    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 60, 984, 360);
    LabelQTD = rotulo(this, QStringLiteral("LabelQTD"), QStringLiteral("0 CTEs"), 8, 424, 120);
    LabelSelecionado =
        rotulo(this, QStringLiteral("LabelSelecionado"), QStringLiteral("Selecionado:"), 136, 424, 856);
    LabelStatus = rotulo(this, QStringLiteral("LabelStatus"), QStringLiteral("Status:"), 8, 446, 984);
    ProgressBarra = new QProgressBar(this);
    ProgressBarra->setObjectName(QStringLiteral("ProgressBarra"));
    ProgressBarra->setGeometry(8, 468, 984, 14);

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
        {&btnCancelarCTE, "Cancelar", "btnCancelarCTE"},
        {&btnCartaCorrecao, "Carta de Correção", "btnCartaCorrecao"},
        {&btnEventos, "Eventos", "btnEventos"},
        {&btnListarPendenstes, "Listar CTEs Pendentes", "btnListarPendenstes"},
        {&btnEnviarEmailTomador, "Enviar por email ao tomador", "btnEnviarEmailTomador"},
        {&btnExportarPeriodoTomador, "Exportar Período do Tomador", "btnExportarPeriodoTomador"},
        {&btnMandarContabilidade, "Mandar XMLs para a Contabilidade", "btnMandarContabilidade"},
    };
    int n = 0;
    for (const auto& b : botoes) {
        *b.botao = Botao(this, QString::fromUtf8(b.texto), QString::fromLatin1(b.nome), 8 + (n % 5) * 197,
                         490 + (n / 5) * 34, 191);
        janelas::CaberTexto(*b.botao);
        ++n;
    }

    m_modelo = new TModeloFinanceiro(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    AplicarPadroes();
    setWindowTitle(LegendaLoja(QStringLiteral("CTE")));

    definirPeriodo(QDateTimeToDateTime(Relogio::atual().agora()));
    ProgressBarra->hide();
    AtualizarLista(0);

    connect(dtpPeriodo, &QDateEdit::dateChanged, this, [this] {
        if (!m_carregando)
            AtualizarLista(0);
    });
    connect(btnBuscaTomador, &QToolButton::clicked, this, [this] { btnBuscaTomadorClick(false); });
    connect(btnLimpaTomador, &QToolButton::clicked, this, [this] { btnBuscaTomadorClick(true); });
    connect(btnNovo, &QPushButton::clicked, this, [this] { btnNovoClick(1); });
    connect(btnClonar, &QPushButton::clicked, this, [this] { btnNovoClick(2); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { btnNovoClick(3); });
    connect(btnTransmitir, &QPushButton::clicked, this, [this] { btnTransmitirClick(); });
    connect(btnConsultar, &QPushButton::clicked, this, [this] { btnConsultarClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnExportar, &QPushButton::clicked, this, [this] { btnExportarClick(); });
    connect(btnCancelarCTE, &QPushButton::clicked, this, [this] { btnCancelarCTEClick(); });
    connect(btnCartaCorrecao, &QPushButton::clicked, this, [this] { btnCartaCorrecaoClick(); });
    connect(btnMandarContabilidade, &QPushButton::clicked, this, [this] { btnMandarContabilidadeClick(); });
    connect(btnExportarPeriodoTomador, &QPushButton::clicked, this,
            [this] { btnExportarPeriodoTomadorClick(); });
    connect(btnEnviarEmailTomador, &QPushButton::clicked, this, [this] { btnEnviarEmailTomadorClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    connect(btnEventos, &QPushButton::clicked, this, [this] { btnEventosClick(); });
    connect(btnListarPendenstes, &QPushButton::clicked, this, [this] { btnListarPendenstesClick(); });
    connect(DBGridDados->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { mostrarSelecionado(); });
}

TFormCTE::~TFormCTE() = default;

int TFormCTE::IdAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
}

int TFormCTE::CStatAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("CSTAT")).AsInteger();
}

QString TFormCTE::campo(const char* nome) const {
    return BufDados.IsEmpty() ? QString() : BufDados.FieldByName(QString::fromLatin1(nome)).AsString();
}

void TFormCTE::definirPeriodo(double data) {
    m_carregando = true;
    // The empty date (no CT-e pending) is shown as such: its month lists nothing.
    if (data > 0)
        DefinirData(dtpPeriodo, data);
    else
        dtpPeriodo->setDate(QDate(1899, 12, 30));
    m_carregando = false;
}

void TFormCTE::AtualizarLista(int id) {
    const QString descricao = pessoas::DescricaoCliente(IDTomador).trimmed();
    if (descricao.isEmpty()) {
        IDTomador = 0;
        LabelTomador->setText(QStringLiteral("Todos Tomadores"));
    } else {
        LabelTomador->setText(QStringLiteral("Tomador Nº: ") + QString::number(IDTomador) +
                              QStringLiteral(" - ") + descricao);
    }
    btnLimpaTomador->setEnabled(IDTomador > 0);

    TCTE e;
    e.ID = id;
    e.ID_TOMADOR = IDTomador;
    e.Periodo = DataDe(dtpPeriodo);
    e.Listar(BufDados);
    Quantidade = e.QTD_REG;
    m_modelo->Configurar(DBGridDados, BufDados, kColunas);
    janelas::ColorirStatus(DBGridDados, BufDados, janelas::CoresStatusDocumento);
    MostrarLinhaAtual(DBGridDados, BufDados);

    for (QPushButton* b : {btnClonar, btnEditar, btnTransmitir, btnConsultar, btnImprimir, btnExportar,
                           btnCancelarCTE, btnCartaCorrecao, btnMandarContabilidade,
                           btnExportarPeriodoTomador, btnExcluir, btnEnviarEmailTomador, btnEventos})
        b->setEnabled(Quantidade > 0);
    LabelTotal->setText(QStringLiteral("Total: R$ ") + TKdBase::FormatarValor(2, true, e.Total));
    LabelQTD->setText(QString::number(Quantidade) + QStringLiteral(" CTEs"));
    mostrarSelecionado();
}

void TFormCTE::mostrarSelecionado() {
    QString t = QStringLiteral("Tomador: ") + campo("FANTASIA");
    if (TKdBase::ValidarCNPJ_CPF(campo("CNPJ"), false))
        t += QStringLiteral(", CNPJ: ") + TKdBase::FormatarCNPJ_CPF(campo("CNPJ"));
    else if (TKdBase::ValidarCNPJ_CPF(campo("CPF"), false))
        t += QStringLiteral(", CPF: ") + TKdBase::FormatarCNPJ_CPF(campo("CPF"));
    LabelSelecionado->setText(t);
    LabelStatus->setText(QStringLiteral("Status: ") + campo("XMOTIVO"));
}

void TFormCTE::MostrarProgresso(int maximo, int posicao, const QString& texto) {
    janelas::MostrarProgresso(ProgressBarra, LabelStatus, maximo, posicao, texto);
}

void TFormCTE::operacaoLonga(const std::function<void()>& operacao) {
    janelas::OperacaoLonga(this, ProgressBarra, LabelStatus, operacao);
}

bool TFormCTE::BloquearAutorizadaCancelada(int cstat) {
    if (cstat == 100)
        TKdBase::MostrarAviso(QStringLiteral("Já autorizada!"));
    else if (cstat == 101)
        TKdBase::MostrarAviso(QStringLiteral("Cancelada!"));
    return cstat == 100 || cstat == 101;
}

void TFormCTE::AoAtivar() {
    if (!EnvioAutomatico)
        return;
    definirPeriodo(QDateToDateTime(Relogio::atual().agora().date().addMonths(-1)));
    btnMandarContabilidadeClick();
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void TFormCTE::btnNovoClick(int acao) {
    const int id = IdAtual();
    if (acao == 3 && BloquearAutorizadaCancelada(CStatAtual()))
        return;
    int idCte = 0;
    bool clonada = true;
    {
        TFormCTE_2 f(this);
        f.SetDono(this);
        f.Acao = acao;
        f.ID_CTE = acao == 1 ? 0 : id;
        janelas::MostrarModal(f);
        idCte = f.ID_CTE;
        // A clone that did not happen (declined or failed, the editor said which) leaves the editor
        // closed; the list stays on the source row and says so.
        clonada = acao != 2 || f.Acao == 3;
    }
    AtualizarLista(idCte);
    if (!clonada)
        LabelStatus->setText(QStringLiteral("Status: CTE não clonada."));
}

void TFormCTE::btnTransmitirClick() {
    if (BloquearAutorizadaCancelada(CStatAtual()))
        return;
    const int id = IdAtual();
    {
        TCTE e;
        e.Transmitir(id);
    }
    AtualizarLista(id);
    // The status after the send decides what follows: consulting an authorised CT-e would only warn.
    const int cstat = CStatAtual();
    const QString pasta = Config ? Config->LocalExportNFAuto().trimmed() : QString();
    if (!pasta.isEmpty() && cstat == 100)
        operacaoLonga([&] {
            TCTE e;
            e.ID_CTE = id;
            e.Local = pasta + u'/';
            e.Exportar();
        });
    if (cstat == 0) {
        Relogio::atual().esperar(3);
        btnConsultarClick();
    }
}

void TFormCTE::btnConsultarClick() {
    if (BloquearAutorizadaCancelada(CStatAtual()))
        return;
    const int id = IdAtual();
    {
        TCTE e;
        e.ID_CTE = id;
        e.Consultar();
    }
    AtualizarLista(id);
}

void TFormCTE::btnImprimirClick() {
    operacaoLonga([this] {
        TCTE e;
        e.ID_CTE = IdAtual();
        e.Imprimir();
    });
}

void TFormCTE::btnExportarClick() {
    QString pasta;
    if (!TKdBase::SelecionarPasta(QStringLiteral("Selecione o Local para Exportação"), pasta))
        return;
    operacaoLonga([&] {
        TCTE e;
        e.ID_CTE = IdAtual();
        e.Local = pasta + u'/';
        e.Exportar();
    });
}

void TFormCTE::btnCancelarCTEClick() {
    const int cstat = CStatAtual();
    if (cstat != 100 && BloquearAutorizadaCancelada(cstat))
        return;
    const int id = IdAtual();
    {
        TCTE e;
        e.ID_CTE = id;
        e.Cancelar();
        // The authority needs a moment before the cancellation can be read back.
        Relogio::atual().esperar(4000);
        e.ID_CTE = id;
        e.Consultar();
    }
    AtualizarLista(id);
}

void TFormCTE::btnBuscaTomadorClick(bool limpar) {
    if (limpar) {
        IDTomador = 0;
    } else {
        const int id = janelas::EscolherCliente(this);
        if (id > 0)
            IDTomador = id;
    }
    AtualizarLista(0);
}

void TFormCTE::btnCartaCorrecaoClick() {
    const int id = IdAtual();
    {
        TFormCTE_CartaCorrecao f(this);
        f.SetDono(this);
        f.ID_CTE = id;
        janelas::MostrarModal(f);
    }
    AtualizarLista(id);
}

void TFormCTE::btnMandarContabilidadeClick() {
    if (!EnvioAutomatico &&
        !TKdBase::Confirmar(QStringLiteral("Deseja enviar os XMLs das CTEs para a contabilidade?")))
        return;
    int id = 0;
    operacaoLonga([&] {
        TCTE e;
        e.EnvioXMLAuto = EnvioAutomatico;
        id = e.EnviarXMLContabilidade(DataDe(dtpPeriodo));
    });
    if (id > 0)
        AtualizarLista(id);
}

void TFormCTE::btnExportarPeriodoTomadorClick() {
    QString pasta;
    if (!TKdBase::SelecionarPasta(QStringLiteral("Selecione o Local para Exportação"), pasta))
        return;
    operacaoLonga([&] {
        ProgressBarra->setMaximum(Quantidade);
        ProgressBarra->setValue(0);
        for (BufDados.First(); !BufDados.Eof(); BufDados.Next()) {
            TCTE e;
            e.ID_CTE = IdAtual();
            e.Local = pasta + u'/';
            e.Exportar();
            ProgressBarra->setValue(ProgressBarra->value() + 1);
            QApplication::processEvents();
        }
        BufDados.First();
    });
    MostrarLinhaAtual(DBGridDados, BufDados);
}

void TFormCTE::btnEnviarEmailTomadorClick() {
    if (!TKdBase::Confirmar(QStringLiteral("Deseja enviar a CTE por email para o Tomador?")))
        return;
    operacaoLonga([this] {
        TCTE e;
        e.ID_CTE = IdAtual();
        e.EnviarEmailTomador();
    });
}

void TFormCTE::btnExcluirClick() {
    if (BloquearAutorizadaCancelada(CStatAtual()))
        return;
    if (!Config || !Config->ADM()) {
        TKdBase::MostrarAviso(QStringLiteral("Entre em contato com o suporte para realizar essa exclusão."));
        return;
    }
    if (!TKdBase::Confirmar(QStringLiteral("Confirma a exclusão da CTE selecionada?")))
        return;
    const int id = IdAtual();
    // The row above the deleted one is selected afterwards (the new first row when it was the top one).
    const int acima = janelas::IdAcima(BufDados);
    {
        TCTE e;
        e.ID_CTE = id;
        e.Excluir();
    }
    AtualizarLista(acima);
}

void TFormCTE::btnEventosClick() {
    janelas::MostrarEventos(this, 57, IdAtual());
}

void TFormCTE::btnListarPendenstesClick() {
    TCTE e;
    e.BuscarPendente();
    definirPeriodo(e.DATA_EMISSAO);
    AtualizarLista(0);
}
