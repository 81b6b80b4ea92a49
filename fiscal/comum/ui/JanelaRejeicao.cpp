/*
 * Runs a window that rejects documents by access key, deciding when the derived class's hooks do
 * the engine work. The constructor creates just the key input; Montar creates the grid, status
 * line and buttons that Listar relies on, so it has to run before the first listing. Listar has
 * the hook fill BufDados, then sets up the grid, the current row, the status text and the buttons
 * from it. Adding, sending and deleting go on to Listar, so the screen shows what was stored.
 * Disponivel is asked before a hook is called.
 */
#include "fiscal/comum/ui/JanelaRejeicao.h"

#include "app/base/KdBase.h"
#include "fiscal/comum/ui/ListaDocumentos.h"
#include "platform/util/ChaveAcesso.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// The widths are shares of the whole and add up to 1 (0.2 + 0.5 + 0.1 + 0.2). ID, XMOTIVO and XML
// are left out of the grid but are still read from BufDados by name.
const QList<TColunaGrade> kColunas = {{"DATA_HORA", "Data Hora", 0.2},
                                      {"CHAVE", "Chave", 0.5},
                                      {"CSTAT", "Status", 0.1},
                                      {"PROTOCOLO", "Protocolo", 0.2}};

} // namespace

TJanelaRejeicao::TJanelaRejeicao(QWidget* parent) : TKdPadrao(parent) {
    EditChave = janelas::Edit(this, QStringLiteral("Chave"), QStringLiteral("EditChave"), 8, 8, 520);
    btnAdicionarChave = Botao(this, QStringLiteral("Adicionar Chave da NF"),
                              QStringLiteral("btnAdicionarChave"), 534, 20, 180);
}

void TJanelaRejeicao::Montar(const TDesenho& d) {
    resize(900, d.altura);
    // Created after the family's inputs, so that Tab reaches them in order.
    DBGridDados = janelas::Grade(this, QStringLiteral("DBGridDados"), 8, d.yGrade, 884, 340);
    LabelStatus = new QLabel(QStringLiteral("Status:"), this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->setGeometry(8, d.yStatus, 884, 20);
    btnTransmitir = Botao(this, QStringLiteral("Transmitir Selecionada"), QStringLiteral("btnTransmitir"), 8,
                          d.yBotoes, 200);
    btnImprimir = Botao(this, QStringLiteral("Imprimir"), QStringLiteral("btnImprimir"), 216, d.yBotoes, 120);
    btnExportar = Botao(this, QStringLiteral("Exportar"), QStringLiteral("btnExportar"), 344, d.yBotoes, 120);
    btnExcluir = Botao(this, QStringLiteral("Excluir"), QStringLiteral("btnExcluir"), 772, d.yBotoes, 120);
    m_modelo = new TModeloGrade(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    AplicarPadroes();
    connect(EditChave, &QLineEdit::editingFinished, this, [this] { EditChaveExit(); });
    connect(btnAdicionarChave, &QPushButton::clicked, this, [this] { btnAdicionarChaveClick(); });
    connect(btnTransmitir, &QPushButton::clicked, this, [this] { btnTransmitirClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnExportar, &QPushButton::clicked, this, [this] { btnExportarClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    // A Qt view gets its selection model together with its model, so this connection has to come
    // after LigarGrade.
    connect(DBGridDados->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { mostrarStatus(); });
    // There is no row to act on yet; Listar enables these four once it finds one.
    for (QPushButton* b : {btnExcluir, btnTransmitir, btnImprimir, btnExportar})
        b->setEnabled(false);
}

// 0 stands for no row, the same value that makes Listar fall back to the first row.
int TJanelaRejeicao::IdAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
}

QString TJanelaRejeicao::Campo(const char* nome) const {
    return BufDados.IsEmpty() ? QString() : BufDados.FieldByName(QString::fromLatin1(nome)).AsString();
}

void TJanelaRejeicao::mostrarStatus() {
    LabelStatus->setText(QStringLiteral("Status: ") + Campo("XMOTIVO"));
}

// When listing is unavailable it returns before touching anything, so the rows, QtdChaves and the
// buttons stay as they were.
void TJanelaRejeicao::Listar(int id) {
    if (!Disponivel(TAcaoRejeicao::Listar))
        return;
    ListarRejeicoes();
    QtdChaves = BufDados.RecordCount();
    // The columns in the window's order, whatever the order the rows come in.
    ConfigurarGrade(DBGridDados, BufDados, m_modelo, kColunas);
    janelas::ColorirStatus(DBGridDados, BufDados, janelas::CoresStatusEvento);
    janelas::Posicionar(DBGridDados, BufDados, id);
    // Called directly because currentRowChanged is not emitted when the current row stays the
    // same, and the row's XMOTIVO may have changed with the reload.
    mostrarStatus();
    for (QPushButton* b : {btnExcluir, btnTransmitir, btnImprimir, btnExportar})
        b->setEnabled(QtdChaves > 0);
}

void TJanelaRejeicao::EditChaveExit() {
    EditChave->setText(util::TextoId(EditChave->text()));
}

void TJanelaRejeicao::btnAdicionarChaveClick() {
    // Normalised again here, so the check does not depend on EditChaveExit having rewritten the
    // field first.
    const QString chave = util::TextoChave(util::TextoId(EditChave->text()));
    if (!TKdBase::ValidarChaveAcesso(chave, false)) {
        TKdBase::MostrarAviso(QStringLiteral("Chave inválida!"));
        EditChave->setFocus();
        return;
    }
    if (!Disponivel(TAcaoRejeicao::Inserir))
        return;
    const int id = InserirChave(chave);
    Listar(id);
    // The list is reloaded whatever id came back, but the field state is stored just for a
    // positive one.
    if (id > 0)
        GuardarEstadoCampos();
}

void TJanelaRejeicao::btnTransmitirClick() {
    if (BufDados.IsEmpty() || !Disponivel(TAcaoRejeicao::Transmitir))
        return;
    // Taken before sending, because the reload replaces the rows and needs the id to return to the
    // same one.
    const int id = IdAtual();
    TransmitirRejeicao(id, Campo("CHAVE"));
    Listar(id);
}

void TJanelaRejeicao::btnImprimirClick() {
    if (BufDados.IsEmpty() || !Disponivel(TAcaoRejeicao::Imprimir))
        return;
    ImprimirRejeicao();
}

void TJanelaRejeicao::btnExportarClick() {
    if (BufDados.IsEmpty())
        return;
    QString pasta;
    if (!TKdBase::SelecionarPasta(QStringLiteral("Selecione o local para exportação..."), pasta))
        return;
    if (!Disponivel(TAcaoRejeicao::Exportar))
        return;
    ExportarRejeicao(Campo("CHAVE"), BufDados.FieldByName(QStringLiteral("XML")).AsBytes(), pasta);
}

void TJanelaRejeicao::btnExcluirClick() {
    if (BufDados.IsEmpty())
        return;
    const int cstat = BufDados.FieldByName(QStringLiteral("CSTAT")).AsInteger();
    // Tested before Disponivel and the hook, so a row with status 135 or 136 gets the warning and
    // stays.
    if (Registrada(cstat)) {
        TKdBase::MostrarAviso(QStringLiteral("Rejeição já enviada!"));
        return;
    }
    if (!Disponivel(TAcaoRejeicao::Excluir))
        return;
    const int id = IdAtual();
    // Read while the row still exists. With ids 9, 7, 4 and 7 selected, this gives 9 and the
    // reload lands there; deleting 9 gives 0, which selects the new first row.
    const int acima = janelas::IdAcima(BufDados);
    ExcluirRejeicao(id);
    Listar(acima);
}
