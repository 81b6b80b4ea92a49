/*
 * Builds the CT-e list window and supplies the parts in which it differs from other document
 * lists. The shared base TJanelaDocumentosMotor receives the texts for this document type, and the
 * constructor creates the widgets and buttons before calling Montar. The remaining methods each
 * answer one need of the list: rows and totals for a filter, the description of a taker, the
 * editor and the correction letters. They pass ids in and out and create a fresh data object or
 * dialog on each call, so the dialogs keep no state here.
 */
#include "fiscal/transport/ui/cte/UnitCTE.h"

#include "fiscal/comum/ui/ListaDocumentos.h"
#include "fiscal/transport/libCTE.h"
#include "fiscal/transport/ui/cte_editor/UnitCTE_2.h"
#include "fiscal/transport/ui/cte_editor/UnitCTE_CartaCorrecao.h"
#include "registers/pessoas/libClientes.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

namespace {

QToolButton* botaoTomador(QWidget* pai, const QString& nome, const QString& dica,
                          QStyle::StandardPixmap icone, int x) {
    // The parent widget owns the button and deletes it, so callers keep only a plain pointer.
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setToolTip(dica);
    b->setIcon(pai->style()->standardIcon(icone));
    b->setGeometry(x, 12, 30, 30);
    return b;
}

} // namespace

TFormCTE::TFormCTE(QWidget* parent)
    : TJanelaDocumentosMotor({"CTEs", "Deseja enviar os XMLs das CTEs para a contabilidade?",
                              "Deseja enviar a CTE por email para o Tomador?",
                              "Confirma a exclusão da CTE selecionada?"},
                             parent) {
    setObjectName(QStringLiteral("FormCTE"));
    auto* periodo = new QGroupBox(QStringLiteral("Período"), this);
    periodo->setObjectName(QStringLiteral("GroupBox1"));
    periodo->setGeometry(8, 4, 160, 50);
    // The picker displays month and year only, yet its value is still a complete date.
    dtpPeriodo = SeletorData(periodo, QStringLiteral("dtpPeriodo"), 8, 20);
    dtpPeriodo->setDisplayFormat(QStringLiteral("MMMM/yyyy"));
    auto* tomador = new QGroupBox(QStringLiteral("Tomador:"), this);
    tomador->setGeometry(176, 4, 600, 56);
    LabelTomador = Rotulo(tomador, QStringLiteral("LabelTomador"), QStringLiteral("Tomador:"), 8, 20, 510);
    // A taker at its longest (number, 60 characters, document and state) takes two lines in its group.
    LabelTomador->setGeometry(8, 16, 510, 38);
    LabelTomador->setWordWrap(true);
    btnBuscaTomador = botaoTomador(tomador, QStringLiteral("btnBuscaTomador"),
                                   QStringLiteral("Busca Cliente"), QStyle::SP_FileDialogContentsView, 524);
    btnLimpaTomador = botaoTomador(tomador, QStringLiteral("btnLimpaTomador"),
                                   QStringLiteral("Limpa Cliente"), QStyle::SP_DialogResetButton, 560);
    LabelTotal = Rotulo(this, QStringLiteral("LabelTotal"), QStringLiteral("Total: R$ 0,00"), 784, 24, 208);

    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 64, 984, 356);
    LabelQTD = Rotulo(this, QStringLiteral("LabelQTD"), QStringLiteral("0 CTEs"), 8, 424, 120);
    LabelSelecionado =
        Rotulo(this, QStringLiteral("LabelSelecionado"), QStringLiteral("Selecionado:"), 136, 424, 856);
    LabelStatus = Rotulo(this, QStringLiteral("LabelStatus"), QStringLiteral("Status:"), 8, 446, 984);
    ProgressBarra = new QProgressBar(this);
    ProgressBarra->setObjectName(QStringLiteral("ProgressBarra"));
    ProgressBarra->setGeometry(8, 468, 984, 14);
    // Each entry passes the address of a member, which receives the button created for it. The
    // third text is the button's name and need not match the member's: btnCancelarDocumento is
    // named btnCancelarCTE.
    janelas::CriarBotoes(this,
                         {{&btnNovo, "Novo", "btnNovo"},
                          {&btnEditar, "Editar", "btnEditar"},
                          {&btnClonar, "Clonar", "btnClonar"},
                          {&btnExcluir, "Excluir", "btnExcluir"},
                          {&btnTransmitir, "Transmitir", "btnTransmitir"},
                          {&btnConsultar, "Consultar", "btnConsultar"},
                          {&btnImprimir, "Imprimir", "btnImprimir"},
                          {&btnExportar, "Exportar", "btnExportar"},
                          {&btnCancelarDocumento, "Cancelar", "btnCancelarCTE"},
                          {&btnCartaCorrecao, "Carta de Correção", "btnCartaCorrecao"},
                          {&btnEventos, "Eventos", "btnEventos"},
                          {&btnPendentes, "Listar CTEs Pendentes", "btnListarPendenstes"},
                          {&btnEmailTomador, "Enviar por email ao tomador", "btnEnviarEmailTomador"},
                          {&btnExportarPeriodo, "Exportar Período do Tomador", "btnExportarPeriodoTomador"},
                          {&btnContabilidade, "Mandar XMLs para a Contabilidade", "btnMandarContabilidade"}},
                         5, 197, 490, 34);
    setWindowTitle(LegendaLoja(QStringLiteral("CTE")));
    // Montar runs last, when the widgets and buttons above exist and their members are set.
    Montar();
}

TFormCTE::~TFormCTE() = default;

// The filter is set on a new TCTE, so nothing remains from an earlier search. Listar puts the rows
// in BufDados, and the count and total are read from the object only after it has run.
TFormCTE::TListagem TFormCTE::ListarDocumentos(int id, int tomador, TDateTime periodo) {
    TCTE e;
    e.ID = id;
    e.ID_TOMADOR = tomador;
    e.Periodo = periodo;
    e.Listar(BufDados);
    return {e.QTD_REG, e.Total};
}

QString TFormCTE::DescricaoTomador(int id) const {
    return pessoas::DescricaoCliente(id);
}

// Opens the editor modally and returns the id it holds on closing, which can differ from the one
// passed in. status is written only for a clone that did not happen; otherwise the caller's text
// stays.
int TFormCTE::EditarDocumento(int acao, int id, QString& status) {
    TFormCTE_2 f(this);
    f.SetDono(this);
    f.Acao = acao;
    f.ID_CTE = id;
    janelas::MostrarModal(f);
    // A clone that did not happen (declined, or failed with its error shown) leaves the editor closed;
    // the list stays on the source row and says so.
    if (acao == 2 && f.Acao != 3)
        status = QStringLiteral("Status: CTE não clonada.");
    return f.ID_CTE;
}

void TFormCTE::MostrarCartas(int id) {
    // The dialog lives on the stack although it has a parent. It is destroyed at the end of this
    // method and Qt then removes it from the parent's children, so it is not deleted twice.
    TFormCTE_CartaCorrecao f(this);
    f.SetDono(this);
    f.ID_CTE = id;
    janelas::MostrarModal(f);
}
