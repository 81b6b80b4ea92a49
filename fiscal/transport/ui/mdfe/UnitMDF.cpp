/*
 * Shows the stored manifests in a grid and runs one operation at a time on the current row.
 * BufDados is the state everything shares: Listar fills it, while IdAtual and CStatAtual read its
 * current row for the click handlers. Handlers that may alter a manifest take its id first, then
 * go back through Listar to read the rows again and restore the position; printing, exporting,
 * mailing and viewing events leave the list as it is. Creating, cloning and editing happen in
 * TFormMDF2, which receives an id and an action and hands back the id to select.
 */
#include "fiscal/transport/ui/mdfe/UnitMDF.h"

#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"
#include "fiscal/comum/ui/CamposJanela.h"
#include "fiscal/comum/ui/ListaDocumentos.h"
#include "fiscal/transport/libMDF.h"
#include "fiscal/transport/ui/mdfe/ApoioMDF.h"
#include "fiscal/transport/ui/mdfe/UnitMDF2.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

namespace {

const QList<TColunaGrade> kColunas = {{"SERIE", "Série", 0.08},     {"NMDF", "Número", 0.10},
                                      {"DHEMI", "Data Hora", 0.17}, {"UFFIM", "Destino", 0.08},
                                      {"CHAVE", "Chave", 0.45},     {"CSTAT", "Status", 0.08}};

// A fresh engine on one manifest.
struct TMDFDe : TMDF {
    // Sets only the inherited id, so a call such as TMDFDe(id).Excluir() works on a temporary that
    // dies with the statement and carries nothing over to the next action.
    explicit TMDFDe(int id) { ID_MDF = id; }
};

} // namespace

TFormMDF::TFormMDF(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormMDF"));
    resize(1000, 600);
    DBGridDados = janelas::Grade(this, QStringLiteral("DBGridDados"), 8, 8, 984, 420);
    LabelStatus = new QLabel(QStringLiteral("Status:"), this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->setGeometry(8, 434, 984, 20);
    ProgressBarra = new QProgressBar(this);
    ProgressBarra->setObjectName(QStringLiteral("ProgressBarra"));
    ProgressBarra->setGeometry(8, 456, 984, 14);

    // CriarBotoes fills the button members through their addresses, so it has to run before the
    // connections and before Listar(0), which both use those pointers.
    janelas::CriarBotoes(this,
                         {{&btnNovo, "Novo", "btnNovo"},
                          {&btnEditar, "Editar", "btnEditar"},
                          {&btnClonar, "Clonar", "btnClonar"},
                          {&btnExcluir, "Excluir", "btnExcluir"},
                          {&btnTransmitir, "Transmitir", "btnTransmitir"},
                          {&btnConsultar, "Consultar", "btnConsultar"},
                          {&btnCancelarMDF, "Cancelar", "btnCancelarMDF"},
                          {&btnEncerrar, "Encerrar", "btnEncerrar"},
                          {&btnImprimir, "Imprimir", "btnImprimir"},
                          {&btnExportar, "Exportar", "btnExportar"},
                          {&btnEmail, "Enviar Email aos Motoristas", "btnEmail"},
                          {&btnEventos, "Eventos", "btnEventos"}},
                         4, 246, 478, 38);

    m_modelo = new TModeloGrade(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    AplicarPadroes();
    setWindowTitle(LegendaLoja(QStringLiteral("MDF")));
    ProgressBarra->hide();

    connect(btnNovo, &QPushButton::clicked, this, [this] { btnNovoClick(1); });
    connect(btnClonar, &QPushButton::clicked, this, [this] { btnNovoClick(2); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { btnNovoClick(3); });
    connect(btnTransmitir, &QPushButton::clicked, this, [this] { btnTransmitirClick(); });
    connect(btnConsultar, &QPushButton::clicked, this, [this] { btnConsultarClick(); });
    connect(btnCancelarMDF, &QPushButton::clicked, this, [this] { btnCancelarMDFClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    connect(btnEncerrar, &QPushButton::clicked, this, [this] { btnEncerrarClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnExportar, &QPushButton::clicked, this, [this] { btnExportarClick(); });
    connect(btnEmail, &QPushButton::clicked, this, [this] { btnEmailClick(); });
    connect(btnEventos, &QPushButton::clicked, this, [this] { btnEventosClick(); });
    Listar(0);
    // Connected after the first Listar, which has already called mostrarSelecionada itself. A
    // table view gets a new selection model whenever another model is set, so replacing the model
    // later would silently drop this connection.
    connect(DBGridDados->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { mostrarSelecionada(); });
}

TFormMDF::~TFormMDF() = default;

int TFormMDF::IdAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
}

// A manifest saved by the editor also has status 0, so 0 does not prove that the list is empty;
// the handlers test the id for that.
int TFormMDF::CStatAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("CSTAT")).AsInteger();
}

void TFormMDF::Listar(int id) {
    TMDF().Listar(BufDados, id);
    QtdRegistros = BufDados.RecordCount();
    ConfigurarGrade(DBGridDados, BufDados, m_modelo, kColunas);
    janelas::ColorirStatus(DBGridDados, BufDados, mdfeui::CoresStatusMDF);
    janelas::Posicionar(DBGridDados, BufDados, id);
    // btnEncerrar is left out because it also depends on the row's status, which
    // mostrarSelecionada checks. That call is made explicitly below, since re-reading may leave
    // the same row number current and then no currentRowChanged arrives.
    for (QPushButton* b : {btnClonar, btnEditar, btnTransmitir, btnConsultar, btnImprimir, btnExportar,
                           btnCancelarMDF, btnExcluir, btnEmail})
        b->setEnabled(QtdRegistros > 0);
    mostrarSelecionada();
}

void TFormMDF::mostrarSelecionada() {
    btnEncerrar->setEnabled(QtdRegistros > 0 && mdfeui::PodeEncerrar(CStatAtual()));
    LabelStatus->setText(
        QStringLiteral("Status: ") +
        (BufDados.IsEmpty() ? QString() : BufDados.FieldByName(QStringLiteral("XMOTIVO")).AsString()));
}

void TFormMDF::Progresso(int maximo, int posicao, const QString& texto) {
    janelas::MostrarProgresso(ProgressBarra, LabelStatus, maximo, posicao, texto);
}

// The id travels both ways: with row 7 selected, a clone opens the editor on 7, and the editor may
// return 12, the new manifest, which Listar then selects. If the user declines the clone, the id
// is still 7 and the list stays there.
void TFormMDF::btnNovoClick(int acao) {
    ID_MDF = IdAtual();
    Acao = acao;
    // Authorised, cancelled and closed manifests are not opened; any one may be cloned.
    if (acao == 3 && mdfeui::Bloqueado(CStatAtual()))
        return;
    {
        TFormMDF2 editor(this);
        editor.SetDono(this);
        editor.ID_MDF = ID_MDF;
        editor.Acao = Acao;
        janelas::MostrarModal(editor);
        ID_MDF = editor.ID_MDF;
    }
    Listar(ID_MDF);
}

void TFormMDF::btnTransmitirClick() {
    // Both values are copied before the action, because Listar refills the buffer they come from.
    const int id = IdAtual(), cstat = CStatAtual();
    if (id <= 0 || mdfeui::Bloqueado(cstat))
        return;
    janelas::AcaoNaLinha([&] { TMDF().Transmitir(id, cstat); }, [&] { Listar(id); });
}

void TFormMDF::btnConsultarClick() {
    const int id = IdAtual();
    if (id <= 0 || mdfeui::Bloqueado(CStatAtual()))
        return;
    janelas::AcaoNaLinha([id] { TMDFDe(id).Consultar(); }, [&] { Listar(id); });
}

void TFormMDF::btnCancelarMDFClick() {
    const int id = IdAtual(), cstat = CStatAtual();
    // Status 100 skips the guard, which would otherwise stop an authorised manifest, the very kind
    // that cancelling is meant for; every other status goes through Bloqueado as in the other
    // handlers.
    if (id <= 0 || (cstat != 100 && mdfeui::Bloqueado(cstat)))
        return;
    janelas::AcaoNaLinha(
        [id] {
            // One object serves both calls, and the wait must stay between them: the consultation
            // reads the outcome of the cancellation just requested.
            TMDFDe m(id);
            m.Cancelar();
            janelas::AguardarCancelamento();
            m.Consultar();
        },
        [&] { Listar(id); });
}

void TFormMDF::btnExcluirClick() {
    const int id = IdAtual();
    if (id <= 0 || mdfeui::Bloqueado(CStatAtual()))
        return;
    if (!janelas::ConfirmarExclusao(QStringLiteral("Confirma a exclusão da MDF selecionada?")))
        return;
    // The row above is selected afterwards (the first row when the top one went).
    const int acima = janelas::IdAcima(BufDados);
    // The neighbour's id has to be taken before Excluir runs, while the row to be deleted is still
    // current in BufDados.
    janelas::AcaoNaLinha([id] { TMDFDe(id).Excluir(); }, [&] { Listar(acima); });
}

void TFormMDF::btnEncerrarClick() {
    const int id = IdAtual();
    if (id <= 0)
        return;
    // No status test here: mostrarSelecionada keeps the button disabled unless PodeEncerrar
    // accepts the selected row. The closing runs inside Desabilitada, and the list is read again
    // by the outer call.
    janelas::AcaoNaLinha([&] { janelas::Desabilitada(this, [id] { TMDFDe(id).Encerrar(); }); },
                         [&] { Listar(id); });
}

void TFormMDF::btnImprimirClick() {
    const int id = IdAtual();
    if (id <= 0)
        return;
    janelas::Desabilitada(this, [id] { TMDFDe(id).Imprimir(); });
}

void TFormMDF::btnExportarClick() {
    const int id = IdAtual();
    QString pasta;
    // The folder is asked for only when a row is selected, because the id test comes first.
    if (id <= 0 || !janelas::PastaExportacao(pasta))
        return;
    janelas::Desabilitada(this, [&] {
        TMDFDe m(id);
        m.Local = pasta;
        m.Exportar();
    });
}

void TFormMDF::btnEmailClick() {
    const int id = IdAtual();
    if (id <= 0 || !TKdBase::Confirmar(QStringLiteral("Deseja enviar MDF por email aos Motoristas?")))
        return;
    janelas::OperacaoLonga(this, ProgressBarra, LabelStatus, [id] { TMDFDe(id).EnviarEmailMotoristas(); });
}

void TFormMDF::btnEventosClick() {
    janelas::MostrarEventos(this, 58, IdAtual());
}
