/*
 * Lays out the CTEOS list window and supplies what its base class needs for this kind of document:
 * the listing with its total, the taker's description, the editor and the correction letters. The
 * constructor creates the controls and then hands over to Montar. Listings fill the shared
 * BufDados, while the editor and the letters open as modal windows owned by this one and receive
 * the document's id before they are shown.
 */
#include "fiscal/transport/ui/cteos/UnitCTEOS.h"

#include "fiscal/comum/ui/CamposJanela.h"
#include "fiscal/comum/ui/ListaDocumentos.h"
#include "fiscal/transport/libCTEOS.h"
#include "fiscal/transport/ui/cteos/UnitCTEOS_2.h"
#include "fiscal/transport/ui/cteos/UnitCTEOS_CartaCorrecao.h"
#include "registers/pessoas/libClientes.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

TFormCTEOS::TFormCTEOS(QWidget* parent)
    : TJanelaDocumentosMotor({"CTEOSs", "Deseja enviar os XMLs das CTEOSs para a contabilidade?",
                              "Deseja enviar a CTEOS por email para o Tomador?",
                              "Confirma a exclusão da CTEOS selecionada?"},
                             parent) {
    setObjectName(QStringLiteral("FormCTEOS"));
    auto* periodo = new QGroupBox(QStringLiteral("Período"), this);
    periodo->setGeometry(8, 4, 150, 54);
    dtpPeriodo = SeletorData(periodo, QStringLiteral("dtpPeriodo"), 8, 20);
    // Only the month and year are shown, though the edit still holds a full date with a day.
    dtpPeriodo->setDisplayFormat(QStringLiteral("MMMM/yyyy"));
    dtpPeriodo->setGeometry(8, 20, 134, 26);
    LabelTomador =
        Rotulo(this, QStringLiteral("LabelTomador"), QStringLiteral("Todos Tomadores"), 166, 28, 680);
    // A taker at its longest (number, 60 characters, document and state) takes two lines above the grid.
    LabelTomador->setGeometry(166, 4, 680, 56);
    LabelTomador->setWordWrap(true);
    btnBuscaTomador = janelas::BotaoRapido(this, QStringLiteral("..."), QStringLiteral("btnBuscaTomador"),
                                           QStringLiteral("Busca Cliente"), 852, 24);
    btnLimpaTomador = janelas::BotaoRapido(this, QStringLiteral("X"), QStringLiteral("btnLimpaTomador"),
                                           QStringLiteral("Limpa Cliente"), 884, 24);
    // The taker's label ends at 4 + 56 = 60, so the grid at 64 clears both of its lines.
    DBGridDados = janelas::Grade(this, QStringLiteral("DBGridDados"), 8, 64, 984, 340);
    LabelQTD = Rotulo(this, QStringLiteral("LabelQTD"), QStringLiteral("0 CTEOSs"), 8, 408, 200);
    LabelTotal = Rotulo(this, QStringLiteral("LabelTotal"), QStringLiteral("Total: R$ 0,00"), 792, 408, 200);
    LabelTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelSelecionado = Rotulo(this, QStringLiteral("LabelSelecionado"), QString(), 8, 430, 984);
    LabelStatus = Rotulo(this, QStringLiteral("LabelStatus"), QStringLiteral("Status:"), 8, 452, 984);
    ProgressBarra = new QProgressBar(this);
    ProgressBarra->setObjectName(QStringLiteral("ProgressBarra"));
    ProgressBarra->setGeometry(8, 474, 984, 14);
    // Each entry gives the address of the button pointer to fill, the caption and the object name.
    // The pointer and object names differ in places: btnCancelarDocumento is found as
    // btnCancelarCTEOS and btnPendentes as btnListarPendentes, so a lookup by name must use the
    // last text.
    janelas::CriarBotoes(this,
                         {{&btnNovo, "Novo", "btnNovo"},
                          {&btnEditar, "Editar", "btnEditar"},
                          {&btnClonar, "Clonar", "btnClonar"},
                          {&btnExcluir, "Excluir", "btnExcluir"},
                          {&btnTransmitir, "Transmitir", "btnTransmitir"},
                          {&btnConsultar, "Consultar", "btnConsultar"},
                          {&btnImprimir, "Imprimir", "btnImprimir"},
                          {&btnExportar, "Exportar", "btnExportar"},
                          {&btnCancelarDocumento, "Cancelar", "btnCancelarCTEOS"},
                          {&btnCartaCorrecao, "Carta de Correção", "btnCartaCorrecao"},
                          {&btnContabilidade, "Mandar XMLs para a Contabilidade", "btnEnviarContabilidade"},
                          {&btnExportarPeriodo, "Exportar Período do Tomador", "btnExportarTomador"},
                          {&btnEmailTomador, "Enviar por email ao tomador", "btnEnviarEmail"},
                          {&btnEventos, "Eventos", "btnEventos"},
                          {&btnPendentes, "Listar CTEOSs Pendentes", "btnListarPendentes"}},
                         5, 197, 496, 34);
    setWindowTitle(LegendaLoja(QStringLiteral("CTEOS")));
    // Runs last, when every control created above exists.
    Montar();
}

TFormCTEOS::~TFormCTEOS() = default;

// The three arguments go to a fresh engine as filters, unchanged. Total is read from that same
// engine after Listar has run, so the count and the sum belong to one listing.
TFormCTEOS::TListagem TFormCTEOS::ListarDocumentos(int id, int tomador, TDateTime periodo) {
    TCTEOS e;
    e.ID = id;
    e.ID_TOMADOR = tomador;
    e.Periodo = periodo;
    e.Listar(BufDados);
    return {BufDados.RecordCount(), e.Total};
}

QString TFormCTEOS::DescricaoTomador(int id) const {
    return pessoas::DescricaoCliente(id);
}

// An acao of 1 opens a new document, 2 a clone, and any other value edits: 2 with id 40 starts a
// clone from document 40. The unnamed text parameter is left untouched.
int TFormCTEOS::EditarDocumento(int acao, int id, QString&) {
    TFormCTEOS_2 f(this);
    f.SetDono(this);
    f.Acao = acao == 1 ? TAcao::acNovo : acao == 2 ? TAcao::acClonar : TAcao::acEditar;
    f.ID_CTEOS = id;
    janelas::MostrarModal(f);
    // Read after the modal window has closed, so an id the editor put there reaches the caller; if
    // it changed nothing, the id passed in comes back.
    return f.ID_CTEOS;
}

// The window lives on the stack and is gone once MostrarModal returns; no result is handed back to
// the caller.
void TFormCTEOS::MostrarCartas(int id) {
    TFormCTEOS_CartaCorrecao j(this);
    j.SetDono(this);
    j.ID_CTEOS = id;
    janelas::MostrarModal(j);
}
